#!/bin/bash
# test_instalacao.sh BUILD_DIR
# Installs the build into a temporary prefix, as a distribution would under /usr, and checks
# that the menu entry, the icon and the software-centre data land where desktops look for them
# and that their validators accept them. Exits non-zero on any failure.
set -euo pipefail

build=$1
id=io.github.tecladovirtual.TecladoVirtual

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
usr=$root/usr
cmake --install "$build" --prefix "$usr" >"$tmp/install.log"

# shellcheck source=verificacoes.sh
source "$(dirname "$0")/verificacoes.sh"

desktop=$usr/share/applications/$id.desktop
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$usr/share/metainfo/$id.metainfo.xml

# key FILE KEY: the value of KEY in the [Desktop Entry] group.
key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1"
}
has_category() {
    [[ ";$(key "$desktop" Categories)" == *";$1;"* ]]
}

check "the program is installed as an executable in bin" test -x "$usr/bin/teclado-virtual"
check "the desktop entry is where menus look" test -f "$desktop"
check "the icon is in the hicolor theme, scalable" test -f "$icon"
check "the metainfo is where software centres look" test -f "$metainfo"
check "desktop-file-validate accepts the entry" desktop-file-validate "$desktop"
check "the menu shows it as Teclado Virtual" test "$(key "$desktop" Name)" = "Teclado Virtual"
# KWin grants what X-KDE-Wayland-Interfaces lists only to the program Exec names by full path.
check "Exec names the installed program by its full path" \
    test "$(key "$desktop" Exec)" = "$usr/bin/teclado-virtual"
check "Plasma's Virtual Keyboard settings list it" \
    test "$(key "$desktop" X-KDE-Wayland-VirtualKeyboard)" = true
check "it asks KWin for fake input" \
    test "$(key "$desktop" X-KDE-Wayland-Interfaces)" = org_kde_kwin_fake_input
check "it is listed under Utility" has_category Utility
check "it is listed under Accessibility" has_category Accessibility
check "the entry has a comment" test -n "$(key "$desktop" Comment)"
# action_exec ACTION: the Exec of a [Desktop Action ACTION] group.
action_exec() {
    sed -n '/^\[Desktop Action '"$1"'\]/,/^\[/{s/^Exec=//p}' "$desktop"
}
check "the menu offers to start with dwell and with scanning" \
    test "$(key "$desktop" Actions)" = "dwell;rastrear;"
check "  Iniciar com dwell runs the program with --dwell" \
    test "$(action_exec dwell)" = "$usr/bin/teclado-virtual --dwell"
check "  Iniciar com varredura runs it with --rastrear" \
    test "$(action_exec rastrear)" = "$usr/bin/teclado-virtual --rastrear"
check "the entry's icon name is the installed icon" test "$(key "$desktop" Icon)" = "$id"
check "the icon is an SVG image" bash -c 'file -b "$1" | grep -q "SVG"' _ "$icon"
check "appstreamcli validates the metainfo" appstreamcli validate --no-net "$metainfo"
# The tree check also ties the metainfo's launchable to the installed desktop entry.
check "appstreamcli validates the installed tree" appstreamcli validate-tree --no-net "$root"
# The static libraries and the test programs are for building only.
check "no library, header or test program is installed" \
    test "$(cd "$usr" && find . -type f ! -path './share/*' | sort)" = ./bin/teclado-virtual

exit "$failed"
