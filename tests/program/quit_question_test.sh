#!/bin/sh
# Escape's question in a real window on an X server with only its own fonts, under LANG=C.UTF-8 and
# with no LANG at all: the question must be drawn in the game's glyphs (the screen compared with the
# game's own drawing of it over the screen it covers), いいえ must leave the game going, はい end it
# with status 0, and SIGTERM end it while the question is open. Then a start that fails on a missing
# resource: its line on stderr, its box up, and SIGTERM ending the program while the box is open.
#
# Every screen is waited for until the window shows it as the game draws it (the picture tool runs the
# game on SDL's dummy drivers for that), and every key is held until the game has taken it: a game
# that runs seldom on a busy machine is waited for, and never taken at a screen it has not yet drawn.
#
# Usage: quit_question_test.sh GAME PICTURE_TOOL MUSIC_DIR. Needs Xvfb and xdotool (for the keys).
set -eu
game=$1
picture=$2
music=$3
. "$(dirname "$0")/screens.sh"
work=$(mktemp -d)
game_pid=
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/wav"
cp "$music"/*.wav "$work/wav/"
cd "$work"

fail() {
    echo "FAILED ($setting): $1" >&2
    for log in game.log lone.log; do
        [ -s "$log" ] && { echo "--- $log:"; cat "$log"; } >&2
    done
    if [ -n "$game_pid" ] && [ -d "/proc/$game_pid" ]; then
        echo "--- the game is $(grep State "/proc/$game_pid/status"), waiting in $(cat "/proc/$game_pid/wchan"); its children: $(cat /proc/"$game_pid"/task/*/children)" >&2
    elif [ -n "$game_pid" ]; then
        gone=0
        wait "$game_pid" || gone=$?
        echo "--- the game has ended with status $gone" >&2
    fi
    exit 1
}

# Waits for the game to end; its status in $status.
ended() {
    i=0
    while kill -0 "$game_pid" 2>/dev/null && [ "$i" -lt $((screen_limit * 10)) ]; do
        sleep 0.1
        i=$((i + 1))
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    status=0
    wait "$game_pid" || status=$?
    game_pid=
}

# Tries a command every tenth of a second, for at most $1 tries; fails with $2 when it never succeeds.
retry() {
    tries=$1
    what=$2
    shift 2
    i=0
    until "$@"; do
        i=$((i + 1))
        [ "$i" -lt "$tries" ] || fail "$what"
        sleep 0.1
    done
}

box_gone() { ! "$picture" window drawbox >/dev/null; }

# A window of the started program is up; false while it is not, and when the program has ended.
up() {
    "$picture" window "$1" >/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || ended=1
    return 1
}
until_up() {
    ended=0
    i=0
    until up "$1"; do
        [ "$ended" = 0 ] || return 1
        i=$((i + 1))
        [ "$i" -lt $((screen_limit * 10)) ] || fail "no window $1 came up"
        sleep 0.1
    done
}

# Starts the program (the rest of the arguments) with its output in $1 until a window whose name begins
# with $2 is up; a program that ends before that fails. The server runs with -noreset: without it Xvfb
# resets whenever its last client leaves (the picture tool is a client that comes and goes), and a
# connection made during the reset is dropped, so that SDL found no display. A start that still finds
# none is tried again, its message kept in the test's output.
launch() {
    log=$1
    name=$2
    shift 2
    for try in 1 2 3; do
        SDL_AUDIODRIVER=dummy "$@" >"$log" 2>&1 &
        game_pid=$!
        until_up "$name" && return 0
        grep -q "No display found" "$log" || fail "the program ended before its window $name came up"
        echo "start $try found no display:" >&2
        cat "$log" >&2
    done
    fail "the program found no display three times"
}

# A start, up to its title screen as the game draws it, grabbed in title.bmp.
start() {
    rm -f ./*.bmp.expected.bmp title.bmp question*.bmp after_no.bmp moved.bmp
    launch game.log Quorlith "$@" "$game"
    window=$("$picture" window "Quorlith")
    shows expect_0.bmp title.bmp || fail "the title screen never showed as the game draws it"
}

for setting in "LANG=C.UTF-8" "no LANG"; do
    if [ "$setting" = "no LANG" ]; then
        run="env -u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES"
    else
        run="env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG=C.UTF-8"
    fi

    # The screens the game rests on: the title, the question, いいえ's title, the cursor moved down,
    # the question again.
    screens_env=$run
    expected_screens expect_ Escape space Down Escape || fail "the game did not draw its screens on the dummy drivers"

    # The question over the title screen, in the game's glyphs; いいえ (the default) and the game goes on.
    start $run
    press Escape title.bmp || fail "Escape was not taken"
    shows expect_1.bmp question.bmp || fail "the question never showed as the game draws it"
    "$picture" check title.bmp question.bmp || fail "the question is not the game's own drawing of it"
    press space question.bmp || fail "いいえ was not taken"
    shows expect_2.bmp after_no.bmp || fail "いいえ did not give the title screen back"
    "$picture" same after_no.bmp title.bmp || fail "いいえ did not give the title screen back as it was"
    press Down after_no.bmp || fail "Down was not taken"
    shows expect_3.bmp moved.bmp || fail "the title menu's cursor did not move"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended on いいえ"

    # はい ends the game with status 0: Space held until it has.
    press Escape moved.bmp || fail "Escape was not taken the second time"
    shows expect_4.bmp question2.bmp || fail "the question did not open again"
    press Up question2.bmp || fail "Up was not taken in the question"
    xdotool keydown space
    ended
    xdotool keyup space
    [ "$status" = 0 ] || fail "はい did not end the game with status 0"

    # SIGTERM with the question open.
    start $run
    press Escape title.bmp || fail "Escape was not taken"
    shows expect_1.bmp question.bmp || fail "the question never showed as the game draws it"
    kill -TERM "$game_pid"
    ended; [ "$status" = 0 ] || fail "SIGTERM with the question open did not end the game with status 0"

    # A start without the resources beside the program: the fill texture's box, which SIGTERM ends.
    mkdir -p lone
    cp "$game" lone/quorlith
    launch lone.log drawbox $run lone/quorlith
    grep -q "drawbox (.*101.bmp) was not found" lone.log || fail "the failure's line is not on stderr"
    kill -TERM "$game_pid"
    ended; [ "$status" = 1 ] || fail "SIGTERM with a failure box open did not end the start as a failure"
    retry $((screen_limit * 10)) "the failure box stayed up after the program ended" box_gone
done
echo "the quit question and the failure box passed under both settings"
