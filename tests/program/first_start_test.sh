#!/bin/sh
# The whole program in a real window: a first start with no files of the player's, through the name
# entry, the Title, a free-play game with the human as the first-day victim and Skip held, the Ending
# and back to the title screen; then the two records files must hold what the game wrote.
#
# As fast as the game allows: rapid mode on, Skip held from the game's first line and let go only while
# the screen stands still (a line that closes by itself waits for that) until the game has taken that.
# Up to the game every screen is waited for until the window shows it as the game draws it (the
# picture tool runs the game on SDL's dummy drivers for that), and every key is held until the game has
# taken it: a game that runs seldom on a busy machine is waited for, never pressed at a screen it has
# not yet drawn. The game and its Ending are waited for on the virtual screen (Xvfb keeps it in a file).
#
# Usage: first_start_test.sh GAME PICTURE_TOOL MUSIC_DIR. Needs Xvfb and xdotool; runs itself under
# xvfb-run.
set -eu
if [ -z "${FIRST_START_SCREEN:-}" ]; then
    screen=$(mktemp -d)
    status=0
    FIRST_START_SCREEN=$screen xvfb-run -a -s "-screen 0 640x480x24 -fbdir $screen -noreset" sh "$0" "$@" || status=$?
    rm -rf "$screen"
    exit $status
fi
game=$1
picture=$2
music=$3
. "$(dirname "$0")/screens.sh"
work=$(mktemp -d)
trap 'kill "$game_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/wav"
cp "$music"/*.wav "$work/wav/"
cd "$work"

# The screen as Xvfb writes it (an XWD file: a 3232-byte header, then 640 x 480 pixels of 4 bytes).
shown() { cksum <"$FIRST_START_SCREEN/Xvfb_screen0"; }

# The keys from the title screen to the free-play game's start, and the screens they lead to.
keys="Right"            # rapid mode: the fades and the portraits' moves at their quickest
keys="$keys Down space" # 名前変更: the kana grid, the cursor on あ
keys="$keys space Right space Right space"  # あ, い, う
keys="$keys Down Down Down Down Down Down Down Down Down Down Down Down"  # down past the last row to OK
keys="$keys space"      # the name is kept and saved; the title menu is back with its cursor on スタート
keys="$keys space"      # スタート
keys="$keys Down space" # フリープレイ
keys="$keys Up space"   # 初日犠牲者 (up from the first role wraps to the last); then the question はい
expected_screens expect_ $keys || { echo "the game did not draw its screens on the dummy drivers"; exit 1; }

SDL_AUDIODRIVER=dummy "$game" >game.log 2>&1 &
game_pid=$!
i=0
until window=$("$picture" window "Quorlith"); do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its window came up:"; cat game.log; exit 1; }
    i=$((i + 1))
    [ "$i" -lt $((screen_limit * 10)) ] || { echo "the game's window never came up"; exit 1; }
    sleep 0.1
done

# The upper 300 rows: the logo over the backdrop on the title screen, shown by no other screen.
logo_rows() { tail -c +3233 "$FIRST_START_SCREEN/Xvfb_screen0" | head -c 768000 | cksum; }
# hold_skip FILE LOGO SECONDS: Skip held until FILE is written (the game's end) or, with no FILE, until
# the logo rows read LOGO again, at most SECONDS. Let go when the screen stands still (a line that
# closes by itself waits for that, and held, Skip would keep it on screen) until the game has taken
# that: a game that only stood still while it did not run goes on the slower for it, no more.
hold_skip() {
    until_file=$1 until_logo=$2
    end=$(($(date +%s) + $3))
    xdotool keydown ctrl
    last=$(shown)
    while [ "$(date +%s)" -lt "$end" ]; do
        if [ -n "$until_file" ]; then
            [ ! -s "$until_file" ] || break
        else
            [ "$(logo_rows)" != "$until_logo" ] || break
        fi
        sleep 0.1
        now=$(shown)
        if [ "$now" = "$last" ]; then
            let_go ctrl || break
            xdotool keydown ctrl
            now=$(shown)
        fi
        last=$now
    done
    xdotool keyup ctrl
}

i=0
for key in $keys; do
    shows "expect_$i.bmp" at.bmp || { echo "screen $i (before $key) never showed as the game draws it"; exit 1; }
    [ "$i" -ne 21 ] || title=$(logo_rows)  # the title screen back after the name entry
    press "$key" at.bmp || { echo "key $((i + 1)), $key, was not taken"; exit 1; }
    i=$((i + 1))
done
shows "expect_$i.bmp" at.bmp || { echo "the question before the game never showed as the game draws it"; exit 1; }
press space at.bmp || { echo "はい was not taken"; exit 1; }

hold_skip ending.txt "" 1500
[ -s ending.txt ] || { echo "the game did not end within its time"; exit 1; }

# The Ending with Skip held, until the title screen comes back.
hold_skip "" "$title" 600
[ "$(logo_rows)" = "$title" ] || { echo "the title screen did not come back after the Ending"; exit 1; }
kill -0 "$game_pid" 2>/dev/null || { echo "the game did not run on to the title screen"; exit 1; }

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
