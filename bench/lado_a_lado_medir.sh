#!/bin/bash
# lado_a_lado_medir.sh: the measuring half of lado_a_lado.sh, run on its Xvfb, openbox and
# session bus. BENCH_PROGRAM and BENCH_KEY_MAP name the keyboard and its key map tool,
# BENCH_RUNS how many starts of each keyboard at each size. With learned words each start also
# types BENCH_TYPED_WORDS words (200 unless said; a, a, space), for the memory after typing, the bytes written meanwhile, the CPU
# per click and the word end's p99; at a million words once more with both keyboards held to two
# cores (taskset -c 0,1). With BENCH_ONBOARD_SUG=1, "onboard_sug" is Onboard with its word
# suggestions on, its pt_BR model and the same learned words in its user model.
# shellcheck disable=SC2317 # functions called through poll
set -euo pipefail
program=$BENCH_PROGRAM
bench_dir=$(cd "$(dirname "$0")" && pwd)
key_map_tool=$BENCH_KEY_MAP
runs=${BENCH_RUNS:-5}
# Clicks on the space bar timed at each start with learned words.
clicks_per_start=10

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
# The key map tool is a Qt program too.
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
results=$tmp/results
: >"$results"

die() {
    echo "lado_a_lado: $*" >&2
    exit 1
}
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.01
    done
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 15 wm_ready || die "openbox did not start"

# ---- Learned words ------------------------------------------------------------------------------

