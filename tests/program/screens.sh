# Sourced by the tests in a real window: waits on what the game's window shows, never on a pause, so
# that a game that runs seldom (a busy machine, two cores) is waited for and still takes every key.
# Each needs $picture (the picture tool, quit_question_picture) and $window (the window's id, from
# "$picture" window NAME). A wait fails only after screen_limit seconds, far above what a busy machine
# needs; its status is the tool's: 1 when the time ran out, 2 when the window could not be read.
screen_limit=600

# expected_screens PREFIX KEY...: the screens the game comes to rest on from its start (PREFIX0.bmp)
# and after each key (PREFIXn.bmp), drawn by the game itself on SDL's dummy drivers, with the working
# directory's wav/ and no files of the player's; under the command words in $screens_env, if any.
expected_screens() {
    case $1 in
    /*) screens_prefix=$1 ;;
    *) screens_prefix=$PWD/$1 ;;
    esac
    shift
    screens_folder=$(mktemp -d "$PWD/screens.XXXXXX")
    ln -s "$PWD/wav" "$screens_folder/wav"
    screens_status=0
    (cd "$screens_folder" && ${screens_env:-} "$picture" screens "$screens_prefix" "$@") || screens_status=$?
    rm -rf "$screens_folder"
    return $screens_status
}

# What a wait that failed with status $1 met, on the standard error.
screen_wait_failed() {
    case $1 in
    1) echo "waited $screen_limit seconds in vain" >&2 ;;
    *) echo "the window could not be read: the game has ended, or its window is gone" >&2 ;;
    esac
    return "$1"
}

# shows EXPECTED GRAB: waits until the window shows EXPECTED, and leaves that grab in GRAB (the last
# grab when it never does).
shows() { "$picture" await "$window" "$1" "$screen_limit" "$2" || screen_wait_failed $?; }

# let_go KEY: lets KEY go and waits until the game has taken that too (it has drawn its window again
# since): a key let go and pressed again between two of its ticks would be one press held.
let_go() {
    xdotool keyup "$1"
    "$picture" redrawn "$window" "$screen_limit" || screen_wait_failed $?
}

# press KEY FROM: holds KEY down until the window shows something other than FROM, the screen at rest
# it is pressed on, so the game has taken it however seldom it runs; then lets it go, likewise. A
# press is drawn in the tick that takes it: when the game has drawn its window again with KEY down and
# still shows FROM, it did not take the press (a window may not take keys yet in the first ticks it
# is drawn), and KEY is let go and pressed again, until screen_limit seconds have gone. A press that
# the game took only as it was let go has left FROM by the time the game drew the let-go: it is not
# pressed again then, for a key that toggles (Escape opens the question and closes it) would undo it
# every time and never be seen taken.
press() {
    press_end=$(($(date +%s) + screen_limit))
    press_tries=0
    while :; do
        press_tries=$((press_tries + 1))
        xdotool keydown "$1"
        press_status=0
        "$picture" redrawn "$window" "$screen_limit" || press_status=$?
        [ "$press_status" -eq 0 ] && { "$picture" leaves "$window" "$2" 0 || press_status=$?; }
        if [ "$press_status" -eq 0 ]; then
            let_go "$1"
            return
        fi
        xdotool keyup "$1"
        [ "$press_status" -eq 1 ] && [ "$(date +%s)" -lt "$press_end" ] || {
            echo "$1 was pressed $press_tries times" >&2
            screen_wait_failed "$press_status"
            return
        }
        let_go "$1" || return
        "$picture" leaves "$window" "$2" 0 && return
    done
}

# hold KEY EXPECTED GRAB: holds KEY down until the window shows EXPECTED, then lets it go; the last
# grab in GRAB. For a window another program draws the game's picture in (a nested compositor's),
# where redrawn sees that program draw, not the game; and for a key the game takes once however long
# it is held, and that leads from the screen it is pressed on to EXPECTED.
hold() {
    xdotool keydown "$1"
    hold_status=0
    shows "$2" "$3" || hold_status=$?
    xdotool keyup "$1"
    return $hold_status
}
