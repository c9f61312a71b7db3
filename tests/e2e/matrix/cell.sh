#!/bin/bash
# cell.sh typing LAYOUT TARGET CAPS PROGRAM KEY_MAP_TOOL LINE_EDIT_TOOL
# cell.sh focus WM PROGRAM KEY_MAP_TOOL LINE_EDIT_TOOL
# One cell of the end-to-end matrix, on the display of with_xvfb.sh --wm=...
#  typing: every key of the grid, the quick phrases and (in xterm) the sticky modifiers and the
#          function keys, typed into TARGET (xterm, zenity, qt) on LAYOUT (us, br, de, fr), with
#          the server's own Caps Lock locked when CAPS is "on"; then nothing left behind after
#          idling and after SIGTERM in the middle of the long phrase.
#          With TARGET libreoffice or firefox, the cases of document_cases.sh instead, each read
#          back as the document's text over AT-SPI, on a session bus of the cell's own.
#  focus:  100 clicks on keys of every kind into xterm under the window manager WM: the focus
#          stays on xterm, PrtScn reaches the manager's Print binding, the keyboard stays above a
#          raised window; screenshots of the window.
# Prints its table of checks and exits non-zero on any failure.
set -euo pipefail

kind=$1
if [[ $kind == typing ]]; then
    layout=$2 target_kind=$3 caps=$4
    shift 4
else
    wm=$2 layout=us target_kind=xterm caps=off
    shift 2
fi
program=$1
key_map_tool=$2
line_edit_tool=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib.sh
source "$here/../lib.sh"
# shellcheck source-path=SCRIPTDIR source=matrix_lib.sh
source "$here/matrix_lib.sh"
# shellcheck source-path=SCRIPTDIR source=document_cases.sh
source "$here/document_cases.sh"

set_layout "$layout"
[[ $caps == on ]] && lock_users_caps
save_keymap "$tmp/keymap_before"
layout_lacks_all "$tmp/keymap_before" || die "the $layout layout has a character of LACKED"
store_phrases

# ---- Typing -------------------------------------------------------------------------------------

# Every key as clicked: a zenity entry is a new field each case, and xterm raised again takes
# the focus back, where Shift would arm itself for the first letter (the password and phrase
# manager checks see that capital).
mkdir -p "$XDG_CONFIG_HOME/teclado-virtual"
printf '[sugestoes]\nmaiuscula_inicio=false\n' >"$XDG_CONFIG_HOME/teclado-virtual/sugestoes.conf"

letters="q w e r t y u i o p a s d f g h j k l ç z x c v b n m"
pairs="1 2 3 4 5 6 7 8 9 0 - = ´ [ ~ ] \\ , . ; ? '"