# words.json COUNT: COUNT distinct made-up words of Portuguese syllables, each with a Zipf count,
# in the keyboard's own layout of the word file.
make_words() {
    python3 - "$1" >"$tmp/words_$1.json" <<'PY'
import itertools, json, sys
count = int(sys.argv[1])
syllables = [c + v for c in "bcdfglmnprstv" for v in "aeiou"] + ["ção", "ões", "ão", "lh", "nh"]
words = []
for length in range(2, 6):
    for parts in itertools.product(syllables, repeat=length):
        words.append("".join(parts))
        if len(words) == count:
            break
    if len(words) == count:
        break
print(json.dumps({w: max(1, 100000 // (i + 1)) for i, w in enumerate(words)},
                 ensure_ascii=False, indent=2))
PY
}
make_words 100000
make_words 1000000
# The same words as Onboard's user model: its n-gram file, unigrams with their counts.
make_lm() {
    python3 - "$tmp/words_$1.json" >"$tmp/words_$1.lm" <<'PY'
import json, sys
words = json.load(open(sys.argv[1]))
print("\\data\\")
print(f"ngram 1={len(words)}")
print("ngram 2=0")
print("ngram 3=0")
print()
print("\\1-grams:")
for w, n in words.items():
    print(n, w)
print()
print("\\end\\")
PY
}
make_lm 100000
make_lm 1000000

# fresh_home WORDS: an empty home, with the word file of that many words unless 0.
fresh_home() {
    home=$(mktemp -d "$tmp/home.XXXX")
    mkdir -p "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    if (($1 > 0)); then cp "$tmp/words_$1.json" "$home/.teclado_palavras.json"; fi
    # Onboard's word suggestions, read through GSettings' keyfile backend by onboard_sug.
    mkdir -p "$home/.config/glib-2.0/settings" "$home/.local/share/onboard/models"
    printf '%s\n' "[org/onboard/typing-assistance]" "active-language='pt_BR'" \
        "[org/onboard/typing-assistance/word-suggestions]" "enabled=true" \
        >"$home/.config/glib-2.0/settings/keyfile"
    if (($1 > 0)); then cp "$tmp/words_$1.lm" "$home/.local/share/onboard/models/pt_BR.lm"; fi
    # The copy's writeback and the last keyboard's exit are over before the next start: either
    # took tens of milliseconds from whichever start came next.
    sync
    sleep 1
}

# ---- The target ---------------------------------------------------------------------------------

# xterm in raw mode, each byte's arrival time, in ms, beside it in $arrivals.
arrivals=$tmp/arrivals
: >"$arrivals"
recorder='
import os, sys, time
ready, times = sys.argv[1:3]
open(ready, "w").close()
with open(times, "a", 1) as t:
    while True:
        b = os.read(0, 1)
        if not b:
            break
        t.write("%.2f %s\n" % (time.time() * 1000, b.hex()))
'
# shellcheck disable=SC2016 # expanded by the inner sh
xterm -title bench-target -geometry 60x10+0+0 -u8 \
    -e sh -c 'stty raw -echo && exec python3 -c "$1" "$2" "$3"' sh "$recorder" "$tmp/ready" \
    "$arrivals" >/dev/null 2>&1 &
pids+=("$!")
poll 15 test -e "$tmp/ready" || die "xterm did not come up"
target=$(xdotool search --name '^bench-target$' | sed -n 1p)
focus_target() { xdotool windowactivate "$target" 2>/dev/null || true; }
focus_target
park() { xdotool mousemove 1240 40; }

arrived() { (($(wc -l <"$arrivals") >= $1)); }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# ---- The two keyboards --------------------------------------------------------------------------

# start KEYBOARD: starts it in $home, sets kb_pid and kb_window, records the time from exec to its
# window on screen, and where its space bar and its a are (space_x, space_y, a_x, a_y).
start() {
    local begin end ready window=""
    park
    case $1 in
    teclado) title='^Teclado Virtual' ;;
    onboard | onboard_sug) title='^Onboard$' ;;
    esac
    # The watcher is connected before the start, and gives the moment the window is on screen.
    coproc WATCHER { python3 "$bench_dir/janela_visivel.py" "$title" 30; }
    # A copy of its output: bash closes the coprocess's own once it exits.
    local watched
    exec {watched}<&"${WATCHER[0]}"
    if ! read -r ready <&"$watched" || [[ $ready != pronto ]]; then
        die "the window watcher did not start"
    fi
    begin=$EPOCHREALTIME
    case $1 in
    teclado)
        "${launch[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
            XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb "$program" \
            >>"$tmp/teclado.log" 2>&1 &
        kb_pid=$!
        ;;
    onboard)
        # Its settings in memory: each start is a first start.
        "${launch[@]}" env HOME="$home" GSETTINGS_BACKEND=memory onboard \
            >>"$tmp/onboard.log" 2>&1 &
        kb_pid=$!
        ;;
    onboard_sug)
        "${launch[@]}" env HOME="$home" GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$home/.config" \
            XDG_DATA_HOME="$home/.local/share" onboard >>"$tmp/onboard.log" 2>&1 &
        kb_pid=$!
        ;;
    esac
    pids+=("$kb_pid")
    read -r end <&"$watched" || die "$1 did not show its window"
    exec {watched}<&-
    visible() { window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | sed -n 1p) && [[ -n $window ]]; }
    poll 30 visible || die "$1 did not show its window"
    kb_window=$window
    echo "$1 start_$words $(python3 -c "print(($end - $begin) * 1000)")" >>"$results"
    settled() {
        local a b
        a=$(xwininfo -id "$kb_window" | grep -E 'Absolute|Width|Height' | xargs)
        sleep 0.2
        b=$(xwininfo -id "$kb_window" | grep -E 'Absolute|Width|Height' | xargs)
        [[ $a == "$b" ]]
    }
    poll 15 settled || die "$1 never settled"
    local info x y w h
    info=$(xwininfo -id "$kb_window")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    case $1 in
    teclado)
        "$key_map_tool" keys "$w" "$h" >"$tmp/keys.tsv"
        read -r space_x space_y < <(awk -F'\t' '$1 == " " { print $2, $3; exit }' "$tmp/keys.tsv")
        read -r a_x a_y < <(awk -F'\t' '$1 == "a" || $1 == "A" { print $2, $3; exit }' "$tmp/keys.tsv")
        ;;
    onboard | onboard_sug)
        # Its default layout, by the share of its window each key takes.
        space_x=$((w * 42 / 100)) space_y=$((h * 88 / 100))
        a_x=$((w * 147 / 1000)) a_y=$((h * 50 / 100))
        ;;
    esac
    [[ -n ${space_x:-} && -n ${a_x:-} ]] || die "no space bar or a on $1"
    space_x=$((x + space_x)) space_y=$((y + space_y)) a_x=$((x + a_x)) a_y=$((y + a_y))
}

