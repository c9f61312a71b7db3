# shellcheck shell=bash
# lib.sh: sourced by the end-to-end scripts, which run on the display of with_xvfb.sh --wm.
# Sourcing gives the test its own home directory and a trap that ends every process started
# through it; then the scripts start xterm as the target application and the keyboard beside it,
# drive both with the real pointer, and record each check in a PASS/FAIL table.
# Expects `program` (the keyboard) and `key_map_tool` (e2e_key_map) to be set.
#
# The colours and most functions here are used only by the scripts, and predicates are called
# through poll and check, which shellcheck cannot see from this file alone.
# shellcheck disable=SC2034,SC2154,SC2317

# Seconds; generous because the machine is shared.
TIMEOUT=15
# Seconds a typing case waits for its bytes.
CASE_TIMEOUT=8

lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
artifacts=${TECLADO_CAPTURAS:-$(cd "$lib_dir/../.." && pwd)/artifacts}
mkdir -p "$artifacts"

tmp=$(mktemp -d)
pids=()
cleanup() {
    local pid deadline
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
    done
    # A process that ignores SIGTERM must not hold the test until its time limit: the keyboard's
    # threads are shown first, to tell where it was stuck.
    deadline=$((SECONDS + 10))
    for pid in "${pids[@]}"; do
        while ! exited "$pid" && ((SECONDS < deadline)); do
            sleep 0.1
        done
        if ! exited "$pid"; then
            echo "e2e: process $pid ignored SIGTERM" >&2
            [[ $pid == "${program_pid:-}" ]] && show_threads "$pid"
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}

# show_threads PID: every thread's stack on standard error, where gdb is installed.
show_threads() {
    command -v gdb >/dev/null || return 0
    timeout 60 gdb -p "$1" -batch -nx -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)' >&2 ||
        true
}
trap cleanup EXIT

# Everything the program and xterm write to a home directory stays in the test's own.
export HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config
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
    pad case 60
    for column in "${column_order[@]}"; do
        printf '%-8s' "$column"
    done
    echo
    for name in "${case_order[@]}"; do
        pad "$name" 60
        for column in "${column_order[@]}"; do
            printf '%-8s' "${result["$name|$column"]:--}"
        done
        echo
    done
    echo
}

# check CASE COLUMN COMMAND...: PASS when COMMAND succeeds.
check() {
    local name=$1 column=$2
    shift 2
    if "$@"; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL
    fi
}

# finish: the table, the program's output, and the exit status of the whole script.
finish() {
    print_table
    if [[ -s $tmp/program.log ]]; then
        echo "program output:"
        cat "$tmp/program.log"
    fi
    if ((failures)); then
        echo "e2e: $failures failure(s)"
        exit 1
    fi
    echo "e2e: all cases passed"
}

# ---- Windows ------------------------------------------------------------------------------------

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# twm keeps no EWMH check window, and with no window manager there is nothing to wait for.
case ${E2E_WM:-openbox} in
none) ;;
twm) sleep 1 ;;
*) poll "$TIMEOUT" wm_ready || die "the window manager did not start" ;;
esac

# sed reads every line: head would leave early and could end xdotool with SIGPIPE.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p; }
focused() { xdotool getwindowfocus 2>/dev/null; }

# window_geometry ID: sets geo_x, geo_y, geo_w, geo_h to the client area on the screen.
window_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    geo_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    geo_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    geo_w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    geo_h=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
# frame_geometry ID: sets frame_x, frame_y, frame_w, frame_h to the window with the frame the
# manager announces, and the client's geo_* as window_geometry does.
frame_geometry() {
    window_geometry "$1" || return 1
    local left=0 right=0 top=0 bottom=0 extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    if [[ -n $extents ]]; then
        IFS=', ' read -r left right top bottom <<<"$extents"
    fi
    frame_x=$((geo_x - left)) frame_y=$((geo_y - top))
    frame_w=$((geo_w + left + right)) frame_h=$((geo_h + top + bottom))
}
# The manager may still be placing a window: wait until two readings agree.
settled() {
    window_geometry "$1" || return 1
    local before="$geo_x $geo_y $geo_w $geo_h"
    sleep 0.2
    window_geometry "$1" || return 1
    [[ "$geo_x $geo_y $geo_w $geo_h" == "$before" ]]
}

