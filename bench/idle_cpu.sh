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
# each with its name and its own share.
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
work=$(mktemp -d)
cp -r "$build/wav" "$work/"
cd "$work"
mkdir "$work/screen"
xvfb=
trap 'kill "$game" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
game=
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
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Each thread's name and CPU ticks (the name, in parentheses, may hold spaces: the fields after it count).
thread_ticks() {
    for t in /proc/$1/task/*; do
        [ -r "$t/stat" ] || continue
        awk -v name="$(cat "$t/comm")" '{ sub(/.*\) /, ""); print FILENAME, $12 + $13, name }' "$t/stat"
    done 2>/dev/null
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
    hz=$(getconf CLK_TCK)
    before=$(ticks "$game")
    thread_ticks "$game" >threads.before
    sleep "$seconds"
    after=$(ticks "$game")
    thread_ticks "$game" >threads.after
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game/status")
    awk -v a="$after" -v b="$before" -v s="$seconds" -v hz="$hz" -v audio="$audio" -v t="$threads" 'BEGIN {
        printf "idle CPU %.2f %% of one core over %d s, audio %s, %d threads\n", (a - b) * 100 / hz / s, s, audio, t }'
    awk -v s="$seconds" -v hz="$hz" 'NR == FNR { was[$1] = $2; next }
        { name = $0; sub(/^[^ ]+ [^ ]+ /, "", name); printf "  %-16s %.2f %%\n", name, ($2 - was[$1]) * 100 / hz / s }' \
        threads.before threads.after
    kill "$game"; wait "$game" 2>/dev/null || true
    i=$((i + 1))
done
