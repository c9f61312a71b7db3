#!/bin/bash
# e2e_caracteres.sh PROGRAM KEY_MAP_TOOL
# The characters the keys do not carry, with the real program: AltGr types ª º ° from [ ] and e,
# and holding a key opens its alternatives, from which a click types — « » and €, into xterm on
# the us and br layouts and into a GTK entry (zenity). Screenshots of the keys under AltGr and of
# an open row of alternatives are kept. Runs under dbus-run-session; exits non-zero on any
# failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v zenity >/dev/null || die "zenity is not installed"

settings=$XDG_CONFIG_HOME/teclado-virtual
mkdir -p "$settings"
printf '[sugestoes]\nvocabulario_base=false\nmaiuscula_inicio=false\n' >"$settings/sugestoes.conf"

# hold NAME: the left button held on a key until well past the hold, then let go there.
hold() {
    [[ -n ${at_x["$1"]+set} ]] || die "no control named '$1'"
    xdotool mousemove "${at_x["$1"]}" "${at_y["$1"]}" mousedown 1
    sleep 1.2
    xdotool mouseup 1
    "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
}
# load_alternatives KEY...: the places of the rows the keys open, named "KEY/alt:N".
load_alternatives() {
    local key
    for key in "$@"; do
        "$key_map_tool" alternativas "$win_w" "$win_h" "$key" >"$tmp/alt.tsv" ||
            die "the key map tool found no alternatives for $key"
        load_map "$key/" "$win_x" "$win_y" "$tmp/alt.tsv"
    done
}
# type_them SHOTS: ª º ° by AltGr, then — « » € from the rows; with SHOTS, screenshots of the keys
# under AltGr and of the row of the quote key.
type_them() {
    click AltGr
    if [[ -n ${1:-} ]]; then
        park_pointer
        check "  AltGr armed shows as on" "$col" poll "$TIMEOUT" key_look AltGr FFFFFF
        shot "$keyboard" "$artifacts/keyboard_altgr.png" || true
    fi
    click "["
    click AltGr
    click "]"
    click AltGr
    click e
    hold -
    click "-/alt:1"
    hold "'"
    [[ -n ${1:-} ]] && { shot "$keyboard" "$artifacts/alternatives_row.png" || true; }
    click "'/alt:0"
    hold "'"
    click "'/alt:1"
    hold 4
    click "4/alt:0"
    park_pointer
}
WANTED="ªº°—«»€"

# shellcheck disable=SC2119 # xterm with no options of its own
start_target
start_keyboard
load_alternatives - "'" 4
for layout in us br; do
    col=$layout
    setxkbmap "$layout"
    focus_target
    mark
    if [[ $layout == us ]]; then
        type_them shots
    else
        type_them
    fi
    expect "AltGr and the alternatives type $WANTED into xterm" "$col" "$WANTED"
done

col=gtk
setxkbmap us
out_zenity=$tmp/zenity.out
zenity --entry --title e2e-zenity --width 500 >"$out_zenity" 2>>"$tmp/zenity.log" &
zenity_pid=$!
pids+=("$zenity_pid")
# shellcheck disable=SC2317 # called through poll
zenity_up() { target=$(find_window '^e2e-zenity$') && [[ -n $target ]]; }
poll "$TIMEOUT" zenity_up || die "zenity did not come up"
poll "$TIMEOUT" settled "$target" || die "zenity never settled"
focus_target
type_them
click Enter
park_pointer
poll "$TIMEOUT" exited "$zenity_pid" || true
printf '%s\n' "$WANTED" >"$tmp/expected"
if cmp -s "$tmp/expected" "$out_zenity"; then
    record "the same into a GTK entry" "$col" PASS
else
    record "the same into a GTK entry" "$col" FAIL "zenity printed $(printf '%q' "$(cat "$out_zenity")")"
fi
check "the keyboard is still running" "$col" kill -0 "$program_pid"
echo "screenshots: $artifacts/keyboard_altgr.png $artifacts/alternatives_row.png"
finish
