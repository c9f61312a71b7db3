#!/bin/bash
# e2e_spare_restore.sh PROGRAM KEY_MAP_TOOL
# A character the layout lacks goes out on a spare keycode, which the keyboard empties again once
# it has been idle for a while, but not while the pointer moves: the change makes every client
# read the keymap, and openbox holds a click that comes meanwhile. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v xmodmap >/dev/null || die "xmodmap is not installed"

setxkbmap -layout us
start_target
start_keyboard

col=restore
# grep reads to the end: -q would leave early and fail the pipe with SIGPIPE.
bound() { xmodmap -pke | grep ccedilla >/dev/null; }
unbound() { ! bound; }
check "us lacks ç" "$col" unbound
mark
click ç
expect "ç types on a spare key" "$col" "ç"
check "  bound at once" "$col" bound
# Longer than the idle time, the pointer never resting: one xdotool for every move, since a
# loaded machine can take longer than the keyboard's still time to start a process.
moves=()
for _ in $(seq 1 20); do
    moves+=(mousemove $((park_x - RANDOM % 200)) $((park_y + RANDOM % 200)) sleep 0.2)
done
xdotool "${moves[@]}"
check "  and still bound after 4 s of a moving pointer" "$col" bound
park_pointer
check "  emptied once the pointer rests" "$col" poll "$TIMEOUT" unbound
finish
