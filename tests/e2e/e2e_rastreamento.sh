#!/bin/bash
# e2e_rastreamento.sh PROGRAM KEY_MAP_TOOL
# Scanning with the real program beside xterm, driven only by the switch: the left button
# clicked with the pointer resting on a key of the keyboard, and F12, which the keyboard grabs
# while it scans. Types "oi " and chooses a word suggestion, checks that xterm received exactly
# that with the focus never leaving it, that F12 never reached it while the keyboard ran and
# reaches it again once the keyboard has quit, and that the highlight steps keep the pace of the
# speed setting at two positions. The program prints its steps only because
# TECLADO_REGISTRAR_RASTREIO asks it to. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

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
# press SWITCH: a press no sooner than a hand could press again, which the keyboard would
# otherwise take for the switch bouncing.
press() {
    sleep 0.3
    case $1 in
    mouse)
        xdotool click 1
        "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
        ;;
    key) xdotool key F12 ;;
    esac
}
# choose NAME ROW KEY SWITCH: waits for the row, presses, waits for the key, presses.
choose() {
    local name=$1 row=$2 key=$3 via=$4
    if ! poll 40 lit linha "$row" -1; then
        record "$name" "$col" FAIL "row $row never lit: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    press "$via"
    if ! poll 40 lit tecla "$row" "$key"; then
        record "$name" "$col" FAIL "key $row/$key never lit: $(grep '^rastreio ' "$log" | tail -n 1)"
        return 1
    fi
    press "$via"
}
# type_by_scanning NAME SWITCH KEYS...
type_by_scanning() {
    local name=$1 via=$2 k
    shift 2
    for k in "$@"; do
        choose "$name" "${row_of[$k]}" "${key_of[$k]}" "$via" || return 1
    done
}

# steps_keep_pace CASE MS: the steps since the keyboard started, a press and the step it causes
# left out, last a median within 10 % below and 50 % above MS, none less than 85 % of it.
steps_keep_pace() {
    local name=$1 ms=$2 verdict
    verdict=$(grep '^rastreio ' "$log" | awk '
        $3 == "acionado" { pressed = 1; next }
        { if (have && !pressed) print $2 - prev; prev = $2; have = 1; pressed = 0 }' |
        sort -n | awk -v ms="$ms" '
        { d[++n] = $1 }
        END {
            if (n < 4) { print "only " n " steps"; exit }
            median = d[int((n + 1) / 2)]
            if (median < ms * 0.9 || median > ms * 1.5 || d[1] < ms * 0.85)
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
speed=10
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
check '  every press acted once' "$col" test "$(presses)" -eq 6

# "o" again: the word bar offers what was learned; its first word is chosen.
mark
type_by_scanning '"o" by the left button again' mouse o
expect '"o" typed' "$col" "o"
if poll 40 lit linha 1 -1; then
    press mouse
    if poll 40 lit tecla 1 0; then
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

grep -v '^rastreio ' "$log" >"$tmp/rest.log" || true
mv "$tmp/rest.log" "$log"
finish
