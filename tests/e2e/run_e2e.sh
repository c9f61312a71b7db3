#!/bin/bash
# run_e2e.sh PROGRAM KEY_MAP_TOOL
# Runs the keyboard beside xterm (raw mode, cat appending to a file) on the X display of
# with_xvfb.sh --wm, clicks its keys with the real pointer on the US and the Brazilian layouts and
# compares what xterm received byte for byte. Also checks the window's title, stay-on-top state
# and focus refusal, and saves screenshots to the artifacts folder. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# ---- Windows ------------------------------------------------------------------------------------

setxkbmap us
start_target

watch_active_window
start_keyboard
watch_keyboard_focus

win=window
check 'title is "Teclado Virtual " (trailing blank)' "$win" \
    test "$(xprop -id "$keyboard" _NET_WM_NAME)" == '_NET_WM_NAME(UTF8_STRING) = "Teclado Virtual "'
check "WM_HINTS input is False" "$win" \
    grep -q 'accepts input or input focus: False' <(xprop -id "$keyboard" WM_HINTS)
lacks_take_focus() { ! xprop -id "$keyboard" WM_PROTOCOLS | grep -q WM_TAKE_FOCUS; }
check "WM_PROTOCOLS lacks WM_TAKE_FOCUS" "$win" lacks_take_focus
above() { xprop -id "$keyboard" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
check "carries _NET_WM_STATE_ABOVE" "$win" poll "$TIMEOUT" above
check "focus stays on xterm when the keyboard appears" "$win" target_focused

# Raising xterm must leave the keyboard above it.
xdotool windowactivate "$target" 2>/dev/null || true
stacked_above() {
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    local t=-1 k=-1 i=0 id
    for id in $list; do
        ((id == target)) && t=$i
        ((id == keyboard)) && k=$i
        i=$((i + 1))
    done
    ((t >= 0 && k > t))
}
check "stays above xterm after xterm is raised" "$win" poll "$TIMEOUT" stacked_above

echo "keyboard window $keyboard at ${win_x},${win_y} size ${win_w}x${win_h}; xterm $target"

# ---- Screenshots --------------------------------------------------------------------------------

rest_look() {
    shot "$keyboard" "$tmp/rest.png" &&
        [[ $(pixel "$tmp/rest.png" 1 1) == 1A1B26 ]] &&
        box_colour "$tmp/rest.png" Esc 24283B &&
        box_colour "$tmp/rest.png" Caps 24283B &&
        box_colour "$tmp/rest.png" "☰" 24283B &&
        box_colour "$tmp/rest.png" "Opções" 24283B
}
caps_look() {
    shot "$keyboard" "$tmp/caps.png" &&
        box_colour "$tmp/caps.png" Caps FFFFFF &&
        box_colour "$tmp/caps.png" Shift 24283B
}

shots=screen
park_pointer
check "at rest: #1a1b26 background, #24283b keys" "$shots" poll "$TIMEOUT" rest_look
cp "$tmp/rest.png" "$artifacts/keyboard_rest.png" 2>/dev/null || true
click Caps
park_pointer
check "Caps on: the Caps key turns white" "$shots" poll "$TIMEOUT" caps_look
cp "$tmp/caps.png" "$artifacts/keyboard_caps.png" 2>/dev/null || true
click Caps
check "focus stays on xterm after Caps clicks" "$shots" target_focused

# ---- Typing -------------------------------------------------------------------------------------

# Name | the keys clicked, by their own character | the bytes xterm must receive.
cases=(
    "lower-case letters" "q w e r t y u i o p a s d f g h j k l z x c v b n m"
        "qwertyuiopasdfghjklzxcvbnm"
    "ç" "ç" "ç"
    "Caps + letters + Ç, then Caps off" "Caps a ç z Caps a" "AÇZa"
    "Shift serves one letter; twice, it locks; a third click lets it go"
        "Shift q ç Shift Shift q ç Shift q" "QçQÇq"
    "Shift locked + two-character keys"
        "Shift Shift 1 2 3 4 5 6 7 8 9 0 - = ´ [ ~ ] \\ , . ; ? ' Shift"
        "!@#\$%¨&*()_+\`{^}|<>:/\""
    "two-character keys unshifted" "1 2 3 4 5 6 7 8 9 0 - = ´ [ ~ ] \\ , . ; ? '"
        "1234567890-=´[~]\\,.;?'"
    "space" "a space b" "a b"
    "Enter (\\r in raw mode)" "Enter" $'\r'
    "Tab" "Tab" $'\t'
    "Ctrl + c (0x03), then Ctrl released" "Ctrl c c" $'\003c'
    "Ctrl + a (0x01)" "Ctrl a" $'\001'
    "Backspace (0x7f)" "⌫" $'\177'
)

# run_case COLUMN NAME KEYS EXPECTED
run_case() {
    local column=$1 name=$2 keys=$3 expected=$4 key focus_lost=""
    local -a names
    read -ra names <<<"$keys"
    mark
    for key in "${names[@]}"; do
        click "$key"
        target_focused || focus_lost+=" after '$key' ($(focused))"
    done
    if [[ -n $focus_lost ]]; then
        record "$name" "$column" FAIL "focus left xterm$focus_lost"
    else
        expect "$name" "$column" "$expected"
    fi
}
for layout in us br; do
    if [[ $layout == us ]]; then
        setxkbmap us
    else
        setxkbmap -model abnt2 -layout br
    fi
    layout_active() { setxkbmap -query | grep -q "^layout: *$layout\$"; }
    poll "$TIMEOUT" layout_active || die "setxkbmap did not switch to $layout"
    for ((i = 0; i < ${#cases[@]}; i += 3)); do
        run_case "$layout" "${cases[i]}" "${cases[i + 1]}" "${cases[i + 2]}"
    done
done

# ---- Focus over the whole run -------------------------------------------------------------------

final=run
check "the keyboard never became the active window" "$final" never_active
check "the keyboard window never got FocusIn" "$final" never_focused_in
check "the keyboard is still running" "$final" kill -0 "$program_pid"

echo "screenshots: $artifacts/keyboard_rest.png $artifacts/keyboard_caps.png"
finish
