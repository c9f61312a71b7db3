# shellcheck shell=bash
# Functions and the typing table are used by cell.sh, which sources this after ../lib.sh.
# shellcheck disable=SC2034,SC2154,SC2317
# matrix_lib.sh: the targets of the matrix (xterm, zenity, the Qt line edit), the layouts, the
# quick phrases and the checks that the keyboard leaves nothing behind in the server.

for tool in zenity xinput xmodmap xset; do
    command -v "$tool" >/dev/null || die "$tool is not installed"
done

# ---- Layouts ------------------------------------------------------------------------------------

set_layout() {
    case "$1" in
    br) setxkbmap -model abnt2 -layout br ;;
    us | de | fr) setxkbmap -model pc105 -layout "$1" ;;
    *) die "unknown layout $1" ;;
    esac
    layout_active() { setxkbmap -query | grep -q "^layout: *$1\$"; }
    poll "$TIMEOUT" layout_active "$1" || die "setxkbmap did not switch to $1"
}

caps_lock_on() { xset q | grep -q 'Caps Lock: *on'; }
# The user's own Caps Lock, locked with the server's Caps Lock key as a real keyboard would.
lock_users_caps() {
    caps_lock_on && return 0
    xdotool key Caps_Lock
    poll "$TIMEOUT" caps_lock_on || die "the server's Caps Lock did not lock"
}

# ---- Quick phrases ------------------------------------------------------------------------------

# Characters with no keysym of their own name, so no layout here has them: each goes out on a
# spare keycode bound for it.
LACKED=(♔ ♕ ♖ ♗ ♘ ♙ ♚ ♛ ♜ ♝ ♞ ♟ ☀ ☁ ☂ ☃ ☄ ★ ☇ ☈ ☉ ☊ ☋ ☌ ☍ ☏ ☐ ☑ ☒ ⚀ ⚁ ⚂ ⚃ ⚄ ⚅ ☰ ☱ ☲ ☳ ☴)

PHRASE_ACCENTS='Irmã põe açúcar, é Çedilha: € “olá” ´ ~ ^ ¨ ` 🙂 日本語'

# 500 characters: every other one a lacked character, stepping by 7 through the 40 so that
# bindings are reused and recycled out of order, between letters and blanks the layout has.
long_phrase() {
    local i text="" plain="abcdefghijklmnopqrstuvwxyz "
    for ((i = 0; i < 500; i++)); do
        if ((i % 2 == 0)); then
            text+=${LACKED[(i / 2 * 7) % 40]}
        else
            text+=${plain:((i / 2) % 27):1}
        fi
    done
    printf '%s' "$text"
}
PHRASE_LONG=$(long_phrase)

# The keymap lacks every character of LACKED: xmodmap names such a keysym U followed by its code.
layout_lacks_all() {
    local c code
    for c in "${LACKED[@]}"; do
        printf -v code 'U%X' "'$c"
        grep -qw "$code" "$1" && return 1
    done
    return 0
}

# Neither phrase holds a quotation mark or a reverse solidus, so both go into the JSON as they are.
store_phrases() {
    printf '{"1": "%s", "2": "%s"}\n' "$PHRASE_ACCENTS" "$PHRASE_LONG" >"$HOME/.teclado_frases.json"
}

# ---- Targets ------------------------------------------------------------------------------------

# start_xterm: xterm in raw mode appending every byte to $out. Alt is sent as a leading escape, so
# that Ctrl+Alt+letter arrives as two bytes whatever the locale.
start_xterm() {
    out=$tmp/received
    start_target -xrm 'XTerm*metaSendsEscape: true'
}

# start_qt: the tests' own line edit; each Enter appends a line to $out.
start_qt() {
    out=$tmp/qt_lines
    rm -f "$out"
    QT_QPA_PLATFORM=xcb "$line_edit_tool" "$out" >"$tmp/qt.log" 2>&1 &
    pids+=("$!")
    qt_up() { target=$(find_window '^e2e-qt-target$') && [[ -n $target ]] && [[ -e $out ]]; }
    poll "$TIMEOUT" qt_up || die "the Qt line edit did not come up"
    poll "$TIMEOUT" settled "$target" || die "the Qt line edit never settled"
    focus_target
}

# start_zenity: a fresh GTK entry, whose stdout ($out) gets its text once Enter confirms it. Each
# has a title of its own, so that an earlier one still open is never taken for it.
zenity_pid=""
start_zenity() {
    local title=e2e-zenity-target-$((++zenity_runs))
    out=$tmp/zenity.$zenity_runs
    : >"$out"
    zenity --entry --title "$title" --width 500 >"$out" 2>>"$tmp/zenity.log" &
    zenity_pid=$!
    pids+=("$zenity_pid")
    zenity_up() { target=$(find_window "^$title\$") && [[ -n $target ]]; }
    poll "$TIMEOUT" zenity_up || die "zenity did not come up"
    poll "$TIMEOUT" settled "$target" || die "zenity never settled"
    focus_target
}
zenity_runs=0

