#!/bin/bash
# e2e_rastreamento.sh PROGRAM KEY_MAP_TOOL
# Scanning with the real program beside xterm, driven only by the switch: the left button
# clicked with the pointer resting on a key of the keyboard, and F12, which the keyboard grabs
# while it scans. Types "oi " and chooses a word suggestion, checks that xterm received exactly
# that with the focus never leaving it, that F12 never reached it while the keyboard ran and
# reaches it again once the keyboard has quit, and that the highlight steps keep the pace of the
# speed setting at two positions. The Dwell key chosen by scanning turns dwell on beside it and
# off again, the mode kept; the Opções key opens the dialog, whose FECHAR E SALVAR scanning then
# offers first, and whose check box "Inserir espaço" scanning switches off and saves. The Frases
# key opens the phrase manager, where a phrase is stored by scanning alone (its number by +, its
# text by the keyboard's keys) and FECHAR closes it. Last, over AT-SPI, the lit key reports
# itself focused and its neighbour not. The program prints its steps only because TECLADO_REGISTRAR_RASTREIO asks it to. Runs under
# dbus-run-session; exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dbus-send >/dev/null || die "dbus-send is not installed"
# The accessibility bus, started before the keyboard.
start_accessibility_bus

log=$tmp/program.log
settings=$HOME/.config/teclado-virtual/rastreamento.conf
# scan_settings SPEED: the mode "rastrear", the speed, F12 as the switch key.
scan_settings() {
    printf '{"modo": "rastrear", "duracao_slider": 50}' >"$HOME/.teclado_config.json"
    mkdir -p "$(dirname "$settings")"
    printf '[rastreamento]\nvelocidade=%s\ntecla=f12\n' "$1" >"$settings"
}
step_ms() { echo $((500 + $1 * 25)); }

# The rows as the keyboard scans them: 0 the phrase bar, 1 the word bar, 2 to 6 the grid's rows
# with the tools panel's beside them; a key by its place in its row.
declare -A row_of=([o]=3 [i]=3 [space]=6) key_of=([o]=9 [i]=8 [space]=4)

# lit KIND ROW KEY: the latest step, newer than any press, highlights that row (KIND linha, KEY
# -1) or key.
lit() {
    local last
    last=$(grep '^rastreio ' "$log" | tail -n 1)
    [[ $last =~ ^rastreio\ [0-9]+\ $1\ $2\ $3( |$) ]]
}
# press SWITCH: a press at once, but no sooner after the last than a hand could press again,
# which the keyboard would otherwise take for the switch bouncing. A fixed wait before each press
# left a loaded machine too little of the step to land in.
last_press_us=0
sent=0
press() {
    local now_us=${EPOCHREALTIME/[.,]/}
    local wait_us=$((last_press_us + 300000 - now_us))
    ((wait_us <= 0)) || sleep "$(printf '0.%06d' "$wait_us")"
    case $1 in
    mouse)
        xdotool click 1
        "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
        ;;
    key) xdotool key F12 ;;
    esac
    last_press_us=${EPOCHREALTIME/[.,]/}
    ((++sent))
}
# pick_row ROW SWITCH: presses while ROW is lit, until its keys are offered. A press that lands
# as the next row lights picks that one instead, whose keys then go round unpressed back to the
# rows: ROW is waited for again, three times at most.
pick_row() {
    for _ in 1 2 3; do
        poll 40 lit linha "$1" -1 || return 1
        press "$2"
        poll 5 lit tecla "$1" '[0-9]+' && return 0
    done
    return 1
}
# choose NAME ROW KEY SWITCH: waits for the row, presses, waits for the key, presses.
choose() {
    local name=$1 row=$2 key=$3 via=$4
    if ! pick_row "$row" "$via"; then
        record "$name" "$col" FAIL "row $row never picked: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    if ! poll 40 lit tecla "$row" "$key"; then
        record "$name" "$col" FAIL "key $row/$key never lit: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    press "$via"
}
# lit_label ROW LABEL: the latest step lights the key of that row whose label starts so.
lit_label() {
    local last
    last=$(grep '^rastreio ' "$log" | tail -n 1)
    [[ $last =~ ^rastreio\ [0-9]+\ tecla\ $1\ [0-9]+\ (.*)$ ]] && [[ ${BASH_REMATCH[1]} == "$2"* ]]
}
# choose_label NAME ROW LABEL SWITCH: as choose, the key found by its label.
choose_label() {
    local name=$1 row=$2 label=$3 via=$4
    if ! pick_row "$row" "$via"; then
        record "$name" "$col" FAIL "row $row never picked: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    if ! poll 40 lit_label "$row" "$label"; then
        record "$name" "$col" FAIL "$label never lit: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    press "$via"
    record "$name" "$col" PASS
}
# row_with LABEL: the latest step lights a row that holds a control so labelled, whose number
# goes to $row_found. A dialog's rows follow its layout, which this test does not repeat.
row_found=
row_with() {
    local last
    last=$(grep '^rastreio ' "$log" | tail -n 1)
    [[ $last =~ ^rastreio\ [0-9]+\ linha\ ([0-9]+)\ -1\ (.*)$ ]] || return 1
    [[ " | ${BASH_REMATCH[2]}" == *" | $1"* ]] || return 1
    row_found=${BASH_REMATCH[1]}
}
# steps_after_press: scanning went on for three steps after the latest press.
steps_after_press() {
    grep '^rastreio ' "$log" | awk '$3 == "acionado" { n = 0; next } { n++ } END { exit !(n >= 3) }'
}
config_kept() { cmp -s "$tmp/config_before" "$HOME/.teclado_config.json"; }

