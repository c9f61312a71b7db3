#!/bin/bash
# e2e_dwell.sh [--small-screen] PROGRAM KEY_MAP_TOOL
# Dwell with the real program beside xterm: the real pointer only rests, it never clicks but to
# type the last key once dwell is off. Starts with dwell on at the shortest time; opens the phrase
# manager by dwell and stores, picks and removes phrases in it by dwell alone; opens the options
# dialog by dwell, changes a check box, a mode and the duration (to the longest) and saves it by
# dwell alone; then switches dwell off with the Dwell key reached by dwell. Last, the same program
# on a screen of 800 × 600 (--small-screen, run under its own Xvfb): the options dialog opens
# above the keyboard docked at the bottom and is saved by dwell. Waits are in seconds, far beyond
# the dwell times, so that a loaded machine cannot turn a late key into a missing one.
# Screenshots of the dialogs and of a key filling up are kept. Exits non-zero on any failure.
set -euo pipefail

small_screen=""
if [[ ${1:-} == --small-screen ]]; then
    small_screen=1
    shift
fi
program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

config=$HOME/.teclado_config.json
phrases=$HOME/.teclado_frases.json
# Slider position 0: 300 ms.
printf '%s' '{"modo": "focalizar", "duracao_slider": 0}' >"$config"

# dwell_on NAME: rests on a control long enough for its dwell (300 ms) and its flash, then
# parks the pointer, so that the next rest, even on the same control, is a new entry.
dwell_on() {
    rest "$1"
    sleep 1
    park_pointer
    sleep 0.3
}

# remap MODE: the dialog's controls again, for the rows the list has gained since it opened.
remap() {
    "$key_map_tool" "$1" >"$tmp/$1.tsv" || die "the key map tool failed for $1"
    load_map "$1/" "$dialog_x" "$dialog_y" "$tmp/$1.tsv"
}

# dwell_opens KEY TITLE MODE WHAT: resting on KEY opens the dialog TITLE, mapped with MODE; the
# script ends there when it does not, as nothing after it could be reached.
dwell_opens() {
    rest "$1"
    if ! open_dialog "$2" "$3"; then
        record "resting on $1 opens the $4" "$col" FAIL
        finish
    fi
    record "resting on $1 opens the $4" "$col" PASS
    park_pointer
}

setxkbmap us

# ---- A small screen ---------------------------------------------------------------------------

if [[ -n $small_screen ]]; then
    col=800x600
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    [[ "$screen_w $screen_h" == "800 600" ]] || die "the screen is ${screen_w}x$screen_h"
    # shellcheck disable=SC2119 # xterm with no options of its own
    start_target
    start_keyboard
    # Docked at the bottom, where the keyboard lives on a small screen.
    xdotool windowmove "$keyboard" 60 $((screen_h - win_h))
    # shellcheck disable=SC2317 # called through poll
    at_bottom() { settled "$keyboard" && ((geo_y + geo_h >= screen_h - 8)); }
    poll "$TIMEOUT" at_bottom || die "the keyboard did not move to the bottom"
    win_x=$geo_x win_y=$geo_y
    at_x=() at_y=() box=()
    load_map "" "$win_x" "$win_y" "$tmp/keys.tsv"

    dwell_opens "Opções" "Opções" opcoes "options dialog"
    window_geometry "$dialog"
    # shellcheck disable=SC2317 # called through check
    inside_screen() {
        (($1 >= 0 && $2 >= 0 && $1 + $3 <= screen_w && $2 + $4 <= screen_h))
    }
    check "  it lies inside the screen" "$col" inside_screen "$geo_x" "$geo_y" "$geo_w" "$geo_h"
    check "  above the keyboard's keys" "$col" test $((geo_y + geo_h)) -le "$win_y"
    read -r bx by bw bh <<<"${box[opcoes/FECHAR E SALVAR]}"
    check "  FECHAR E SALVAR lies inside the screen" "$col" \
        inside_screen $((dialog_x + bx)) $((dialog_y + by)) "$bw" "$bh"
    shot root "$artifacts/options_dialog_800x600.png" || true
    dwell_on "opcoes/sli_dur.plus"
    rest "opcoes/FECHAR E SALVAR"
    check "  resting on FECHAR E SALVAR closes it" "$col" poll "$TIMEOUT" dialog_gone "Opções"
    park_pointer
    check_file "  and writes focalizar with 10" "$col" "$config" \
        $'{\n  "modo": "focalizar",\n  "duracao_slider": 10\n}'
    finish
    exit 0
