#!/bin/sh
# Runs the start benchmark several times from the build folder and prints every run, then the min and
# median of the total. Usage: bench/start_times.sh BUILD_DIR [RUNS]
build=${1:-build}
runs=${2:-7}
cd "$build" || exit 1
runs_file=$(mktemp)
trap 'rm -f "$runs_file"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
    ./bench/start_bench || exit 1
    i=$((i + 1))
done | tee "$runs_file"
sort -n -k2 "$runs_file" | awk -v n="$runs" '{ t[NR] = $2 } END { printf "start to the title menu: min %.1f ms, median %.1f ms over %d runs\n", t[1], t[int((n + 1) / 2)], n }'
sort -n -k4 "$runs_file" | awk -v n="$runs" '{ t[NR] = $4 } END { printf "start to the first presented frame: min %.1f ms, median %.1f ms over %d runs\n", t[1], t[int((n + 1) / 2)], n }'
