# Sourced by the shell tests of checking scripts. judge NAME STATUS TEXT GOT OUT: a check that ended
# with GOT and said OUT was expected to end with STATUS and, when TEXT is not empty, to say a line
# holding TEXT, and to say nothing when it passes; a miss is printed and sets fail to 1.
judge() {
    if [ "$4" -ne "$2" ]; then
        echo "FAILED: $1: status $4, not $2: $5"
        fail=1
    elif [ -n "$3" ] && ! echo "$5" | grep -qF "$3"; then
        echo "FAILED: $1: no line with \"$3\" in: $5"
        fail=1
    elif [ "$2" -eq 0 ] && [ -n "$5" ]; then
        echo "FAILED: $1: passed but said: $5"
        fail=1
    fi
}