# resident KEYBOARD: its resident memory in MiB once it stops growing (the stores may load after
# the window shows).
resident() {
    local before=0 now
    for _ in $(seq 1 40); do
        now=$(awk '/^VmRSS/ { print $2 }' "/proc/$kb_pid/status")
        ((now == before)) && break
        before=$now
        sleep 0.5
    done
    echo "$1 memory_$words $(python3 -c "print($now / 1024)")" >>"$results"
    private_memory "$1" rest
}

# private_memory KEYBOARD WHEN: resident and private memory (USS: its private clean and dirty
# pages) from smaps_rollup, in MiB.
private_memory() {
    local rss uss
    read -r rss uss < <(awk '/^Rss:/ { r = $2 } /^Private_(Clean|Dirty):/ { u += $2 }
        END { print r / 1024, u / 1024 }' "/proc/$kb_pid/smaps_rollup")
    echo "$1 rss_$2_$words $rss" >>"$results"
    echo "$1 uss_$2_$words $uss" >>"$results"
}

# type_words KEYBOARD: 200 words of two a's and a blank; each blank's delay from its click, the
# bytes the keyboard wrote to disk, its CPU per click, and its memory after.
typed_words=${BENCH_TYPED_WORDS:-200}
type_words() {
    local have clicked last io_before io_after cpu_before cpu_after i tag=wordend
    ((${#launch[@]} == 0)) || tag=wordend2c
    # What reached the disk: the pages dirtied, less those of files removed before writeback
    # (the lock file of each save).
    written() { awk '/^write_bytes/ { w = $2 } /^cancelled_write_bytes/ { c = $2 }
        END { print w - c }' "/proc/$kb_pid/io"; }
    io_before=$(written)
    cpu_before=$(awk '{ print $14 + $15 }' "/proc/$kb_pid/stat")
    for ((i = 0; i < typed_words; i++)); do
        have=$(wc -l <"$arrivals")
        xdotool mousemove "$a_x" "$a_y" click 1 click 1
        if ! poll 10 arrived $((have + 2)); then
            echo "$1 ${tag}_lost_$words 1" >>"$results"
            continue
        fi
        clicked=$(now_ms)
        xdotool mousemove "$space_x" "$space_y" click 1
        if ! poll 10 arrived $((have + 3)); then
            echo "$1 ${tag}_lost_$words 1" >>"$results"
            continue
        fi
        last=$(tail -n 1 "$arrivals" | cut -d' ' -f1)
        echo "$1 ${tag}_$words $(awk -v a="$last" -v b="$clicked" 'BEGIN { print a - b }')" \
            >>"$results"
    done
    # The journal's second passes.
    sleep 1.5
    ((${#launch[@]} == 0)) || return 0
    io_after=$(written)
    cpu_after=$(awk '{ print $14 + $15 }' "/proc/$kb_pid/stat")
    echo "$1 written_$words $(((io_after - io_before) / 1024))" >>"$results"
    echo "$1 cpu_$words $(python3 -c "print(($cpu_after - $cpu_before) * 1000 / $(getconf CLK_TCK) / ($typed_words * 3))")" >>"$results"
    private_memory "$1" typed
}

stop() {
    kill "$kb_pid" 2>/dev/null || true
    wait "$kb_pid" 2>/dev/null || true
    poll 10 gone || true
    sleep 0.3
}
gone() { [[ -z $(xdotool search --onlyvisible --name "$title" 2>/dev/null) ]]; }

# click_delay KEYBOARD: a word typed with a, then the space bar clicked; from the click to the
# blank in xterm.
click_delay() {
    local have clicked last
    for _ in $(seq 1 "$clicks_per_start"); do
        have=$(wc -l <"$arrivals")
        xdotool mousemove "$a_x" "$a_y" click 1
        poll 10 arrived $((have + 1)) || die "$1 typed no a"
        sleep 0.3
        clicked=$(now_ms)
        xdotool mousemove "$space_x" "$space_y" click 1
        poll 10 arrived $((have + 2)) || die "$1 typed no blank"
        last=$(tail -n 1 "$arrivals" | cut -d' ' -f1)
        echo "$1 space_$words $(python3 -c "print($last - $clicked)")" >>"$results"
        sleep 0.3
    done
}

# burst KEYBOARD: 80 keymap changes by setxkbmap, then 20 clicks on the space bar.
burst() {
    local have i stamps=() arrived_at
    have=$(wc -l <"$arrivals")
    for ((i = 1; i <= 80; i++)); do
        if ((i % 2)); then setxkbmap -layout br; else setxkbmap -layout us; fi
    done
    setxkbmap -layout us
    for ((i = 0; i < 20; i++)); do
        stamps+=("$(now_ms)")
        xdotool mousemove "$space_x" "$space_y" click 1
        sleep 0.15
    done
    park
    poll 20 arrived $((have + 20)) || true
    mapfile -t arrived_at < <(tail -n +$((have + 1)) "$arrivals" | cut -d' ' -f1)
    for ((i = 0; i < 20; i++)); do
        if ((i < ${#arrived_at[@]})); then
            echo "$1 burst $(python3 -c "print(${arrived_at[$i]} - ${stamps[$i]})")" >>"$results"
        else
            echo "$1 burst_lost 1" >>"$results"
        fi
    done
    # openbox may still be reloading; the next measure starts once it is done.
    sleep 8
}

# ---- The run ------------------------------------------------------------------------------------

setxkbmap -layout us
launch=()
for words in 0 100000 1000000; do
    for ((run = 1; run <= runs; run++)); do
        keyboards=(teclado onboard)
        # Its keys by share of the window miss with the suggestion row shown: asked for only.
        ((words == 0 || ${BENCH_ONBOARD_SUG:-0} == 0)) || keyboards+=(onboard_sug)
        for keyboard in "${keyboards[@]}"; do
            fresh_home "$words"
            start "$keyboard"
            resident "$keyboard"
            focus_target
            if ((words > 0)); then
                click_delay "$keyboard"
                type_words "$keyboard"
            fi
            stop
        done
        echo "words $words run $run done" >&2
    done
done
# Two cores, as on a small machine: the word end at a million words.
launch=(taskset -c "0,1")
words=1000000
for ((run = 1; run <= runs; run++)); do
    for keyboard in teclado onboard; do
        fresh_home "$words"
        start "$keyboard"
        resident "$keyboard"
        focus_target
        type_words "$keyboard"
        stop
    done
    echo "two cores run $run done" >&2
done
launch=()
words=0
for ((run = 1; run <= 2; run++)); do
    for keyboard in teclado onboard; do
        fresh_home 0
        start "$keyboard"
        focus_target
        sleep 1
        burst "$keyboard"
        stop
    done
done
cp "$results" "${BENCH_RESULTS:-/dev/null}" 2>/dev/null || true

python3 - "$results" "$typed_words" <<'PY'
import statistics, sys
typed = sys.argv[2]
values = {}
for line in open(sys.argv[1]):
    keyboard, measure, value = line.split()
    values.setdefault((measure, keyboard), []).append(float(value))
def med(measure, keyboard):
    v = values.get((measure, keyboard))
    return statistics.median(v) if v else None
rows = [
    ("exec to visible window, empty home", "start_0", "ms"),
    ("exec to visible window, 100,000 learned words", "start_100000", "ms"),
    ("exec to visible window, 1,000,000 words", "start_1000000", "ms"),
    ("resident memory, empty home", "memory_0", "MiB"),
    ("resident memory, 100,000 words", "memory_100000", "MiB"),
    ("resident memory, 1,000,000 words", "memory_1000000", "MiB"),
    ("click on space to the key arriving, 100,000 words", "space_100000", "ms"),
    ("the same, 1,000,000 words", "space_1000000", "ms"),
]
def p99(measure, keyboard):
    v = values.get((measure, keyboard))
    if not v:
        return None
    return statistics.quantiles(v, n=100, method="inclusive")[98] if len(v) > 1 else v[0]
for words in ("100000", "1000000"):
    label = "100,000 words" if words == "100000" else "1,000,000 words"
    rows += [
        (f"RSS at rest, {label}", f"rss_rest_{words}", "MiB"),
        (f"private memory (USS) at rest, {label}", f"uss_rest_{words}", "MiB"),
        (f"RSS after typing {typed} words, {label}", f"rss_typed_{words}", "MiB"),
        (f"private memory (USS) after typing {typed} words, {label}", f"uss_typed_{words}", "MiB"),
        (f"written to disk while typing {typed} words, {label}", f"written_{words}", "KiB"),
        (f"CPU per click, {label}", f"cpu_{words}", "ms"),
    ]
print("| measure | this keyboard | Onboard | ratio | Onboard, suggestions on | ratio |")
print("|---|---|---|---|---|---|")
def row(name, a, b, c, unit):
    if a is None or b is None:
        return
    ratio = f"{a / b:.2f}" if b else "-"
    sug = f"{c:,.1f} {unit} | {a / c:.2f}" if c else "- | -"
    print(f"| {name} | {a:,.1f} {unit} | {b:,.1f} {unit} | {ratio} | {sug} |")
for name, key, unit in rows:
    row(name, med(key, "teclado"), med(key, "onboard"), med(key, "onboard_sug"), unit)
for words, label in (("100000", "100,000 words"), ("1000000", "1,000,000 words")):
    row(f"word end p99, all cores, {label}", p99(f"wordend_{words}", "teclado"),
        p99(f"wordend_{words}", "onboard"), p99(f"wordend_{words}", "onboard_sug"), "ms")
row("word end p99, two cores (taskset -c 0,1), 1,000,000 words",
    p99("wordend2c_1000000", "teclado"), p99("wordend2c_1000000", "onboard"), None, "ms")
for key in ("written_100000", "written_1000000"):
    a = med(key, "teclado")
    if a is not None:
        print(f"{key}: this keyboard {a * 1024 / int(typed):,.0f} bytes per learned word")
for keyboard in ("teclado", "onboard", "onboard_sug"):
    lost = sum(len(values.get((f"{t}_lost_{w}", keyboard), []))
               for t in ("wordend", "wordend2c") for w in ("100000", "1000000"))
    if lost:
        print(f"{keyboard}: {lost} typed words whose keys did not all arrive")
for keyboard in ("teclado", "onboard"):
    v = values.get(("burst", keyboard), [])
    lost = len(values.get(("burst_lost", keyboard), []))
    values[("burst_max", keyboard)] = [max(v)] if v else [float("nan")]
    values[("burst_med", keyboard)] = [statistics.median(v)] if v else [float("nan")]
    values[("burst_lost_n", keyboard)] = lost
a, b = values[("burst_med", "teclado")][0], values[("burst_med", "onboard")][0]
print(f"| 20 clicks after 80 keymap changes, median delay | {a:,.1f} ms | {b:,.1f} ms | {a / b:.2f} |")
a, b = values[("burst_max", "teclado")][0], values[("burst_max", "onboard")][0]
la, lb = values[("burst_lost_n", "teclado")], values[("burst_lost_n", "onboard")]
print(f"| the same, longest delay (clicks lost) | {a:,.1f} ms ({la}) | {b:,.1f} ms ({lb}) | {a / b:.2f} |")
# The starts one by one, for their spread.
print()
for name, key, unit in rows[:3]:
    for keyboard in ("teclado", "onboard"):
        v = sorted(values.get((key, keyboard), []))
        print(f"{key} {keyboard}: " + " ".join(f"{x:.0f}" for x in v))
PY