# ---- Typing -------------------------------------------------------------------------------------

# click_all KEYS: clicks each named key; sets focus_lost when the target lost the focus after one.
click_all() {
    local key
    local -a names
    read -ra names <<<"$1"
    for key in "${names[@]}"; do
        click "$key"
        target_focused || focus_lost+=" after '$key' ($(focused))"
    done
}

# received_is NAME COLUMN EXPECTED: $out holds exactly EXPECTED once zenity has exited.
received_is() {
    local name=$1 column=$2
    printf '%s' "$3" >"$tmp/expected"
    poll "$TIMEOUT" exited "$zenity_pid" || true
    if cmp -s "$tmp/expected" "$out"; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL \
            "expected [$(od -An -tx1 "$tmp/expected" | xargs)] got [$(od -An -tx1 "$out" | xargs)]"
    fi
}

# type_case COLUMN NAME KEYS EXPECTED: clicks KEYS in the target and compares what it received.
# The GUI targets get Enter after the keys and receive EXPECTED as one line.
type_case() {
    local column=$1 name=$2 keys=$3 expected=$4
    focus_lost=""
    local raw_before
    case "$target_kind" in
    xterm)
        raw_before=$(raw_events | wc -l)
        mark
        click_all "$keys"
        ;;
    qt)
        mark
        click_all "$keys Enter"
        expected+=$'\n'
        ;;
    zenity)
        start_zenity
        click_all "$keys"
        click Enter
        received_is "$name" "$column" "$expected"$'\n'
        [[ -n $focus_lost ]] && record "$name (focus)" "$column" FAIL "focus left$focus_lost"
        return 0
        ;;
    esac
    if [[ -n $focus_lost ]]; then
        record "$name" "$column" FAIL "focus left the target$focus_lost"
    else
        expect "$name" "$column" "$expected"
    fi
    # What the server handled tells a lost click from a lost key.
    if [[ $target_kind == xterm && ${result["$name|$column"]} != PASS ]]; then
        echo "  key events the server handled meanwhile:" \
            "$(raw_events | tail -n +$((raw_before + 1)) | sed -n 1,40p | xargs)"
    fi
}

# ---- What is left behind ------------------------------------------------------------------------

# No key of the XTest keyboard is down.
no_key_held() {
    local state
    state=$(xinput query-state "Virtual core XTEST keyboard" 2>/dev/null) || return 1
    grep -q 'key\[' <<<"$state" && ! grep -q '=down' <<<"$state"
}
keys_are_held() { [[ -n $(keys_held) ]]; }
keys_held() {
    xinput query-state "Virtual core XTEST keyboard" 2>/dev/null | grep '=down' | xargs || true
}

save_keymap() { xmodmap -pke >"$1"; }
keymap_is() { xmodmap -pke >"$tmp/keymap_now" && cmp -s "$1" "$tmp/keymap_now"; }

# left_nothing COLUMN WHEN KEYMAP: no key held, the keymap as saved in KEYMAP.
left_nothing() {
    local column=$1 when=$2 keymap=$3
    if poll "$TIMEOUT" no_key_held; then
        record "no key held $when" "$column" PASS
    else
        record "no key held $when" "$column" FAIL "$(keys_held)"
    fi
    if poll "$TIMEOUT" keymap_is "$keymap"; then
        record "keymap restored $when" "$column" PASS
    else
        record "keymap restored $when" "$column" FAIL \
            "$(diff "$keymap" "$tmp/keymap_now" | grep '^[<>]' | sed -n 1,4p | xargs)"
    fi
}

# ---- Raw key events -----------------------------------------------------------------------------

# watch_raw_keys: logs every key press and release the server handles, from any client.
watch_raw_keys() {
    stdbuf -oL xinput test-xi2 --root >"$tmp/raw.log" 2>/dev/null &
    pids+=("$!")
    # A pointer motion logged shows the watcher is listening.
    raw_listening() {
        xdotool mousemove_relative 1 0 mousemove_relative -- -1 0
        grep -q EVENT "$tmp/raw.log"
    }
    poll "$TIMEOUT" raw_listening || die "xinput test-xi2 did not start"
    park_pointer
}

# raw_events: one "Press|Release KEYCODE" line per raw key event so far.
raw_events() {
    awk '/^EVENT type/ { kind = "" } /RawKeyPress/ { kind = "Press" }
        /RawKeyRelease/ { kind = "Release" }
        kind != "" && /detail:/ { print kind, $2; kind = "" }' "$tmp/raw.log"
}
