#!/bin/sh
# The floors' check on a small tree of its own: what it lets through, what it stops.
# Usage: floor_includes_test.sh CHECK_SCRIPT
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree of three floors, low to high: low, mid (with its wing mid/wing above it), top.
mkdir -p "$work/low" "$work/mid/wing" "$work/top"
printf '#include "low/a.hpp"\n#include <cstdio>\n#include <sys/stat.h>\n' >"$work/low/a.cpp"
printf '#pragma once\n' >"$work/low/a.hpp"
printf '#include "low/a.hpp"\n#include "mid/b.hpp"\n' >"$work/mid/b.cpp"
printf '#pragma once\n' >"$work/mid/b.hpp"
printf '#include "mid/b.hpp"\n#include "mid/wing/c.hpp"\n' >"$work/mid/wing/c.cpp"
printf '#pragma once\n' >"$work/mid/wing/c.hpp"
printf '#include "mid/wing/c.hpp"\n#include <low/a.hpp>\n' >"$work/top/d.cpp"

. "${0%/*}/outcome.sh"
fail=0
# expect NAME STATUS TEXT [FILE LINE]: with LINE added to FILE of the tree, the check ends with STATUS
# and, when TEXT is not empty, names the line with TEXT; the file is put back after.
expect() {
    name=$1 status=$2 text=$3
    if [ $# -gt 3 ]; then
        cp "$work/$4" "$work/kept"
        echo "$5" >>"$work/$4"
    fi
    out=$(cd "$work" && sh "$check" low mid mid/wing top 2>&1)
    got=$?
    [ $# -gt 3 ] && mv "$work/kept" "$work/$4"
    judge "$name" "$status" "$text" "$got" "$out"
}

expect "every floor including itself and the floors below" 0 ""
expect "a comment naming a floor above, after an include" 0 "" low/a.cpp '#include <cstdio>  // not "top/d.hpp" <top/d.hpp>'
expect "a floor including its wing above it" 1 'mid/b.cpp:3:#include "mid/wing/c.hpp": mid/wing/ stands above mid/' \
    mid/b.cpp '#include "mid/wing/c.hpp"'
expect "the lowest floor including the next" 1 "low/a.cpp:4:" low/a.cpp '#include "mid/b.hpp"'
expect "spaces around the hash" 1 "mid/ stands above low/" low/a.hpp '  #  include "mid/b.hpp"'
expect "an include in angle brackets" 1 "top/ stands above mid/" mid/wing/c.hpp '#include <top/d.hpp>'
expect "a folder that is no floor" 1 "elsewhere/ is no floor" top/d.cpp '#include "elsewhere/e.hpp"'
expect "a file's name without its folder" 1 "./ is no floor" mid/b.hpp '#include "b.hpp"'
rm "$work/top/d.cpp"
expect "a floor with no source" 1 "top/: no folder of that name"
exit $fail
