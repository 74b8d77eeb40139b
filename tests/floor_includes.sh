#!/bin/sh
# The game's folders are floors: a folder includes only itself and the floors below it. The floors are
# the arguments, the ground floor first; a folder's own files make its floor and a subfolder is a
# floor of its own (game/ai stands above game). Every quoted include that names a folder above its
# file's floor, or no floor at all, is printed as file:line:text with what it breaks, and the test
# fails; so is an include in angle brackets of a floor's folder (the build's include path is the
# source root, so <ui/menus.hpp> finds the same file). The system's and the libraries' headers in angle
# brackets pass. A floor that is no folder, or has no source to read, fails too: a folder renamed or
# emptied does not pass unread.

if [ $# -eq 0 ]; then
    echo "usage: floor_includes.sh FOLDER... (the ground floor first)" >&2
    exit 2
fi
floors=" $* "
below=" "
failed=0
# The top folders of the floors: an include in angle brackets under one of them is the game's own.
roots=" "
for floor in "$@"; do roots="$roots${floor%%/*} "; done
for floor in "$@"; do
    below="$below$floor "
    # grep fails with 2 on a missing folder or a pattern that matched no file.
    includes=$(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$floor"/*.cpp "$floor"/*.hpp 2>/dev/null)
    if [ $? -gt 1 ] && [ -z "$includes" ]; then
        echo "$floor/: no folder of that name, or no .cpp or .hpp in it"
        failed=1
        continue
    fi
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        # What follows the word include, from its quote or angle bracket on.
        text=${line#*:}
        text=${text#*:}
        text=${text#*include}
        text=${text#"${text%%[\"<]*}"}
        case $text in
        \"*)
            path=${text#\"}
            path=${path%%\"*}
            ;;
        *)
            path=${text#<}
            path=${path%%>*}
            case $roots in
            *" ${path%%/*} "*) [ "${path%%/*}" != "$path" ] || continue ;;
            *) continue ;;
            esac
            ;;
        esac
        folder=${path%/*}
        [ "$folder" != "$path" ] || folder=.
        case $below in
        *" $folder "*) ;;
        *)
            case $floors in
            *" $folder "*) echo "$line: $folder/ stands above $floor/" ;;
            *) echo "$line: $folder/ is no floor of the game" ;;
            esac
            failed=1
            ;;
        esac
    done <<END
$includes
END
done
exit $failed
