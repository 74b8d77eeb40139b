#!/bin/sh
# Installs the Debian packages the game needs to build, run and test.
# Runs apt-get only when something is missing, so repeated builds stay quick.
set -e

packages="build-essential cmake pkg-config
libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
fonts-ipafont-gothic fonts-dejavu-core
libgtest-dev libbenchmark-dev
librsvg2-bin libpng-dev
fluidsynth fluid-soundfont-gm
xvfb xdotool"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
