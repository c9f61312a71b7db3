#!/bin/bash
# e2e_reserva.sh PROGRAM KEY_MAP_TOOL
# The space the keyboard reserves at the bottom of the screen, with the real program under the
# window manager of with_xvfb.sh. At the first start it opens at the bottom centre and reserves
# its frame's height across its frame's width, and stays there; an xterm maximised then ends
# above it, its last line in view. Moved up, it reserves nothing (and under openbox the xterm
# grows back down); at the bottom again it reserves again, and the xterm ends above it again. Minimised it gives the space back, and takes it again when a
# second start brings it back. Widened by the keypad it is not lifted and reserves its new width. With "Reservar espaço na tela" turned off in the options dialog it reserves nothing, and
# that is kept. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

col=${E2E_WM:-openbox}
settings=$XDG_CONFIG_HOME/teclado-virtual/opcoes.conf
options="Op$(printf '\u00e7\u00f5')es"
# Pixels a frame may lie off: its borders are the window manager's, not the keyboard's.
SLACK=4

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

near() { (($1 - $2 <= SLACK && $2 - $1 <= SLACK)); }

# work_bottom: the row below the work area the manager announces.
work_bottom() {
    local y h
    IFS=', ' read -r _ y _ h _ <<<"$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p')"
    echo $((${y:-0} + ${h:-$screen_h}))
}
# What the panels alone leave, before the keyboard reserves anything.
free_bottom=$(work_bottom)
echo "screen ${screen_w}x$screen_h, free area down to row $free_bottom"

# strut: the keyboard's _NET_WM_STRUT_PARTIAL, its values comma-separated; empty when unset.
strut() { xprop -id "$keyboard" _NET_WM_STRUT_PARTIAL 2>/dev/null | sed -n 's/.* = //p' | tr -d ' '; }
unreserved() { [[ -z $(strut) ]] && (($(work_bottom) == free_bottom)); }

