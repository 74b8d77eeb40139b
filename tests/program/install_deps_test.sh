#!/bin/sh
# The installer of the Debian packages as a user who is not root would meet it: without sudo, with a
# sudo that refuses, and with one that lets apt-get run; then as root, and with packages that apt is
# still working on. dpkg-query, apt-get, sudo and id are stand-ins on a PATH of their own, so nothing is
# installed: dpkg-query reports the packages named in STUB_MISSING as unknown, those in STUB_STATES
# (PACKAGE=STATUS, its words joined by "_") with that status and the rest as installed, and apt-get and
# sudo write each call to a log.
# Usage: install_deps_test.sh SOURCE_DIR
set -u
source_dir=$1
installer=$source_dir/tools/install_deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The real programs the installer and make call, and nothing else.
mkdir "$work/bin"
for program in sh env sed grep dirname cut make nproc tr; do
    ln -s "$(command -v "$program")" "$work/bin/$program"
done
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub id 'echo "$STUB_UID"'
stub dpkg-query 'for p; do :; done
case " $STUB_MISSING " in
*" $p "*) echo "dpkg-query: no packages found matching $p" >&2; exit 1 ;;
esac
status=install_ok_installed
for s in $STUB_STATES; do
    [ "${s%%=*}" != "$p" ] || status=${s#*=}
done
echo "$status" | sed -e "s/_/ /g" | tr -d "\n"'
stub apt-get 'echo "apt-get $* (${DEBIAN_FRONTEND:-asks})" >>"$STUB_LOG"
exit "$STUB_APT_STATUS"'
refuses='echo "sudo $*" >>"$STUB_LOG"
echo "alice is not in the sudoers file." >&2
exit 1'
# As sudo does, it gives the command an environment of its own.
allows='echo "sudo $*" >>"$STUB_LOG"
exec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" STUB_APT_STATUS="$STUB_APT_STATUS" "$@"'

fail=0
states=""
# run UID SUDO MISSING APT_STATUS COMMAND...: COMMAND with a clean environment, SUDO (none, refuses or
# allows) as the sudo on PATH and $states as STUB_STATES; sets status, out (stdout and stderr as one)
# and calls (the log).
run() {
    uid=$1 sudo=$2 missing=$3 apt_status=$4
    shift 4
    rm -f "$work/bin/sudo" "$work/log"
    touch "$work/log"
    case $sudo in
    refuses) stub sudo "$refuses" ;;
    allows) stub sudo "$allows" ;;
    esac
    out=$(cd "$source_dir" && env -i PATH="$work/bin" STUB_UID="$uid" STUB_MISSING="$missing" \
        STUB_STATES="$states" STUB_APT_STATUS="$apt_status" STUB_LOG="$work/log" "$@" 2>&1)
    status=$?
    calls=$(cat "$work/log")
}
failed() {
    echo "FAILED: $1"
    echo "  status $status; output:"
    echo "$out" | sed -e 's/^/  | /'
    echo "  calls:"
    echo "$calls" | sed -e 's/^/  | /'
    fail=1
}
has() { echo "$out" | grep -qE "$1"; }
# The line of OUT that first matches, 0 when none does.
line_of() {
    n=$(echo "$out" | grep -nE "$1" | head -n 1 | sed -e 's/:.*//')
    echo "${n:-0}"
}
last_line() { echo "$out" | tail -n 1; }

# expect_refusal NAME SUDO LAST CALLS: a user who is not root, two packages missing: the installer
# fails, names exactly those two, says to have them installed as root (the package lists updated
# first: a container has none) or to run as root, ends with LAST, and the log holds CALLS.
expect_refusal() {
    run 1000 "$2" "libsdl2-ttf-dev xdotool" 0 sh "$installer"
    if [ "$status" -eq 0 ]; then
        failed "$1: the installer did not fail"
    elif ! has ': these Debian packages are missing: libsdl2-ttf-dev xdotool$'; then
        failed "$1: the missing packages are not named as they are"
    elif ! has "su -c 'apt-get update && apt-get install --no-install-recommends libsdl2-ttf-dev xdotool'$" ||
        ! has 'run the same make command as root'; then
        failed "$1: it does not say what to do"
    elif [ "$(last_line)" != "$3" ]; then
        failed "$1: the last line is not the advice"
    elif [ "$calls" != "$4" ]; then
        failed "$1: not the calls expected: $4"
    fi
}
advice="(su asks for root's password), or run the same make command as root."
expect_refusal "no sudo" none "$advice" ""
if ! has 'You are not root, and sudo is not installed'; then
    failed "no sudo: the reason is not given"
fi
expect_refusal "a sudo that refuses" refuses "$advice" "sudo apt-get update"
if [ "$(line_of 'not in the sudoers file')" -ge "$(line_of 'packages are missing')" ]; then
    failed "a sudo that refuses: its refusal is not before the message"
fi

# make's own line comes after the message, and make fails.
run 1000 none "xdotool" 0 make deps
if [ "$status" -eq 0 ]; then
    failed "make deps without sudo: make did not fail"
elif ! echo "$out" | tail -n 2 | head -n 1 | grep -qxF "$advice" ||
    ! last_line | grep -q '^make: .* Error'; then
    failed "make deps without sudo: the advice is not what is read last"
fi

# Nothing missing: a user who is not root needs no sudo at all.
run 1000 none "" 0 sh "$installer"
if [ "$status" -ne 0 ] || [ -n "$out" ] || [ -n "$calls" ]; then
    failed "nothing missing, no sudo: not a silent success"
fi

# A sudo that lets apt-get run installs the missing ones and nothing else, without questions.
run 1000 allows "xdotool" 0 sh "$installer"
expected="sudo apt-get update
apt-get update (asks)
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xdotool
apt-get install -y --no-install-recommends xdotool (noninteractive)"
if [ "$status" -ne 0 ] || [ "$calls" != "$expected" ]; then
    failed "a sudo that allows: not the calls expected"
fi

# Root calls apt-get itself; when apt-get fails, the message says what to run.
run 0 none "xdotool" 0 sh "$installer"
if [ "$status" -ne 0 ] || [ "$calls" != "apt-get update (asks)
apt-get install -y --no-install-recommends xdotool (noninteractive)" ]; then
    failed "root: not the calls expected"
fi
run 0 none "xdotool" 100 sh "$installer"
if [ "$status" -eq 0 ] || ! has 'apt-get could not install them' ||
    [ "$(last_line)" != "    apt-get update && apt-get install --no-install-recommends xdotool" ]; then
    failed "root, apt-get failing: no clear message last"
fi

# A package whose files are in place counts as installed while apt is still at it (another apt
# running its triggers, say): make goes on, and calls no apt-get that would wait for the other's lock.
# One whose files are not all there is installed again.
for case in install_ok_triggers-pending:installed install_ok_triggers-awaited:installed \
    install_ok_half-configured:installed install_ok_unpacked:installed hold_ok_installed:installed \
    install_reinstreq_half-installed:missing deinstall_ok_config-files:missing unknown_ok_not-installed:missing; do
    states="xdotool=${case%%:*}"
    run 0 none "" 0 sh "$installer"
    if [ "${case#*:}" = installed ] && { [ "$status" -ne 0 ] || [ -n "$calls" ]; }; then
        failed "${case%%:*}: not taken as installed"
    elif [ "${case#*:}" = missing ] && ! echo "$calls" | grep -qx "apt-get install -y --no-install-recommends xdotool (noninteractive)"; then
        failed "${case%%:*}: not installed again"
    fi
done
states=""
exit $fail
