#!/bin/sh
# The check that every program called comes from a listed package, on small package lists: what it
# lets through, what it stops, and that the PATH of links it leaves stops a call the list does not name.
# Usage: program_check_test.sh CHECK_SCRIPT PROJECT_LIST
set -u
check=$1
project_list=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program present by chance: an executable of no package, first on PATH.
mkdir "$work/chance"
printf '#!/bin/sh\nexit 0\n' >"$work/chance/xauth"
chmod +x "$work/chance/xauth"

. "${0%/*}/../outcome.sh"
fail=0
# expect NAME STATUS TEXT LIST [FILE...]: the check of LIST (lines separated by ';') ends with STATUS
# and, when TEXT is not empty, prints a line holding TEXT.
expect() {
    name=$1 status=$2 text=$3
    echo "$4" | tr ';' '\n' >"$work/list"
    shift 4
    out=$(PATH="$work/chance:$PATH" sh "$check" "$work/list" "$@" 2>&1)
    got=$?
    judge "$name" "$status" "$text" "$got" "$out"
}

expect "a program of its package, through links and the merged /usr" 0 "" \
    "# comment;dash sh;coreutils   mktemp rm  # trailing comment;libsdl2-dev"
expect "the build's own program from a listed package" 0 "" "dash sh;coreutils mktemp" "$(command -v mktemp)"
expect "a program listed under another package than its own" 1 "sh: " "coreutils sh"
expect "the message names the package it comes from" 1 "it comes from dash" "coreutils mktemp sh"
expect "a program present by chance, of no package" 1 "$work/chance/xauth is not a file of xauth (no package installed it)" \
    "xauth xauth"
expect "a program on no PATH" 1 "no-such-program-here: not found on PATH" "coreutils no-such-program-here"
expect "the build's program from a package not listed" 1 "the build calls it" "coreutils mktemp" "$(command -v sh)"
expect "the build's program of no package" 1 "no package installed it" "coreutils mktemp" "$work/chance/xauth"
expect "the build's program missing" 1 "$work/none: no such program" "coreutils mktemp" "$work/none"

# The links it leaves: the listed programs run, an unlisted one is not found.
printf 'dash sh\ncoreutils mktemp\n' >"$work/list"
sh "$check" --links "$work/links" "$work/list"
if ! PATH="$work/links" sh -c 'mktemp -u >/dev/null'; then
    echo "FAILED: a listed program does not run from the links"
    fail=1
fi
if PATH="$work/links" sh -c 'echo a | tr a b' >/dev/null 2>&1; then
    echo "FAILED: a program the list does not name ran from the links"
    fail=1
fi

# The fault this guards against: with xauth left out of the project's list, xvfb-run (which needs it
# but whose package only recommends it) fails on every machine, installed or not.
grep -v '^xauth ' "$project_list" >"$work/list"
sh "$check" --links "$work/links" "$work/list" >/dev/null
if out=$(PATH="$work/links" xvfb-run -a -s -noreset true 2>&1) || ! echo "$out" | grep -q xauth; then
    echo "FAILED: xvfb-run ran without a listed xauth: $out"
    fail=1
fi
exit $fail
