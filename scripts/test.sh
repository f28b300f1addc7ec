#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# KT_SANITIZE=ON selects the AddressSanitizer/UBSan build (in build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
sanitize=${KT_SANITIZE:-OFF}
build=build
[ "$sanitize" = ON ] && build=build-asan
cmake -S . -B "$build" -G Ninja -DKT_SANITIZE="$sanitize"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Last, so that a formatting fault never hides a test result.
./scripts/check-format.sh