# type_by_scanning NAME SWITCH KEYS...: the keyboard's rows come row_offset rows down, after
# those of an open dialog.
row_offset=0
type_by_scanning() {
    local name=$1 via=$2 k
    shift 2
    for k in "$@"; do
        choose "$name" $((row_of[$k] + row_offset)) "${key_of[$k]}" "$via" || return 1
    done
}

# steps_keep_pace CASE MS: the steps since the keyboard started, a press and the step it causes
# left out, last a median within 10 % below and 50 % above MS, none less than 85 % of it. A step
# that follows a late one may be short by what the late one overran: the timer keeps its pace,
# and only the event loop was slow to tell it.
steps_keep_pace() {
    local name=$1 ms=$2 verdict
    verdict=$(grep '^rastreio ' "$log" | awk '
        $3 == "acionado" { pressed = 1; next }
        { if (have && !pressed) print $2 - prev; prev = $2; have = 1; pressed = 0 }' |
        awk -v ms="$ms" '
        {
            d[++n] = $1
            if ($1 < ms * 0.85 && !(n > 1 && d[n - 1] + $1 >= ms * 1.85)) short = $1
        }
        END {
            if (n < 4) { print "only " n " steps"; exit }
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && d[j - 1] > d[j]; j--) { t = d[j]; d[j] = d[j - 1]; d[j - 1] = t }
            median = d[int((n + 1) / 2)]
            if (median < ms * 0.9 || median > ms * 1.5 || short != "")
                print "median " median " ms, shortest " d[1] " ms over " n " steps"
            else
                print "ok"
        }')
    if [[ $verdict == ok ]]; then
        record "$name" "$col" PASS
    else
        record "$name" "$col" FAIL "$verdict"
    fi
}
presses() { grep -c '^rastreio [0-9]* acionado' "$log" || true; }

setxkbmap us
# A step of a second leaves a loaded machine time to land a press in the step it saw.
speed=20
scan_settings "$speed"
program_env=(TECLADO_REGISTRAR_RASTREIO=1)
start_target
start_keyboard
watch_active_window
watch_keyboard_focus
# The pointer rests on q: the button is the switch there, never a click on q.
rest q