# accent_clicks lower|upper: the clicks for every letter the five dead keys compose: acute and
# tilde on the ´ and ~ keys; grave, circumflex and diaeresis with Shift on the ´, ~ and 6 keys.
# Shift serves one key: the accent key uses it up, and the capital takes it again; upper case
# also comes from Caps after the accent. A blank after each letter keeps the word bar to short
# words.
accent_clicks() {
    local case=$1 dead letter clicks=""
    local -a accents=("acute:a e i o u y" "grave:a e i o u" "tilde:a o n" "circumflex:a e i o u"
        "diaeresis:a e i o u y")
    local -A lower=([acute]="´" [tilde]="~" [grave]="Shift ´" [circumflex]="Shift ~"
        [diaeresis]="Shift 6")
    local -A upper=([acute]="´ Caps" [tilde]="~ Caps" [grave]="Shift ´ Shift"
        [circumflex]="Shift ~ Shift" [diaeresis]="Shift 6 Shift")
    local -A after=([acute]="Caps" [tilde]="Caps" [grave]="" [circumflex]="" [diaeresis]="")
    for dead in "${accents[@]}"; do
        for letter in ${dead#*:}; do
            if [[ $case == lower ]]; then
                clicks+=" ${lower[${dead%%:*}]} $letter space"
            else
                clicks+=" ${upper[${dead%%:*}]} $letter ${after[${dead%%:*}]} space"
            fi
        done
    done
    printf '%s' "$clicks"
}

# Name | where (all targets, xterm only, or the GUI targets only) | the keys clicked | the text the target must receive.
cases=(
    "27 letters" all "$letters" "qwertyuiopasdfghjklçzxcvbnm"
    "27 letters with Caps" all "Caps $letters Caps" "QWERTYUIOPASDFGHJKLÇZXCVBNM"
    "27 letters with Shift locked" all "Shift Shift $letters Shift" "QWERTYUIOPASDFGHJKLÇZXCVBNM"
    "Shift serves one letter" all "Shift q w" "Qw"
    "22 two-character keys" all "$pairs" "1234567890-=´[~]\\,.;?'"
    "22 two-character keys with Caps" all "Caps $pairs Caps" "!@#\$%¨&*()_+\`{^}|<>:/\""
    "22 two-character keys with Shift locked" all "Shift Shift $pairs Shift"
        "!@#\$%¨&*()_+\`{^}|<>:/\""
    "space" all "a space b" "a b"
    "Backspace" xterm "⌫" $'\177'
    "Backspace deletes" gui "a b ⌫" "a"
    "Enter (\\r in raw mode)" xterm "Enter" $'\r'
    "Tab" xterm "Tab" $'\t'
    "Fn row: F1 to F12" xterm "Fn 1 2 3 4 5 6 7 8 9 0 - = Fn"
        $'\eOP\eOQ\eOR\eOS\e[15~\e[17~\e[18~\e[19~\e[20~\e[21~\e[23~\e[24~'
    "quick phrase 1: accents, quotes, 🙂, 日本語" all "Falar 1" "$PHRASE_ACCENTS"
    "quick phrase 2: 500 characters, 40 lacked" all "Falar 2" "$PHRASE_LONG"
    "letters after the phrases" all "o k" "ok"
    "accents: 25 composed letters" all "$(accent_clicks lower)"
        "á é í ó ú ý à è ì ò ù ã õ ñ â ê î ô û ä ë ï ö ü ÿ "
    "accents: 25 composed capitals" all "$(accent_clicks upper)"
        "Á É Í Ó Ú Ý À È Ì Ò Ù Ã Õ Ñ Â Ê Î Ô Û Ä Ë Ï Ö Ü Ÿ "
    "accent alone (´ space), a pair that does not compose (´ b)" all "´ space ´ b" "´´b"
    "Ctrl + letter, then Ctrl released" xterm "Ctrl c c" $'\003c'
    "Ctrl + Alt + x" xterm "Ctrl Alt x" $'\e\030'
)
# Ctrl with every letter of the alphabet: its control character.
for c in {a..z}; do
    printf -v control "\\x$(printf '%02x' $(($(printf '%d' "'$c") - 96)))"
    cases+=("Ctrl + $c" xterm "Ctrl $c" "$control")
done
# Last, after a blank, so that no earlier case's letters run into the first word.
cases+=("accented words" xterm "space c a r ´ a t e r space a ç ~ a o space v o c Shift ~ e space"
    " caráter ação você ")

typing_cells() {
    local column=$layout/$target_kind/caps-$caps i
    case $target_kind in
    libreoffice | firefox)
        document_cells "$column"
        return 0
        ;;
    esac
    # A zenity entry takes one text: each case starts its own.
    [[ $target_kind == zenity ]] || "start_$target_kind"
    start_keyboard
    [[ $target_kind == xterm ]] && watch_raw_keys
    for ((i = 0; i < ${#cases[@]}; i += 4)); do
        case "${cases[i + 1]}/$target_kind" in
        all/* | xterm/xterm | gui/zenity | gui/qt) ;;
        *) continue ;;
        esac
        type_case "$column" "${cases[i]}" "${cases[i + 2]}" "${cases[i + 3]}"
    done
    if [[ $target_kind == xterm ]]; then
        lone_win "$column"
        check "the word file holds the accented words whole" "$column" \
            poll "$TIMEOUT" learned_accented_words
    fi
    check "the keyboard is still running" "$column" kill -0 "$program_pid"
    # The keyboard has stopped typing: once idle it gives back every spare keycode it bound.
    sleep 3
    left_nothing "$column" "after 3 s idle" "$tmp/keymap_before"
    if [[ $target_kind == zenity ]]; then
        # zenity shows nothing before Enter, so the middle of a phrase cannot be seen there.
        check "exits with 0 on SIGTERM" "$column" stop_keyboard
        left_nothing "$column" "after exit" "$tmp/keymap_before"
    else
        # SIGHUP, as a closed terminal or a logout sends, must leave nothing behind either.
        local signal=TERM
        [[ $caps == on ]] && signal=HUP
        signal_mid_phrase "$column" "$signal"
        left_nothing "$column" "after SIG$signal mid-phrase" "$tmp/keymap_before"
    fi
    if [[ $caps == on ]]; then
        check "the user's Caps Lock is still on" "$column" caps_lock_on
    fi
    [[ $target_kind == xterm ]] && keys_left_down "$column"
    return 0
}

# keys_left_down COLUMN: a keyboard that died while it typed (SIGKILL, a crash) leaves its keys
# down in the XTest device, and the server repeats them into the focused window; here another
# XTest client leaves them down, as it would. The next start releases them.
keys_left_down() {
    local column=$1
    xdotool keydown e keydown shift
    check "keys left down in the XTest device are down" "$column" poll "$TIMEOUT" keys_are_held
    start_keyboard
    check "  a new start releases them" "$column" poll "$TIMEOUT" no_key_held
    check "  and the new keyboard exits with 0" "$column" stop_keyboard
}

# learned_accented_words: Caráter, Ação and Você are learned, and no copy without its accents,
# cut at the accent or run together with the accent.
learned_accented_words() {
    python3 - "$HOME/.teclado_palavras.json" <<'PY'
import json, sys
words = set(json.load(open(sys.argv[1], encoding="utf-8")))
wrong = {"Carater", "Acao", "Voce", "Car", "Ter", "Ac", "Ao", "Voc"}
ok = {"Caráter", "Ação", "Você"} <= words and not words & wrong
sys.exit(0 if ok and not any(c in w for w in words for c in "´`~^¨") else 1)
PY
}

# lone_win COLUMN: two clicks on Win send one Super press and release, and type nothing.
lone_win() {
    local super
    # awk reads to the end: leaving early would end xmodmap with SIGPIPE, failing the pipeline.
    super=$(xmodmap -pke | awk '$4 == "Super_L" && !found { print $2; found = 1 }')
    mark
    raw_events >"$tmp/raw_before"
    click Win
    click Win
    super_tapped() {
        raw_events | tail -n +$(($(wc -l <"$tmp/raw_before") + 1)) >"$tmp/raw_new"
        grep -qx "Press $super" "$tmp/raw_new" && grep -qx "Release $super" "$tmp/raw_new"
    }
    check "lone Win: Super press and release reach the server" "$1" poll "$TIMEOUT" super_tapped
    expect "lone Win types nothing" "$1" "" 1
}

# signal_mid_phrase COLUMN SIGNAL: SIGNAL as soon as the long phrase starts to arrive.
signal_mid_phrase() {
    local column=$1 signal=$2 seen=$out before
    # The Qt line edit shows its text at every change.
    [[ $target_kind == qt ]] && seen=$out.live
    touch "$seen"
    before=$(size_of "$seen")
    click Falar
    click 2
    started() { [[ $(size_of "$seen") != "$before" ]]; }
    poll "$TIMEOUT" started || record "the long phrase starts before SIG$signal" "$column" FAIL
    check "exits with 0 on SIG$signal mid-phrase" "$column" stop_keyboard "$signal"
}

# ---- Document targets ---------------------------------------------------------------------------

# document_cells COLUMN: each case of document_cases.sh for this target, then the keyboard's exit
# leaves nothing behind. The target comes up once; the keyboard starts afresh for each case, so
# that no case learns from another or goes on with another's word.
document_cells() {
    local column=$1 i
    start_session_bus
    start_accessibility_bus
    # The keyboard's word bar is read over AT-SPI, to know the learned words are in.
    program_env=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    start_other_window
    "start_$target_kind"
    not_exited=""
    for ((i = 0; i < ${#document_cases[@]}; i += 4)); do
        case ",${document_cases[i + 1]}," in
        ,all, | *",$target_kind,"*) ;;
        *) continue ;;
        esac
        document_case "$column" "${document_cases[i]}" "${document_cases[i + 2]}" \
            "${document_cases[i + 3]}"
        if [[ -n $keyboard ]] && ! stop_keyboard TERM; then
            not_exited+=" after '${document_cases[i]}'"
        fi
    done
    if [[ -n $not_exited ]]; then
        record "each case's keyboard exits with 0 on SIGTERM" "$column" FAIL "$not_exited"
    else
        record "each case's keyboard exits with 0 on SIGTERM" "$column" PASS
    fi
    left_nothing "$column" "after exit" "$tmp/keymap_before"
}

# document_case COLUMN NAME ACTIONS EXPECTED: on an empty field, a keyboard started on the
# learned words of DOCUMENT_WORDS and the settings of the case does ACTIONS; the field then
# holds exactly EXPECTED.
document_case() {
    local column=$1 name=$2 actions=$3 expected=$4 action
    local -a each settings=("${DOCUMENT_SETTINGS[@]}")
    read -ra each <<<"$actions"
    while [[ ${each[0]:-} == @set:* ]]; do
        settings+=("${each[0]#@set:}")
        each=("${each[@]:1}")
    done
    write_settings "${settings[@]}"
    printf '%s' "$DOCUMENT_WORDS" >"$HOME/.teclado_palavras.json"
    rm -f "$HOME/.teclado_frases_sugeridas.json"
    if ! empty_the_text; then
        record "$name" "$column" FAIL "the field could not be emptied"
        return 0
    fi
    start_keyboard
    if ! poll "$TIMEOUT" words_offered; then
        record "$name" "$column" FAIL "the word bar never offered the learned words"
        return 0
    fi
    focus_lost=""
    for action in "${each[@]}"; do
        case $action in
        @click) click_text_end ;;
        @focus) focus_elsewhere_and_back ;;
        @set:*) die "$action after the first key in the case '$name'" ;;
        @*) die "unknown action $action in the case '$name'" ;;
        *) click "$action" ;;
        esac
        target_focused || focus_lost+=" after '$action' ($(focused))"
    done
    park_pointer
    if [[ -n $focus_lost ]]; then
        record "$name" "$column" FAIL "focus left the target$focus_lost"
    else
        expect_text "$name" "$column" "$expected"
    fi
}

# write_settings FILE/KEY=VALUE...: the keyboard's settings files hold these and nothing else; a
# later value of the same key takes the place of an earlier one.
write_settings() {
    local dir=$XDG_CONFIG_HOME/teclado-virtual setting file
    local -A value=()
    local -a order=()
    for setting in "$@"; do
        [[ -n ${value["${setting%%=*}"]+set} ]] || order+=("${setting%%=*}")
        value["${setting%%=*}"]=${setting#*=}
    done
    rm -rf "$dir"
    mkdir -p "$dir"
    for setting in "${order[@]}"; do
        file=$dir/${setting%%/*}.conf
        [[ -e $file ]] || printf '[%s]\n' "${setting%%/*}" >"$file"
        printf '%s=%s\n' "${setting#*/}" "${value[$setting]}" >>"$file"
    done
}

# words_offered: the word bar offers a word, so the learned words are in.
words_offered() {
    local said
    said=$(/usr/bin/python3 "$lib_dir/atspi_names.py" "$program_pid" \
        "${at_x[sugestao:0]},${at_y[sugestao:0]}") && [[ -n $said && $said != "Sem sugestão" ]]
}

# expect_text NAME COLUMN EXPECTED: the document target holds exactly EXPECTED, and still does a
# moment later, so that a key that comes late or twice shows up.
expect_text() {
    local name=$1 column=$2 expected=$3 held
    if poll "$CASE_TIMEOUT" text_is "$expected" && sleep 0.5 && text_is "$expected"; then
        record "$name" "$column" PASS
        return 0
    fi
    IFS= read -rd '' held <"$tmp/text_held" || true
    record "$name" "$column" FAIL "expected $(printf '%q' "$expected") got $(printf '%q' "$held")"
}

# ---- Focus and stacking -------------------------------------------------------------------------

# Keys of every kind but Dwell (it would let the resting pointer type) and the dialog keys.
focus_keys=(
    q ç 1 "´" Caps a Caps Shift "~" Shift Fn 5 Fn space Enter Tab "⌫" Esc "←" "↑" "↓" "→"
    Home End Del Insert PrtScn "☰" Ctrl c Alt x Ctrl Alt b Win Win Win z Copiar Colar
    Falar Falar Falar 9 "sugestao:0" "sugestao_frase:0" m "?" "'"
)

focus_cell() {
    local column=$wm n=0
    start_xterm
    watch_active_window
    start_keyboard
    watch_keyboard_focus
    check "focus on xterm when the keyboard appears" "$column" target_focused
    screenshots "$column"

    focus_lost=""
    while ((n < 100)); do
        for key in "${focus_keys[@]}"; do
            ((n < 100)) || break
            click "$key"
            target_focused || focus_lost+=" after '$key' ($(focused))"
            n=$((n + 1))
        done
    done
    if [[ -n $focus_lost ]]; then
        record "100 clicks: focus stays on xterm" "$column" FAIL "$focus_lost"
    else
        record "100 clicks: focus stays on xterm" "$column" PASS
    fi
    check "  the keyboard never became the active window" "$column" never_active
    check "  the keyboard window never got FocusIn" "$column" never_focused_in
    prtscn_reaches_wm "$column"

    # A window opened and raised right over the keyboard.
    xterm -title e2e-cover -geometry "80x20+$win_x+$win_y" -e sleep 600 >/dev/null 2>&1 &
    pids+=("$!")
    cover_up() { cover=$(find_window '^e2e-cover$') && [[ -n $cover ]]; }
    poll "$TIMEOUT" cover_up || die "the covering xterm did not come up"
    xdotool windowactivate "$cover" windowraise "$cover" 2>/dev/null || true
    check "stays above a window raised over it" "$column" poll "$TIMEOUT" stacked_above "$cover"
    focus_target
    check "stays above xterm raised again" "$column" poll "$TIMEOUT" stacked_above "$target"
    check "  a click still types into xterm" "$column" click_types_into_xterm

    sleep 3
    left_nothing "$column" "after 3 s idle" "$tmp/keymap_before"
    check "exits with 0 on SIGTERM" "$column" stop_keyboard
    left_nothing "$column" "after exit" "$tmp/keymap_before"
}

# prtscn_reaches_wm COLUMN: PrtScn sends Print, which the test configuration of the window
# manager binds to a marker line in E2E_WM_LOG (a real desktop binds a screenshot tool there),
# and the focus stays on xterm.
prtscn_reaches_wm() {
    local before
    before=$(grep -cx Print "$E2E_WM_LOG" || true)
    click PrtScn
    one_more_print() { (($(grep -cx Print "$E2E_WM_LOG") > before)); }
    check "PrtScn reaches the window manager's Print binding" "$1" \
        poll "$TIMEOUT" one_more_print
    check "  the focus stays on xterm" "$1" target_focused
}

# stacked_above WINDOW: the keyboard comes later than WINDOW in the manager's stacking order.
stacked_above() {
    local list t=-1 k=-1 i=0 id
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    for id in $list; do
        ((id == $1)) && t=$i
        ((id == keyboard)) && k=$i
        i=$((i + 1))
    done
    ((t >= 0 && k > t))
}

click_types_into_xterm() {
    mark
    click w
    one_more() { (($(size) > base)); }
    poll "$TIMEOUT" one_more && [[ $(tail -c +$((base + 1)) "$out") == w ]]
}

# screenshots COLUMN: the window at rest, with Caps on, with Fn on and in phrase mode.
screenshots() {
    local column=$1 dir=$artifacts/matrix_$wm
    mkdir -p "$dir"
    look() {
        local file=$1 name=$2 colour=$3
        shot "$keyboard" "$file" && box_colour "$file" "$name" "$colour"
    }
    park_pointer
    check "screenshot at rest" "$column" poll "$TIMEOUT" look "$dir/rest.png" Caps "$KEY"
    click Caps
    park_pointer
    check "screenshot with Caps on" "$column" poll "$TIMEOUT" look "$dir/caps.png" Caps FFFFFF
    click Caps
    click Fn
    park_pointer
    check "screenshot with Fn on" "$column" poll "$TIMEOUT" look "$dir/fn.png" Fn FFFFFF
    click Fn
    click Falar
    park_pointer
    check "screenshot in phrase mode" "$column" poll "$TIMEOUT" look "$dir/falar.png" Falar "$KEY_ON"
    click Falar
    park_pointer
}

if [[ $kind == typing ]]; then
    typing_cells
else
    focus_cell
fi
finish