# reserves_frame: the strut holds the keyboard's frame from its top to the screen's bottom,
# across the frame's width, and the manager's work area ends above the frame.
reserves_frame() {
    frame_geometry "$keyboard" || return 1
    local values
    IFS=, read -r -a values <<<"$(strut)"
    ((${#values[@]} == 12)) || return 1
    ((values[0] == 0 && values[1] == 0 && values[2] == 0)) &&
        near "${values[3]}" $((screen_h - frame_y)) &&
        near "${values[10]}" "$frame_x" && near "${values[11]}" $((frame_x + frame_w - 1)) &&
        near "$(work_bottom)" "$frame_y"
}
where() { echo "frame ${frame_x},${frame_y} ${frame_w}x$frame_h, strut $(strut), work area down to $(work_bottom)"; }

# docked: the frame ends at the bottom of what the panels leave; its own strut does not lift it.
docked() {
    frame_geometry "$keyboard" && near $((frame_y + frame_h)) "$free_bottom"
}

# remap: the keys where the window is now.
remap() {
    frame_geometry "$keyboard" || return 1
    at_x=() at_y=() box=()
    load_map "" "$geo_x" "$geo_y" "$tmp/keys.tsv"
}

# ---- Docked at the first start ------------------------------------------------------------------

start_keyboard
check "first start: the frame's height reserved across its width" "$col" \
    poll "$TIMEOUT" reserves_frame
echo "first start: $(where)"
# A moment past the keyboard's own delay: it must not move above what it reserved itself, nor
# give the space back once the work area has shrunk.
sleep 1.5
steady_docked() {
    settled "$keyboard" && docked && near "$frame_x" $(((screen_w - frame_w) / 2)) &&
        reserves_frame
}
check "  it stays at the bottom centre, below its own reservation" "$col" \
    poll "$TIMEOUT" steady_docked
echo "  then: $(where)"
first_x=$frame_x first_y=$frame_y

# ---- A maximised xterm ends above it ------------------------------------------------------------

command -v wmctrl >/dev/null || die "wmctrl is not installed"
# Maximised by the manager, as its title bar's button would: xterm's own -maximized only sizes the
# window to the work area, which a manager does not fit again when the work area changes.
xterm -T e2e_maximizada &
pids+=("$!")
maximised_up() { maximised=$(find_window '^e2e_maximizada$') && [[ -n $maximised ]]; }
poll "$TIMEOUT" maximised_up || die "the xterm did not appear"
poll "$TIMEOUT" settled "$maximised" || die "the xterm never settled"
wmctrl -i -r "$maximised" -b add,maximized_vert,maximized_horz
is_maximised() { xprop -id "$maximised" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
poll "$TIMEOUT" is_maximised || die "the manager did not maximise the xterm"
# above_keyboard: the xterm's frame ends above the keyboard's, within a few text rows of it, so
# that it is maximised down to the keyboard and its last line is in view.
above_keyboard() {
    frame_geometry "$keyboard" || return 1
    local top=$frame_y
    settled "$maximised" && frame_geometry "$maximised" || return 1
    xterm_bottom=$((frame_y + frame_h))
    ((xterm_bottom <= top && xterm_bottom >= top - 40))
}
check "a maximised xterm ends above the keyboard, its last line in view" "$col" \
    poll "$TIMEOUT" above_keyboard
echo "  xterm down to row $xterm_bottom, keyboard from row $first_y"

# ---- Moved up, then back down -------------------------------------------------------------------

xdotool windowmove "$keyboard" "$first_x" 100
check "moved up: it reserves nothing" "$col" poll "$TIMEOUT" unreserved
# grown_back: the maximised xterm reaches the bottom of the free area again.
grown_back() {
    settled "$maximised" && frame_geometry "$maximised" &&
        ((frame_y + frame_h <= free_bottom && frame_y + frame_h >= free_bottom - 40))
}
# jwm fits a window to the work area only when it is maximised, not when the work area changes.
if [[ $col == openbox ]]; then
    check "  and the maximised xterm grows back down" "$col" poll "$TIMEOUT" grown_back
fi
settled "$maximised" && frame_geometry "$maximised"
echo "  the work area down to $(work_bottom) again; the xterm down to row $((frame_y + frame_h))"
# Managers differ on whether a move names the client's corner or the frame's: a second move
# makes up for the first one's difference.
poll "$TIMEOUT" settled "$keyboard" && frame_geometry "$keyboard"
for _ in 1 2; do
    xdotool windowmove "$keyboard" "$geo_x" $((geo_y + free_bottom - frame_y - frame_h))
    poll "$TIMEOUT" settled "$keyboard" && frame_geometry "$keyboard"
done
check "back at the bottom: it reserves its frame again" "$col" poll "$TIMEOUT" reserves_frame
echo "  $(where)"
check "  a maximised xterm ends above it again" "$col" poll "$TIMEOUT" above_keyboard

# ---- Minimised, then brought back by a second start ---------------------------------------------

xdotool windowminimize "$keyboard"
check "minimised: it reserves nothing" "$col" poll "$TIMEOUT" unreserved
"$program" >>"$tmp/program.log" 2>&1 || die "the second start failed"
check "brought back by a second start: it reserves again" "$col" poll "$TIMEOUT" reserves_frame

# ---- Wider with the keypad, then turned off in the options dialog -------------------------------

# options_with CHECK_BOX: the options dialog opened from the keyboard where it is now, the box
# clicked and the dialog saved.
options_with() {
    remap || die "the keyboard window is gone"
    click "$options"
    open_dialog "$options" opcoes || die "the options dialog did not open"
    shot "$dialog" "$artifacts/dialog_opcoes_reserva.png" || true
    click "opcoes/$1.indicator"
    click "opcoes/FECHAR E SALVAR"
    poll "$TIMEOUT" dialog_gone "$options" || die "the options dialog did not close"
}
narrow=$frame_w
options_with "Ativar teclado num$(printf '\u00e9')rico"
# Not lifted above its own reservation. jwm moves a window that grows sideways down onto its
# panel, reserved or not; the strut then reaches from there.
wider_docked() {
    frame_geometry "$keyboard" && ((frame_y + frame_h >= free_bottom - SLACK)) &&
        ((frame_w > narrow + 100)) && reserves_frame
}
check "with the keypad: wider, not lifted, reserving its new width" "$col" \
    poll "$TIMEOUT" wider_docked
echo "  $(where)"
wide_x=$frame_x wide_y=$frame_y

options_with "Reservar espa$(printf '\u00e7')o na tela"
check "turned off in the options: it reserves nothing" "$col" poll "$TIMEOUT" unreserved
check "  and the option is kept" "$col" grep -q 'reservar_espaco=false' "$settings"
stayed() { frame_geometry "$keyboard" && near "$frame_x" "$wide_x" && near "$frame_y" "$wide_y"; }
check "  the keyboard stays where it was" "$col" stayed

check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
finish
