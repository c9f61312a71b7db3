#!/bin/bash
# with_xvfb.sh [--wm | --wm=openbox | --wm=jwm | --wm=twm | --wm=none] COMMAND...
# Runs COMMAND against a private Xvfb server (and a window manager with --wm: openbox unless
# named), torn down afterwards. The window manager runs on the configuration kept in tests/wm/,
# never on the machine's or the user's; the key bindings there append their key's name to the
# file named in E2E_WM_LOG. The screen is 1280x800, or the WIDTHxHEIGHT that E2E_SCREEN gives.
# -noreset keeps setxkbmap's keymap when the last client leaves.
set -euo pipefail
wm=""
case "${1:-}" in
--wm) wm=openbox ;;
--wm=openbox | --wm=jwm | --wm=twm | --wm=none) wm=${1#--wm=} ;;
--wm=*) echo "with_xvfb.sh: unknown window manager ${1#--wm=}" >&2 && exit 2 ;;
esac
if [[ -n $wm ]]; then
    shift
fi
screen=${E2E_SCREEN:-1280x800}
if [[ ! $screen =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "with_xvfb.sh: E2E_SCREEN=$screen is not WIDTHxHEIGHT" >&2
    exit 2
fi
tmp=$(mktemp -d)
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
start_xvfb "$tmp" -screen 0 "${screen}x24" -noreset || exit 1
pids+=("$xvfb_pid")
export DISPLAY=$xvfb_display
# Nothing may reach a Wayland session the tests happen to run in: the keyboard would type there.
unset WAYLAND_DISPLAY
if [[ -n $wm ]]; then
    wm_dir=$(cd "$(dirname "$0")" && pwd)/wm
    export E2E_WM_LOG=$tmp/wm.log E2E_WM=$wm
    : >"$E2E_WM_LOG"
    case $wm in
    openbox) openbox --config-file "$wm_dir/openbox.xml" >/dev/null 2>&1 & ;;
    jwm) jwm -f "$wm_dir/jwmrc" >/dev/null 2>&1 & ;;
    twm) twm -f "$wm_dir/twmrc" >/dev/null 2>&1 & ;;
    esac
    [[ $wm == none ]] || pids+=("$!")
    sleep 0.5
fi
"$@"
