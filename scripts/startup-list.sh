#!/usr/bin/env bash
# Makes the start-up's function list (apps/wyxpermissionscreator/StartupFunctions.txt)
# anew, after changes to what start-up runs: links the program's objects without the
# order (in build/, or KT_BUILD_DIR; valgrind names no function that the order
# places), runs its start under callgrind to the drawn window in each language the
# list is made from, on a private Xvfb, and writes the list of what ran
# (tools/startuporder/genstartuporder.py trace). Commit the list; the startup_order
# test measures it in the ordered build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${KT_BUILD_DIR:-build}
# Configured once, as run.sh does; only the program linked without the order and
# the window tools are built.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" -j "$(nproc)" --target wyxpermissionscreator_unordered xwindowshot \
  xframeoffsets
app=$build/apps/wyxpermissionscreator/unordered/wyxpermissionscreator.app/wyxpermissionscreator
# run-isolated.sh gives it the display, a scratch home and GNUstep directories, and
# ends the daemons the starts left.
KT_PRIVATE_DISPLAY=1 ./scripts/run-isolated.sh python3 tools/startuporder/genstartuporder.py trace \
  "$app" "$build/ktcore/testing/xwindow" apps/wyxpermissionscreator/StartupFunctions.txt
