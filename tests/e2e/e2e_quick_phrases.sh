#!/bin/bash
# e2e_quick_phrases.sh PROGRAM KEY_MAP_TOOL
# Quick phrases with the real program beside xterm, with the real pointer only: stores a phrase
# with accents and quotation marks under a digit in the phrase manager dialog, its digit and its
# text typed by clicking the keyboard's own keys (the dialog does not block the keyboard), types
# it with Falar and the digit, and does so again after stopping the program with SIGTERM and
# starting it anew; a phrase with a control character is refused whole, said, and ends phrase
# mode. Checks what xterm received and the phrase file byte for byte. Exits non-zero on any
# failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=matrix/matrix_lib.sh
source "$(dirname "$0")/matrix/matrix_lib.sh"

stored=$HOME/.teclado_frases.json
phrase='Vovó disse "olá, ação"'
# The same, as keys of the keyboard: Shift, which serves one key, and the dead keys ´ and ~ as a
# user clicks them (after Ctrl+A and ⌫ no capital is armed).
phrase_keys="Shift v o v ´ o space d i s s e space Shift ' o l ´ a , space a ç ~ a o Shift '"
digit=7
# The file escapes the quotation marks and keeps everything else as it is.
phrase_file=$'{\n  "7": "Vovó disse \\"olá, ação\\""\n}'

setxkbmap us
start_target
start_keyboard

col=dialog
click Frases
park_pointer
if ! open_dialog "Gerenciar Frases" frases; then
    record "Frases opens the phrase manager" "$col" FAIL
    finish
fi
record "Frases opens the phrase manager" "$col" PASS
check "  which has the focus" "$col" poll "$TIMEOUT" dialog_focused

# The digit: the spin box's text selected with the keyboard's Ctrl+A, then its 7 key.
click frases/spin_numero
click_all "Ctrl a $digit"
# Should a click be dropped (openbox drops one that comes while it takes in a key map change),
# the editor is emptied with Ctrl+A and ⌫ and the phrase typed and added again; the same phrase
# under the same digit replaces itself, so only the last attempt counts.
for attempt in 1 2 3; do
    click frases/input_frase
    click_all "Ctrl a ⌫"
    click_all "$phrase_keys"
    shot "$dialog" "$tmp/before_add.png" || true
    click frases/Adicionar/Atualizar
    park_pointer
    poll 3 file_is "$stored" "$phrase_file" && break
    echo "attempt $attempt at the phrase left: $(cat "$stored" 2>/dev/null || echo "no file")" >&2
done
check "  the dialog keeps the focus while the keyboard types into it" "$col" dialog_focused
check_file "  Adicionar/Atualizar stores it under 7" "$col" "$stored" "$phrase_file"
# The list shows the new row and the editor empties a moment after the file is written.
repainted() { shot "$dialog" "$tmp/dialog.png" && ! cmp -s "$tmp/before_add.png" "$tmp/dialog.png"; }
poll "$TIMEOUT" repainted || true
cp "$tmp/dialog.png" "$artifacts/phrase_dialog.png" 2>/dev/null || true
click frases/FECHAR
park_pointer
check "  FECHAR closes it" "$col" poll "$TIMEOUT" dialog_gone "Gerenciar Frases"
check "  the focus is back on xterm" "$col" poll "$TIMEOUT" target_focused
focus_target

# typed_by_falar COLUMN: Falar switches phrase mode on, the digit types the phrase and ends it.
typed_by_falar() {
    mark
    click Falar
    park_pointer
    check "Falar shows phrase mode on" "$1" poll "$TIMEOUT" key_look Falar "$KEY_ON"
    click "$digit"
    park_pointer
    expect "  then $digit types the phrase exactly" "$1" "$phrase"
    check "  and phrase mode is over" "$1" poll "$TIMEOUT" key_look Falar "$KEY"
}
typed_by_falar stored

col=restart
cat "$stored" >"$tmp/stored_before" 2>/dev/null || true
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
check "  the phrase file is as it was" "$col" cmp -s "$tmp/stored_before" "$stored"
start_keyboard
typed_by_falar "$col"
check "the keyboard is still running" "$col" kill -0 "$program_pid"

# A phrase a file written elsewhere left with a control character, which no key enters: it is
# refused whole and said, and phrase mode ends, so that the digit then types itself. A tab goes
# out as the Tab key.
col=refused
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
printf '%s\n' '{"8": "a\u0001b", "9": "a\tb"}' >"$stored"
start_keyboard
mark
click Falar
park_pointer
click 8
park_pointer
check "Falar, 8: the window names U+0001" "$col" poll "$TIMEOUT" \
    grep -q "consegue digitar «U+0001»" "$tmp/program.log"
check "  and phrase mode is over" "$col" poll "$TIMEOUT" key_look Falar "$KEY"
click 8
park_pointer
expect "  then 8 types itself, nothing of the phrase" "$col" 8 1
mark
click Falar
click 9
park_pointer
expect "Falar, 9: the tab goes out with the phrase" "$col" $'a\tb'

echo "screenshot: $artifacts/phrase_dialog.png"
finish