fi

# shellcheck disable=SC2119 # xterm with no options of its own
start_target
start_keyboard

col=300ms
check "the Dwell key starts in its on look" "$col" poll "$TIMEOUT" key_look Dwell "$KEY_ON"

mark
rest a
# Ten times the dwell time: a key that armed again would have typed once more.
expect "resting on a types it exactly once" "$col" a 3
park_pointer

# ---- Phrase manager ---------------------------------------------------------------------------

col=phrases
dwell_opens Frases "Gerenciar Frases" frases "phrase manager"
check "  which has the focus" "$col" poll "$TIMEOUT" dialog_focused

for _ in 1 2 3; do
    dwell_on "frases/spin_numero.plus"
done
# The editor holds the focus; resting on it keeps it there. Then o and i of the keyboard.
dwell_on frases/input_frase
dwell_on o
dwell_on i
dwell_on "frases/Adicionar/Atualizar"
# The editor, newly focused, starts a sentence: Shift armed itself for the O.
check_file "  the + three times, o, i and Adicionar/Atualizar store Oi under 3" "$col" \
    "$phrases" $'{\n  "3": "Oi"\n}'

# Its row fills the editor and the number; − and Adicionar/Atualizar copy it under 2.
remap frases
dwell_on "frases/lista_frases:0"
dwell_on "frases/spin_numero.minus"
dwell_on "frases/Adicionar/Atualizar"
# The file keeps the order in which they were added.
check_file "  resting on its row picks it, and − stores it again under 2" "$col" "$phrases" \
    $'{\n  "3": "Oi",\n  "2": "Oi"\n}'

remap frases
dwell_on "frases/lista_frases:1"
shot "$dialog" "$tmp/phrases.png" || true
cp "$tmp/phrases.png" "$artifacts/phrase_dialog_dwell.png" 2>/dev/null || true
dwell_on "frases/Remover Selecionada"
check_file "  resting on the row of 3 and on Remover Selecionada removes it" "$col" "$phrases" \
    $'{\n  "2": "Oi"\n}'

rest frases/FECHAR
check "  resting on FECHAR closes it" "$col" poll "$TIMEOUT" dialog_gone "Gerenciar Frases"
park_pointer
check "  the focus is back on xterm" "$col" poll "$TIMEOUT" target_focused
focus_target

# ---- Options dialog -----------------------------------------------------------------------------

col=options
dwell_opens "Opções" "Opções" opcoes "options dialog"

shot "$dialog" "$tmp/dialog.png" || true
check "  it shows Focalizar teclas checked" "$col" \
    box_colour "$tmp/dialog.png" opcoes/cb_focalizar.indicator "$FILL"
check "  and Clicar em tecla unchecked" "$col" \
    box_colour "$tmp/dialog.png" opcoes/cb_clicar.indicator "$KEY"

