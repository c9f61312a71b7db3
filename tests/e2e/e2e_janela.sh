#!/bin/bash
# e2e_janela.sh PROGRAM KEY_MAP_TOOL
# The keyboard window's place and size with the real program, on the display of with_xvfb.sh
# (the screen E2E_SCREEN gives) and its window manager. The first start, with no settings file,
# opens 680 x 256 with its frame at the bottom centre of the free area; the first move stays
# where the user put it; a window moved and resized comes back there, at that size, after
# SIGTERM; after SIGKILL, what was saved once the moves stopped comes back. On a screen large enough for three times the size, screenshots at
# 1, 2 and 3 times it show the label of q that much taller. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# Apart from HOME, so that a program that ignored the variable would not find the file.
export XDG_CONFIG_HOME=$tmp/config
settings=$XDG_CONFIG_HOME/teclado-virtual/janela.conf
# Pixels the frame may lie off: its borders are the window manager's, not the keyboard's.
SLACK=4

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
col=${screen_w}x$screen_h

# near A B: A and B differ by SLACK at most.
near() { (($1 - $2 <= SLACK && $2 - $1 <= SLACK)); }

where() { echo "frame ${frame_x},${frame_y} ${frame_w}x$frame_h, client ${geo_w}x$geo_h"; }

# The screen less the manager's panels; the whole screen when it names no work area.
work_x=0 work_y=0 work_w=$screen_w work_h=$screen_h
workarea=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p')
if [[ -n $workarea ]]; then
    IFS=', ' read -r work_x work_y work_w work_h _ <<<"$workarea"
fi
echo "screen ${screen_w}x$screen_h, work area ${work_x},${work_y} ${work_w}x$work_h"

# saved KEY: a value of the settings file's window group.
saved() { sed -n "s/^$1=//p" "$settings" 2>/dev/null; }

# at_bottom_centre: the frame touches the bottom of the work area, centred, at 680 x 256 inside.
at_bottom_centre() {
    frame_geometry "$keyboard" || return 1
    ((geo_w == 680 && geo_h == 256)) &&
        near $((frame_y + frame_h)) $((work_y + work_h)) &&
        near "$frame_x" $((work_x + (work_w - frame_w) / 2))
}

# placed_as X Y W H: the frame at X,Y with a client of W x H.
placed_as() {
    frame_geometry "$keyboard" || return 1
    ((geo_w == $3 && geo_h == $4)) && near "$frame_x" "$1" && near "$frame_y" "$2"
}

