#!/bin/bash
# e2e_kwin.sh PROGRAM KWIN_TYPE LINE_EDIT TABLE KEY_MAP X11_TYPE
# Under headless KWin 5.27 started here (a copy without its file capability, a private runtime
# dir, session bus, config, data and cache; KWin's defaults need no config), six times over:
#  1. kwin_type as KWin's input method types each case into a Qt 6 line edit and a GTK 3 entry
#     (zenity), checked byte for byte; where no field is active (an X11 xterm), it falls back to
#     fake input, which types the layout's keys and reports a character the layout lacks.
#  2. The program itself as KWin's input method: its window does not take the focus, and clicks
#     on its keys (fake input, granted to kwin_type by a desktop entry) type into the line edit.
#  3. The program started as an ordinary client, granted fake input by a desktop entry: clicks
#     on its keys type the layout's keys; ç, which the us layout lacks, is reported and nothing
#     else arrives.
#  4. On the br layout, fake input enters accented letters by their dead keys, in order, into
#     Qt 6 and GTK 3.
#  5. XTest on KWin's XWayland types characters the layout lacks into an X11 xterm.
#  6. With us and br, switched to br while the program runs, its clicks type br's keys.
# Cells go to TABLE.
set -uo pipefail
program=$1 kwin_type=$2 line_edit=$3 table=$4 key_map=$5 x11_type=$6
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
mkdir -m 0700 "$tmp/run"
mkdir -p "$tmp/bin" "$tmp/home" "$tmp/config" "$tmp/cache" "$tmp/share/applications"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [[ -n ${bus_pid:-} ]] && kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
CELL_WIDTH=50
# shellcheck source=cells.sh
source "$(dirname "$0")/cells.sh"

# The file capability of /usr/bin/kwin_wayland makes exec fail where it is refused; a copy has
# none. KWin checks its own name, so the copy keeps it.
cp /usr/bin/kwin_wayland "$tmp/bin/kwin_wayland"
# KWin grants fake input to the program an entry's Exec names by its full path.
for tool in "$kwin_type" "$program"; do
    cat >"$tmp/share/applications/e2e-$(basename "$tool").desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=$(basename "$tool")
Exec=$tool
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY
done
bus_pid=$(dbus-daemon --session --fork --address="unix:path=$tmp/bus" --print-pid)
export XDG_RUNTIME_DIR=$tmp/run HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache
export XDG_DATA_DIRS=$tmp/share:/usr/share DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/bus LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM
# Each check types a line and Enter, and the letters after it go out as clicked: no capital
# armed at a sentence's start (the typing cells of the matrix check that).
mkdir -p "$XDG_CONFIG_HOME/teclado-virtual"
printf '[sugestoes]\nmaiuscula_inicio=false\n' >"$XDG_CONFIG_HOME/teclado-virtual/sugestoes.conf"

kwin_pid=""
# start_kwin NAME [ARG...]: a KWin of its own on socket NAME; its pid in kwin_pid.
start_kwin() {
    local name=$1
    shift
    socket=kwin-e2e-$$-$name
    "$tmp/bin/kwin_wayland" --virtual --socket "$socket" --width 1280 --height 800 \
        --no-lockscreen --no-global-shortcuts --no-kactivities --xwayland "$@" \
        >"$tmp/kwin-$name.log" 2>&1 &
    kwin_pid=$!
    pids+=("$kwin_pid")
    poll '[[ -S $tmp/run/$socket ]]' || {
        echo "KWin $name did not start" >&2
        cat "$tmp/kwin-$name.log" >&2
        return 1
    }
    export WAYLAND_DISPLAY=$socket
}
stop_kwin() {
    kill "$kwin_pid" 2>/dev/null
    wait "$kwin_pid" 2>/dev/null
}
spawn() {
    "$@" &
    pids+=($!)
}
# x_active DISPLAY PID: true once the window KWin made active on the X display is PID's.
x_active() {
    [[ $(DISPLAY=$1 xdotool getactivewindow getwindowpid 2>/dev/null) == "$2" ]]
}

