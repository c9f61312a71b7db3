#!/bin/bash
# fuzz.sh [--build DIR] [SECONDS] [TARGET...]
# Runs every libFuzzer target (or the ones named) at once, each for SECONDS (default 60), on a
# working corpus in the build folder that starts from the seeds in fuzz/corpus/. Without --build
# it first builds the targets with clang in build-fuzz/. Inputs that crash are kept in
# DIR/fuzz-artefatos/. Exits non-zero when any target fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=
if [[ "${1:-}" == "--build" ]]; then
    build=$2
    shift 2
fi
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_palavras fuzz_frases_sugeridas fuzz_frases fuzz_config
    fuzz_arquivo_palavras)

if [[ -z $build ]]; then
    build=$root/build-fuzz
    "$root/scripts/install-deps.sh" test
    cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTECLADO_BUILD_FUZZ=ON -DTECLADO_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
fi

artefatos=$build/fuzz-artefatos
mkdir -p "$artefatos"
# Every save syncs to disk; a memory file system keeps that from being what the fuzzers measure.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

pids=()
for target in "${targets[@]}"; do
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus"
    "$build/fuzz/$target" -max_total_time="$seconds" -dict="$root/fuzz/json.dict" \
        -artifact_prefix="$artefatos/$target-" -print_final_stats=1 \
        "$corpus" "$root/fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1 &
    pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$target.log")
        echo "fuzz: $target ok, ${runs:-?} runs in ${seconds}s," \
            "corpus $(find "$build/fuzz-corpus/$target" -type f | wc -l) files"
    else
        failed=1
        echo "fuzz: $target FAILED; log: $build/fuzz-$target.log" >&2
        tail -n 40 "$build/fuzz-$target.log" >&2
    fi
done
exit "$failed"
