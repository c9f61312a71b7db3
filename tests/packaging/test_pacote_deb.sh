#!/bin/bash
# test_pacote_deb.sh BUILD_DIR
# Builds the Debian package with CPack into a temporary folder, unpacks it into a temporary root
# with dpkg-deb -x and starts the program from there, the way its desktop entry says, on the X
# display of with_xvfb.sh and a session bus of dbus-run-session, where it also reads the keys'
# names as a screen reader gets them over AT-SPI. Exits non-zero on any failure.
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")" && pwd)
id=io.github.tecladovirtual.TecladoVirtual
# Seconds; generous because the machine is shared.
TIMEOUT=20

tmp=$(mktemp -d)
pid=
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=verificacoes.sh
source "$here/verificacoes.sh"

# -B keeps CPack's staging and the package out of the build and source trees.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; die "cpack"; }
debs=("$tmp"/cpack/*.deb)
[[ -f "${debs[0]}" ]] || die "cpack made no .deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
depends_on() {
    [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]
}
check "shlibdeps finds the Qt Widgets library" depends_on libqt6widgets6
check "shlibdeps finds the XTest library" depends_on libxtst6
check "shlibdeps finds the C library" depends_on libc6
check "the package is for this machine's architecture" \
    test "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)"
metainfo_version=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xOf - "./usr/share/metainfo/$id.metainfo.xml" |
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -n1)
check "the newest release in the metainfo is the package's version" \
    test "$metainfo_version" = "$(dpkg-deb -f "$deb" Version)"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
binary=$root/usr/bin/teclado-virtual
desktop=$root/usr/share/applications/$id.desktop
check "the unpacked program is an ELF executable" \
    bash -c 'file -b "$1" | grep -q "^ELF .* executable"' _ "$binary"
check "desktop-file-validate accepts the unpacked entry" desktop-file-validate "$desktop"

exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p}' "$desktop")
# Field codes such as %U stand for files a menu would pass; the keyboard takes none.
read -r -a command <<<"${exec_line//%[a-zA-Z]/}"
check "the Exec line names the installed program by its full path" \
    test "${command[0]}" = /usr/bin/teclado-virtual
# Here that path lies under the unpacked root.
[[ ${command[0]} == /* ]] && command[0]=$root${command[0]}
export PATH=$root/usr/bin:$PATH
check "the Exec line names the unpacked program" \
    test "$(command -v "${command[0]}")" = "$binary"

export HOME=$tmp/home
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

window_size() {
    xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'
}

# start SCALE: runs the Exec line at that scale factor, leaves its pid in $pid and its window.
start() {
    QT_SCALE_FACTOR=$1 "${command[@]}" >"$tmp/program.log" 2>&1 &
    pid=$!
    window=$(timeout "$TIMEOUT" xdotool search --sync --pid "$pid" --name '^Teclado Virtual $' |
        head -n1) || true
    [[ -n "$window" ]] || { cat "$tmp/program.log" >&2; die "no window at scale $1"; }
}

# stop: SIGTERM, and the exit status the program then ends with.
stop() {
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    pid=
    return "$status"
}

# Qt joins the accessibility bus only when a desktop session says a screen reader is on; the
# session bus starts the bus itself on Qt's first call.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start 1
check "it started the unpacked binary" test "/proc/$pid/exe" -ef "$binary"
sleep 1
check "it keeps running" kill -0 "$pid"
check "its window is 680 x 256" test "$(window_size "$window")" = 680x256

# Debian's interpreter, which has the AT-SPI bindings, whatever python3 comes first in PATH.
/usr/bin/python3 "$here/ler_atspi.py" "$pid" >"$tmp/atspi" || die "reading the keys over AT-SPI"
# announced FILE NAME: a button of that name with a description.
announced() {
    awk -F '\t' -v name="$2" '$2 == name && $3 != "" { found = 1 } END { exit !found }' "$1"
}
check "AT-SPI announces the backspace key as Apagar" announced "$tmp/atspi" Apagar
check "AT-SPI announces the menu key as Menu" announced "$tmp/atspi" Menu
check "AT-SPI announces an arrow by its direction" announced "$tmp/atspi" "Seta para cima"
check "AT-SPI announces PrtScn spelt out" announced "$tmp/atspi" "Print Screen"
check "AT-SPI announces a two-character key by both" announced "$tmp/atspi" "7, e comercial"
check "AT-SPI announces an empty suggestion as none" announced "$tmp/atspi" "Sem sugestão"
/usr/bin/python3 "$here/ler_atspi.py" "$pid" "Função" >"$tmp/atspi_fn" ||
    die "pressing Fn over AT-SPI"
check "Fn pressed over AT-SPI renames the number row" announced "$tmp/atspi_fn" F1
check "it exits cleanly on SIGTERM" stop
check "starting and stopping writes none of its files" \
    bash -c '! compgen -G "$1/.teclado_*"' _ "$HOME"

# The same logical size at higher densities: the window grows in device pixels only (the screen
# is 2720 x 1600, so that at scale 2 the default still fits). Each start is a first start: a
# place kept from the last would be fitted into the smaller logical screen.
for case in "1.5 1020x384" "2 1360x512"; do
    read -r scale size <<<"$case"
    rm -rf "${XDG_CONFIG_HOME:-$HOME/.config}/teclado-virtual"
    start "$scale"
    check "at scale $scale the window is $size device pixels" \
        test "$(window_size "$window")" = "$size"
    check "at scale $scale it exits cleanly on SIGTERM" stop
done

exit "$failed"
