#!/bin/bash
# Installs what is missing, builds and starts the keyboard.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DTECLADO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target teclado-virtual
exec "$root/build/src/teclado-virtual" "$@"
