#!/bin/bash
# e2e_keymap_burst.sh PROGRAM KEY_MAP_TOOL
# Clicks right after another program changed the keymap 80 times, under openbox, which spends
# seconds reloading each change and holds the pointer of ordinary windows meanwhile: 20 clicks on
# 20 keys, at a quick typist's pace, must all reach xterm, in order. How long each took, from its
# click to its byte in xterm, is written to keymap_burst.tsv under the artifacts (for the
# benchmark; a busy machine makes it no test).
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v python3 >/dev/null || die "python3 is not installed"

# xterm in raw mode, as start_target, with each byte's arrival time beside it in $arrivals.
arrivals=$tmp/arrivals
start_timed_target() {
    : >"$out"
    : >"$arrivals"
    rm -f "$tmp/ready"
    local recorder='
import os, sys, time
ready, out, times = sys.argv[1:4]
open(ready, "w").close()
with open(out, "ab", 0) as o, open(times, "a", 1) as t:
    while True:
        b = os.read(0, 1)
        if not b:
            break
        o.write(b)
        t.write("%.1f %s\n" % (time.time() * 1000, b.hex()))
'
    # shellcheck disable=SC2016 # expanded by the inner sh
    xterm -title e2e-target -geometry 80x20+0+0 -u8 \
        -e sh -c 'stty raw -echo && exec python3 -c "$1" "$2" "$3" "$4"' sh "$recorder" \
        "$tmp/ready" "$out" "$arrivals" >"$tmp/xterm.log" 2>&1 &
    pids+=("$!")
    xterm_up() { target=$(find_window '^e2e-target$') && [[ -n $target ]] && [[ -e $tmp/ready ]]; }
    poll "$TIMEOUT" xterm_up || die "xterm did not come up"
    focus_target
}

# keymap_burst COUNT: the layout switched COUNT times between us and br, ending on us.
keymap_burst() {
    local i
    for ((i = 1; i <= $1; i++)); do
        if ((i % 2)); then setxkbmap -layout br; else setxkbmap -layout us; fi
    done
    setxkbmap -layout us
}

setxkbmap -layout us
start_timed_target
start_keyboard

keys=(q w e r t y u i o p a s d f g h j k l z)
typed=$(printf '%s' "${keys[@]}")

# One click first, away from any burst: the keyboard types at all.
mark
xdotool mousemove "${at_x[x]}" "${at_y[x]}" click 1
expect "a click with no keymap change types its key" calm x

col=burst
mark
before=$(wc -l <"$arrivals")
keymap_burst 80
clicked=$tmp/clicked
: >"$clicked"
for key in "${keys[@]}"; do
    printf '%s\n' "$EPOCHREALTIME" >>"$clicked"
    xdotool mousemove "${at_x[$key]}" "${at_y[$key]}" click 1
    sleep 0.15
done
park_pointer
CASE_TIMEOUT=30 expect "20 clicks after 80 keymap changes all type their keys, in order" \
    "$col" "$typed"

# Each click's delay, in milliseconds, by the order of the bytes.
tail -n +$((before + 1)) "$arrivals" | cut -d' ' -f1 >"$tmp/arrived"
if (($(wc -l <"$tmp/arrived") == ${#keys[@]})); then
    paste "$clicked" "$tmp/arrived" | awk '{ printf "%s\t%.1f\n", NR, $2 - $1 * 1000 }' \
        >"$artifacts/keymap_burst.tsv"
    sort -t$'\t' -k2 -n "$artifacts/keymap_burst.tsv" | awk -F'\t' '
        { d[NR] = $2 } END { printf "delay from click to key: median %.1f ms, max %.1f ms\n",
                             d[int((NR + 1) / 2)], d[NR] }'
fi

check "the keyboard is still running" "$col" kill -0 "$program_pid"

finish
