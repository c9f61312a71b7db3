#!/bin/bash
# e2e_modos.sh PROGRAM KEY_MAP_TOOL
# The modes a user who cannot click needs, reached without a click, with the real program beside
# xterm. Started with --dwell, it types "oi" by resting alone, keeps the mode for a start without
# options, and a rest kept on a types ã in its place from the row of its alternatives. Started
# with --clique, resting on a letter types nothing, but resting twice the dwell time on the Dwell
# key turns dwell on. A second start with --dwell switches the running keyboard to it. Started
# with --rastrear and no switch key chosen, the left button alone types "oi", and held a step on
# a it opens a's alternatives, of which the switch picks ã. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

config=$HOME/.teclado_config.json
settings=$XDG_CONFIG_HOME/teclado-virtual
mkdir -p "$settings"
# The letters go out as clicked, with no capital armed at a sentence's start.
printf '[sugestoes]\nvocabulario_base=false\nmaiuscula_inicio=false\n' >"$settings/sugestoes.conf"
# A user who never chose a mode, at the shortest dwell: 300 ms, 600 ms on the Dwell key.
printf '%s' '{"modo": "clicar", "duracao_slider": 0}' >"$config"
config_says() { printf '{\n  "modo": "%s",\n  "duracao_slider": 0\n}' "$1"; }

# rest_and_leave NAME: the pointer rests on a control until well past its dwell, then parks.
rest_and_leave() {
    rest "$1"
    sleep 1
    park_pointer
    sleep 0.3
}
# load_alternatives KEY: the places of the row KEY opens, named "KEY/alt:N".
load_alternatives() {
    "$key_map_tool" alternativas "$win_w" "$win_h" "$1" >"$tmp/alt.tsv" ||
        die "the key map tool found no alternatives for $1"
    load_map "$1/" "$win_x" "$win_y" "$tmp/alt.tsv"
}
BACKSPACE=$'\177'

setxkbmap us
# shellcheck disable=SC2119 # xterm with no options of its own
start_target

# ---- --dwell ------------------------------------------------------------------------------------

col=dwell
program_args=(--dwell)
start_keyboard
check "started with --dwell, the Dwell key is on" "$col" poll "$TIMEOUT" key_look Dwell "$KEY_ON"
mark
rest_and_leave o
rest_and_leave i
expect '"oi" typed by resting alone' "$col" oi 1
check_file "  the mode is kept" "$col" "$config" "$(config_says focalizar)"

# Kept on a: a types at once, and after a second dwell the row opens; resting on ã puts it in
# the place of the a.
load_alternatives a
mark
rest a
sleep 1.5
rest "a/alt:1"
sleep 1
park_pointer
expect "  a rest kept on a, then on ã: ã in the place of a" "$col" "a${BACKSPACE}ã" 1
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard

program_args=()
start_keyboard
mark
rest_and_leave x
expect "  started again without an option: still dwell" "$col" x 1
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard

# ---- --clique, and the Dwell key's own rest ---------------------------------------------------

col=clique
program_args=(--clique)
start_keyboard
check_file "started with --clique, the mode is kept" "$col" "$config" "$(config_says clicar)"
mark
rest c
sleep 1.5
park_pointer
expect "  resting on a letter types nothing" "$col" "" 1
# Twice the dwell time: 600 ms, with its own green bar on the way.
rest Dwell
check_file "  resting on the Dwell key turns dwell on, saved" "$col" "$config" \
    "$(config_says focalizar)"
park_pointer
check "  the Dwell key shows it" "$col" poll "$TIMEOUT" key_look Dwell "$KEY_ON"
mark
rest_and_leave o
expect "  then a rest types" "$col" o 1

