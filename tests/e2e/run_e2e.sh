#!/bin/bash
# run_e2e.sh PROGRAM KEY_MAP_TOOL
# Runs the keyboard beside xterm (raw mode, cat appending to a file) on the X display of
# with_xvfb.sh --wm, clicks its keys with the real pointer on the US and the Brazilian layouts and
# compares what xterm received byte for byte. Also checks the window's title, stay-on-top state
# and focus refusal, and saves screenshots to the artifacts folder. Exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
script_dir=$(cd "$(dirname "$0")" && pwd)
artifacts=$(cd "$script_dir/../.." && pwd)/artifacts
mkdir -p "$artifacts"

# Seconds; generous because the machine is shared.
TIMEOUT=15
# Seconds a typing case waits for its bytes.
CASE_TIMEOUT=8

tmp=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

# Everything the program and xterm write to a home directory stays in the test's own.
export HOME=$tmp/home
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# xterm encodes what it receives in UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8

# poll SECONDS COMMAND...: true as soon as COMMAND succeeds, false once SECONDS have passed.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

die() {
    echo "e2e: $*" >&2
    exit 1
}

for tool in xterm xdotool xprop xwininfo xev setxkbmap import convert stdbuf; do
    command -v "$tool" >/dev/null || die "$tool is not installed"
done

# ---- Results ------------------------------------------------------------------------------------

declare -A result
case_order=()
column_order=()
failures=0

# record CASE COLUMN PASS|FAIL [DETAIL]
record() {
    local name=$1 column=$2 outcome=$3
    if [[ -z ${result["$name|-"]+set} ]]; then
        case_order+=("$name")
        result["$name|-"]=1
    fi
    if [[ ! " ${column_order[*]} " == *" $column "* ]]; then
        column_order+=("$column")
    fi
    result["$name|$column"]=$outcome
    if [[ $outcome != PASS ]]; then
        failures=$((failures + 1))
        echo "FAIL [$column] $name${4:+: $4}"
    fi
}

