#!/bin/bash
# e2e_ponteiro.sh PROGRAM KEY_MAP_TOOL
# The pointer panel with the real program: the panel kept on in the options, dwell at its
# shortest (300 ms). The real pointer only rests, it never clicks: it turns the screen click on
# from the panel, then resting on a zenity question's button outside the keyboard clicks it (its
# exit status tells which button); then with the right click chosen, resting on a window of the
# test's own brings it one right-button click, and the panel goes back to the left click; last,
# a drag there: the left button goes down at one rest and comes up at the next.
# Runs under dbus-run-session, for AT-SPI to tell where zenity's button is. Keeps a screenshot of
# the window with the panel. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dbus-send >/dev/null || die "dbus-send is not installed"
command -v zenity >/dev/null || die "zenity is not installed"
button_log=$(dirname "$key_map_tool")/e2e_button_log
[[ -x $button_log ]] || die "e2e_button_log is not built"

# ---- The accessibility bus, for zenity's button -------------------------------------------------
start_accessibility_bus

# Slider position 0: 300 ms, for the keys and for the screen click alike.
printf '%s' '{"modo": "focalizar", "duracao_slider": 0}' >"$HOME/.teclado_config.json"
mkdir -p "$XDG_CONFIG_HOME/teclado-virtual"
printf '[opcoes]\npainel_ponteiro=true\n' >"$XDG_CONFIG_HOME/teclado-virtual/opcoes.conf"

# A checked key of the panel, the sticky keys' look, and the same under the pointer.
CHECKED=FFFFFF
CHECKED_HOVER=E8F0FF

# dwell_on NAME: rests on a key of the keyboard long enough for its dwell and its flash. The
# pointer then goes straight on to the next place, which only rests after that.
dwell_on() {
    rest "$1"
    sleep 1
}

start_keyboard
shot "$keyboard" "$tmp/panel_off.png" || true

col=panel
has_panel() {
    local name
    for name in Esquerdo Duplo Direito Arrastar "Clique na tela"; do
        [[ -n ${at_x["$name"]+set} ]] || return 1
    done
}
check "the panel shows the four kinds and the screen click" "$col" has_panel
check "  the left click chosen, like a sticky key on" "$col" \
    box_colour "$tmp/panel_off.png" Esquerdo "$CHECKED"
check "  the screen click off" "$col" box_colour "$tmp/panel_off.png" "Clique na tela" "$KEY"
check "  the window lies inside the screen" "$col" \
    test $((win_y + win_h)) -le "$(xdotool getdisplaygeometry | cut -d' ' -f2)"

dwell_on "Clique na tela"
park_pointer
check "resting on Clique na tela turns it on" "$col" \
    poll "$TIMEOUT" key_look "Clique na tela" "$KEY_ON"

# ---- A left click on zenity -------------------------------------------------------------------

col=left
zenity --question --title e2e-pergunta --text "Clicar?" --ok-label Sim --cancel-label "Não" \
    --width 400 >/dev/null 2>>"$tmp/zenity.log" &
zenity_pid=$!
pids+=("$zenity_pid")
zenity_up() { dialog=$(find_window '^e2e-pergunta$') && [[ -n $dialog ]]; }
poll "$TIMEOUT" zenity_up || die "zenity did not come up"
# Away from the keyboard at the bottom and from the parked pointer at the top right.
xdotool windowmove "$dialog" 100 100
moved() { settled "$dialog" && ((geo_x < 200 && geo_y < 200)); }
poll "$TIMEOUT" moved || die "zenity did not move"
read -r sim_x sim_y < <(/usr/bin/python3 "$lib_dir/atspi_button.py" "$zenity_pid" Sim) ||
    die "AT-SPI does not show zenity's Sim button"
xdotool mousemove "$sim_x" "$sim_y"
zenity_status=none
zenity_done() {
    exited "$zenity_pid" || return 1
    zenity_status=0
    wait "$zenity_pid" || zenity_status=$?
}
if poll "$TIMEOUT" zenity_done && [[ $zenity_status == 0 ]]; then
    record "resting on zenity's Sim clicks it" "$col" PASS
else
    record "resting on zenity's Sim clicks it" "$col" FAIL "zenity's status: $zenity_status"
fi
park_pointer

# ---- A right click on a window of the test's own ----------------------------------------------

col=right
"$button_log" e2e-botoes 100 100 300 200 >"$tmp/buttons.log" 2>&1 &
pids+=("$!")
log_up() { target=$(find_window '^e2e-botoes$') && [[ -n $target ]]; }
poll "$TIMEOUT" log_up || die "the button log window did not come up"
poll "$TIMEOUT" settled "$target" || die "the button log window never settled"
log_x=$((geo_x + geo_w / 2)) log_y=$((geo_y + geo_h / 2))

dwell_on Direito
shot "$keyboard" "$tmp/panel_right.png" || true
cp "$tmp/panel_right.png" "$artifacts/pointer_panel.png" 2>/dev/null || true
check "resting on Direito chooses the right click" "$col" \
    box_colour "$tmp/panel_right.png" Direito "$CHECKED_HOVER"
not_checked() { ! box_colour "$tmp/panel_right.png" "$1" "$CHECKED"; }
check "  and only it" "$col" not_checked Esquerdo

xdotool mousemove "$log_x" "$log_y"
right_press() { grep -qx 'press 3' "$tmp/buttons.log"; }
check "resting on the window brings it a right-button press" "$col" \
    poll "$TIMEOUT" right_press
# Ten times the dwell time still there: a rest that armed again would have clicked once more.
sleep 3
check "  one click only, of the right button" "$col" \
    test "$(cat "$tmp/buttons.log")" == $'press 3\nrelease 3'
park_pointer
check "  then the panel is back on the left click" "$col" \
    poll "$TIMEOUT" key_look Esquerdo "$CHECKED"

# ---- A drag on the same window ----------------------------------------------------------------

col=drag
: >"$tmp/buttons.log"
dwell_on Arrastar
xdotool mousemove "$log_x" "$log_y"
left_press() { grep -qx 'press 1' "$tmp/buttons.log"; }
check "with Arrastar, a rest presses the left button" "$col" poll "$TIMEOUT" left_press
sleep 1
check "  and holds it while the pointer stays" "$col" test "$(cat "$tmp/buttons.log")" == "press 1"
xdotool mousemove $((log_x + 60)) $((log_y + 40))
left_release() { grep -qx 'release 1' "$tmp/buttons.log"; }
check "  the next rest, farther on, releases it" "$col" poll "$TIMEOUT" left_release
sleep 2
check "  nothing more after" "$col" \
    test "$(cat "$tmp/buttons.log")" == $'press 1\nrelease 1'
park_pointer
check "  and the panel is back on the left click" "$col" \
    poll "$TIMEOUT" key_look Esquerdo "$CHECKED"

check "the keyboard is still running" "$col" kill -0 "$program_pid"
echo "screenshot: $artifacts/pointer_panel.png"
finish
