#!/bin/sh
# Runs the frame benchmark several times in each way of drawing, the ways taking turns, and prints for
# each the min / median of the wall time per frame, of the CPU time of the whole process per frame, and
# the heap allocations per frame. Usage: bench/frame_times.sh BUILD_DIR [RUNS] [WAYS]
# WAYS (default "picked surface opengl dummy"): picked, the game's own pick; surface, the compositor's
# frames shown through SDL's window surface in place of the X11 shared-memory images; opengl, forced;
# dummy, the dummy video driver; fullhd and uhd, the game's pick in a window that was given 1920 x 1080 or
# 3840 x 2160 (a window manager's full screen: the picture scaled to fit), fullhd-surface the same through
# SDL's window surface. With no display the benchmark makes a virtual one (xvfb-run) for the real-window
# cases.
build=${1:-build}
runs=${2:-5}
ways=${3:-picked surface opengl dummy}
out=$(mktemp)
i=0
while [ "$i" -lt "$runs" ]; do
    for way in $ways; do
        case $way in
        picked) set -- ;;
        surface) set -- FRAME_BENCH_WINDOW_SURFACE=1 ;;
        opengl) set -- SDL_RENDER_DRIVER=opengl ;;
        dummy) set -- SDL_VIDEODRIVER=dummy ;;
        fullhd) set -- FRAME_BENCH_WINDOW_SIZE=1920x1080 ;;
        fullhd-surface) set -- FRAME_BENCH_WINDOW_SIZE=1920x1080 FRAME_BENCH_WINDOW_SURFACE=1 ;;
        uhd) set -- FRAME_BENCH_WINDOW_SIZE=3840x2160 ;;
        esac
        env "$@" "$build/bench/frame_bench" --benchmark_filter=GameFrame --benchmark_min_time=1 2>/dev/null |
            awk -v way="$way" '/^BM_GameFrame/ { split($7, a, "="); split($8, c, "="); print way, $2, c[2], a[2] }' >>"$out"
    done
    i=$((i + 1))
done
for way in $ways; do
    grep "^$way " "$out" | awk -v way="$way" '
        { wall[NR] = $2; cpu[NR] = $3; allocs[NR] = $4 }
        END {
            n = NR; if (n == 0) exit
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) {
                if (wall[j] < wall[i]) { t = wall[i]; wall[i] = wall[j]; wall[j] = t }
                if (cpu[j] < cpu[i]) { t = cpu[i]; cpu[i] = cpu[j]; cpu[j] = t }
            }
            m = int((n + 1) / 2)
            printf "%-14s wall %.2f / %.2f ms, process CPU %.2f / %.2f ms, allocations %s per frame (%d runs)\n",
                   way, wall[1] / 1000, wall[m] / 1000, cpu[1], cpu[m], allocs[1], n
        }'
done
rm -f "$out"
