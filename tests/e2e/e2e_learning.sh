#!/bin/bash
# e2e_learning.sh PROGRAM KEY_MAP_TOOL
# Learned words and phrases with the real program beside xterm: types with the real pointer,
# chooses suggestions, checks what xterm received and the two learned files byte for byte, then
# stops the program with SIGTERM and starts it again to see the bars offer what was learned.
# The bars' labels are read as a screen reader gets them, over AT-SPI, so this runs under
# dbus-run-session. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

words=$HOME/.teclado_palavras.json
phrases=$HOME/.teclado_frases_sugeridas.json
# What the bars offer here is what this test teaches, not the base vocabulary.
mkdir -p "$XDG_CONFIG_HOME/teclado-virtual"
printf '[sugestoes]\nvocabulario_base=false\n' >"$XDG_CONFIG_HOME/teclado-virtual/sugestoes.conf"

# name_at CONTROL: what AT-SPI announces for the keyboard's control of that name.
name_at() {
    /usr/bin/python3 "$lib_dir/atspi_names.py" "$program_pid" "${at_x["$1"]},${at_y["$1"]}"
}
# offers CASE COLUMN CONTROL TEXT: the control is announced as TEXT. The name follows a relabel
# at once, but the reader may need a moment to find the application on the bus.
offers() {
    local name=$1 column=$2 control=$3 text=$4 said=""
    announced() { said=$(name_at "$control") && [[ $said == "$text" ]]; }
    if poll "$TIMEOUT" announced; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL "$control is announced as '$said'"
    fi
}
program_env=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

setxkbmap us
start_target
start_keyboard

col=learn
offers "with no learned files the word bar starts empty" "$col" sugestao:0 "Sem sugestão"
offers "  and the phrase bar too" "$col" sugestao_frase:0 "Sem sugestão"

mark
for key in c a s a space; do click "$key"; done
expect '"casa " typed with the real pointer' "$col" "casa "
check_file '  the word file holds Casa: 1' "$col" "$words" $'{\n  "Casa": 1\n}'

mark
for key in c a; do click "$key"; done
expect '"ca" typed' "$col" "ca"
offers '  the word bar offers Casa first' "$col" sugestao:0 Casa

mark
click sugestao:0
park_pointer
expect '  choosing it types "sa "' "$col" "sa "
check '  xterm holds "casa casa "' "$col" file_is "$out" "casa casa "
check_file '  the word file holds Casa: 2' "$col" "$words" $'{\n  "Casa": 2\n}'

# The phrase is learned as it went out: the chosen word in the case it was typed. Enter takes
# back the blank the chosen word left, so that the line ends with the word.
mark
click Enter
park_pointer
expect 'Enter: the blank taken back, then \r' "$col" $'\177\r'
check_file '  the phrase file holds "Casa casa": 1' "$col" "$phrases" $'{\n  "Casa casa": 1\n}'
offers '  the phrase bar offers it' "$col" sugestao_frase:0 "Casa casa"
offers '  the word bar offers Casa with nothing typed' "$col" sugestao:0 Casa
shot "$keyboard" "$artifacts/keyboard_suggestions.png" || true

cat "$words" >"$tmp/words_before" 2>/dev/null || true
cat "$phrases" >"$tmp/phrases_before" 2>/dev/null || true
col=restart
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
check "  the word file is as it was" "$col" cmp -s "$tmp/words_before" "$words"
check "  the phrase file is as it was" "$col" cmp -s "$tmp/phrases_before" "$phrases"

start_keyboard
offers "started again, the word bar offers Casa" "$col" sugestao:0 Casa
offers '  the phrase bar offers "Casa casa"' "$col" sugestao_frase:0 "Casa casa"

mark
click sugestao_frase:0
park_pointer
expect '  choosing the phrase types "Casa casa "' "$col" "Casa casa "
# Counting on from the stored count shows the file was read, not only kept.
check_file '  the phrase file holds "Casa casa": 2' "$col" "$phrases" $'{\n  "Casa casa": 2\n}'
check "the keyboard is still running" "$col" kill -0 "$program_pid"

echo "screenshot: $artifacts/keyboard_suggestions.png"
finish