# looks NAME COLOUR...: a screenshot of the dialog shows each check box NAME in its COLOUR.
looks() {
    shot "$dialog" "$tmp/dialog.png" || return 1
    while (($#)); do
        box_colour "$tmp/dialog.png" "opcoes/$1.indicator" "$2" || return 1
        shift 2
    done
}
dwell_on "opcoes/Usar som de clique"
check "  resting on Usar som de clique checks it" "$col" \
    poll "$TIMEOUT" looks "Usar som de clique" "$FILL"
dwell_on opcoes/cb_clicar
check "  resting on Clicar em tecla picks that mode" "$col" \
    poll "$TIMEOUT" looks cb_clicar "$FILL" cb_focalizar "$KEY"
dwell_on opcoes/cb_focalizar
check "  and on Focalizar teclas picks dwell again" "$col" \
    poll "$TIMEOUT" looks cb_focalizar "$FILL" cb_clicar "$KEY"

# The duration's + a step of 10 each rest, up to 100: 2000 ms. A rest too many does nothing.
handle_at_end() {
    shot "$dialog" "$tmp/dialog.png" || return 1
    read -r sx sy sw sh <<<"${box[opcoes/sli_dur]}"
    [[ $(pixel "$tmp/dialog.png" $((sx + sw - 4)) $((sy + sh / 2))) == "$FILL" ]]
}
for _ in $(seq 1 14); do
    dwell_on "opcoes/sli_dur.plus"
    handle_at_end && break
done
check "  resting on the duration's + moves the handle to the end" "$col" \
    poll "$TIMEOUT" handle_at_end
cp "$tmp/dialog.png" "$artifacts/options_dialog.png" 2>/dev/null || true

rest "opcoes/FECHAR E SALVAR"
check "  resting on FECHAR E SALVAR closes it" "$col" poll "$TIMEOUT" dialog_gone "Opções"
# Parked at once, so that no key arms under the pointer once the dialog is gone.
park_pointer
check_file "  and writes focalizar with 100" "$col" "$config" \
    $'{\n  "modo": "focalizar",\n  "duracao_slider": 100\n}'
check "  the focus is back on xterm" "$col" poll "$TIMEOUT" target_focused
focus_target

# ---- The longest dwell --------------------------------------------------------------------------

col=2000ms
mark
rest b
sleep 0.3
park_pointer
# Twice the dwell time after leaving.
expect "leaving b after 300 ms types nothing" "$col" "" 4

# progress_look: the space bar filled past a quarter and not yet at its right end.
progress_look() {
    shot "$keyboard" "$tmp/progress.png" || return 1
    local bx by bw bh
    read -r bx by bw bh <<<"${box[space]}"
    [[ $(pixel "$tmp/progress.png" $((bx + bw / 4)) $((by + bh / 2))) == "$FILL" ]] &&
        [[ $(pixel "$tmp/progress.png" $((bx + bw - 5)) $((by + bh / 2))) == "$HOVER" ]]
}
mark
rest space
check "resting on the space bar fills it as progress" "$col" poll "$TIMEOUT" progress_look
cp "$tmp/progress.png" "$artifacts/key_progress.png" 2>/dev/null || true
expect "  then types it exactly once" "$col" " " 4
park_pointer

# A click on a key whose dwell is running is the one action: the dwell does not fire after it.
mark
rest x
sleep 0.5
click x
expect "a click while the dwell runs types x once" "$col" x 4
park_pointer

# ⌫ held repeats; slid off while still held, it stops at once (Qt sends no leave meanwhile).
# xterm in raw mode receives each as one byte.
mark
rest "⌫"
xdotool mousedown 1
sleep 1.2
xdotool mousemove "$park_x" "$park_y"
sleep 0.3
slid_off=$(($(size) - base))
sleep 1.5
xdotool mouseup 1
after=$(($(size) - base))
check "⌫ held repeats" "$col" test "$slid_off" -ge 5
check "  and stops as soon as the pointer slides off it" "$col" test "$after" -eq "$slid_off"
park_pointer

# ---- Dwell off ----------------------------------------------------------------------------------

col=off
rest Dwell
check_file "resting on the Dwell key writes clicar with 100" "$col" "$config" \
    $'{\n  "modo": "clicar",\n  "duracao_slider": 100\n}'
park_pointer
check "  the Dwell key shows its off look" "$col" poll "$TIMEOUT" key_look Dwell "$KEY"

mark
click c
# Twice the dwell time resting where the click was.
expect "now a click types c once, resting adds nothing" "$col" c 4
park_pointer
check "the keyboard is still running" "$col" kill -0 "$program_pid"

# ---- A small screen ---------------------------------------------------------------------------

col=800x600
if E2E_SCREEN=800x600 "$lib_dir/../with_xvfb.sh" --wm "$0" --small-screen "$program" \
    "$key_map_tool" >"$tmp/small_screen.log" 2>&1; then
    record "on 800 x 600 the options dialog is reached and saved by dwell" "$col" PASS
else
    record "on 800 x 600 the options dialog is reached and saved by dwell" "$col" FAIL
    cat "$tmp/small_screen.log"
fi

echo "screenshots: $artifacts/options_dialog.png $artifacts/phrase_dialog_dwell.png" \
    "$artifacts/key_progress.png $artifacts/options_dialog_800x600.png"
finish