# A second start, as from the menu's action, switches the running keyboard.
rest_and_leave Dwell
check "  the Dwell key rested on again turns it off" "$col" poll "$TIMEOUT" key_look Dwell "$KEY"
second_status=0
timeout $((2 * TIMEOUT)) "$program" --dwell >>"$tmp/second.log" 2>&1 || second_status=$?
check "a second start with --dwell exits with 0" "$col" test "$second_status" -eq 0
check "  the running keyboard is in dwell" "$col" poll "$TIMEOUT" key_look Dwell "$KEY_ON"
mark
rest_and_leave u
expect "  and a rest types" "$col" u 1
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard

# ---- --rastrear, the switch alone ---------------------------------------------------------------

col=scan
log=$tmp/program.log
: >"$log"
# No switch key: the left button over the keyboard is the switch.
# Steps of 1.25 s: the row of alternatives closes once scanning passes it, so its one pick must
# land in its step on a loaded machine, under the sanitizers too.
printf '[rastreamento]\nvelocidade=30\n' >"$settings/rastreamento.conf"
step_s=1.25
program_env=(TECLADO_REGISTRAR_RASTREIO=1)
program_args=(--rastrear)
start_keyboard
check_file "started with --rastrear, the mode is kept" "$col" "$config" "$(config_says rastrear)"
# The pointer rests on the keyboard, where the button is the switch; nothing there is clicked.
rest q

# lit KIND ROW KEY: the latest step lights that row (KIND linha, KEY -1) or key.
lit() {
    local last
    last=$(grep '^rastreio ' "$log" | tail -n 1)
    [[ $last =~ ^rastreio\ [0-9]+\ $1\ $2\ $3( |$) ]]
}
# press [HOLD]: the button pressed, held HOLD seconds, no sooner after the last press than a
# hand could, which the keyboard would take for a bounce.
last_press=0
press() {
    local now=${EPOCHREALTIME/[.,]/}
    local wait_us=$((last_press + 300000 - now))
    ((wait_us <= 0)) || sleep "$(printf '0.%06d' "$wait_us")"
    if (($# > 0)); then
        xdotool mousedown 1
        sleep "$1"
        xdotool mouseup 1
    else
        xdotool click 1
    fi
    "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
    last_press=${EPOCHREALTIME/[.,]/}
}
# choose ROW KEY [HOLD]: waits for the row, presses, waits for the key, presses (held HOLD).
# A press that lands as the next row lights picks that one, whose keys go round unpressed back
# to the rows: the row is waited for again, three times at most.
choose() {
    local row=$1 key=$2
    shift 2
    for _ in 1 2 3; do
        poll 40 lit linha "$row" -1 || return 1
        press
        poll 5 lit tecla "$row" '[0-9]+' && break
    done
    poll 40 lit tecla "$row" "$key" || return 1
    press "$@"
}
# The rows: 0 the phrase bar, 1 the word bar, 2 to 6 the grid's rows; o and i are the ninth and
# eighth keys of the q row, a the second of its own.
mark
if choose 3 9 && choose 3 8; then
    expect '"oi" typed by the left button alone' "$col" oi
else
    record '"oi" typed by the left button alone' "$col" FAIL \
        "$(grep '^rastreio ' "$log" | tail -n 1)"
fi
mark
if choose 4 1 "$step_s"; then
    # Held a step: a went out, and its alternatives are the first row offered.
    check "  the button held a step on a opens its alternatives, offered first" "$col" \
        poll 10 lit linha 0 -1
    if choose 0 1; then
        expect "  ã picked from them takes the place of a" "$col" "a${BACKSPACE}ã"
    else
        record "  ã picked from them takes the place of a" "$col" FAIL \
            "$(grep '^rastreio ' "$log" | tail -n 1)"
    fi
else
    record "  a is reached by the switch" "$col" FAIL "$(grep '^rastreio ' "$log" | tail -n 1)"
fi
check "  xterm has the focus" "$col" target_focused
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
grep -v '^rastreio ' "$log" >"$tmp/rest.log" || true
mv "$tmp/rest.log" "$log"
finish
