#!/bin/sh
# Installs the Debian packages the game needs to build, run, test and measure itself, as listed in
# tools/debian_packages.txt; with the argument "fuzz", the clang compiler and its libFuzzer runtime
# instead (only `make fuzz` asks for them).
# Runs apt-get only when something is missing, so repeated builds stay quick.
set -e

# A package is the first word of a line; the programs after it are for tools/check_programs.sh.
list="$(dirname "$0")/debian_packages.txt"
packages=$(sed -e 's/#.*//' "$list" | while read -r package programs; do echo "$package"; done)

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi

updated=""
install_missing() {
    missing=""
    for p in $1; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ -z "$updated" ]; then
        $sudo apt-get update
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

if [ "$1" = "fuzz" ]; then
    install_missing "clang"
    # libFuzzer comes with the runtime package of clang's own version.
    version=$(clang -dumpversion | cut -d. -f1)
    install_missing "libclang-rt-$version-dev"
    exit 0
fi

install_missing "$packages"