long=""
while ((${#long} < 500)); do long+="Ação é à çÇ ñ 🙂 "; done
long=${long:0:500}
names=(letters accents phrase long)
texts=(
    "abcdefghijklmnopqrstuvwxyzçABCDEFGHIJKLMNOPQRSTUVWXYZÇ 0123456789 ,.;/?!"
    "áàãâäéèêëíìîïóòõôöúùûüÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÛÜ ´\`~^¨"
    "ç ã € 🙂 日本語 «olá» — fim"
    "$long"
)

# 1. kwin_type as the input method, commands through a FIFO.
mkfifo "$tmp/commands"
: >"$tmp/im.log"
start_kwin im --inputmethod "$kwin_type --serve $tmp/commands $tmp/im.log"
poll 'grep -q "^display" "$tmp/im.log"' || { echo "kwin_type did not start" >&2; cat "$tmp/kwin-im.log" >&2; }
command() {
    local lines
    lines=$(wc -l <"$tmp/im.log")
    printf '%s\n' "$1" >"$tmp/commands"
    poll '(( $(wc -l <"$tmp/im.log") > lines ))'
    tail -n +$((lines + 1)) "$tmp/im.log"
}
field_active() {
    [[ $(command probe) == active ]]
}
spawn env QT_QPA_PLATFORM=wayland "$line_edit" "$tmp/qt.txt" 2>/dev/null
poll field_active || echo "no field active in the line edit" >&2
for i in "${!names[@]}"; do
    : >"$tmp/qt.txt"
    command "type ${texts[$i]}\\n" >/dev/null
    # Long: the sanitizer build on a loaded machine once took more than 10 s for the long text.
    poll '[[ -s $tmp/qt.txt ]]' 60
    [[ $(cat "$tmp/qt.txt") == "${texts[$i]}" ]] && record "im: qt ${names[$i]}" PASS || {
        record "im: qt ${names[$i]}" FAIL
        od -c "$tmp/qt.txt" | head -5 >&2
    }
done
: >"$tmp/qt.txt"
command "keys Áç€🙂K\\n" >/dev/null
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == "Áç€🙂K" ]] && record "im: qt key_down/key_up" PASS ||
    record "im: qt key_down/key_up" FAIL
# A shortcut with the sticky Ctrl: Ctrl+A selects what the next text replaces.
: >"$tmp/qt.txt"
command "type abc" >/dev/null
command ctrl-a >/dev/null
command "type X\\n" >/dev/null
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == X ]] && record "im: qt Ctrl+A" PASS || {
    record "im: qt Ctrl+A" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
}
# ⌫, which KWin passes to every field as a key.
: >"$tmp/qt.txt"
command "type abd" >/dev/null
command "key Backspace" >/dev/null
command "type c\\n" >/dev/null
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == abc ]] && record "im: qt ⌫ as keysym" PASS || record "im: qt ⌫ as keysym" FAIL
kill "${pids[-1]}"
poll '! field_active'
for i in "${!names[@]}"; do
    spawn env GDK_BACKEND=wayland zenity --entry --title alvo-gtk >"$tmp/gtk.txt" 2>/dev/null
    pid=${pids[-1]}
    poll field_active || echo "no field active in zenity" >&2
    command "type ${texts[$i]}\\n" >/dev/null
    poll '! kill -0 $pid 2>/dev/null' 60
    [[ $(cat "$tmp/gtk.txt") == "${texts[$i]}" ]] && record "im: gtk ${names[$i]}" PASS || {
        record "im: gtk ${names[$i]}" FAIL
        kill "$pid" 2>/dev/null
        od -c "$tmp/gtk.txt" | head -5 >&2
    }
