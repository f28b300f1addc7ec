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
  # The tests that take part in the X display fixture.
  gui=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    fixtures = sum((props.get(k) or [] for k in
                    ("FIXTURES_REQUIRED", "FIXTURES_SETUP", "FIXTURES_CLEANUP")), [])
    if "kt_gui_display" in fixtures:
        print(test["name"])' | paste -sd '|')
  [ -n "$gui" ] && skip=(-E "^($gui)\$")
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${skip[@]}"
# Last, so that a formatting fault never hides a test result.
./scripts/check-format.sh
