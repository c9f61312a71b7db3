#!/bin/bash
# The layers kept apart by symbols: a static library of one layer fails its build when it calls
# into a shared library that layer may not use. The link cannot tell: a static library's private
# dependencies still reach the program's link, and X11's headers are on every include path.
#
#   check_layer.sh symbols NM LIBRARY.so OUT    what LIBRARY.so defines, one symbol a line
#   check_layer.sh check NM ARCHIVE.a LIST...   fails naming each call in ARCHIVE.a of a
#                                               symbol on a LIST (named after its library)
set -euo pipefail

mode=$1 nm=$2
shift 2
case $mode in
symbols)
    library=$1 out=$2
    # Written aside and renamed, so that a build stopped halfway leaves no short list behind.
    # Qt's symbols carry their version (@@Qt_6), which a call from an object file does not; the
    # version names themselves are absolute symbols, not functions.
    "$nm" --dynamic --defined-only --portability "$library" |
        awk '$2 != "A" { sub(/@.*/, "", $1); print $1 }' | sort -u >"$out.tmp"
    mv "$out.tmp" "$out"
    ;;
check)
    archive=$1
    shift
    # One line per member and symbol it leaves undefined: "lib.a[member.o]: symbol U ...".
    if ! calls=$("$nm" --print-file-name --undefined-only --portability "$archive"); then
        echo "check_layer.sh: $nm could not read $archive" >&2
        exit 1
    fi
    found=$(awk '
        FILENAME == ARGV[1] { calls[$2] = calls[$2] " " $1; next }
        ($1 in calls) {
            library = FILENAME
            sub(/.*\//, "", library)
            sub(/\.symbols$/, "", library)
            n = split(calls[$1], members, " ")
            for (i = 1; i <= n; i++) {
                member = members[i]
                sub(/^.*\[/, "", member)
                sub(/\]:$/, "", member)
                print member "\t" $1 "\t" library
            }
        }' <(printf '%s\n' "$calls") "$@" | sort -u)
    if [[ -n $found ]]; then
        name=$(basename "$archive" .a)
        name=${name#lib}
        echo "error: $name calls into libraries its layer may not use:" >&2
        while IFS=$'\t' read -r member symbol library; do
            readable=$(c++filt "$symbol" 2>/dev/null || echo "$symbol")
            echo "  $member: $readable ($symbol) from $library" >&2
        done <<<"$found"
        # Gone, so that the next build makes it again and checks it again instead of linking it.
        rm -f "$archive"
        exit 1
    fi
    ;;
*)
    echo "usage: check_layer.sh symbols NM LIBRARY.so OUT | check NM ARCHIVE.a LIST..." >&2
    exit 2
    ;;
esac
