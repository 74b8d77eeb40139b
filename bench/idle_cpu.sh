#!/bin/sh
# CPU of the running game while a static screen shows: the stage with a talk window waiting for the
# player, in a real window on a virtual screen. Reads the process's CPU ticks from /proc before and after
# SECONDS and prints the share of one core. Usage: bench/idle_cpu.sh BUILD_DIR [SECONDS] [RUNS]
# Environment variables (SDL_RENDER_DRIVER, ...) pass through to the game. Needs Xvfb and xdotool.
# With IDLE_SHOT=FILE the screen measured is saved to FILE, as the XWD image Xvfb keeps of it. Under
# bench/on_weston.sh it measures the game on Wayland (no IDLE_SHOT there).
# The sound: IDLE_AUDIO=dummy (the default) starts the game with SDL_AUDIODRIVER=dummy, a device that
# opens on every machine and mixes in silence; IDLE_AUDIO=plain starts it as a player does, with the
# device of the machine, or none. Each run prints which, and the game's threads while it was measured,
# each with its name, its own share and how often it woke (its voluntary context switches a second).
# The controller: IDLE_CONTROLLER=none (the default) starts the game as it is; attached puts SDL's virtual
# controller into its process (bench/virtual_controller.cpp, by LD_PRELOAD: the game is the players'
# build), which the game finds at its start; unplugged does the same and unplugs it 4 s later, before
# the measuring starts.
# After each run of the game the empty 60 Hz loop (bench/empty_loop.cpp: the game's loop with scenes
# that do nothing) is measured the same way on the same screen: the game's figure over the loop's is
# the one that compares between hosts and minutes.
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-15}
runs=${3:-1}
audio=${IDLE_AUDIO:-dummy}
case $audio in
dummy) set -- SDL_AUDIODRIVER=dummy ;;
plain) set -- ;;
*) echo "IDLE_AUDIO is dummy or plain, not $audio" >&2; exit 1 ;;
esac
controller=${IDLE_CONTROLLER:-none}
case $controller in
none) ;;
attached) set -- "$@" LD_PRELOAD="$build/bench/libvirtual_controller.so" ;;
unplugged) set -- "$@" LD_PRELOAD="$build/bench/libvirtual_controller.so" VIRTUAL_CONTROLLER_UNPLUG=4 ;;
*) echo "IDLE_CONTROLLER is none, attached or unplugged, not $controller" >&2; exit 1 ;;
esac
for program in "$build/bench/empty_loop" "$build/bench/libvirtual_controller.so"; do
    [ -e "$program" ] || { echo "$program is missing: build the target bench_programs" >&2; exit 1; }
done
work=$(mktemp -d)
cp -r "$build/wav" "$work/"
cd "$work"
mkdir "$work/screen"
xvfb=
trap 'for p in $game $loop $xvfb; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
game=
loop=
if [ -n "${WESTON_X_DISPLAY:-}" ]; then
    # Under bench/on_weston.sh: the game on Wayland, without DISPLAY; the keys go into weston's window.
    export DISPLAY=$WESTON_X_DISPLAY
    set -- -u DISPLAY "$@"
else
    d=70
    while [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
    Xvfb :$d -screen 0 1024x768x24 -fbdir "$work/screen" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=:$d
fi
tap() {
    for key in "$@"; do
        xdotool keydown "$key"; sleep 0.08; xdotool keyup "$key"; sleep 0.08
    done
}
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Each thread's name, CPU ticks and voluntary context switches (the name, in parentheses, may hold
# spaces: the fields after it count).
thread_ticks() {
    for t in /proc/$1/task/*; do
        [ -r "$t/stat" ] || continue
        awk -v name="$(cat "$t/comm")" -v woke="$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$t/status")" \
            '{ sub(/.*\) /, ""); print FILENAME, $12 + $13, woke, name }' "$t/stat"
    done 2>/dev/null
}
# measure PID: each thread's share of one core over SECONDS and its wake-ups, then the whole process's
# share (all threads, those ended meanwhile too) alone on the last line.
measure() {
    before=$(ticks "$1")
    thread_ticks "$1" >threads.before
    sleep "$seconds"
    after=$(ticks "$1")
    thread_ticks "$1" >threads.after
    awk -v s="$seconds" -v hz="$hz" 'NR == FNR { was[$1] = $2; woke[$1] = $3; next }
        { name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name)
          printf "  %-16s %.2f %%, %.0f wake-ups a second\n", name, ($2 - was[$1]) * 100 / hz / s, ($3 - woke[$1]) / s }' \
        threads.before threads.after
    awk -v a="$after" -v b="$before" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f\n", (a - b) * 100 / hz / s }'
}
i=0
while [ "$i" -lt "$runs" ]; do
    env "$@" "$build/quorlith" >game.log 2>&1 &
    game=$!
    if [ -n "${WESTON_WINDOW:-}" ]; then
        xdotool windowfocus "$WESTON_WINDOW"
    else
        xdotool search --sync --name "Quorlith" >/dev/null
    fi
    sleep 3
    tap space               # スタート
    sleep 1.5
    tap Down space          # フリープレイ
    sleep 0.5
    tap space space         # the first role, はい
    sleep 5                 # the first talk line shown whole, waiting for the player
    [ -z "${IDLE_SHOT:-}" ] || cp "$work/screen/Xvfb_screen0" "$IDLE_SHOT"
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game/status")
    measure "$game" >game.measured
    kill "$game"; wait "$game" 2>/dev/null || true
    game=
    "$build/bench/empty_loop" >loop.log 2>&1 &
    loop=$!
    xdotool search --sync --name "Empty 60 Hz loop" >/dev/null
    sleep 2
    measure "$loop" >loop.measured
    kill "$loop"; wait "$loop" 2>/dev/null || true
    loop=
    share=$(tail -n 1 game.measured)
    empty=$(tail -n 1 loop.measured)
    awk -v a="$share" -v e="$empty" -v s="$seconds" -v audio="$audio" -v c="$controller" -v t="$threads" 'BEGIN {
        printf "idle CPU %.2f %% of one core over %d s, audio %s, controller %s, %d threads; the empty loop %.2f %%: %.1f times\n",
            a, s, audio, c, t, e, (e > 0 ? a / e : 0) }'
    sed '$d' game.measured
    echo "  the empty loop:"
    sed '$d' loop.measured
    i=$((i + 1))
done