done
spawn env GDK_BACKEND=wayland zenity --entry --title alvo-gtk >"$tmp/gtk.txt" 2>/dev/null
pid=${pids[-1]}
poll field_active || echo "no field active in zenity" >&2
command "type abd" >/dev/null
command "key Backspace" >/dev/null
command "type c\\n" >/dev/null
poll '! kill -0 $pid 2>/dev/null'
[[ $(cat "$tmp/gtk.txt") == abc ]] && record "im: gtk ⌫ as keysym" PASS || {
    record "im: gtk ⌫ as keysym" FAIL
    kill "$pid" 2>/dev/null
}
# A shortcut into GTK, which KWin gives no keysym with modifiers: through fake input.
spawn env GDK_BACKEND=wayland zenity --entry --title alvo-gtk >"$tmp/gtk.txt" 2>/dev/null
pid=${pids[-1]}
poll field_active || echo "no field active in zenity" >&2
command "type abc" >/dev/null
command ctrl-a >/dev/null
command "type X\\n" >/dev/null
poll '! kill -0 $pid 2>/dev/null'
[[ $(cat "$tmp/gtk.txt") == X ]] && record "im: gtk Ctrl+A through fake input" PASS || {
    record "im: gtk Ctrl+A through fake input" FAIL
    kill "$pid" 2>/dev/null
    od -c "$tmp/gtk.txt" | head -3 >&2
}
# No field: an X11 xterm on KWin's XWayland gets the layout's keys through fake input, and 日,
# which no key of the layout enters, is reported with nothing typed.
x_display=$(sed -n 's/^display //p' "$tmp/im.log")
# Ready once KWin has made it active and its cat, behind stty, has opened the file.
rm -f "$tmp/xterm.txt"
spawn env DISPLAY="$x_display" xterm -e sh -c "stty -icanon -echo; cat >$tmp/xterm.txt"
poll 'x_active "$x_display" "${pids[-1]}" && [[ -e $tmp/xterm.txt ]]' 30 ||
    echo "xterm did not become active" >&2
if field_active; then
    record "no field: xterm gets fake input" FAIL
    echo "a field is active over xterm" >&2
else
    command "type abc 12\\n" >/dev/null
    poll '[[ $(cat "$tmp/xterm.txt") == "abc 12" ]]' && record "no field: xterm gets fake input" PASS || {
        record "no field: xterm gets fake input" FAIL
        od -c "$tmp/xterm.txt" | head -3 >&2
    }
    # KWin's layout gives $ a key of its own at 442, which XWayland cannot carry: the keys that
    # go out must be those of the main block.
    before=$(stat -c %s "$tmp/xterm.txt")
    command 'type $#@%&' >/dev/null
    poll '[[ $(tail -c +$((before + 1)) "$tmp/xterm.txt") == "\$#@%&" ]]' &&
        record "im, no field: xterm gets \$ # @ % &" PASS || {
        record "im, no field: xterm gets \$ # @ % &" FAIL
        tail -c +$((before + 1)) "$tmp/xterm.txt" | od -c | head -3 >&2
    }
    before=$(stat -c %s "$tmp/xterm.txt")
    reply=$(command "type x日y")
    sleep 0.5
    if [[ $reply == *"untypeable 日"* && $reply == *fail* && $(stat -c %s "$tmp/xterm.txt") == "$before" ]]; then
        record "fake input: 日 reported, nothing typed" PASS
    else
        record "fake input: 日 reported, nothing typed" FAIL
        echo "reply: $reply" >&2
    fi
fi
kill "${pids[-1]}"
# The key engine's right click, through fake input's button, reaches an xterm that reports the
# mouse (SGR) to its cat: a right press and release in its top left cell.
# Its place is read once KWin has placed and activated it. xterm answers the device attributes
# query behind the modes, so the file opens only once it reports the mouse.
rm -f "$tmp/mouse.txt"
spawn env DISPLAY="$x_display" xterm -xrm 'XTerm*allowMouseOps: true' -e bash -c \
    "stty raw -echo; printf '\033[?1000h\033[?1006h\033[c'; read -rd c; cat >$tmp/mouse.txt"
poll 'x_active "$x_display" "${pids[-1]}" && [[ -e $tmp/mouse.txt ]]' 30 ||
    echo "xterm did not become active" >&2