# A point near the screen's top right corner, which neither xterm, the keyboard nor a dialog
# covers, so that the pointer resting there arms no key.
read -r screen_w _ < <(xdotool getdisplaygeometry)
park_x=$((screen_w - 40))
park_y=40
park_pointer() { xdotool mousemove "$park_x" "$park_y"; }

# ---- The target application ---------------------------------------------------------------------

out=$tmp/received
target=""

# start_session_bus: a session bus of the test's own, for a script that no dbus-run-session runs
# (a cell of the matrix); it ends with the script.
start_session_bus() {
    local address=$tmp/session_bus
    dbus-daemon --session --nofork --print-address=3 3>"$address" >/dev/null 2>&1 &
    pids+=("$!")
    bus_address_out() { [[ -s $address ]]; }
    poll "$TIMEOUT" bus_address_out || die "the session bus (dbus-daemon) did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_accessibility_bus: the session's accessibility bus started and its registry awake, before
# any application: GTK registers only where it finds a bus at start, and the keyboard gives up on
# a bus that does not answer. Sets a11y_bus.
start_accessibility_bus() {
    # GTK's bridge stays silent under either variable, which a CI image may set.
    unset NO_AT_BRIDGE GTK_A11Y
    # The session bus starts the bus launcher with the environment it was started with: the
    # test's home and runtime folder keep its socket out of the real home.
    dbus-update-activation-environment HOME XDG_RUNTIME_DIR DISPLAY ||
        die "the session bus does not take the test's environment"
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | xargs) || true
    [[ -n $a11y_bus ]] || die "the accessibility bus did not start (at-spi-bus-launcher)"
    poll "$TIMEOUT" registry_up || die "the accessibility registry (at-spi2-registryd) did not start"
}
registry_up() {
    dbus-send --bus="$a11y_bus" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}

# start_target [XTERM OPTIONS...]: xterm in raw mode appending every byte it receives to $out.
start_target() {
    : >"$out"
    rm -f "$tmp/ready"
    # shellcheck disable=SC2016 # expanded by the inner sh
    xterm -title e2e-target -geometry 80x20+0+0 -u8 "$@" \
        -e sh -c 'stty raw -echo && : >"$1" && exec cat >>"$2"' sh "$tmp/ready" "$out" \
        >"$tmp/xterm.log" 2>&1 &
    pids+=("$!")
    xterm_up() { target=$(find_window '^e2e-target$') && [[ -n $target ]] && [[ -e $tmp/ready ]]; }
    poll "$TIMEOUT" xterm_up || die "xterm did not come up"
    focus_target
}

target_focused() { [[ $(focused) == "$target" ]]; }

# watch_active_window: logs every window the manager makes active, to catch the keyboard
# taking the focus even for a moment. watch_keyboard_focus: logs the keyboard's focus events.
watch_active_window() {
    stdbuf -oL xprop -root -spy _NET_ACTIVE_WINDOW >"$tmp/active.log" 2>/dev/null &
    pids+=("$!")
}
watch_keyboard_focus() {
    stdbuf -oL xev -id "$keyboard" -event focus_change >"$tmp/keyboard_focus.log" 2>/dev/null &
    pids+=("$!")
}
never_active() {
    local id
    while read -r id; do
        ((id == keyboard)) && return 1
    done < <(grep -o '0x[0-9a-f]*' "$tmp/active.log")
    return 0
}
never_focused_in() { ! grep -q FocusIn "$tmp/keyboard_focus.log"; }
focus_target() {
    # Without EWMH (twm, no window manager) the focus is set directly.
    case ${E2E_WM:-openbox} in
    none | twm) xdotool windowfocus "$target" 2>/dev/null || true ;;
    *) xdotool windowactivate "$target" 2>/dev/null || true ;;
    esac
    poll "$TIMEOUT" target_focused || die "xterm did not get the focus"
}

