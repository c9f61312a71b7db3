#!/bin/bash
# Installs what is missing, builds and runs every test (unit, offscreen and end-to-end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"
cmake -S "$root" -B "$root/build" -DTECLADO_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" -j"$(nproc)"
mkdir -p "$root/artifacts"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 900