window=$(DISPLAY=$x_display xdotool getactivewindow)
read -r mouse_x mouse_y < <(DISPLAY=$x_display xwininfo -id "$window" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
"$kwin_type" --move $((mouse_x + 6)) $((mouse_y + 6))
"$kwin_type" --right-click || echo "kwin_type --right-click failed" >&2
right=$'\e[<2;1;1M\e[<2;1;1m'
poll '[[ $(cat "$tmp/mouse.txt") == "$right" ]]' && record "fake input: right click reaches xterm" PASS || {
    record "fake input: right click reaches xterm" FAIL
    od -c "$tmp/mouse.txt" | head -3 >&2
}
kill "${pids[-1]}"
stop_kwin

# The input method alone, without fake input: the held Ctrl goes with the keysym, which KWin
# passes to a Qt field, and where no field is active nothing can type.
: >"$tmp/im.log"
start_kwin alone --inputmethod "$kwin_type --serve $tmp/commands $tmp/im.log --alone"
poll 'grep -q "^display" "$tmp/im.log"' || echo "kwin_type --alone did not start" >&2
[[ $(command "type abc") == "fail inactive" ]] && record "im alone, no field: fails" PASS ||
    record "im alone, no field: fails" FAIL
spawn env QT_QPA_PLATFORM=wayland "$line_edit" "$tmp/qt.txt" 2>/dev/null
poll field_active || echo "no field active in the line edit" >&2
: >"$tmp/qt.txt"
command "type abc" >/dev/null
command ctrl-a >/dev/null
command "type X\\n" >/dev/null
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == X ]] && record "im alone: qt Ctrl+A as keysym with modifier" PASS || {
    record "im alone: qt Ctrl+A as keysym with modifier" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
}
kill "${pids[-1]}"
stop_kwin

# Where the program's window lies: 680 x 256 at the bottom, centred on the 1280 x 800 output.
QT_QPA_PLATFORM=offscreen "$key_map" keys 680 256 >"$tmp/map" 2>/dev/null || true
left=$(((1280 - 680) / 2)) top=$((800 - 256))
click_key() {
    local at
    at=$(KEY="$1" awk -F '\t' '$1 == ENVIRON["KEY"] { print $2, $3; exit }' "$tmp/map")
    [[ -n $at ]] || { echo "no key $1 in the map" >&2; return 1; }
    read -r x y <<<"$at"
    "$kwin_type" --click $((left + x)) $((top + y))
}
# click_keys KEY...: empties the Qt field's file, clicks the keys 0.3 s apart, and waits for what
# they type to arrive.
click_keys() {
    : >"$tmp/qt.txt"
    local key
    for key in "$@"; do
        click_key "$key"
        sleep 0.3
    done
    poll '[[ -s $tmp/qt.txt ]]'
}
# line_edit_focused: starts the line edit and waits until it has the keyboard focus.
line_edit_focused() {
    spawn env QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$line_edit" "$tmp/qt.txt" 2>"$tmp/qt.wayland"
    poll 'keyboard_focused "$tmp/qt.wayland"' 30 || echo "the line edit has no keyboard focus" >&2
}
# pointer_on_keyboard LOG: moves the pointer onto the key a until the program, which writes its
# WAYLAND_DEBUG=1 output to LOG, sees it enter: a click there then lands on a mapped window.
pointer_on_keyboard() {
    local log=$1 at x y
    at=$(awk -F '\t' '$1 == "a" { print $2, $3; exit }' "$tmp/map")
    read -r x y <<<"$at"
    for _ in $(seq 1 30); do
        "$kwin_type" --move $((left + x)) $((top + y))
        poll 'grep -q "wl_pointer@[0-9]*\.enter(" "$log"' 1 && return 0
    done
    echo "the pointer does not enter the program's window" >&2
    return 1
}

# 2. The program as KWin's input method.
start_kwin program --inputmethod "env WAYLAND_DEBUG=1 $program"
line_edit_focused
poll 'grep -q "zwp_input_method_v1@[0-9]*\.activate(" "$tmp/kwin-program.log"' 30 ||
    echo "the field did not activate the program" >&2
pointer_on_keyboard "$tmp/kwin-program.log"
click_keys a ç Enter
[[ $(cat "$tmp/qt.txt") == "aç" ]] && record "program as input method: clicks type" PASS || {
    record "program as input method: clicks type" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
    cat "$tmp/kwin-program.log" >&2
}
# The focus stayed: the next clicks still reach the field.
click_keys a Enter
[[ $(cat "$tmp/qt.txt") == a ]] && record "program as input method: focus stays" PASS ||
    record "program as input method: focus stays" FAIL
