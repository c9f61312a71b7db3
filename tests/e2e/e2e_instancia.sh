#!/bin/bash
# e2e_instancia.sh PROGRAM KEY_MAP_TOOL
# One keyboard per user and display, with the real program beside xterm: a second start shows
# the running keyboard, minimised or not, without taking the focus, and exits with 0; a keyboard
# killed with SIGKILL leaves nothing that stops the next start; two starts at the same moment
# leave one keyboard. Then a second X server, with no window manager, and the same home: the
# keyboards of the two displays learn words in turn, by clicks, and the word file holds all of
# them after both exit. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

words=$HOME/.teclado_palavras.json

# Every window of that title on this display, shown or not: a second keyboard would add one.
keyboard_windows() { xdotool search --name '^Teclado Virtual' 2>/dev/null | wc -l; }
one_keyboard_window() { (($(keyboard_windows) == 1)); }
map_state() { xwininfo -id "$keyboard" 2>/dev/null | sed -n 's/^ *Map State: *//p'; }
viewable() { [[ $(map_state) == IsViewable ]]; }
hidden() { [[ $(map_state) == IsUnMapped ]]; }

# second_start: the program started again, as from the menu; sets second_status.
second_start() {
    second_status=0
    timeout $((2 * TIMEOUT)) "$program" >>"$tmp/second.log" 2>&1 || second_status=$?
}
second_exited_0() { ((second_status == 0)); }

setxkbmap us
start_target
watch_active_window
start_keyboard
watch_keyboard_focus

col=second
second_start
check "a second start exits with 0" "$col" second_exited_0
check "  the first keyboard runs on" "$col" kill -0 "$program_pid"
check "  one keyboard window" "$col" one_keyboard_window
check "  the focus stays on xterm" "$col" target_focused

xdotool windowminimize "$keyboard" 2>/dev/null || true
if poll "$TIMEOUT" hidden; then
    second_start
    check "a second start brings back a minimised keyboard" "$col" poll "$TIMEOUT" viewable
    check "  and exits with 0" "$col" second_exited_0
    check "  one keyboard window" "$col" one_keyboard_window
    check "  the focus stays on xterm" "$col" target_focused
else
    record "the window manager minimises the keyboard" "$col" FAIL "map state $(map_state)"
fi
check "the keyboard never became the active window" "$col" never_active
check "the keyboard window never got FocusIn" "$col" never_focused_in

col=killed
kill -KILL "$program_pid"
poll "$TIMEOUT" exited "$program_pid" || die "the keyboard outlived SIGKILL"
wait "$program_pid" 2>/dev/null || true
no_keyboard_window() { (($(keyboard_windows) == 0)); }
poll "$TIMEOUT" no_keyboard_window || die "the killed keyboard's window stayed"
# start_keyboard ends the script if no window comes up.
start_keyboard
record "after SIGKILL the next start brings up a keyboard" "$col" PASS
second_start
check "  which a second start finds: exits with 0" "$col" second_exited_0
check "  one keyboard window" "$col" one_keyboard_window

col=race
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
"$program" >>"$tmp/program.log" 2>&1 &
racer_a=$!
"$program" >>"$tmp/program.log" 2>&1 &
racer_b=$!
pids+=("$racer_a" "$racer_b")
either_exited() { exited "$racer_a" || exited "$racer_b"; }
if poll $((2 * TIMEOUT)) either_exited; then
    if exited "$racer_a"; then
        loser=$racer_a program_pid=$racer_b
    else
        loser=$racer_b program_pid=$racer_a
    fi
    loser_status=0
    wait "$loser" || loser_status=$?
    check "two starts at once: one exits with 0" "$col" test "$loser_status" -eq 0
    check "  the other runs on" "$col" kill -0 "$program_pid"
    keyboard_shown() { keyboard=$(find_window '^Teclado Virtual') && [[ -n $keyboard ]]; }
    check "  and shows its window" "$col" poll "$TIMEOUT" keyboard_shown
    check "  one keyboard window" "$col" one_keyboard_window
    check "  the one left exits with 0 on SIGTERM" "$col" stop_keyboard
else
    record "two starts at once: one exits with 0" "$col" FAIL "both still run"
fi

# ---- Two displays, one home ---------------------------------------------------------------------

col=displays
# shellcheck source=../xvfb.sh
source "$(dirname "$0")/../xvfb.sh"
start_xvfb "$tmp" -screen 0 1280x800x24 -noreset || die "the second Xvfb does not answer"
pids+=("$xvfb_pid")
display_a=$DISPLAY
display_b=$xvfb_display

# The keyboard of each display, with the key map its window gave.
declare -A kb_pid kb_window kb_x kb_y
start_on() {
    export DISPLAY=$1
    start_keyboard
    kb_pid[$1]=$program_pid kb_window[$1]=$keyboard kb_x[$1]=$win_x kb_y[$1]=$win_y
    cp "$tmp/keys.tsv" "$tmp/keys$1.tsv"
}
use() {
    export DISPLAY=$1
    program_pid=${kb_pid[$1]} keyboard=${kb_window[$1]}
    at_x=() at_y=() box=()
    load_map "" "${kb_x[$1]}" "${kb_y[$1]}" "$tmp/keys$1.tsv"
}
holds() { grep -q "\"$1\": 1" "$words" 2>/dev/null; }
# learn DISPLAY WORD: the word and a space clicked on that display's keyboard, which counts it.
learn() {
    local key capital
    use "$1"
    for key in $(grep -o . <<<"$2") space; do click "$key"; done
    park_pointer
    capital=${2^}
    poll "$TIMEOUT" holds "$capital"
}

start_on "$display_a"
start_on "$display_b"
record "a keyboard starts on a second display beside the first" "$col" PASS
check "  each display has its own window" "$col" test "${kb_pid[$display_a]}" != "${kb_pid[$display_b]}"

check "the first display's keyboard learns alfa" "$col" learn "$display_a" alfa
check "the second's learns beta" "$col" learn "$display_b" beta
check "  the word file keeps alfa" "$col" holds Alfa
check "the first's learns gama" "$col" learn "$display_a" gama
check "  the word file keeps beta" "$col" holds Beta
check "the second's learns delta" "$col" learn "$display_b" delta

use "$display_a"
check "the first display's keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
use "$display_b"
check "  and the second's" "$col" stop_keyboard
export DISPLAY=$display_a
# Each save took in the words the other had saved: every word with its count.
check "the word file holds every word of both keyboards" "$col" file_is "$words" \
    $'{\n  "Beta": 1,\n  "Alfa": 1,\n  "Delta": 1,\n  "Gama": 1\n}'
no_lock_left() { [[ -z $(find "$HOME" -maxdepth 1 -name '*.lock') ]]; }
check "  and no lock file is left in the home" "$col" no_lock_left

if [[ -s $tmp/second.log ]]; then
    echo "second starts' output:"
    cat "$tmp/second.log"
fi
finish
