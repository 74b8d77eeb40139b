#!/bin/sh
# The game on a Wayland compositor with no GPU: weston nested on the virtual X screen by its X11
# backend (its headless one has no seat, which SDL's Wayland driver cannot start without), the game on
# SDL's Wayland driver with no DISPLAY. Its title must be the very picture the game draws, keys sent
# into weston's window must reach it (Escape's question, then はい), はい must end it with status 0, and
# nothing but the game's own lines may be on its standard error (libdecor says when it has no plugin
# to draw the caption with). Then a start whose window surface SDL is not let make: it says why, naming
# the driver, and ends with status 1.
#
# The pictures to look for are the screens the game comes to rest on, drawn by the game itself on
# SDL's dummy drivers (the picture tool's screens). Every wait is for what the window must show, never
# a pause, and each key is held until what it does shows, so a game that runs seldom misses none.
#
# Usage: wayland_test.sh GAME PICTURE_TOOL MUSIC_DIR, under xvfb-run with a 1024 x 768 screen. Needs
# weston and xdotool.
set -eu
game=$1
picture=$2
music=$3
weston_pid=
game_pid=
. "$(dirname "$0")/screens.sh"
work=$(mktemp -d)
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/wav" "$work/runtime"
chmod 700 "$work/runtime"  # the Wayland socket's folder: the compositor refuses one others can enter
cp "$music"/*.wav "$work/wav/"
cd "$work"

fail() {
    echo "FAILED ($stage): $1" >&2
    for log in weston.log wayland.out wayland.err refused.err; do
        [ -s "$log" ] && { echo "--- $log:"; cat "$log"; } >&2
    done
    exit 1
}

# until_true TRIES WHAT COMMAND...: the command tried every tenth of a second until it succeeds, at
# most TRIES times; fails with WHAT when it never does, or at once when the game has ended meanwhile.
until_true() {
    tries=$1
    what=$2
    shift 2
    i=0
    until "$@"; do
        [ -z "$game_pid" ] || kill -0 "$game_pid" 2>/dev/null || "$@" || fail "the game ended: $what"
        i=$((i + 1))
        [ "$i" -lt "$tries" ] || fail "$what"
        sleep 0.1
    done
}

ended() { ! kill -0 "$game_pid" 2>/dev/null; }
status_of_game() {
    status=0
    wait "$game_pid" || status=$?
    game_pid=
}

# The first window xdotool finds by its arguments (--name by default).
window_named() {
    [ $# -gt 1 ] || set -- --name "$1"
    xdotool search "$@" 2>/dev/null | head -n 1
}
has_window() { [ -n "$(window_named "$@")" ]; }

# No GPU node for the game: where the machine has one, the game is told to compose its frames itself,
# which takes it to the same start as having none.
gpu_free=""
for node in /dev/dri/renderD* /dev/nvidia* /dev/dxg /dev/kgsl* /dev/mali* /dev/galcore; do
    [ ! -e "$node" ] || gpu_free="SDL_RENDER_DRIVER=software"
done

# --- The pictures to look for: the title, Escape's question, and the question with はい chosen.
stage="drawing the screens"
expected_screens expect_ Escape Up || fail "the game did not draw its screens on the dummy drivers"

# --- weston on the X screen, its socket in a folder of this test's own.
stage="starting weston"
XDG_RUNTIME_DIR=$work/runtime weston --no-config --backend=x11-backend.so --socket=quorlith-test --use-pixman \
    --width=960 --height=720 --idle-time=0 >weston.log 2>&1 &
weston_pid=$!
weston_up() {
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    [ -S runtime/quorlith-test ] && has_window --classname '^weston'
}
until_true $((screen_limit * 10)) "weston's window never came up" weston_up
compositor=$(window_named --classname '^weston')
# weston draws its pointer where the X pointer is: over its panel, which no window is put under.
xdotool mousemove --window "$compositor" 480 8
# weston's window has the X focus before the game's comes up in it: the compositor then gives the
# game's window its keys from the start.
xdotool windowfocus "$compositor"

wayland() {
    env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=quorlith-test SDL_VIDEODRIVER=wayland \
        SDL_AUDIODRIVER=dummy $gpu_free "$@"
}

# --- The game on Wayland: the title where weston put the window, the question, はい, the end.
stage="on Wayland"
wayland "$game" >wayland.out 2>wayland.err &
game_pid=$!
title_found() { "$picture" find "$compositor" expect_0.bmp >place.txt; }
until_true $((screen_limit * 10)) "the title never showed in weston's window" title_found
read -r x y <place.txt
# The game's picture inside weston's window, to the waits.
window=$compositor+$x+$y
hold Escape expect_1.bmp question.bmp || fail "Escape's question never showed as the game draws it"
hold Up expect_2.bmp yes.bmp || fail "はい was never chosen"
xdotool keydown space
until_true $((screen_limit * 10)) "はい did not end the game" ended
xdotool keyup space
status_of_game
[ "$status" = 0 ] || fail "はい ended the game with status $status"
[ ! -s wayland.err ] || fail "there are lines on the game's standard error that are not its own"

# --- A window surface SDL is not let make: the reason in words, the driver named, status 1.
stage="with the window surface forbidden"
status=0
SDL_FRAMEBUFFER_ACCELERATION=0 wayland "$game" >/dev/null 2>refused.err || status=$?
[ "$status" = 1 ] || fail "the start ended with status $status"
grep -q "^No window surface on the wayland video driver: [^ ]" refused.err || fail "the start did not say why it failed"

echo "the game started, drew its title, took keys and ended on weston; a refused surface was explained"
