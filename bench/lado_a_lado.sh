#!/bin/bash
# lado_a_lado.sh [--build DIR] [--runs N]: this keyboard and Onboard side by side, alternating, in
# one run under Xvfb and openbox (on tests/wm/openbox.xml): exec to visible window and resident
# memory with an empty home and with 100,000 and 1,000,000 learned words, a click on the space
# bar to its key arriving in xterm with those words, and 20 clicks right after another program
# changed the keymap 80 times; with learned words, 200 words typed: RSS and private memory (USS)
# at rest and after, the bytes written to disk meanwhile, the CPU per click and the word end's p99
# on all cores and on two, beside Onboard as shipped and with its word suggestions on. Installs
# Onboard and its language models (and what the keyboard needs) from Debian when
# missing; builds the keyboard in Release in build-bench/ unless --build names a build.
# Prints the table with the ratio, this keyboard / Onboard; medians unless said.
# BENCH_TYPED_WORDS, when set, types that many words instead of 200 (a short run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=""
runs=5
while (($#)); do
    case $1 in
    --build) build=$2 && shift 2 ;;
    --runs) runs=$2 && shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs N]" >&2 && exit 2 ;;
    esac
done

"$root/scripts/install-deps.sh" test
"$root/scripts/install-deps.sh" peer
if [[ -z $build ]]; then
    build=$root/build-bench
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTECLADO_BUILD_TESTS=ON >/dev/null
    cmake --build "$build" -j"$(nproc)" --target teclado-virtual e2e_key_map >/dev/null
fi
export BENCH_PROGRAM=$build/src/teclado-virtual BENCH_KEY_MAP=$build/tests/e2e/e2e_key_map
export BENCH_RUNS=$runs
exec "$root/tests/with_xvfb.sh" --wm=openbox dbus-run-session -- "$root/bench/lado_a_lado_medir.sh"