grep -q "deixa o teclado digitar" "$tmp/kwin-program.log" &&
    record "program as input method: types natively" FAIL ||
    record "program as input method: types natively" PASS
kill "${pids[-1]}"
stop_kwin

# 3. The program as an ordinary client, granted fake input.
printf '%s\n' '{"4": "\u2014"}' >"$HOME/.teclado_frases.json"
# With KWin's XWayland in DISPLAY, as in a Plasma session: the plan still takes fake input and
# the layer surface. KWin gives the programs it starts itself that DISPLAY.
printf '#!/bin/sh\necho "$DISPLAY" >%s\n' "$tmp/display" >"$tmp/display.sh"
chmod +x "$tmp/display.sh"
start_kwin client "$tmp/display.sh"
poll '[[ -s $tmp/display ]]' || echo "KWin started no program" >&2
line_edit_focused
spawn env DISPLAY="$(cat "$tmp/display")" WAYLAND_DEBUG=1 "$program" 2>"$tmp/program.err"
pointer_on_keyboard "$tmp/program.err"
click_keys a s Enter
[[ $(cat "$tmp/display") == :* && $(cat "$tmp/qt.txt") == as ]] &&
    record "program with fake input, DISPLAY set: clicks type" PASS || {
    record "program with fake input, DISPLAY set: clicks type" FAIL
    echo "DISPLAY=$(cat "$tmp/display")" >&2
    od -c "$tmp/qt.txt" | head -3 >&2
    cat "$tmp/program.err" >&2
}
click_keys ç Enter
if [[ $(cat "$tmp/qt.txt"; echo x) == $'\nx' ]] &&
    grep -q "não consegue digitar «ç»" "$tmp/program.err"; then
    record "program with fake input: ç reported, not typed" PASS
else
    record "program with fake input: ç reported, not typed" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
    cat "$tmp/program.err" >&2
fi
# Quick phrase 4 is "—", which us lacks: Falar and 4 say so and send nothing, and end phrase
# mode, so that 4 and 5 then type themselves.
click_key Falar
click_key '$\n4'
poll 'grep -q "não consegue digitar «—»" "$tmp/program.err"' || echo "— was not reported" >&2
click_keys '$\n4' '%\n5' Enter
[[ $(cat "$tmp/qt.txt") == 45 ]] && grep -q "não consegue digitar «—»" "$tmp/program.err" &&
    record "fake input, refused phrase: said, Falar off" PASS || {
    record "fake input, refused phrase: said, Falar off" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
}
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null
# Started from elsewhere than its desktop entry names (the build tree), it has no fake input:
# its window goes to XWayland and its keys reach X11 windows only, which it says.
cp "$program" "$tmp/bin/teclado-virtual"
spawn env DISPLAY="$(cat "$tmp/display")" "$tmp/bin/teclado-virtual" 2>"$tmp/ungranted.err"
poll 'grep -q "só em programas X11" "$tmp/ungranted.err"' 30 &&
    record "no fake input, on XWayland: says X11 only" PASS || {
    record "no fake input, on XWayland: says X11 only" FAIL
    cat "$tmp/ungranted.err" >&2
}
kill "${pids[-1]}"
stop_kwin

# 4. On the br layout (kxkbrc, kept here), fake input enters the accented letters, which br has
# only as dead keys, as the dead key and the letter, in order behind plain keys, into Qt 6 and
# GTK 3.
cp "$here/kxkbrc-br" "$tmp/config/kxkbrc"
start_kwin br "$tmp/display.sh"
accented="Kó você, ação: Éé çÇ ñ ü"
line_edit_focused
: >"$tmp/qt.txt"
"$kwin_type" "$accented\n" >/dev/null 2>&1 || true
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == "$accented" ]] && record "br, fake input: qt accents by dead keys" PASS || {
    record "br, fake input: qt accents by dead keys" FAIL
    od -c "$tmp/qt.txt" | head -4 >&2
}
kill "${pids[-1]}"
spawn env GDK_BACKEND=wayland WAYLAND_DEBUG=1 zenity --entry --title alvo-gtk >"$tmp/gtk.txt" \
    2>"$tmp/gtk.wayland"
