#!/bin/bash
# test.sh [--quick]
# Installs what is missing, builds and runs every test (unit, offscreen and end-to-end), then
# the whole suite again under the sanitizers, then each fuzz target for a few seconds.
# --quick, for daily work: builds once and runs the unit and offscreen tests only (no Xvfb, no
# packaging, no sanitizer build), in seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
case "${1:-}" in
"") ;;
--quick) quick=1 ;;
*) echo "usage: $0 [--quick]" >&2 && exit 2 ;;
esac
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"
cmake -S "$root" -B "$root/build" -DTECLADO_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" -j"$(nproc)"
mkdir -p "$root/artifacts"
if ((quick)); then
    cd "$root/build" && exec ctest --output-on-failure -j"$(nproc)" -LE 'e2e|x11|packaging'
fi
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE e2e)
rm -f "$root/artifacts/"{matrix,wayland,kwin,mutter}.txt
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)" --timeout 900 -L e2e)
# ctest shows only a failed test's output: the table of the matrix's cells, from its last run.
cat "$root/artifacts/matrix.txt"
for table in wayland kwin mutter; do
    [[ -f "$root/artifacts/$table.txt" ]] && cat "$root/artifacts/$table.txt"
done

# Second stage: the whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# by clang, whose build also holds the fuzz targets. Every report, also from a child process
# whose exit status a test does not look at, lands in $reports and fails the run.
asan=$root/build-asan
reports=$asan/sanitizer-reports
cmake -S "$root" -B "$asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTECLADO_SANITIZE=ON -DTECLADO_BUILD_FUZZ=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
rm -rf "$reports"
# Writable for the fault tests' unprivileged rows.
mkdir -m 1777 -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
status=0
(cd "$asan" && ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE e2e) || status=$?
(cd "$asan" && ctest --output-on-failure -j"$(nproc)" --timeout 900 -L e2e) ||
    status=$?
if compgen -G "$reports/report.*" >/dev/null; then
    echo "sanitizer reports:" >&2
    cat "$reports"/report.* >&2
    status=1
fi
((status == 0)) || exit "$status"
"$root/scripts/fuzz.sh" --build "$asan" 10