# pad TEXT WIDTH: printf pads by bytes, which skews the columns after ç and Ç.
pad() {
    local fill=$(($2 - ${#1}))
    ((fill < 1)) && fill=1
    printf '%s%*s' "$1" "$fill" ""
}

print_table() {
    local name column
    echo
    pad case 50
    for column in "${column_order[@]}"; do
        printf '%-7s' "$column"
    done
    echo
    for name in "${case_order[@]}"; do
        pad "$name" 50
        for column in "${column_order[@]}"; do
            printf '%-7s' "${result["$name|$column"]:--}"
        done
        echo
    done
    echo
}

check() {
    local name=$1 column=$2
    shift 2
    if "$@"; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL
    fi
}

# ---- Windows ------------------------------------------------------------------------------------

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll "$TIMEOUT" wm_ready || die "the window manager did not start"

setxkbmap us

out=$tmp/received
: >"$out"
# Appending, so the bytes of each case are those past the size at its start.
# shellcheck disable=SC2016 # expanded by the inner sh
xterm -title e2e-target -geometry 80x20+0+0 -u8 \
    -e sh -c 'stty raw -echo && : >"$1" && exec cat >>"$2"' sh "$tmp/ready" "$out" \
    >"$tmp/xterm.log" 2>&1 &
pids+=("$!")

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
target=""
xterm_up() { target=$(find_window '^e2e-target$') && [[ -n $target ]] && [[ -e $tmp/ready ]]; }
poll "$TIMEOUT" xterm_up || die "xterm did not come up"

focused() { xdotool getwindowfocus 2>/dev/null; }
target_focused() { [[ $(focused) == "$target" ]]; }
xdotool windowactivate "$target" 2>/dev/null || true
poll "$TIMEOUT" target_focused || die "xterm did not get the focus"

# Every window the manager ever makes active, to catch the keyboard taking it even for a moment.
stdbuf -oL xprop -root -spy _NET_ACTIVE_WINDOW >"$tmp/active.log" 2>/dev/null &
pids+=("$!")

"$program" >"$tmp/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

keyboard=""
keyboard_up() {
    kill -0 "$program_pid" 2>/dev/null || die "the keyboard exited: $(cat "$tmp/program.log")"
    keyboard=$(find_window '^Teclado Virtual')
    [[ -n $keyboard ]]
}
poll "$TIMEOUT" keyboard_up || die "the keyboard window did not appear"

stdbuf -oL xev -id "$keyboard" -event focus_change >"$tmp/keyboard_focus.log" 2>/dev/null &
pids+=("$!")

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

# ---- Key positions ------------------------------------------------------------------------------

geometry() {
    local info
    info=$(xwininfo -id "$keyboard")
    win_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    win_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    win_w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    win_h=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
# The manager may still be placing the window: wait until two readings agree.
settled() {
    geometry
    local before="$win_x $win_y $win_w $win_h"
    sleep 0.2
    geometry
    [[ "$win_x $win_y $win_w $win_h" == "$before" ]]
}
poll "$TIMEOUT" settled || die "the keyboard window never settled"
echo "keyboard window $keyboard at ${win_x},${win_y} size ${win_w}x${win_h}; xterm $target"

declare -A key_x key_y box
"$key_map_tool" "$win_w" "$win_h" >"$tmp/keys.tsv" || die "the key map tool failed"
while IFS=$'\t' read -r label cx cy bx by bw bh; do
    # A key is named by its own character: the part of its label below the line break.
    name=${label#*\\n}
    name=${name//\\\\/\\}
    [[ $name == " " ]] && name=space
    # The suggestion keys share a label; only the first is used.
    [[ -n ${key_x["$name"]+set} ]] && continue
    key_x["$name"]=$((win_x + cx))
    key_y["$name"]=$((win_y + cy))
    box["$name"]="$bx $by $bw $bh"
done <"$tmp/keys.tsv"

# click NAME: the real pointer clicks a key. Relabelling (Caps, Shift) does not move keys.
click() {
    [[ -n ${key_x["$1"]+set} ]] || die "no key named '$1'"
    xdotool mousemove "${key_x["$1"]}" "${key_y["$1"]}" click 1
}

# Off the keyboard, so that no key shows its hover look.
pointer_away() { xdotool mousemove "$((win_x + win_w + 40))" "$((win_y + win_h + 40))"; }

# ---- Screenshots --------------------------------------------------------------------------------

shot() { import -window "$keyboard" "$1" 2>/dev/null; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
# key_colour FILE NAME COLOUR: both inner corners of the key (inside its 1 px border) show COLOUR.
key_colour() {
    local bx by bw bh
    read -r bx by bw bh <<<"${box["$2"]}"
    [[ $(pixel "$1" $((bx + 3)) $((by + 3))) == "$3" ]] &&
        [[ $(pixel "$1" $((bx + bw - 4)) $((by + bh - 4))) == "$3" ]]
}
rest_look() {
    shot "$tmp/rest.png" &&
        [[ $(pixel "$tmp/rest.png" 1 1) == 1A1B26 ]] &&
        key_colour "$tmp/rest.png" Esc 24283B &&
        key_colour "$tmp/rest.png" Caps 24283B &&
        key_colour "$tmp/rest.png" "☰" 24283B &&
        key_colour "$tmp/rest.png" "Opções" 24283B
}
caps_look() {
    shot "$tmp/caps.png" &&
        key_colour "$tmp/caps.png" Caps FFFFFF &&
        key_colour "$tmp/caps.png" Shift 24283B
}

shots=screen
pointer_away
check "at rest: #1a1b26 background, #24283b keys" "$shots" poll "$TIMEOUT" rest_look
cp "$tmp/rest.png" "$artifacts/keyboard_rest.png" 2>/dev/null || true
click Caps
pointer_away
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
    "Shift + letters, then Shift off" "Shift q ç Shift q" "QÇq"
    "Shift + two-character keys" "Shift 1 2 3 4 5 6 7 8 9 0 - = ´ [ ~ ] \\ , . ; ? ' Shift"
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

size() { stat -c %s "$out"; }
size_of() { stat -c %s "$1"; }

# run_case COLUMN NAME KEYS EXPECTED
run_case() {
    local column=$1 name=$2 keys=$3 expected=$4
    local base want focus_lost=""
    base=$(size)
    printf '%s' "$expected" >"$tmp/expected"
    want=$(size_of "$tmp/expected")
    local -a names
    read -ra names <<<"$keys"
    for key in "${names[@]}"; do
        click "$key"
        target_focused || focus_lost+=" after '$key' ($(focused))"
    done
    # Done once every byte is in, or as soon as what came in already differs.
    arrived() {
        local have=$(($(size) - base))
        ((have >= want)) && return 0
        ((have == 0)) && return 1
        tail -c +$((base + 1)) "$out" >"$tmp/got"
        ! cmp -s -n "$have" "$tmp/expected" "$tmp/got"
    }
    poll "$CASE_TIMEOUT" arrived || true
    tail -c +$((base + 1)) "$out" >"$tmp/got"
    target_focused || focus_lost+=" at the end ($(focused))"
    if ! cmp -s "$tmp/expected" "$tmp/got"; then
        record "$name" "$column" FAIL \
            "expected [$(od -An -tx1 "$tmp/expected" | xargs)] got [$(od -An -tx1 "$tmp/got" | xargs)]"
    elif [[ -n $focus_lost ]]; then
        record "$name" "$column" FAIL "focus left xterm$focus_lost"
    else
        record "$name" "$column" PASS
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
never_active() {
    local id
    while read -r id; do
        ((id == keyboard)) && return 1
    done < <(grep -o '0x[0-9a-f]*' "$tmp/active.log")
    return 0
}
check "the keyboard never became the active window" "$final" never_active
never_focused_in() { ! grep -q FocusIn "$tmp/keyboard_focus.log"; }
check "the keyboard window never got FocusIn" "$final" never_focused_in
check "the keyboard is still running" "$final" kill -0 "$program_pid"

print_table
if [[ -s $tmp/program.log ]]; then
    echo "program output:"
    cat "$tmp/program.log"
fi
echo "screenshots: $artifacts/keyboard_rest.png $artifacts/keyboard_caps.png"
if ((failures)); then
    echo "e2e: $failures failure(s)"
    exit 1
fi
echo "e2e: all cases passed"
