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

# ---- Document targets ---------------------------------------------------------------------------

# LibreOffice Writer and a textarea in Firefox: each keeps what is typed into it as a document,
# which the cell reads back over AT-SPI, as a screen reader reads it. Each runs on a profile the
# cell makes afresh; text_reader holds the arguments of atspi_text.py that name its text.
text_reader=()
# Seconds an application may take to come up on a profile of its own, on a loaded machine.
APP_TIMEOUT=90

# start_libreoffice: a new Writer document. The profile's settings leave out the dialogs and
# infobars of a first start, and Writer's autocorrection and word completion: the document holds
# exactly what the keyboard typed, not a capital Writer put at the start of a sentence.
start_libreoffice() {
    local profile=$tmp/libreoffice pid item
    command -v soffice >/dev/null || die "LibreOffice is not installed"
    mkdir -p "$profile/user"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<oor:items xmlns:oor="http://openoffice.org/2001/registry"' \
            'xmlns:xs="http://www.w3.org/2001/XMLSchema">'
        for item in "Office.Common/Misc FirstRun" "Office.Common/Misc ShowTipOfTheDay" \
            "Office.UI.Infobar/Enabled WhatsNew" "Office.UI.Infobar/Enabled Donate" \
            "Office.UI.Infobar/Enabled GetInvolved" \
            "Office.Writer/AutoFunction/Format/ByInput Enable" \
            "Office.Writer/AutoFunction/Completion Enable"; do
            printf '<item oor:path="/org.openoffice.%s"><prop oor:name="%s" oor:op="fuse">' \
                "${item% *}" "${item#* }"
            echo '<value>false</value></prop></item>'
        done
        echo '</oor:items>'
    } >"$profile/user/registrymodifications.xcu"
    soffice "-env:UserInstallation=file://$profile" --writer --norestore --nologo \
        >"$tmp/libreoffice.log" 2>&1 &
    pids+=("$!")
    text_reader=(writer)
    writer_up() { target=$(find_window 'LibreOffice Writer$') && [[ -n $target ]]; }
    poll "$APP_TIMEOUT" writer_up || die "LibreOffice Writer did not come up"
    # soffice hands the document to a process of its own, which the cleanup must end too.
    pid=$(xprop -id "$target" _NET_WM_PID | awk '{ print $3 }')
    [[ $pid =~ ^[0-9]+$ ]] && pids+=("$pid")
    document_up "LibreOffice Writer"
}

# start_firefox: a page of one textarea, loaded from a file. The profile's settings leave out the
# first start's pages and checks, and everything Firefox would fetch from the network.
start_firefox() {
    local profile=$tmp/firefox pref
    command -v firefox-esr >/dev/null || die "Firefox ESR is not installed"
    mkdir -p "$profile"
    for pref in '"browser.shell.checkDefaultBrowser", false' \
        '"browser.startup.homepage_override.mstone", "ignore"' \
        '"startup.homepage_welcome_url", ""' '"startup.homepage_welcome_url.additional", ""' \
        '"browser.aboutwelcome.enabled", false' \
        '"datareporting.policy.dataSubmissionEnabled", false' \
        '"datareporting.healthreport.uploadEnabled", false' \
        '"toolkit.telemetry.reportingpolicy.firstRun", false' '"app.update.auto", false' \
        '"browser.sessionstore.resume_from_crash", false' \
        '"network.captive-portal-service.enabled", false' \
        '"network.connectivity-service.enabled", false' '"extensions.update.enabled", false' \
        '"browser.safebrowsing.update.enabled", false'; do
        echo "user_pref($pref);"
    done >"$profile/user.js"
    cat >"$tmp/page.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>e2e-firefox-target</title></head>
<body><textarea aria-label="e2e-text" rows="8" cols="60" autofocus></textarea></body></html>
HTML
    # Firefox answers over AT-SPI only once told that an assistive technology is there.
    GNOME_ACCESSIBILITY=1 firefox-esr --profile "$profile" --no-remote --new-instance \
        "file://$tmp/page.html" >"$tmp/firefox.log" 2>&1 &
    pids+=("$!")
    text_reader=(field e2e-text)
    firefox_up() { target=$(find_window '^e2e-firefox-target') && [[ -n $target ]]; }
    poll "$APP_TIMEOUT" firefox_up || die "Firefox did not come up"
    document_up Firefox
}

# document_up NAME: the target window settled and focused, its text empty on the bus.
document_up() {
    poll "$TIMEOUT" settled "$target" || die "$1 never settled"
    focus_target
    poll "$APP_TIMEOUT" text_is "" || die "$1's text is not on the accessibility bus"
}

# text_now FILE: what the document target holds, into FILE.
text_now() { /usr/bin/python3 "$lib_dir/atspi_text.py" "${text_reader[@]}" >"$1" 2>/dev/null; }
# text_is TEXT: the document target holds exactly TEXT.
text_is() {
    printf '%s' "$1" >"$tmp/text_wanted"
    text_now "$tmp/text_held" && cmp -s "$tmp/text_wanted" "$tmp/text_held"
}

# empty_the_text: everything in the document target selected and deleted.
empty_the_text() {
    focus_target
    xdotool key --clearmodifiers ctrl+a Delete
    poll "$TIMEOUT" text_is ""
}

# click_text_end: a click into the document target, just past its last character.
click_text_end() {
    local x y
    read -r x y < <(/usr/bin/python3 "$lib_dir/atspi_text.py" --end "${text_reader[@]}") ||
        die "the end of the text is not on the accessibility bus"
    window_geometry "$target" || die "the target window is gone"
    xdotool mousemove $((geo_x + x)) $((geo_y + y)) click 1
    "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
}

# start_other_window: a window the focus can go to and come back from (@focus).
start_other_window() {
    xterm -title e2e-other -geometry 30x5+0+0 -e sleep 3600 >/dev/null 2>&1 &
    pids+=("$!")
    other_up() { other=$(find_window '^e2e-other$') && [[ -n $other ]]; }
    poll "$TIMEOUT" other_up || die "the other xterm did not come up"
}

# focus_elsewhere_and_back: the focus goes to the other window, then back to the target.
focus_elsewhere_and_back() {
    xdotool windowactivate "$other" 2>/dev/null || true
    other_focused() { [[ $(focused) == "$other" ]]; }
    poll "$TIMEOUT" other_focused || die "the other window did not get the focus"
    focus_target
}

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
