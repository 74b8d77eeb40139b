#!/bin/sh
# Runs a command with the game's programs on Wayland: a virtual X screen of its own, weston nested on it
# by its X11 backend (drawing with pixman, so that it takes no GL itself), and the command with
# SDL_VIDEODRIVER=wayland, WAYLAND_DISPLAY and a private XDG_RUNTIME_DIR, DISPLAY unset. For a script
# that sends keys, WESTON_X_DISPLAY names the X screen and WESTON_WINDOW weston's window on it.
# Usage: bench/on_weston.sh COMMAND [ARGS...], e.g. bench/on_weston.sh sh bench/start_times.sh build 9
# (or bench/renderer_pick.sh, bench/frame_times.sh BUILD 5 picked, bench/idle_cpu.sh). Needs Xvfb,
# weston and xdotool.
set -eu
work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
d=80
while [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
weston=
trap 'kill $weston 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
i=0
until DISPLAY=:$d xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -lt 100 ] || { echo "on_weston.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$d XDG_RUNTIME_DIR=$work/runtime weston --no-config --backend=x11-backend.so --socket=bench \
    --use-pixman --width=960 --height=720 --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
i=0
until [ -S "$work/runtime/bench" ] && window=$(DISPLAY=:$d xdotool search --classname '^weston' 2>/dev/null); do
    i=$((i + 1))
    [ "$i" -lt 100 ] || { echo "on_weston.sh: weston did not start:" >&2; cat "$work/weston.log" >&2; exit 1; }
    sleep 0.1
done
# weston draws its pointer where the X pointer is: over its panel, which no window is put under.
DISPLAY=:$d xdotool mousemove --window "$window" 480 8
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=bench SDL_VIDEODRIVER=wayland \
    WESTON_X_DISPLAY=:$d WESTON_WINDOW="$window" "$@" || status=$?
exit $status
