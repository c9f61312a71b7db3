#!/bin/bash
# Fails when a C++ file differs from .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
((${#files[@]} == 0)) && exit 0
clang-format --dry-run --Werror "${files[@]}"
