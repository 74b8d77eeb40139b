#!/bin/sh
# Every program the build, the tests and the benchmarks call must come from a package that
# tools/install_deps.sh installs; one that is merely present on this machine would be missing on a
# fresh one. Usage: check_programs.sh [--links DIR] LIST [FILE...]
#   LIST   the package list (tools/debian_packages.txt): each line a package, then programs of its own.
#          Each program is looked up on PATH as its callers find it, and the file found (or a link on
#          the way to it) must be one that the package installed.
#   FILE   a program the build found for itself (the compiler, cmake, rsvg-convert, ...): it must be a
#          file of some package of the list.
#   --links DIR   DIR is made to hold a link to each program that passed: the PATH the tests and the
#          benchmarks run with, so that they can call nothing else.
# Prints one line for each program that fails and ends with status 1; silent with status 0 when all pass.
set -u
links=""
if [ "${1:-}" = "--links" ]; then
    links=$2
    shift 2
fi
list=$1
shift
[ -r "$list" ] || { echo "check_programs: cannot read $list"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$links" ]; then
    rm -rf "$links"
    mkdir -p "$links"
fi

# dpkg records a file as /bin/x or /usr/bin/x as its package shipped it, while with /usr merged both
# name the same file: paths are compared in the short form.
short() { sed -e 's#^/usr/\(bin\|sbin\|lib\|lib32\|lib64\|libx32\)/#/\1/#'; }

# The files of a package, in the short form; empty when it is not installed.
files_of() {
    [ -f "$work/$1" ] || dpkg-query -L "$1" 2>/dev/null | short >"$work/$1"
    cat "$work/$1"
}

# The path, each link on the way from it to the file, and the file.
chain() {
    p=$1
    n=0
    while [ -L "$p" ] && [ "$n" -lt 40 ]; do
        realpath -s -m "$p"
        t=$(readlink "$p")
        case $t in
        /*) p=$t ;;
        *) p=$(dirname "$p")/$t ;;
        esac
        n=$((n + 1))
    done
    realpath -s -m "$p"
    readlink -f "$1"
}

# The packages that installed any path of the chain, for the message.
owners() {
    for p in $(chain "$1" | short | sort -u); do
        for q in "$p" "/usr$p"; do
            dpkg-query -S "$q" 2>/dev/null | grep -v '^diversion by' | sed -e 's/: .*//'
        done
    done | tr ',' '\n' | sed -e 's/^ *//' -e 's/:.*//' | sort -u | tr '\n' ' ' | sed -e 's/ $//'
}

# Whether the package installed some path of the chain.
installed_by() {
    chain "$2" | short | sort -u >"$work/chain"
    files_of "$1" | grep -qxFf "$work/chain"
}

from_where() {
    found=$(owners "$1")
    if [ -n "$found" ]; then echo "it comes from $found"; else echo "no package installed it"; fi
}

fail=0
packages=""
sed -e 's/#.*//' "$list" >"$work/list"
while read -r package programs; do
    [ -n "$package" ] || continue
    packages="$packages $package"
    for program in $programs; do
        path=$(command -v "$program" 2>/dev/null)
        case $path in
        /*) ;;
        *)
            echo "$program: not found on PATH (listed under $package)"
            fail=1
            continue
            ;;
        esac
        if ! installed_by "$package" "$path"; then
            echo "$program: $path is not a file of $package ($(from_where "$path"))"
            fail=1
            continue
        fi
        [ -z "$links" ] || ln -sf "$path" "$links/$program"
    done
done <"$work/list"

for file in "$@"; do
    if [ ! -x "$file" ]; then
        echo "$file: no such program"
        fail=1
        continue
    fi
    listed=""
    for package in $packages; do
        if installed_by "$package" "$file"; then
            listed=$package
            break
        fi
    done
    if [ -z "$listed" ]; then
        echo "$file: the build calls it, but no package of $list installed it ($(from_where "$file"))"
        fail=1
    fi
done
exit $fail