col=scan
mark
type_by_scanning '"o" by the left button' mouse o &&
    type_by_scanning '"i" by F12' key i &&
    type_by_scanning '" " by F12' key space
expect '"oi " typed by scanning alone' "$col" "oi "
check '  every press acted once' "$col" test "$(presses)" -eq "$sent"

# "o" again: the word bar offers what was learned; its first word is chosen.
mark
type_by_scanning '"o" by the left button again' mouse o
expect '"o" typed' "$col" "o"
if pick_row 1 mouse; then
    # The first suggestion on its second round: its first lights with the row's press, too soon
    # after it for a loaded machine to land another press in that step.
    if poll 40 lit tecla 1 1 && poll 40 lit tecla 1 0; then
        word=$(grep '^rastreio ' "$log" | tail -n 1 | cut -d' ' -f6-)
        mark
        press mouse
        expect "  choosing the first suggestion ($word) types its rest" "$col" "${word:1} "
        check "  which is the word typed before" "$col" test "${word,,}" = oi
    else
        record "  the first suggestion is lit" "$col" FAIL
    fi
else
    record "  the word bar is offered" "$col" FAIL
fi
check 'xterm holds "oi oi "' "$col" file_is "$out" "oi oi "
check "the keyboard never became the active window" "$col" never_active
check "  nor took the input focus" "$col" never_focused_in
check "  xterm has the focus" "$col" target_focused
steps_keep_pace "the steps keep the pace of speed $speed ($(step_ms "$speed") ms)" "$(step_ms "$speed")"

# The tools beside the last row of keys, chosen by F12 alone.
cp "$HOME/.teclado_config.json" "$tmp/config_before"
choose_label "the Dwell key chosen by scanning" 6 Dwell key &&
    check "  scanning goes on" "$col" poll 20 steps_after_press &&
    check "  the saved mode stays as it was" "$col" config_kept
mark
rest x
expect "  a key under the resting pointer types" "$col" x
park_pointer
choose_label "  the Dwell key again turns dwell off" 6 Dwell key &&
    check "  scanning goes on" "$col" poll 20 steps_after_press
mark
rest x
expect "  the resting pointer types nothing" "$col" "" 3
park_pointer
check "  the saved mode still as it was" "$col" config_kept
choose_label "the Opções key chosen by scanning" 6 "Opções" key
if open_dialog "Opções" opcoes; then
    record "  opens the dialog" "$col" PASS
    # A check box of the dialog, found by its label as its row is lit.
    if poll 60 row_with "Inserir espaço"; then
        choose_label "  its check box Inserir espaço chosen by scanning" "$row_found" \
            "Inserir espaço" key
    else
        record "  its check box Inserir espaço is offered" "$col" FAIL
    fi
    choose_label "  FECHAR E SALVAR, in the first row, chosen by scanning" 0 "FECHAR E SALVAR" key
    check "  closes the dialog" "$col" poll "$TIMEOUT" dialog_gone "Opções"
    check "  the check box, switched off by scanning, is saved" "$col" poll "$TIMEOUT" \
        grep -q 'espaco_apos=false' "$(dirname "$settings")/sugestoes.conf"
    check "  scanning goes on" "$col" poll 20 steps_after_press
    check "  the saved mode is still rastrear" "$col" \
        grep -q '"modo": *"rastrear"' "$HOME/.teclado_config.json"
    check "  xterm has the focus back" "$col" poll "$TIMEOUT" target_focused
    focus_target
    mark
    type_by_scanning '  "i" by F12 after the dialog' key i
    expect '  types "i"' "$col" i
else
    record "  opens the dialog" "$col" FAIL
fi

