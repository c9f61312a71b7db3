# Sourced by the Wayland end-to-end scripts: the table of cells and a wait for a condition.
# CELL_WIDTH, set before, is the width of the names' column.
failed=0
declare -a cells
# record NAME PASS|FAIL
record() {
    cells+=("$(printf "%-${CELL_WIDTH:-40}s %s" "$1" "$2")")
    [[ $2 == PASS ]] || failed=1
}
# poll CONDITION [SECONDS]: true as soon as CONDITION, evaluated, holds; false after SECONDS
# (10 by default).
poll() {
    for _ in $(seq 1 $((${2:-10} * 10))); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}
# keyboard_focused LOG: true while the Wayland client that writes its WAYLAND_DEBUG=1 output to
# LOG holds the keyboard focus; keys sent before it has it are lost.
keyboard_focused() {
    [[ $(grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)(' "$1" 2>/dev/null | tail -n1) == *enter* ]]
}
# write_table TITLE FILE: the title and the cells into FILE, and on the output.
write_table() {
    {
        echo "$1"
        printf '%s\n' "${cells[@]}"
    } >"$2"
    cat "$2"
}
