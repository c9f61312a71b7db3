#!/bin/bash
# e2e_key_events.sh PROGRAM KEY_MAP_TOOL
# Key events that reach the keyboard's own window press none of its keys, whatever gives the
# window the focus: no window manager, or one whose focus follows the pointer (twm), here
# forced on it. Otherwise the space that the space bar types comes back to the window, presses
# the space bar again, and so on without end. Run by with_xvfb.sh with --wm=none or --wm=twm.
set -euo pipefail

program=$1
key_map_tool=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
# shellcheck source-path=SCRIPTDIR source=matrix/matrix_lib.sh
source "$here/matrix/matrix_lib.sh"

col=${E2E_WM:-none}
setxkbmap us
start_target
start_keyboard
watch_raw_keys

# count_after BEFORE: the raw key events since BEFORE of them were logged.
count_after() { echo $(($(raw_events | wc -l) - $1)); }

xdotool windowfocus "$keyboard" 2>/dev/null || true
on_keyboard() { [[ $(focused) == "$keyboard" ]]; }
check "the keyboard window holds the focus, as a focus under the pointer gives it" "$col" \
    poll "$TIMEOUT" on_keyboard

before=$(raw_events | wc -l)
click space
sleep 2
check "  a click on the space bar types one space, once" "$col" \
    test "$(count_after "$before")" -le 2
before=$(raw_events | wc -l)
xdotool key space Return a
sleep 2
check "  keys sent to the window press none of its keys" "$col" \
    test "$(count_after "$before")" -le 6
check "the keyboard is still running" "$col" kill -0 "$program_pid"
check "  and exits with 0 on SIGTERM" "$col" stop_keyboard
finish