pid=${pids[-1]}
poll 'keyboard_focused "$tmp/gtk.wayland"' 30 || echo "zenity has no keyboard focus" >&2
"$kwin_type" "$accented\n" >/dev/null 2>&1 || true
poll '! kill -0 $pid 2>/dev/null'
[[ $(cat "$tmp/gtk.txt") == "$accented" ]] && record "br, fake input: gtk accents by dead keys" PASS || {
    record "br, fake input: gtk accents by dead keys" FAIL
    od -c "$tmp/gtk.txt" | head -4 >&2
}
kill "$pid" 2>/dev/null
stop_kwin
rm -f "$tmp/config/kxkbrc"

# 5. KWin's XWayland: XTest types into an X11 xterm, ç, € and « through
# spare keycodes, which XWayland binds only by core requests (it refuses XKB map changes).
rm -f "$tmp/display"
start_kwin xwayland "$tmp/display.sh"
poll '[[ -s $tmp/display ]]' || echo "KWin started no program" >&2
x_display=$(cat "$tmp/display")
rm -f "$tmp/xterm.txt"
spawn env DISPLAY="$x_display" xterm -e sh -c "stty -icanon -echo; cat >$tmp/xterm.txt"
poll 'x_active "$x_display" "${pids[-1]}" && [[ -e $tmp/xterm.txt ]]' 30 ||
    echo "xterm did not become active" >&2
DISPLAY=$x_display "$x11_type" "aç€«»Ç—b\n" 2>/dev/null || true
poll '[[ $(cat "$tmp/xterm.txt") == "aç€«»Ç—b" ]]' && record "xwayland: xterm gets ç € « » by XTest" PASS || {
    record "xwayland: xterm gets ç € « » by XTest" FAIL
    od -c "$tmp/xterm.txt" | head -3 >&2
}
# Fake input into the same xterm: $ on Shift and 4, not on KWin's key at 442.
before=$(stat -c %s "$tmp/xterm.txt")
"$kwin_type" '$#@%&' >/dev/null 2>&1 || true
poll '[[ $(tail -c +$((before + 1)) "$tmp/xterm.txt") == "\$#@%&" ]]' &&
    record "fake input: xterm gets \$ # @ % &" PASS || {
    record "fake input: xterm gets \$ # @ % &" FAIL
    tail -c +$((before + 1)) "$tmp/xterm.txt" | od -c | head -3 >&2
}
kill "${pids[-1]}"
stop_kwin

# 6. Two layouts, us and br, switched to br while the program runs: fake input follows KWin's
# layout (the seat tells its group only to the client with the focus), so ç, ? and ; go out as
# br's keys: on us keys they would be refused, ':' and 'ç'.
cp "$here/kxkbrc-us-br" "$tmp/config/kxkbrc"
rm -f "$tmp/display"
start_kwin layouts "$tmp/display.sh"
poll '[[ -s $tmp/display ]]' || echo "KWin started no program" >&2
line_edit_focused
spawn env DISPLAY="$(cat "$tmp/display")" WAYLAND_DEBUG=1 "$program" 2>"$tmp/program.err"
pointer_on_keyboard "$tmp/program.err"
# KWin tells the program the layout on the bus before it answers, and the focused line edit by
# its keyboard's group: the switch has happened once that group is br's.
dbus-send --session --print-reply --dest=org.kde.keyboard /Layouts \
    org.kde.KeyboardLayouts.setLayout uint32:1 >/dev/null
poll 'grep -q "wl_keyboard@[0-9]*\.modifiers(\([0-9]*, \)\{4\}1)" "$tmp/qt.wayland"' 30 ||
    echo "the line edit was not told of the switch" >&2
click_keys ç '/\n?' ':\n;' Enter
[[ $(cat "$tmp/qt.txt") == "ç?;" ]] && record "us,br switched to br: clicks type ç ? ;" PASS || {
    record "us,br switched to br: clicks type ç ? ;" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
    cat "$tmp/program.err" >&2
}
stop_kwin
rm -f "$tmp/config/kxkbrc"

write_table "KDE Plasma (headless KWin 5.27, us layout; br in part 4)" "$table"
exit "$failed"