# The phrase manager by F12 alone. Its buttons come first, in three rows as they stand: ▲ − +,
# then Adicionar/Atualizar and Remover Selecionada, then ▼ and FECHAR; the keyboard's follow.
mark
choose_label "the Frases key chosen by scanning" 4 Frases key
if open_dialog "Gerenciar Frases" frases; then
    record "  opens the phrase manager" "$col" PASS
    row_offset=3
    choose_label "  + chosen by scanning" 0 + key &&
        choose_label "  + again" 0 + key &&
        type_by_scanning '  "oi" typed into its field by scanning' key o i &&
        choose_label "  Adicionar/Atualizar chosen by scanning" 1 Adicionar key
    # Its field, newly focused, starts a sentence: Shift armed itself for the O.
    check_file "  stores the phrase under 2" "$col" "$HOME/.teclado_frases.json" \
        $'{\n  "2": "Oi"\n}'
    choose_label "  FECHAR, in its last row, chosen by scanning" 2 FECHAR key
    row_offset=0
    check "  closes it" "$col" poll "$TIMEOUT" dialog_gone "Gerenciar Frases"
    check "  scanning goes on" "$col" poll 20 steps_after_press
    check "  the keyboard never became the active window" "$col" never_active
    check "  xterm has the focus back" "$col" poll "$TIMEOUT" target_focused
    expect "  what was typed into the dialog never reached xterm" "$col" ""
    mark
    type_by_scanning '  "o" by F12 after the phrase manager' key o
    expect '  types "o"' "$col" o
else
    record "  opens the phrase manager" "$col" FAIL
fi

col=pace
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
grep -v '^rastreio ' "$log" >"$tmp/rest.log" || true
mv "$tmp/rest.log" "$log"
mark
xdotool key F12
expect "  after it F12 reaches xterm again" "$col" $'\e[24~'
speed=40
scan_settings "$speed"
start_keyboard
steps() { (($(grep -c '^rastreio ' "$log") >= 6)); }
poll 30 steps || true
steps_keep_pace "started at speed $speed, the steps take $(step_ms "$speed") ms" "$(step_ms "$speed")"
mark
xdotool key F12
expect "  F12 does not reach xterm while scanning" "$col" "" 1
check "  it was the switch" "$col" test "$(presses)" -eq 1


# A screen reader asks the lit key for its state: focused, though the keyboard never takes the
# input focus; its neighbour not. The slowest pace leaves the reader three seconds a key.
col=atspi
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
grep -v '^rastreio ' "$log" >"$tmp/rest.log" || true
mv "$tmp/rest.log" "$log"
scan_settings 100
program_env=(TECLADO_REGISTRAR_RASTREIO=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
start_keyboard
/usr/bin/python3 "$lib_dir/atspi_names.py" "$program_pid" ||
    record "the keyboard is on the accessibility bus" "$col" FAIL
# focus_is KEY NEIGHBOUR: read while KEY stays lit, KEY focused and NEIGHBOUR not.
focus_is() {
    local row=${row_of[$1]} key=$2 before said
    poll 40 lit tecla "$row" "$key" || return 1
    before=$(grep '^rastreio ' "$log" | tail -n 1)
    said=$(/usr/bin/python3 "$lib_dir/atspi_names.py" --focus "$program_pid" \
        "${at_x[$1]},${at_y[$1]}" "${at_x[$3]},${at_y[$3]}") || return 1
    [[ $(grep '^rastreio ' "$log" | tail -n 1) == "$before" ]] || return 1
    [[ $said == "$1"$'\t'focused$'\n'"$3"$'\t-' ]] || {
        echo "AT-SPI says: ${said//$'\n'/ | }" >&2
        return 1
    }
}
row_of[q]=3 row_of[w]=3
if poll 40 lit linha 3 -1; then
    press key
    check "the lit key q reports STATE_FOCUSED, w not" "$col" focus_is q 1 w
    check "  then w, and q no longer" "$col" focus_is w 2 q
else
    record "the row of q is lit" "$col" FAIL
fi
check "  the keyboard never became the active window" "$col" never_active

grep -v '^rastreio ' "$log" >"$tmp/rest.log" || true
mv "$tmp/rest.log" "$log"
finish