# ---- The keyboard -------------------------------------------------------------------------------

program_pid=""
keyboard=""
declare -A at_x at_y box

# load_map PREFIX ORIGIN_X ORIGIN_Y FILE: the controls of a map printed by e2e_key_map, named
# PREFIX plus their name; at_x/at_y hold screen points, box the box within its own window.
load_map() {
    local prefix=$1 origin_x=$2 origin_y=$3 label cx cy bx by bw bh name
    while IFS=$'\t' read -r label cx cy bx by bw bh; do
        # A key is named by its own character: the part of its label below the line break.
        name=${label#*\\n}
        name=${name//\\\\/\\}
        [[ $name == " " ]] && name=space
        name=$prefix$name
        [[ -n ${at_x["$name"]+set} ]] && continue
        at_x["$name"]=$((origin_x + cx))
        at_y["$name"]=$((origin_y + cy))
        box["$name"]="$bx $by $bw $bh"
    done <"$4"
}

# Environment assignments for the program, such as turning its accessibility bridge on, and its
# own options, such as the mode to start in.
program_env=()
program_args=()
# start_keyboard: starts the program, waits for its window and maps its keys.
start_keyboard() {
    park_pointer
    env "${program_env[@]}" "$program" "${program_args[@]}" >>"$tmp/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    keyboard_up() {
        kill -0 "$program_pid" 2>/dev/null || die "the keyboard exited: $(cat "$tmp/program.log")"
        keyboard=$(find_window '^Teclado Virtual')
        [[ -n $keyboard ]]
    }
    if ! poll "$TIMEOUT" keyboard_up; then
        cat "$tmp/program.log" >&2
        show_threads "$program_pid"
        die "the keyboard window did not appear"
    fi
    poll "$TIMEOUT" settled "$keyboard" || die "the keyboard window never settled"
    win_x=$geo_x win_y=$geo_y win_w=$geo_w win_h=$geo_h
    if ((park_x >= win_x && park_x < win_x + win_w && park_y >= win_y && park_y < win_y + win_h))
    then
        die "the keyboard window covers the pointer's resting place"
    fi
    "$key_map_tool" keys "$win_w" "$win_h" >"$tmp/keys.tsv" || die "the key map tool failed"
    at_x=() at_y=() box=()
    load_map "" "$win_x" "$win_y" "$tmp/keys.tsv"
}

# exited PID: the process is gone or a zombie waiting to be reaped.
exited() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [[ ${stat##*) } == Z* ]]
}

# stop_keyboard [SIGNAL]: SIGTERM (or SIGNAL, such as HUP when the terminal closes), as a session
# ending would send; true when the program exits with 0.
stop_keyboard() {
    local status=0
    kill "-${1:-TERM}" "$program_pid"
    poll "$TIMEOUT" exited "$program_pid" || return 1
    wait "$program_pid" || status=$?
    local kept=() pid
    for pid in "${pids[@]}"; do
        [[ $pid == "$program_pid" ]] || kept+=("$pid")
    done
    pids=("${kept[@]}")
    keyboard=""
    ((status == 0))
}

# click NAME: the real pointer clicks a control. Relabelling (Caps, Shift) does not move keys.
click() {
    [[ -n ${at_x["$1"]+set} ]] || die "no control named '$1'"
    xdotool mousemove "${at_x["$1"]}" "${at_y["$1"]}" click 1
    # The next move waits for the release to be handled (see e2e_released).
    "$(dirname "$key_map_tool")/e2e_released" || die "the pointer button stayed down"
}

# rest NAME: the real pointer moves onto a control and stays there.
rest() {
    [[ -n ${at_x["$1"]+set} ]] || die "no control named '$1'"
    xdotool mousemove "${at_x["$1"]}" "${at_y["$1"]}"
}

# ---- Dialogs ------------------------------------------------------------------------------------

dialog=""
# open_dialog TITLE MODE: waits for the dialog of that title, then maps its controls with the
# key map tool's MODE, named "MODE/control".
open_dialog() {
    local title=$1 mode=$2
    dialog_up() { dialog=$(find_window "^$title\$") && [[ -n $dialog ]]; }
    poll "$TIMEOUT" dialog_up || return 1
    poll "$TIMEOUT" settled "$dialog" || return 1
    dialog_x=$geo_x dialog_y=$geo_y
    "$key_map_tool" "$mode" >"$tmp/$mode.tsv" || die "the key map tool failed for $mode"
    load_map "$mode/" "$dialog_x" "$dialog_y" "$tmp/$mode.tsv"
}
dialog_gone() { [[ -z $(find_window "^$1\$") ]]; }
dialog_focused() { [[ $(focused) == "$dialog" ]]; }

# ---- Screenshots --------------------------------------------------------------------------------

# shot WINDOW FILE
shot() { import -window "$1" "$2" 2>/dev/null; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
# box_colour FILE NAME COLOUR: both inner corners of a control (inside a 1 px border) show COLOUR.
box_colour() {
    local bx by bw bh
    read -r bx by bw bh <<<"${box["$2"]}"
    [[ $(pixel "$1" $((bx + 3)) $((by + 3))) == "$3" ]] &&
        [[ $(pixel "$1" $((bx + bw - 4)) $((by + bh - 4))) == "$3" ]]
}

# Colours of the window's style sheet: a key at rest, a key in its "on" look (Dwell, Falar), the
# dwell progress fill and a hovered key behind it.
KEY=24283B
KEY_ON=9ECE6A
FILL=7AA2F7
HOVER=2F3549

# key_look NAME COLOUR: a screenshot shows the keyboard's key NAME in COLOUR.
key_look() { shot "$keyboard" "$tmp/look.png" && box_colour "$tmp/look.png" "$1" "$2"; }

# ---- What xterm received ------------------------------------------------------------------------

size() { stat -c %s "$out"; }
size_of() { stat -c %s "$1"; }

base=0
# mark: what arrives from now on is what the next expectation compares.
mark() { base=$(size); }

# expect NAME COLUMN EXPECTED [QUIET]: xterm has received exactly EXPECTED since the mark, with
# the focus still on it. With QUIET, waits that many seconds more once the bytes are in, so
# that a key typed twice, or typed when nothing should be, shows up.
expect() {
    local name=$1 column=$2 expected=$3 quiet=${4:-0} want
    printf '%s' "$expected" >"$tmp/expected"
    want=$(size_of "$tmp/expected")
    # Done once every byte is in, or as soon as what came in already differs.
    arrived() {
        local have=$(($(size) - base))
        ((have >= want)) && return 0
        ((have == 0)) && return 1
        tail -c +$((base + 1)) "$out" >"$tmp/got"
        ! cmp -s -n "$have" "$tmp/expected" "$tmp/got"
    }
    poll "$CASE_TIMEOUT" arrived || true
    ((quiet > 0)) && sleep "$quiet"
    tail -c +$((base + 1)) "$out" >"$tmp/got"
    if ! cmp -s "$tmp/expected" "$tmp/got"; then
        record "$name" "$column" FAIL \
            "expected [$(od -An -tx1 "$tmp/expected" | xargs)] got [$(od -An -tx1 "$tmp/got" | xargs)]"
    elif ! target_focused; then
        record "$name" "$column" FAIL "focus left xterm ($(focused))"
    else
        record "$name" "$column" PASS
    fi
}

# ---- Files --------------------------------------------------------------------------------------

# file_is PATH EXPECTED: the file holds exactly EXPECTED, byte for byte.
file_is() {
    [[ -f $1 ]] || return 1
    printf '%s' "$2" >"$tmp/expected_file"
    cmp -s "$tmp/expected_file" "$1"
}
# check_file NAME COLUMN PATH EXPECTED: file_is, waiting for the write, with the difference shown.
check_file() {
    local name=$1 column=$2 path=$3 expected=$4
    if poll "$TIMEOUT" file_is "$path" "$expected"; then
        record "$name" "$column" PASS
    else
        record "$name" "$column" FAIL \
            "expected $(printf '%q' "$expected") got $(printf '%q' "$(cat "$path" 2>/dev/null)")"
    fi
}
