#!/bin/bash
# run_matrix.sh PROGRAM KEY_MAP_TOOL LINE_EDIT_TOOL
# The end-to-end matrix: each cell of cell.sh on its own Xvfb server and window manager, several
# at once (MATRIX_JOBS, by default half the processors, at most 8). Typing cells cover the
# layouts us, br, de and fr, the targets xterm, zenity and the Qt line edit, with the user's Caps
# Lock off and on, under openbox; the document targets LibreOffice Writer and Firefox on br and
# us with Caps Lock off; focus cells run under openbox and jwm. Prints the table of cells and the
# log of each failed cell, and exits non-zero on any failure.
set -euo pipefail

program=$1
key_map_tool=$2
line_edit_tool=$3
here=$(cd "$(dirname "$0")" && pwd)
with_xvfb=$here/../../with_xvfb.sh
# Half the processors, at most 8: each cell runs a server, a window manager and three programs.
default_jobs=$(($(nproc) / 2))
((default_jobs < 1)) && default_jobs=1
((default_jobs > 8)) && default_jobs=8
jobs=${MATRIX_JOBS:-$default_jobs}
# Seconds; a cell normally takes a minute or two, the limit only covers a hung one.
cell_timeout=600
# A failed cell runs once more: on a loaded machine one of a few hundred program starts has been
# lost to the machine, and one lost start must not hide the other cells' results. The table
# says which cells needed it and the first run's log is printed, so that a fault that comes back
# now and then is still seen.
retries=1

tmp=$(mktemp -d)
running=()
cleanup() {
    local pid
    for pid in "${running[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

layouts=(us br de fr)
targets=(xterm zenity qt)
caps_states=(off on)
# The document targets start a large application and type a few cases of document_cases.sh:
# two layouts, one with its own keys for the accents and one that binds spare keycodes for them.
document_layouts=(br us)
document_targets=(libreoffice firefox)
wms=(openbox jwm)

# Name | window manager | cell.sh arguments before the three programs. cell_at maps a name to
# its index, for the table.
cells=()
declare -A cell_at
add_cell() {
    cell_at["$1"]=${#cells[@]}
    cells+=("$@")
}
# The longest cells first, so that they do not run alone at the end.
for layout in "${document_layouts[@]}"; do
    for target in "${document_targets[@]}"; do
        add_cell "$layout/$target/caps-off" openbox "typing $layout $target off"
    done
done
for layout in "${layouts[@]}"; do
    for target in "${targets[@]}"; do
        for caps in "${caps_states[@]}"; do
            add_cell "$layout/$target/caps-$caps" openbox "typing $layout $target $caps"
        done
    done
done
for wm in "${wms[@]}"; do
    add_cell "focus/$wm" "$wm" "focus $wm"
done

start=$SECONDS
# run_cell INDEX: runs cell INDEX in the background, its output and status in $tmp.
run_cell() {
    local i=$1 name=${cells[$1]} wm=${cells[$1 + 1]}
    local -a args
    read -ra args <<<"${cells[$1 + 2]}"
    (
        began=$SECONDS
        for ((run = 0; run <= retries; run++)); do
            status=0
            timeout -k 10 "$cell_timeout" "$with_xvfb" "--wm=$wm" "$here/cell.sh" "${args[@]}" \
                "$program" "$key_map_tool" "$line_edit_tool" >"$tmp/$i.log" 2>&1 || status=$?
            echo "$status" >"$tmp/$i.status"
            ((status == 0)) && break
            # The last run's log stays where the report looks for a failed cell's.
            ((run < retries)) || break
            mv "$tmp/$i.log" "$tmp/$i.failed.log"
            echo "$status" >"$tmp/$i.failed.status"
        done
        echo "finished $name in $((SECONDS - began)) s"
    ) &
    running+=("$!")
    echo "started $name"
}

for ((i = 0; i < ${#cells[@]}; i += 3)); do
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    run_cell "$i"
done
wait || true

outcome() {
    local status
    status=$(cat "$tmp/$1.status" 2>/dev/null || echo missing)
    if [[ $status == 0 && -e $tmp/$1.failed.log ]]; then
        echo "PASS (2nd)"
    elif [[ $status == 0 ]]; then
        echo PASS
    else
        echo FAIL
    fi
}

failed=()
for ((i = 0; i < ${#cells[@]}; i += 3)); do
    [[ $(outcome "$i") == PASS* ]] || failed+=("$i")
    if [[ -e $tmp/$i.failed.log ]]; then
        echo
        echo "==== ${cells[i]}, first run (status $(cat "$tmp/$i.failed.status")) ===="
        cat "$tmp/$i.failed.log"
    fi
done
for i in "${failed[@]}"; do
    echo
    echo "==== ${cells[i]} (status $(cat "$tmp/$i.status" 2>/dev/null || echo missing)) ===="
    cat "$tmp/$i.log"
done

# row LABEL NAME...: the outcome of each cell named, "-" where the matrix has none.
row() {
    local name
    printf '%-20s' "$1"
    shift
    for name in "$@"; do
        if [[ -n ${cell_at["$name"]+set} ]]; then
            printf '%-14s' "$(outcome "${cell_at["$name"]}")"
        else
            printf '%-14s' -
        fi
    done
    echo
}

table() {
    local layout target caps wm
    local -a names
    echo "end-to-end matrix ($((SECONDS - start)) s)"
    printf '%-20s' layout/target
    for caps in "${caps_states[@]}"; do
        printf '%-14s' "Caps Lock $caps"
    done
    echo
    for layout in "${layouts[@]}"; do
        for target in "${targets[@]}" "${document_targets[@]}"; do
            names=()
            for caps in "${caps_states[@]}"; do
                names+=("$layout/$target/caps-$caps")
            done
            # A document target has no row for the layouts it does not run on.
            if [[ -n ${cell_at["${names[0]}"]+set} ]]; then
                row "$layout/$target" "${names[@]}"
            fi
        done
    done
    for wm in "${wms[@]}"; do
        row "focus/$wm" "focus/$wm"
    done
}
echo
# Kept beside the screenshots, so that the test command can show it when every cell passed.
artifacts=${TECLADO_CAPTURAS:-$here/../../../artifacts}
mkdir -p "$artifacts"
table | tee "$artifacts/matrix.txt"

if ((${#failed[@]})); then
    echo "matrix: ${#failed[@]} cell(s) failed"
    exit 1
fi
echo "matrix: all cells passed"
