#!/bin/bash
# e2e_password.sh PROGRAM KEY_MAP_TOOL
# Password fields with the real program: beside xterm, with a word and a phrase already learned,
# a zenity password dialog takes the focus; the keyboard, following the focus over AT-SPI, empties
# both bars, and what is typed there reaches zenity but is learned nowhere. The bars come back
# when xterm takes the focus and when the dialog closes; then an ordinary zenity entry learns
# what is typed into it. Last, the keyboard starts over a password dialog that already has the
# focus, and learns nothing there either. Runs under dbus-run-session; exits non-zero on any
# failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dbus-send >/dev/null || die "dbus-send is not installed"
command -v zenity >/dev/null || die "zenity is not installed"

# ---- The accessibility bus ----------------------------------------------------------------------
start_accessibility_bus

words=$HOME/.teclado_palavras.json
phrases=$HOME/.teclado_frases_sugeridas.json
printf '{\n  "Casa": 1\n}' >"$words"
printf '{\n  "Casa casa": 1\n}' >"$phrases"
cp "$words" "$tmp/words_before"
cp "$phrases" "$tmp/phrases_before"

# name_at CONTROL: what AT-SPI announces for the keyboard's control of that name.
name_at() {
    /usr/bin/python3 "$lib_dir/atspi_names.py" "$program_pid" "${at_x["$1"]},${at_y["$1"]}"
}
# offers CASE COLUMN CONTROL TEXT: the control is announced as TEXT, waiting for the focus change
# to reach the keyboard.
offers() {
    local name=$1 column=$2 control=$3 text=$4 said=""
    announced() { said=$(name_at "$control") && [[ $said == "$text" ]]; }
    if poll "$TIMEOUT" announced; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL "$control is announced as '$said'"
    fi
}

# start_zenity KIND: a zenity dialog (--password or --entry) takes the focus; its stdout ($out)
# gets the text once Enter confirms it.
zenity_pid=""
zenity_runs=0
start_zenity() {
    local title=e2e-zenity-$((++zenity_runs))
    out=$tmp/zenity.$zenity_runs
    : >"$out"
    zenity "$1" --title "$title" --width 500 >"$out" 2>>"$tmp/zenity.log" &
    zenity_pid=$!
    pids+=("$zenity_pid")
    zenity_up() { target=$(find_window "^$title\$") && [[ -n $target ]]; }
    poll "$TIMEOUT" zenity_up || die "zenity did not come up"
    poll "$TIMEOUT" settled "$target" || die "zenity never settled"
    focus_target
}
# zenity_got CASE COLUMN TEXT: zenity has exited and printed exactly TEXT and a line feed.
zenity_got() {
    local name=$1 column=$2
    printf '%s\n' "$3" >"$tmp/expected"
    poll "$TIMEOUT" exited "$zenity_pid" || true
    if cmp -s "$tmp/expected" "$out"; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL "zenity printed $(printf '%q' "$(cat "$out")")"
    fi
}
type_keys() {
    local key
    for key in "$@"; do click "$key"; done
    park_pointer
}
no_sign_in() { ! grep -qi "$1" "$2"; }

# The keyboard's own accessibility is on for the names read above; its focus events must not
# end a password either.
program_env=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

setxkbmap us
# shellcheck disable=SC2119 # xterm with no options of its own
start_target
start_keyboard
xterm_window=$target

col=pw
offers "beside xterm the word bar offers the learned Casa" "$col" sugestao:0 Casa
offers "  and the phrase bar the learned phrase" "$col" sugestao_frase:0 "Casa casa"

start_zenity --password
offers "a password dialog takes the focus: the word bar is emptied" "$col" sugestao:0 "Sem sugestão"
offers "  and the phrase bar too" "$col" sugestao_frase:0 "Sem sugestão"
type_keys c
offers '  "c" typed there: the word bar still offers nothing' "$col" sugestao:0 "Sem sugestão"

password_window=$target
target=$xterm_window
focus_target
offers "xterm takes the focus: the word bar offers Casa again" "$col" sugestao:0 Casa
target=$password_window
focus_target
offers "  the password dialog takes it back: emptied again" "$col" sugestao:0 "Sem sugestão"

type_keys a s a space s o l space
offers '  "asa sol " typed there: still nothing offered' "$col" sugestao_frase:0 "Sem sugestão"
type_keys Enter
zenity_got '  Enter: zenity received "casa sol "' "$col" "casa sol "
check "  the word file is as it was" "$col" cmp -s "$tmp/words_before" "$words"
check "  the phrase file is as it was" "$col" cmp -s "$tmp/phrases_before" "$phrases"
check "  no Sol anywhere in the home folder" "$col" no_sign_in sol <(cat "$HOME"/.teclado_* 2>/dev/null)
offers "the password dialog has closed: the word bar offers Casa" "$col" sugestao:0 Casa

col=entry
start_zenity --entry
offers "an ordinary entry takes the focus: the word bar offers Casa" "$col" sugestao:0 Casa
type_keys c a s a space s o l space
offers '  "Casa sol " typed: the word bar offers what was learned' "$col" sugestao:0 Casa
type_keys Enter
# A field newly focused starts a sentence, with its capital; the password above had none.
zenity_got '  Enter: zenity received "Casa sol "' "$col" "Casa sol "
check_file "  the word file counts Casa again and learns Sol" "$col" "$words" \
    $'{\n  "Casa": 2,\n  "Sol": 1\n}'
check_file '  the phrase file learns "Casa sol"' "$col" "$phrases" \
    $'{\n  "Casa casa": 1,\n  "Casa sol": 1\n}'
check "the keyboard is still running" "$col" kill -0 "$program_pid"

# A password field whose application answers the first question about it too late.
col=late
asked_again() { (($(grep -c GetRole "$tmp/asked.log") >= 2)); }
: >"$tmp/asked.log"
/usr/bin/python3 "$lib_dir/atspi_slow_password.py" "$a11y_bus" "$tmp/asked.log" 3 \
    2>>"$tmp/slow.log" &
slow_pid=$!
pids+=("$slow_pid")
offers "a password field, its role told late: the bar is emptied" "$col" sugestao:0 "Sem sugestão"
check "  its role was asked again" "$col" asked_again
kill "$slow_pid"
offers "  its application ends: the word bar offers Casa" "$col" sugestao:0 Casa

# A password field that has the focus before the keyboard starts sends it no focus event.
col=start
check "the keyboard quits" "$col" stop_keyboard
cp "$words" "$tmp/words_before"
cp "$phrases" "$tmp/phrases_before"
start_zenity --password
start_keyboard
offers "started over a password dialog: the word bar is empty" "$col" sugestao:0 "Sem sugestão"
offers "  and the phrase bar too" "$col" sugestao_frase:0 "Sem sugestão"
type_keys l u a space
offers '  "lua " typed there: still nothing offered' "$col" sugestao:0 "Sem sugestão"
type_keys Enter
zenity_got '  Enter: zenity received "lua "' "$col" "lua "
check "  the word file is as it was" "$col" cmp -s "$tmp/words_before" "$words"
check "  the phrase file is as it was" "$col" cmp -s "$tmp/phrases_before" "$phrases"
check "  no Lua anywhere in the home folder" "$col" no_sign_in lua \
    <(cat "$HOME"/.teclado_* 2>/dev/null)

finish
