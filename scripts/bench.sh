#!/bin/bash
# Installs what is missing (Google Benchmark, the wbrazilian word list, the fortunes-br
# phrases and the debian-reference-pt-br chapters that the savings case types), builds the benchmarks in Release in their own folder and runs every case; the table
# at the end holds the medians that the README records. Arguments go to the benchmark, e.g.
# --benchmark_filter=janela.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
    -DTECLADO_BUILD_BENCH=ON -DTECLADO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" --target bench_teclado
"$root/build-bench/bench/bench_teclado" "$@"
