#!/bin/bash
# install-deps.sh [run|test|bench|peer]: installs from Debian whatever the chosen task lacks;
# peer is the keyboard the side-by-side benchmark measures against, with the language models of
# its word suggestions.
set -euo pipefail
task=${1:-run}
packages=(cmake g++ make qt6-base-dev libxtst-dev libxi-dev libx11-dev nlohmann-json3-dev libatspi2.0-dev xvfb libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev qt6-base-private-dev qt6-wayland libcanberra-dev sound-theme-freedesktop)
# In the test set, libreoffice-gtk3: Writer shows its document over AT-SPI, where the matrix
# reads it back, only through its GTK 3 plugin.
case "$task" in
run) ;;
test) packages+=(openbox jwm twm xdotool wmctrl xterm zenity librsvg2-common xinput x11-xserver-utils x11-xkb-utils xkb-data x11-utils x11-apps imagemagick clang-format desktop-file-utils appstream dpkg-dev file python3 python3-pyatspi at-spi2-core dbus-daemon clang libclang-rt-14-dev sway foot grim wayland-utils kwin-wayland mutter xwayland gsettings-desktop-schemas libreoffice-writer libreoffice-gtk3 firefox-esr) ;;
bench) packages+=(libbenchmark-dev wbrazilian fortunes-br debian-reference-pt-br) ;;
peer) packages+=(onboard onboard-data) ;;
*) echo "unknown task: $task" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
