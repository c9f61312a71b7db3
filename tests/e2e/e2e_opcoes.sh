#!/bin/bash
# e2e_opcoes.sh PROGRAM KEY_MAP_TOOL
# The options dialog's general and prediction options with the real program beside xterm: the
# numeric keypad types, with the click sound on where there is no sound device at all; a chosen
# word goes out without its blank; with prediction turned off in the dialog, typing leaves the
# word file as it was. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

words=$HOME/.teclado_palavras.json
settings=$XDG_CONFIG_HOME/teclado-virtual
mkdir -p "$settings"
# Both panels on: the keypad typed on, the pointer panel beside it in the screenshot.
printf '[opcoes]\nsom_de_clique=true\nteclado_numerico=true\npainel_ponteiro=true\n' >"$settings/opcoes.conf"
# What the bar offers is what this test teaches, not the base vocabulary; the letters go out
# as clicked, with no capital armed at a sentence's start (the typing cells check that).
printf '[sugestoes]\nvocabulario_base=false\nespaco_apos=false\nmaiuscula_inicio=false\n' \
    >"$settings/sugestoes.conf"
# No sound server and no sound card: the sound has nowhere to go.
program_env=(PULSE_SERVER=/nonexistent ALSA_CONFIG_PATH=/dev/null)

# keypad KEY: the real pointer clicks the keypad's key of that label (the grid's digits and
# marks carry two characters, so their labels differ).
keypad() {
    local cx cy
    read -r cx cy < <(awk -F'\t' -v k="$1" '$1 == k { print $2, $3; exit }' "$tmp/keys.tsv")
    [[ -n $cx ]] || die "no keypad key '$1'"
    xdotool mousemove $((win_x + cx)) $((win_y + cy)) click 1
    "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
}

setxkbmap us
start_target
start_keyboard

col=keypad
mark
for key in 7 + 3; do keypad "$key"; done
expect '"7+3" typed on the keypad, the sound on with no device' "$col" "7+3"
mark
keypad Enter
expect '  its Enter is Return (\r in raw mode)' "$col" $'\r'
shot "$keyboard" "$artifacts/keyboard_keypad.png" || true
check "  the keyboard is still running" "$col" kill -0 "$program_pid"
check "  one line at most says there is no sound" "$col" \
    test "$(grep -c 'som' "$tmp/program.log" || true)" -le 1

col=blank
mark
for key in c a s a space; do click "$key"; done
expect '"casa " typed' "$col" "casa "
check_file '  the word file holds Casa: 1' "$col" "$words" $'{\n  "Casa": 1\n}'
mark
for key in c a; do click "$key"; done
click sugestao:0
park_pointer
expect '  "ca", then the word chosen: "sa" and no blank' "$col" "casa"
mark
click ','
expect '  a comma after it takes nothing back' "$col" ","

col=prediction
click "Op$(printf '\u00e7\u00f5')es"
open_dialog "Op$(printf '\u00e7\u00f5')es" opcoes || die "the options dialog did not open"
shot "$dialog" "$artifacts/dialog_opcoes.png" || true
click "opcoes/Usar previs$(printf '\u00e3')o de texto.indicator"
click "opcoes/FECHAR E SALVAR"
poll "$TIMEOUT" dialog_gone "Op$(printf '\u00e7\u00f5')es" || die "the options dialog did not close"
focus_target
check_file '  the word file holds Casa: 2' "$col" "$words" $'{\n  "Casa": 2\n}'
cp "$words" "$tmp/words_before"
mark
for key in space b o l a space c a; do click "$key"; done
park_pointer
expect 'typing with prediction off' "$col" " bola ca"
sleep 1
check '  the word file is byte for byte as it was' "$col" cmp -s "$tmp/words_before" "$words"
check "  the prediction option is kept" "$col" grep -q 'prever=false' "$settings/sugestoes.conf"

echo "screenshots: $artifacts/keyboard_keypad.png $artifacts/dialog_opcoes.png"
finish
