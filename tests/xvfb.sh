# Sourced by the scripts that start an X server of their own.
# start_xvfb DIR ARGS...: a private Xvfb, with ARGS, on a free display it picks, once it answers
# a client; sets xvfb_pid and xvfb_display. A server that never answers (on a loaded machine one
# may lose its display to a neighbour's start or end) is stopped and another started, three times.
start_xvfb() {
    local dir=$1 attempt
    shift
    for attempt in 1 2 3; do
        rm -f "$dir/xvfb-display"
        Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$dir/xvfb-display" >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 150); do
            [[ -s $dir/xvfb-display ]] && break
            sleep 0.1
        done
        if [[ -s $dir/xvfb-display ]]; then
            xvfb_display=:$(head -n1 "$dir/xvfb-display")
            for _ in $(seq 1 150); do
                DISPLAY=$xvfb_display xdpyinfo >/dev/null 2>&1 && return 0
                kill -0 "$xvfb_pid" 2>/dev/null || break
                sleep 0.1
            done
        fi
        echo "Xvfb did not answer (attempt $attempt)" >&2
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    return 1
}
