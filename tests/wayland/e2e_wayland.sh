#!/bin/bash
# e2e_wayland.sh PROGRAM WL_TYPE LINE_EDIT WL_CLICK TABLE KEY_MAP
# Under a headless sway started here, as an unprivileged uid, on tests/wayland/sway.conf: the
# Wayland backend types each case into foot running cat, a Qt 6 line edit and a GTK 3 entry
# (zenity, which prints its text when Enter activates it), each checked byte for byte; the
# program chooses the native backend there and says nothing, its window is a layer surface at
# the bottom that never takes the focus from foot, clicks on its keys (through a virtual
# pointer) type into foot, and the key engine's right click reaches the window under the
# pointer. Then, on an X server without XTest, where nothing can type, the program shows and
# prints its message. Cells go to TABLE.
set -uo pipefail
program=$1 wl_type=$2 line_edit=$3 wl_click=$4 table=$5 key_map=$6
here=$(cd "$(dirname "$0")" && pwd)
uid=${E2E_WAYLAND_UID:-64123}
tmp=$(mktemp -d)
chmod 755 "$tmp"
mkdir -m 0700 "$tmp/run" "$tmp/home"
chown "$uid:$uid" "$tmp/run" "$tmp/home"
artifacts=${TECLADO_CAPTURAS:-$tmp}
mkdir -p "$artifacts"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
CELL_WIDTH=34
# shellcheck source=cells.sh
source "$(dirname "$0")/cells.sh"
as_user() {
    "${user_session[@]}" "$@"
}
# In the background, its pid in pids: that of the program itself, since setpriv and env exec
# it. A function put in the background runs in a subshell of its own, and killing that would
# leave the window open beside the next target.
spawn_as_user() {
    "${user_session[@]}" "$@" &
    pids+=($!)
}

wayland=""
setpriv --reuid="$uid" --regid="$uid" --clear-groups env -i PATH="$PATH" HOME="$tmp/home" \
    XDG_RUNTIME_DIR="$tmp/run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$here/sway.conf" >"$tmp/sway.log" 2>&1 &
