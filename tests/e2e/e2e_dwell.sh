#!/bin/bash
# e2e_dwell.sh PROGRAM KEY_MAP_TOOL
# Dwell with the real program beside xterm: the real pointer only rests on keys. Starts with
# dwell on at the shortest time, lengthens it to the longest in the options dialog (reached by
# dwell, then clicked like any dialog), and switches dwell off with the Dwell key reached by
# dwell. Waits are in seconds, far beyond the dwell times, so that a loaded machine cannot turn
# a late key into a missing one. Screenshots of the dialog and of a key filling up are kept.
# Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

config=$HOME/.teclado_config.json
# Slider position 0: 300 ms.
printf '%s' '{"modo": "focalizar", "duracao_slider": 0}' >"$config"

setxkbmap us
start_target
start_keyboard

col=300ms
check "the Dwell key starts in its on look" "$col" poll "$TIMEOUT" key_look Dwell "$KEY_ON"

mark
rest a
# Ten times the dwell time: a key that armed again would have typed once more.
expect "resting on a types it exactly once" "$col" a 3
park_pointer

# ---- Options dialog -----------------------------------------------------------------------------

col=dialog
rest "Opções"
if ! open_dialog "Opções" opcoes; then
    record "resting on Opções opens the options dialog" "$col" FAIL
    finish
fi
record "resting on Opções opens the options dialog" "$col" PASS
park_pointer

shot "$dialog" "$tmp/dialog.png" || true
check "  it shows Focalizar teclas checked" "$col" \
    box_colour "$tmp/dialog.png" opcoes/cb_focalizar.indicator "$FILL"
check "  and Clicar em tecla unchecked" "$col" \
    box_colour "$tmp/dialog.png" opcoes/cb_clicar.indicator "$KEY"

# The handle, dragged past the slider's right end: position 100, 2000 ms.
read -r sx _ sw _ <<<"${box[opcoes/sli_dur]}"
xdotool mousemove "${at_x[opcoes/sli_dur.handle]}" "${at_y[opcoes/sli_dur.handle]}" \
    mousedown 1 sleep 0.2 \
    mousemove $((dialog_x + sx + sw + 30)) "${at_y[opcoes/sli_dur.handle]}" sleep 0.2 \
    mouseup 1
park_pointer
handle_at_end() {
    shot "$dialog" "$tmp/dialog.png" || return 1
    read -r sx sy sw sh <<<"${box[opcoes/sli_dur]}"
    [[ $(pixel "$tmp/dialog.png" $((sx + sw - 4)) $((sy + sh / 2))) == "$FILL" ]]
}
check "  the duration slider's handle dragged to the end" "$col" poll "$TIMEOUT" handle_at_end
cp "$tmp/dialog.png" "$artifacts/options_dialog.png" 2>/dev/null || true

# Parked at once, so that no key arms under the pointer once the dialog is gone.
xdotool mousemove "${at_x[opcoes/FECHAR E SALVAR]}" "${at_y[opcoes/FECHAR E SALVAR]}" click 1 \
    mousemove "$park_x" "$park_y"
check "  FECHAR E SALVAR closes it" "$col" poll "$TIMEOUT" dialog_gone "Opções"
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

echo "screenshots: $artifacts/options_dialog.png $artifacts/key_progress.png"
finish
