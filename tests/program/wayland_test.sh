#!/bin/sh
# The game on a Wayland compositor with no GPU: weston nested on the virtual X screen by its X11
# backend (its headless one has no seat, which SDL's Wayland driver cannot start without), the game on
# SDL's Wayland driver with no DISPLAY. Its title must be the very picture it shows on X11, keys sent
# into weston's window must reach it (Escape's question, then はい), はい must end it with status 0, and
# nothing but the game's own lines may be on its standard error (libdecor says when it has no plugin
# to draw the caption with). Then a start whose window surface SDL is not let make: it says why, naming
# the driver, and ends with status 1.
#
# The pictures to look for are the game's own on X11, taken first in the same way. Keys are held until
# what they do shows, so a busy machine cannot make a tick miss them.
#
# Usage: wayland_test.sh GAME PICTURE_TOOL MUSIC_DIR, under xvfb-run with a 1024 x 768 screen. Needs
# weston and xdotool.
set -eu
game=$1
picture=$2
music=$3
work=$(mktemp -d)
game_pid=
weston_pid=
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/wav" "$work/runtime"
chmod 700 "$work/runtime"  # the Wayland socket's folder: the compositor refuses one others can enter
cp "$music"/*.wav "$work/wav/"
cd "$work"

fail() {
    echo "FAILED ($stage): $1" >&2
    for log in x11.log weston.log wayland.out wayland.err refused.err; do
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

# steady WINDOW OUT [OTHER]: waits until the window shows one picture, not black and other than the
# picture OTHER, twice half a second apart; leaves it in OUT.
not_shown() { ! "$picture" at "$1" 0 0 "$2"; }
steady() {
    i=0
    "$picture" grab "$1" "$2" || fail "the window could not be read"
    while [ "$i" -lt 240 ]; do
        sleep 0.5
        if ! "$picture" blank "$2" && { [ $# -lt 3 ] || not_shown "$1" "$3"; } && "$picture" at "$1" 0 0 "$2"; then
            return 0
        fi
        "$picture" grab "$1" "$2" || fail "the window could not be read"
        i=$((i + 1))
    done
    fail "the window never settled on a new picture ($2)"
}

# hold KEY COMMAND...: KEY held down until the command succeeds (what the key does shows), then let go.
hold() {
    key=$1
    shift
    xdotool keydown "$key"
    until_true 600 "$key did not do what it does" "$@"
    xdotool keyup "$key"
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
# which takes it to the same start as having none (on X11 too, for the same pictures).
gpu_free=""
for node in /dev/dri/renderD* /dev/nvidia* /dev/dxg /dev/kgsl* /dev/mali* /dev/galcore; do
    [ ! -e "$node" ] || gpu_free="SDL_RENDER_DRIVER=software"
done

# --- The pictures to look for: the title, Escape's question, and the question with はい chosen, on X11.
stage="on X11"
env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 $gpu_free "$game" >x11.log 2>&1 &
game_pid=$!
until_true 600 "no window of the game came up" has_window '^Quorlith'
window=$(window_named '^Quorlith')
steady "$window" title.bmp
xdotool windowfocus "$window"
hold Escape not_shown "$window" title.bmp
steady "$window" question.bmp title.bmp
hold Up not_shown "$window" question.bmp
steady "$window" yes.bmp question.bmp
kill -TERM "$game_pid"
status_of_game

# --- weston on the X screen, its socket in a folder of this test's own.
stage="starting weston"
XDG_RUNTIME_DIR=$work/runtime weston --no-config --backend=x11-backend.so --socket=quorlith-test --use-pixman \
    --width=960 --height=720 --idle-time=0 >weston.log 2>&1 &
weston_pid=$!
weston_up() {
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    [ -S runtime/quorlith-test ] && has_window --classname '^weston'
}
until_true 600 "weston's window never came up" weston_up
compositor=$(window_named --classname '^weston')
# weston draws its pointer where the X pointer is: over its panel, which no window is put under.
xdotool mousemove --window "$compositor" 480 8

wayland() {
    env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=quorlith-test SDL_VIDEODRIVER=wayland \
        SDL_AUDIODRIVER=dummy $gpu_free "$@"
}

# --- The game on Wayland: the title where weston put the window, the question, はい, the end.
stage="on Wayland"
wayland "$game" >wayland.out 2>wayland.err &
game_pid=$!
title_found() { "$picture" find "$compositor" title.bmp >place.txt; }
until_true 1200 "the title never showed in weston's window" title_found
read -r x y <place.txt
at() { "$picture" at "$compositor" "$x" "$y" "$1"; }
xdotool windowfocus "$compositor"
hold Escape at question.bmp
hold Up at yes.bmp
hold space ended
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
