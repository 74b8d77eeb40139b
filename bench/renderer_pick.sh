#!/bin/sh
# The renderer the game picks by itself, the same with a device folder holding only a display's card
# node (dri/card0, as a display-only driver such as simpledrm or bochs leaves it on a virtual machine)
# and SDL_RENDER_DRIVER=software, the ways taking turns: bench/start_bench.cpp in a real window, from
# the process start to the first frame and to the title menu, and at the title menu the peak resident
# memory, the threads and whether Mesa's LLVM is mapped. Prints min / median of each over RUNS runs of
# each way. With OTHER_BUILD (another build folder, such as one of an older commit) that build's own
# pick takes its turns too, as "other" and "other_card0" (its start_bench must take the device folder).
# Usage: bench/renderer_pick.sh BUILD_DIR [RUNS [OTHER_BUILD]]. With no display it runs under xvfb-run.
build=${1:-build}
runs=${2:-9}
other=${3:-}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" sh "$0" "$build" "$runs" "$other"
fi
ways="picked card0 software"
if [ -n "$other" ]; then
    other=$(cd "$other" && pwd) || exit 1
    ways="picked card0 other other_card0 software"
fi
cd "$build" || exit 1
out=$(mktemp)
card0=$(mktemp -d)
trap 'rm -f "$out"; rm -rf "$card0"' EXIT
mkdir "$card0/dri" && : >"$card0/dri/card0"
i=0
while [ "$i" -lt "$runs" ]; do
    for way in $ways; do
        case $way in
        picked) set -- ./bench/start_bench ;;
        card0) set -- ./bench/start_bench "$card0" ;;
        other) set -- "$other/bench/start_bench" ;;
        other_card0) set -- "$other/bench/start_bench" "$card0" ;;
        software) set -- SDL_RENDER_DRIVER=software ./bench/start_bench ;;
        esac
        line=$(env "$@" 2>/dev/null) || { echo "start_bench failed ($way)"; exit 1; }
        echo "$way $line" >>"$out"
    done
    i=$((i + 1))
done
for way in $ways; do
    grep "^$way " "$out" | awk -v way="$way" '
        # The value after each field name, one column a field.
        function col(name, i) { for (i = 2; i < NF; i++) if ($i == name) return $(i + 1); return -1 }
        function sorted(a, n, i, j, t) {
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        }
        { first[NR] = col("first_frame_ms"); title[NR] = col("start_ms"); rss[NR] = col("peak_rss_mb")
          threads[NR] = col("threads"); llvm += col("llvm_mapped") }
        END {
            n = NR; if (n == 0) exit
            sorted(first, n); sorted(title, n); sorted(rss, n); sorted(threads, n)
            m = int((n + 1) / 2)
            printf "%-11s first frame %.0f / %.0f ms, title menu %.0f / %.0f ms, peak RSS %.1f / %.1f MB, threads %d / %d, LLVM mapped in %d of %d runs\n",
                   way, first[1], first[m], title[1], title[m], rss[1], rss[m], threads[1], threads[m], llvm, n
        }'
done
