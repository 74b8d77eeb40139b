#!/bin/sh
# The whole program in a real window: a first start with no files of the player's, through the name
# entry, the Title, a free-play game with the human as the first-day victim and Skip held, the Ending
# and back to the title screen; then the two records files must hold what the game wrote.
#
# Usage: first_start_test.sh GAME MUSIC_DIR. Needs Xvfb and xdotool; the keys go to the game's window.
set -eu
game=$1
music=$2
work=$(mktemp -d)
trap 'kill "$game_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/wav"
cp "$music"/*.wav "$work/wav/"
cd "$work"

SDL_AUDIODRIVER=dummy "$game" >game.log 2>&1 &
game_pid=$!
xdotool search --sync --name "Quorlith" >/dev/null

# A key held long enough for the 60 Hz tick to see it, then let go.
tap() {
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.08
        xdotool keyup "$key"
        sleep 0.08
    done
}

sleep 3                 # loading and the fade-in of the title screen
tap Down space          # 名前変更: the kana grid, the cursor on あ
sleep 0.5
tap space Right space Right space   # あ, い, う
i=0
while [ "$i" -lt 12 ]; do           # down past the last row to the name's OK
    tap Down
    i=$((i + 1))
done
tap space               # the name is kept and saved; the title menu is back with its cursor on スタート
sleep 0.5
tap space               # スタート
sleep 1.5
tap Down space          # フリープレイ
sleep 0.5
tap Up space            # 初日犠牲者 (up from the first role wraps to the last)
sleep 0.5
tap space               # はい
sleep 2

# The game with Skip held, let go now and then so that lines that close by themselves can go.
end=$(($(date +%s) + 400))
while [ "$(date +%s)" -lt "$end" ] && ! [ -s ending.txt ]; do
    xdotool keydown ctrl
    sleep 1
    xdotool keyup ctrl
    sleep 0.05
done
[ -s ending.txt ] || { echo "the game did not end within its time"; exit 1; }

# The Ending with Skip held, until the title screen comes back.
end=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt "$end" ]; do
    xdotool keydown ctrl
    sleep 1
    xdotool keyup ctrl
    sleep 0.05
done

kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

fail=0
check() {
    if ! eval "$2"; then
        echo "FAILED: $1"
        fail=1
    fi
}
crlf_lines() { tr -cd '\r' <"$1" | wc -c; }
check "result.txt: the typed name on the first line" \
    "head -n 1 result.txt | tr -d '\r' | iconv -f CP932 -t UTF-8 | grep -qx 'あいう'"
check "result.txt: 17 lines, each ending in CR LF" "[ \$(wc -l <result.txt) -eq 17 ] && [ \$(crlf_lines result.txt) -eq 17 ]"
check "result.txt: 16 rows of 24 fixed-width numbers" "tail -n 16 result.txt | tr -d '\r' | grep -cE '^[0-9-]{98}\$' | grep -qx 16"
check "result.txt: the game counted for the eleven who were not its first-day victim" \
    "tail -n 16 result.txt | cut -c5-8 | grep -c '^0001\$' | grep -qx 11"
check "result.txt: the human, the first-day victim, played no counted game" "tail -n 16 result.txt | grep -q '^00000000'"
check "ending.txt: the winner, then 16 rows" "[ \$(wc -l <ending.txt) -eq 17 ] && [ \$(crlf_lines ending.txt) -eq 17 ]"
check "ending.txt: the village or the werewolves won" "head -n 1 ending.txt | tr -d '\r' | grep -qxE '0[12]'"
check "ending.txt: 16 rows of cause, player, day and role" "tail -n 16 ending.txt | tr -d '\r' | grep -cE '^[0-9-]{16}\$' | grep -qx 16"
check "the game said nothing of a fault" "! grep -qi 'fail' game.log"
exit $fail
