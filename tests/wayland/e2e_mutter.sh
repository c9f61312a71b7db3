#!/bin/bash
# e2e_mutter.sh PROGRAM MUTTER_TYPE LINE_EDIT FAKE_LOCALE1 TABLE KEY_MAP
# Under a headless mutter 43 started here with XWayland, on private session and system buses
# (the system one holds a stand-in for localed, from which mutter takes the layout): with the
# br layout, the RemoteDesktop backend types each case into a Qt 6 line edit and a GTK 3 entry
# (zenity prints its text when Enter activates it), checked byte for byte, and a text with a
# character the layout lacks is reported and sends nothing. Then, with the us layout, the
# program's window opens on XWayland without taking the focus, clicks on its keys (XTest on
# mutter's X display) type into the Wayland line edit, and ç, which the layout lacks, is
# reported with nothing else arriving. Cells go to TABLE.
set -uo pipefail
program=$1 mutter_type=$2 line_edit=$3 fake_locale1=$4 table=$5 key_map=$6
tmp=$(mktemp -d)
mkdir -p "$(dirname "$table")"
mkdir -m 0700 "$tmp/run" "$tmp/home"
pids=()
mutter_pid=""
locale1_pid=""
stop_mutter() {
    [[ -n $mutter_pid ]] || return 0
    kill "$mutter_pid" 2>/dev/null
    wait "$mutter_pid" 2>/dev/null
    kill "$locale1_pid" 2>/dev/null
    wait "$locale1_pid" 2>/dev/null
    # A mutter that crashed leaves its X display's lock behind.
    for lock in /tmp/.X*-lock; do
        [[ -f $lock && $(tr -d ' ' <"$lock") == "$mutter_pid" ]] || continue
        n=${lock#/tmp/.X}
        rm -f "$lock" "/tmp/.X11-unix/X${n%-lock}"
    done
    mutter_pid=""
}
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stop_mutter
    wait 2>/dev/null
    for bus in "$tmp"/*.pid; do [[ -s $bus ]] && kill "$(cat "$bus")" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
CELL_WIDTH=40
# shellcheck source=cells.sh
source "$(dirname "$0")/cells.sh"

dbus-daemon --session --fork --address="unix:path=$tmp/session_bus" --print-pid >"$tmp/session.pid"
dbus-daemon --session --fork --address="unix:path=$tmp/system_bus" --print-pid >"$tmp/system.pid"
session=(env -i PATH="$PATH" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/session_bus"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$tmp/system_bus" GSETTINGS_BACKEND=memory)

# start_mutter LAYOUT [--no-x11]: mutter on that layout, with XWayland unless told; sets
# wayland, and with XWayland display and xauthority.
start_mutter() {
    "${session[@]}" "$fake_locale1" "$1" >"$tmp/locale1.out" 2>&1 &
    # Up as long as mutter: it asks for the layout on its own time during its start.
    locale1_pid=$!
    poll 'grep -q ready "$tmp/locale1.out"'
    wayland=teclado-mutter-$$
    "${session[@]}" mutter --headless --wayland --virtual-monitor 1280x800 \
        --wayland-display="$wayland" --sm-disable ${2:+"$2"} >"$tmp/mutter.log" 2>&1 &
    mutter_pid=$!
    client=("${session[@]}" WAYLAND_DISPLAY="$wayland")
    if [[ ${2:-} == --no-x11 ]]; then
        poll '[[ -S $tmp/run/$wayland ]]' || {
            echo "mutter did not start" >&2
            cat "$tmp/mutter.log" >&2
            exit 1
        }
        return 0
    fi
    poll 'grep -q "Using public X11 display" "$tmp/mutter.log"' || {
        echo "mutter did not start" >&2
        cat "$tmp/mutter.log" >&2
        exit 1
    }
    # Its remote desktop comes on the bus a moment after XWayland.
    poll '"${session[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.gnome.Mutter.RemoteDesktop 2>/dev/null |
        grep -q true' || echo "mutter's remote desktop is not on the bus" >&2
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$tmp/mutter.log")
    poll 'compgen -G "$tmp/run/.mutter-Xwaylandauth.*" >/dev/null'
    xauthority=$(compgen -G "$tmp/run/.mutter-Xwaylandauth.*" | head -n1)
}

start_mutter br
texts=(
    "abcdefghijklmnopqrstuvwxyzçABCDEFGHIJKLMNOPQRSTUVWXYZÇ 0123456789 ,.;/?!"
    "áàãâéêíóõôúüÁÀÃÂÉÊÍÓÕÔÚÜ ª º ° ¿ | } \\ \""
)
names=(letters accents)

# activated LOG: true while the Wayland client that writes its WAYLAND_DEBUG=1 output to LOG has
# its window activated: its last configure has states, which the log shows only by their size,
# and mutter gives these windows no state but activated. The keyboard focus shows no sooner than
# the keys do: the headless seat has a keyboard only while a remote desktop session lasts.
activated() {
    [[ $(grep -o 'xdg_toplevel@[0-9]*\.configure([0-9]*, [0-9]*, array\[[0-9]*\]' "$1" 2>/dev/null |
        tail -n1) == *'array['[1-9]* ]]
}
# line_edit_activated: starts the line edit and waits until mutter activates it.
line_edit_activated() {
    "${client[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$line_edit" "$tmp/qt.txt" \
        >/dev/null 2>"$tmp/qt.wayland" &
    pids+=($!)
    poll 'activated "$tmp/qt.wayland"' 30 || echo "the line edit was not activated" >&2
}

# A Qt 6 line edit: each case ends with Enter, which writes it as one line.
line_edit_activated
for i in "${!names[@]}"; do
    : >"$tmp/qt.txt"
    "${client[@]}" "$mutter_type" "${texts[$i]}\\n" || true
    poll '[[ -s $tmp/qt.txt ]]'
    [[ $(cat "$tmp/qt.txt") == "${texts[$i]}" ]] && record "qt ${names[$i]}" PASS || {
        record "qt ${names[$i]}" FAIL
        od -c "$tmp/qt.txt" | head -8 >&2
    }
done
# Enter in the same session: each session brings a keyboard of its own, and a second one's
# Enter could come before the line edit has bound it.
: >"$tmp/qt.txt"
"${client[@]}" "$mutter_type" --keys "Kó°ç\\n" || true
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == "Kó°ç" ]] && record "qt key_down/key_up" PASS || {
    record "qt key_down/key_up" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
}
# 🙂 has no key on br: the text fails whole and names it.
: >"$tmp/qt.txt"
"${client[@]}" "$mutter_type" "ab🙂cd" 2>"$tmp/untypeable.err" && record "untypeable text fails" FAIL ||
    record "untypeable text fails" PASS
"${client[@]}" "$mutter_type" "x\\n" || true
poll '[[ -s $tmp/qt.txt ]]'
if [[ $(cat "$tmp/qt.txt") == x ]] && grep -qx "untypeable 🙂" "$tmp/untypeable.err"; then
    record "untypeable: reported, nothing sent" PASS
else
    record "untypeable: reported, nothing sent" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
    cat "$tmp/untypeable.err" >&2
fi
kill "${pids[-1]}"

# A GTK 3 entry: zenity prints the entry's text once Enter activates it.
for i in "${!names[@]}"; do
    "${client[@]}" GDK_BACKEND=wayland WAYLAND_DEBUG=1 zenity --entry --title alvo-gtk \
        >"$tmp/gtk.txt" 2>"$tmp/gtk.wayland" &
    pid=$!
    pids+=("$pid")
    poll 'activated "$tmp/gtk.wayland"' 30 || echo "zenity was not activated" >&2
    "${client[@]}" "$mutter_type" "${texts[$i]}\\n" || true
    poll '! kill -0 $pid 2>/dev/null'
    [[ $(cat "$tmp/gtk.txt") == "${texts[$i]}" ]] && record "gtk ${names[$i]}" PASS || {
        record "gtk ${names[$i]}" FAIL
        od -c "$tmp/gtk.txt" | head -8 >&2
    }
    kill "$pid" 2>/dev/null
done
stop_mutter

# The program under the us layout, beside a Wayland line edit that has the focus; quick phrase
# 4 holds a character us lacks.
printf '%s\n' '{"4": "\u2014"}' >"$tmp/home/.teclado_frases.json"
start_mutter us
line_edit_activated
"${client[@]}" DISPLAY="$display" XAUTHORITY="$xauthority" XDG_SESSION_TYPE=wayland "$program" \
    2>"$tmp/program.err" &
program_pid=$!
pids+=("$program_pid")
x11=("${session[@]}" DISPLAY="$display" XAUTHORITY="$xauthority")
window=""
poll 'window=$("${x11[@]}" xdotool search --onlyvisible --class teclado-virtual 2>/dev/null | head -n1); [[ -n $window ]]' 30
# Clicked once mutter manages the window and the line edit has the keyboard of the program's
# session: keys sent before it has bound that keyboard are lost.
poll '"${x11[@]}" xprop -id "$window" WM_STATE 2>/dev/null | grep -q Normal' 30 ||
    echo "mutter does not manage the window" >&2
poll 'keyboard_focused "$tmp/qt.wayland"' 30 || echo "the line edit has no keyboard focus" >&2
[[ -n $window ]] && record "window on XWayland" PASS || record "window on XWayland" FAIL
eval "$("${x11[@]}" xdotool getwindowgeometry --shell "${window:-0}" 2>/dev/null)"
QT_QPA_PLATFORM=offscreen HOME=$tmp/home "$key_map" keys "${WIDTH:-680}" "${HEIGHT:-256}" \
    >"$tmp/map" 2>/dev/null || true
click_key() {
    local at
    at=$(KEY="$1" awk -F '\t' '$1 == ENVIRON["KEY"] { print $2, $3; exit }' "$tmp/map")
    [[ -n $at ]] || { echo "no key $1 in the map" >&2; return 1; }
    read -r x y <<<"$at"
    # Relative to the window itself: its frame's place is not the window's.
    "${x11[@]}" xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.3
}
for key in a '!\n1' ç b Enter; do click_key "$key"; done
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == "a1b" ]] && record "clicks type into Wayland, focus kept" PASS || {
    record "clicks type into Wayland, focus kept" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
    od -c "$tmp/qt.txt.live" | head -3 >&2
}
# ç sent nothing above (the line edit has a1b), and the window said why.
if grep -q "não consegue digitar «ç»" "$tmp/program.err"; then
    record "ç under us: reported, nothing sent" PASS
else
    record "ç under us: reported, nothing sent" FAIL
fi
if kill -0 "$program_pid" 2>/dev/null && ! grep -q "deixa o teclado digitar" "$tmp/program.err"; then
    record "program picks RemoteDesktop" PASS
else
    record "program picks RemoteDesktop" FAIL
    cat "$tmp/program.err" >&2
fi
# Quick phrase 4 is "—", which us lacks: Falar and 4 say so and send nothing, and end phrase
# mode, so that 4 and 5 then type themselves.
: >"$tmp/qt.txt"
click_key Falar
click_key '$\n4'
poll 'grep -q "não consegue digitar «—»" "$tmp/program.err"' || echo "— was not reported" >&2
for key in '$\n4' '%\n5' Enter; do click_key "$key"; done
poll '[[ -s $tmp/qt.txt ]]'
[[ $(cat "$tmp/qt.txt") == 45 ]] && grep -q "não consegue digitar «—»" "$tmp/program.err" &&
    record "refused phrase: said, Falar off" PASS || {
    record "refused phrase: said, Falar off" FAIL
    od -c "$tmp/qt.txt" | head -3 >&2
}
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
stop_mutter

# Without XWayland the window is an ordinary Wayland one, which mutter lets neither stay above
# nor keep out of the focus, and it offers no protocol that would: the window says so.
start_mutter us --no-x11
"${client[@]}" XDG_SESSION_TYPE=wayland "$program" 2>"$tmp/no-x11.err" &
pids+=($!)
if poll 'grep -q "n.o deixa o teclado ficar fora do foco" "$tmp/no-x11.err"' 30 &&
    kill -0 "${pids[-1]}" 2>/dev/null; then
    record "no XWayland: says focus is not kept" PASS
else
    record "no XWayland: says focus is not kept" FAIL
    cat "$tmp/no-x11.err" >&2
fi

write_table "GNOME (headless mutter 43, RemoteDesktop; br, then us)" "$table"
exit "$failed"