# at_asked X Y [W H]: the window settled at X,Y (and at W x H). Managers differ on whether a
# move names the client's corner or the frame's.
at_asked() {
    settled "$keyboard" && frame_geometry "$keyboard" &&
        { near "$geo_x" "$1" || near "$frame_x" "$1"; } &&
        { near "$geo_y" "$2" || near "$frame_y" "$2"; } &&
        { (($# < 4)) || ((geo_w == $3 && geo_h == $4)); }
}
# move_and_resize X Y W H: the window moved and resized the way a pager would; sets moved_* to
# where the manager left it.
move_and_resize() {
    xdotool windowmove "$keyboard" "$1" "$2"
    xdotool windowsize "$keyboard" "$3" "$4"
    poll "$TIMEOUT" at_asked "$@" || die "the manager did not move the window to $*: $(where)"
    moved_x=$frame_x moved_y=$frame_y moved_w=$geo_w moved_h=$geo_h
    echo "moved: $(where)"
}
# saved_here: the settings file holds the place moved_* names.
saved_here() {
    [[ -n $(saved x) && -n $(saved y) ]] && near "$(saved x)" "$moved_x" &&
        near "$(saved y)" "$moved_y" &&
        [[ $(saved client_width) == "$moved_w" && $(saved client_height) == "$moved_h" ]]
}

# ---- First start --------------------------------------------------------------------------------

setxkbmap us
start_keyboard
at_bottom_centre_now() { poll "$TIMEOUT" at_bottom_centre; }
check "first start: 680 x 256, frame at the bottom centre of the work area" "$col" \
    at_bottom_centre_now
echo "first start: $(where); wanted bottom $((work_y + work_h)), left" \
    "$((work_x + (work_w - frame_w) / 2))"

# ---- SIGTERM keeps the place --------------------------------------------------------------------

# The first move after the start is the user's: the keyboard must not put itself back, then or
# once the place is saved.
xdotool windowmove "$keyboard" 100 120
first_move_kept() {
    poll "$TIMEOUT" at_asked 100 120 || return 1
    moved_x=$frame_x moved_y=$frame_y moved_w=$geo_w moved_h=$geo_h
    poll "$TIMEOUT" saved_here && at_asked 100 120
}
check "a move right after the start stays there, and is saved" "$col" first_move_kept
echo "after the first move: $(where); saved x=$(saved x) y=$(saved y)"
move_and_resize 100 120 900 340
check "the keyboard exits with 0 on SIGTERM" "$col" stop_keyboard
echo "saved on SIGTERM: x=$(saved x) y=$(saved y) $(saved width)x$(saved height)," \
    "client $(saved client_width)x$(saved client_height)"
start_keyboard
comes_back() { poll "$TIMEOUT" placed_as "$moved_x" "$moved_y" "$moved_w" "$moved_h"; }
check "after SIGTERM it opens where it was moved, at its size" "$col" comes_back
echo "restarted: $(where); wanted frame ${moved_x},$moved_y, client ${moved_w}x$moved_h"

# ---- SIGKILL keeps what was saved after the last move -------------------------------------------

move_and_resize 300 60 760 300
# The file catches up a moment after the last move: wait for it to hold this place.
check "a moment after the move the file holds the new place" "$col" poll "$TIMEOUT" saved_here
echo "saved after the move: x=$(saved x) y=$(saved y) $(saved width)x$(saved height)," \
    "client $(saved client_width)x$(saved client_height)"
stop_keyboard KILL 2>/dev/null || true
start_keyboard
check "after SIGKILL it opens at the place saved after the move" "$col" comes_back
echo "restarted: $(where); wanted frame ${moved_x},$moved_y, client ${moved_w}x$moved_h"

# ---- Labels grow with the window ----------------------------------------------------------------

# q_label SCALE: sets label_w, label_h to the box of q's label in a screenshot of the window at
# SCALE times 680 x 256, where the key map tool puts q at that size.
q_label() {
    local w=$((680 * $1)) h=$((256 * $1)) bx by bw bh
    "$key_map_tool" keys "$w" "$h" >"$tmp/keys$1.tsv" || die "the key map tool failed at ${w}x$h"
    at_x=() at_y=() box=()
    load_map "" 0 0 "$tmp/keys$1.tsv"
    read -r bx by bw bh <<<"${box[q]}"
    shot "$keyboard" "$tmp/scale$1.png" || return 1
    read -r label_w label_h < <(convert "$tmp/scale$1.png" ppm:- |
        python3 "$lib_dir/glyph_box.py" "$bx" "$by" "$bw" "$bh") || return 1
}
# label_steady SCALE: two screenshots in a row give the same label, so the repaint is done.
label_steady() {
    frame_geometry "$keyboard" && ((geo_w == 680 * $1 && geo_h == 256 * $1)) || return 1
    q_label "$1" || return 1
    local first="$label_w $label_h"
    sleep 0.2
    q_label "$1" && [[ "$label_w $label_h" == "$first" ]]
}
# grown SCALE: the label of q is SCALE times as tall as at 680 x 256, give or take a quarter.
grown() { ((4 * label_h >= 3 * $1 * base_h && 4 * label_h <= 5 * $1 * base_h)); }

if ((work_w >= 2040 + 2 * 40 && work_h >= 768 + 2 * 40)); then
    declare -A label_at
    for scale in 1 2 3; do
        w=$((680 * scale)) h=$((256 * scale))
        move_and_resize 40 40 "$w" "$h"
        if poll "$TIMEOUT" label_steady "$scale"; then
            cp "$tmp/scale$scale.png" "$artifacts/keyboard_${E2E_WM:-openbox}_${w}x$h.png"
            label_at[$scale]=$label_h
            echo "label of q at ${w}x$h: ${label_w}x$label_h px"
        else
            record "at ${w}x$h the label of q shows and stays" "$col" FAIL "$(where)"
        fi
    done
    base_h=${label_at[1]:-0}
    for scale in 2 3; do
        label_h=${label_at[$scale]:-0}
        check "at $((680 * scale))x$((256 * scale)) the label of q is $scale times as tall" \
            "$col" grown "$scale"
        echo "  ${label_h} px against ${base_h} px: $((100 * label_h / (base_h > 0 ? base_h : 1)))%"
    done
    echo "screenshots: $artifacts/keyboard_${E2E_WM:-openbox}_{680x256,1360x512,2040x768}.png"
else
    echo "labels: checked on a screen that holds 2040 x 768, not on this one"
fi

check "the keyboard exits with 0 on SIGTERM at the end" "$col" stop_keyboard
finish
