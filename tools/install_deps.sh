#!/bin/sh
# Installs the Debian packages the game needs to build, run, test and measure itself, as listed in
# tools/debian_packages.txt; with the argument "fuzz", the clang compiler and its libFuzzer runtime
# instead (only `make fuzz` asks for them).
# Runs apt-get only when something is missing, so repeated builds stay quick.
set -e

# A package is the first word of a line; the programs after it are for tools/check_programs.sh.
list="$(dirname "$0")/debian_packages.txt"
packages=$(sed -e 's/#.*//' "$list" | while read -r package programs; do echo "$package"; done)

# Root installs them itself; anyone else through sudo, which Debian's minimal system does not have.
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi

# Says which packages are missing and what to do, last, so that it is what the user reads above
# make's own error line; then fails.
cannot_install() {
    echo >&2
    echo "$0: these Debian packages are missing:$missing" >&2
    echo "$1" >&2
    if [ -z "$sudo" ]; then
        echo "Mend what apt-get says above, or install them yourself, then run make again:" >&2
        echo "    apt-get update && apt-get install --no-install-recommends$missing" >&2
    else
        # With the update first, as this script does: a container's package lists are empty.
        echo "Have them installed as root, then run make again as yourself; for example:" >&2
        echo "    su -c 'apt-get update && apt-get install --no-install-recommends$missing'" >&2
        echo "(su asks for root's password), or run the same make command as root." >&2
    fi
    exit 1
}

# A package whose files are in place is installed: while apt still configures it or runs its triggers
# (another apt, an upgrade going on) dpkg says "unpacked", "half-configured", "triggers-awaited" or
# "triggers-pending", and of a package held at its version "hold ok installed". Not installed are those
# it has not heard of, "not-installed", "config-files" (removed) and "half-installed" (files missing).
installed() {
    case $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) in
    *" installed" | *" triggers-pending" | *" triggers-awaited" | *" half-configured" | *" unpacked") return 0 ;;
    *) return 1 ;;
    esac
}

updated=""
install_missing() {
    missing=""
    for p in $1; do
        installed "$p" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ -n "$sudo" ] && ! command -v sudo >/dev/null 2>&1; then
        cannot_install "You are not root, and sudo is not installed to install them for you."
    fi
    echo "Installing:$missing"
    if [ -n "$sudo" ]; then
        failed="Installing them through sudo failed: sudo's or apt-get's own message is above."
    else
        failed="apt-get could not install them: its own message is above."
    fi
    if [ -z "$updated" ]; then
        $sudo apt-get update || cannot_install "$failed"
        updated=1
    fi
    # Through env: sudo clears the environment it is given, and debconf would then ask for a terminal.
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing ||
        cannot_install "$failed"
}

if [ "$1" = "fuzz" ]; then
    install_missing "clang"
    # libFuzzer comes with the runtime package of clang's own version.
    version=$(clang -dumpversion | cut -d. -f1)
    install_missing "libclang-rt-$version-dev"
    exit 0
fi

install_missing "$packages"