pids+=($!)
poll 'compgen -G "$tmp/run/wayland-*" >/dev/null' || { echo "sway did not start" >&2; cat "$tmp/sway.log" >&2; exit 1; }
wayland=$(basename "$(compgen -G "$tmp/run/wayland-[0-9]" | head -n1)")
user_session=(setpriv --reuid="$uid" --regid="$uid" --clear-groups env -i PATH="$PATH"
    HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" WAYLAND_DISPLAY="$wayland" LANG=C.UTF-8)
export SWAYSOCK
focused_app() {
    as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" swaymsg -t get_tree \
        | python3 -c 'import json,sys
def walk(n):
    if n.get("focused"): print(n.get("app_id") or ""); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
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

# foot running cat: every case, with tab and line feed as keys, and each character once more
# by key_down and key_up.
touch "$tmp/foot.txt" && chown "$uid" "$tmp/foot.txt"
spawn_as_user foot -a alvo-foot sh -c "stty -icanon -echo; cat >$tmp/foot.txt" >/dev/null 2>&1
poll '[[ $(focused_app) == alvo-foot ]]'
for i in "${!names[@]}"; do
    : >"$tmp/foot.txt"
    as_user "$wl_type" "${texts[$i]}\\t|\\n" || true
    poll '[[ $(cat "$tmp/foot.txt") == "${texts[$i]}"$'"'"'\t|'"'"' ]]'
    if [[ $(cat "$tmp/foot.txt"; echo x) == "${texts[$i]}"$'\t|\nx' ]]; then
        record "foot ${names[$i]}" PASS
    else
        record "foot ${names[$i]}" FAIL
        od -c "$tmp/foot.txt" | head -20 >&2
    fi
done
: >"$tmp/foot.txt"
as_user "$wl_type" --keys "Áç€🙂K" || true
poll '[[ $(cat "$tmp/foot.txt") == "Áç€🙂K" ]]' && record "foot key_down/key_up" PASS ||
    record "foot key_down/key_up" FAIL
as_user grim "$tmp/home/foot.png" && cp "$tmp/home/foot.png" "$artifacts/wayland-foot.png"
kill "${pids[-1]}"

# A Qt 6 line edit: each case ends with Enter, which writes it as one line.
touch "$tmp/qt.txt" "$tmp/qt.txt.live" && chown "$uid" "$tmp/qt.txt" "$tmp/qt.txt.live"
spawn_as_user env QT_QPA_PLATFORM=wayland "$line_edit" "$tmp/qt.txt" >/dev/null 2>&1
poll '[[ $(focused_app) == e2e_line_edit ]]'
sleep 0.5
for i in "${!names[@]}"; do
    : >"$tmp/qt.txt"
    as_user "$wl_type" "${texts[$i]}\\n" || true
    poll '[[ -s $tmp/qt.txt ]]'
    [[ $(cat "$tmp/qt.txt") == "${texts[$i]}" ]] && record "qt ${names[$i]}" PASS ||
        record "qt ${names[$i]}" FAIL
done
kill "${pids[-1]}"

# A GTK 3 entry: zenity prints the entry's text once Enter activates it.
for i in "${!names[@]}"; do
    spawn_as_user zenity --entry --title alvo-gtk >"$tmp/gtk.txt" 2>/dev/null
    pid=${pids[-1]}
    poll '[[ $(focused_app) == zenity ]]'
    sleep 0.5
    as_user "$wl_type" "${texts[$i]}\\n" || true
    poll '! kill -0 $pid 2>/dev/null'
    [[ $(cat "$tmp/gtk.txt") == "${texts[$i]}" ]] && record "gtk ${names[$i]}" PASS ||
        record "gtk ${names[$i]}" FAIL
done

# The program itself, above foot running cat, picks the native backend (no message) and is a
# layer surface: no view of sway's, and foot's view ends above it (its exclusive zone). With
# DISPLAY set as well, as under a session with XWayland, it must still choose the layer surface.
# view_of APP [FIELD...]: the fields of APP's view rectangle, its height by default.
view_of() {
    as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" swaymsg -t get_tree \
        | python3 -c 'import json,sys
def walk(n):
    if n.get("app_id") == sys.argv[1]:
        print(*(n["rect"][f] for f in sys.argv[2:] or ["height"])); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))' "$@"
}
# Alone on the output, so that the picture shows the keyboard above foot.
for pid in "${pids[@]:1}"; do kill "$pid" 2>/dev/null; done
views() {
    as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" swaymsg -t get_tree \
        | python3 -c 'import json,sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("pid"): print(n.get("app_id"), n.get("pid"), n.get("name"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
poll '[[ -z $(views) ]]' || { echo "views left:" >&2; views >&2; }
: >"$tmp/foot.txt"
spawn_as_user foot -a alvo-foot sh -c "stty -icanon -echo; cat >$tmp/foot.txt" >/dev/null 2>&1
poll '[[ $(focused_app) == alvo-foot ]]'
full_height=$(view_of alvo-foot)
touch "$tmp/program.err" && chown "$uid" "$tmp/program.err"
spawn_as_user env DISPLAY=:99 WAYLAND_DEBUG=1 "$program" 2>"$tmp/program.err"
program_pid=${pids[-1]}
poll '[[ $(view_of alvo-foot) -lt $full_height ]]'
foot_height=$(view_of alvo-foot)
# Its exclusive zone comes with its configure, before it has drawn: mapped with its first buffer.
poll 'grep -q "wl_surface@[0-9]*\.attach(wl_buffer@" "$tmp/program.err"' 30 ||
    echo "the program drew no window" >&2
if [[ -z $(view_of teclado-virtual) && $foot_height -eq $((full_height - 256)) ]]; then
    record "window: layer surface at bottom" PASS
else
    record "window: layer surface at bottom" FAIL
    echo "foot $full_height then $foot_height high, teclado: $(view_of teclado-virtual)" >&2
fi
[[ $(focused_app) == alvo-foot ]] && record "focus stays on foot at start" PASS ||
    record "focus stays on foot at start" FAIL
as_user grim "$tmp/home/program.png" && cp "$tmp/home/program.png" "$artifacts/wayland-teclado.png"
# The keyboard opens at 680 x 256, centred on the 1280-wide output, right above foot's view: a
# and ç are on the row of Caps.
left=$(((1280 - 680) / 2))
as_user "$wl_click" $((left + 60)) $((foot_height + 161)) 1280 800 || true
as_user "$wl_click" $((left + 405)) $((foot_height + 161)) 1280 800 || true
poll '[[ $(cat "$tmp/foot.txt") == "aç" ]]' && record "click on keys types into foot" PASS || {
    record "click on keys types into foot" FAIL
    od -c "$tmp/foot.txt" | head -5 >&2
}
# A dead key, a two-character key, the backspace and a mark, clicked where the key map of the
# window at this size puts them: foot's raw cat gets á, 1, the DEL byte and the comma.
QT_QPA_PLATFORM=offscreen HOME=$tmp/home "$key_map" keys 680 256 >"$tmp/map" 2>/dev/null || true
click_key() {
    local at
    # Through the environment: awk -v would turn the map's \n into a line break.
    at=$(KEY="$1" awk -F '\t' '$1 == ENVIRON["KEY"] { print $2, $3; exit }' "$tmp/map")
    [[ -n $at ]] || return 1
    read -r x y <<<"$at"
    as_user "$wl_click" $((left + x)) $((foot_height + y)) 1280 800
}
# cat keeps writing at its own offset: what these clicks add is what follows the bytes there now.
before=$(stat -c %s "$tmp/foot.txt")
for key in '`\n´' a '!\n1' '⌫' '<\n,'; do
    click_key "$key" || echo "no key $key in the map" >&2
    sleep 0.2
done
expected=$(printf 'á1\x7f,')
poll '[[ $(tail -c +$((before + 1)) "$tmp/foot.txt") == "$expected" ]]' &&
    record "clicks: accent, pair, ⌫, comma" PASS || {
    record "clicks: accent, pair, ⌫, comma" FAIL
    tail -c +$((before + 1)) "$tmp/foot.txt" | od -c | head -5 >&2
}
# The layout switched while the keyboard runs (German: z and y change places, no ç): the keys
# still type what they show.
# Clicked once the program has given its virtual keyboard a keymap made from the new layout.
uploads=$(grep -c -- "-> zwp_virtual_keyboard_v1@[0-9]*\.keymap(" "$tmp/program.err")
as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" \
    swaymsg input '*' xkb_layout de >/dev/null
poll '(( $(grep -c -- "-> zwp_virtual_keyboard_v1@[0-9]*\.keymap(" "$tmp/program.err") > uploads ))' 30 ||
    echo "the program did not take the new layout" >&2
before=$(stat -c %s "$tmp/foot.txt")
for key in z y ç; do
    click_key "$key" || echo "no key $key in the map" >&2
    sleep 0.2
done
poll '[[ $(tail -c +$((before + 1)) "$tmp/foot.txt") == "zyç" ]]' &&
    record "clicks after a layout switch" PASS || {
    record "clicks after a layout switch" FAIL
    tail -c +$((before + 1)) "$tmp/foot.txt" | od -c | head -5 >&2
}
[[ $(focused_app) == alvo-foot ]] && record "focus stays on foot after click" PASS ||
    record "focus stays on foot after click" FAIL
if kill -0 "$program_pid" 2>/dev/null && ! grep -q "deixa o teclado digitar" "$tmp/program.err"; then
    record "program types natively" PASS
else
    record "program types natively" FAIL
    cat "$tmp/program.err" >&2
fi
# The key engine's right click, through the backend's virtual pointer, reaches a second foot
# that reports the mouse (SGR) to its cat: a right press and release in its top left cell. A
# virtual pointer clicks where the seat's cursor is, which the clicks above left over the
# keyboard: the cursor goes onto foot first.
# foot answers the device attributes query behind the modes, so the file (in the user's home,
# where the user may create it) opens only once foot reports the mouse.
foot_pid=${pids[-2]}
spawn_as_user foot -a alvo-mouse bash -c "stty raw -echo; \
    printf '\033[?1000h\033[?1006h\033[c'; read -rd c; cat >$tmp/home/mouse.txt" >/dev/null 2>&1
poll '[[ $(focused_app) == alvo-mouse && -e $tmp/home/mouse.txt ]]' 30 ||
    echo "foot does not report the mouse" >&2
read -r mouse_x mouse_y < <(view_of alvo-mouse x y)
as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" \
    swaymsg seat - cursor set $((mouse_x + 6)) $((mouse_y + 6)) >/dev/null
as_user "$wl_type" --right-click || echo "wl_type --right-click failed" >&2
right=$'\e[<2;1;1M\e[<2;1;1m'
poll '[[ $(cat "$tmp/home/mouse.txt") == "$right" ]]' && record "right click reaches foot" PASS || {
    record "right click reaches foot" FAIL
    od -c "$tmp/home/mouse.txt" | head -5 >&2
}
kill "${pids[-1]}"
# The phrase manager floats at its own size: the layer surface is no parent sway could float it
# by, and tiled it was 256 px wide with its content cut off.
# dialog_view: the type and size of the program's view, the dialog's (the keyboard has none).
dialog_view() {
    as_user env SWAYSOCK="$(compgen -G "$tmp/run/sway-ipc.*" | head -n1)" swaymsg -t get_tree \
        | python3 -c 'import json,sys
def walk(n):
    if n.get("app_id") == "teclado-virtual":
        print(n["type"], n["rect"]["width"], n["rect"]["height"]); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}
click_key Frases || echo "no key Frases in the map" >&2
poll '[[ -n $(dialog_view) ]]' 30 || echo "no phrase manager" >&2
read -r dialog_type dialog_width dialog_height < <(dialog_view)
if [[ ${dialog_type:-} == floating_con ]] && ((${dialog_width:-0} > 300 && ${dialog_height:-0} > 200)); then
    record "phrase manager floats at its size" PASS
else
    record "phrase manager floats at its size" FAIL
    echo "phrase manager: $(dialog_view)" >&2
fi
# Sair by dwell, with no click: dwell turned on by a second start, then two rests on Sair (the
# second confirms), the pointer taken off it between them.
as_user "$program" --dwell 2>/dev/null || echo "the second start failed" >&2
at=$(awk -F '\t' '$1 == "Sair" { print $2, $3; exit }' "$tmp/map")
read -r sair_x sair_y <<<"${at:-0 0}"
for _ in 1 2 3 4; do
    as_user "$wl_click" --move $((left + sair_x)) $((foot_height + sair_y)) 1280 800
    poll '! kill -0 $program_pid 2>/dev/null' 4 && break
    as_user "$wl_click" --move 10 10 1280 800
    sleep 0.3
done
if ! kill -0 "$program_pid" 2>/dev/null; then
    record "Sair by dwell quits" PASS
else
    record "Sair by dwell quits" FAIL
fi
kill "$program_pid" "$foot_pid"

# Nothing can type (an X server without XTest, no Wayland): the window shows the message and
# stderr has it.
# shellcheck source=../xvfb.sh
source "$(dirname "$0")/../xvfb.sh"
start_xvfb "$tmp" -screen 0 1280x800x24 -extension XTEST -noreset
pids+=("$xvfb_pid")
display=$xvfb_display
env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$tmp/home" \
    "$program" 2>"$tmp/none.err" &
pids+=($!)
poll 'grep -q "deixa o teclado digitar" "$tmp/none.err"'
sleep 1
DISPLAY=$display import -window root "$artifacts/wayland-sem-digitacao.png" 2>/dev/null
if grep -q "n.o deixa o teclado digitar" "$tmp/none.err" && kill -0 "${pids[-1]}" 2>/dev/null; then
    record "nothing types: message" PASS
else
    record "nothing types: message" FAIL
    cat "$tmp/none.err" >&2
    DISPLAY=$display xdpyinfo 2>&1 | head -3 >&2
    ls -la /tmp/.X11-unix >&2
fi

write_table "Wayland (headless sway 1.7, br layout)" "$table"
exit "$failed"
