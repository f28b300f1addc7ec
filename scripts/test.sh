#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# KT_SANITIZE=ON selects the AddressSanitizer/UBSan build (in build-asan/),
# KT_SANITIZE=thread the ThreadSanitizer build (in build-tsan/), which runs only
# the tests that need no display: the GUI binaries are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
sanitize=${KT_SANITIZE:-OFF}
build=build
[ "$sanitize" = ON ] && build=build-asan
[ "$sanitize" = thread ] && build=build-tsan
cmake -S . -B "$build" -G Ninja -DKT_SANITIZE="$sanitize"
cmake --build "$build" -j "$(nproc)"
skip=()
if [ "$sanitize" = thread ]; then
  # The tests that run on a display of their own (cmake/KtGuiTest.cmake).
  skip=(-LE '^gui$')
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${skip[@]}"
# Last, so that a formatting fault never hides a test result.
./scripts/check-format.sh
