#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it; the
# arguments go to the program (./scripts/run.sh -Permissions='alice:f').
# Without a display (DISPLAY unset) it runs on a private Xvfb, saves a
# screenshot of the window once it is shown, says where, and runs until
# interrupted (Ctrl-C). KT_BUILD_DIR names another build directory than build/
# (the tree's own test of this script runs it in the build under test).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${KT_BUILD_DIR:-build}
# Configured once, with Ninja unless the tree was configured already (with any
# generator): the build re-runs CMake itself when a list file changes.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja
# Only what runs here; scripts/test.sh builds the tests.
cmake --build "$build" -j "$(nproc)" --target wyxpermissionscreator_app xwindowshot xframeoffsets
app=$build/apps/wyxpermissionscreator/wyxpermissionscreator.app/wyxpermissionscreator
# Read by a sanitizer build only: the leaks GNUstep and the libraries keep for the
# life of the process are theirs, so that a leak reported at exit is ours. The
# programs' list, for the fast unwinder's stacks; last, so that it is the one in force.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$PWD/scripts/lsan-programs.supp:print_suppressions=0"
if [ -n "${DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

state=$(mktemp -d "${TMPDIR:-/tmp}/wyx-run.XXXXXX")
pids=()
cleanup() {
  trap '' INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Until the program has ended (its watchdog bounds that), so that what it says
  # at its exit (a sanitizer build's leaks) is said before the script ends.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # GNUstep's helper daemons started for this run carry its mark.
  ./scripts/end-marked.sh WYX_RUN_MARK "$state" >/dev/null || true
  ./scripts/xvfb-stop.sh "$state/display.env" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT
# Ignored from the first one on: a second Ctrl-C must not cut the cleanup short.
trap "trap '' INT TERM; exit 130" INT TERM
./scripts/xvfb-start.sh "$state/display.env" >/dev/null
export WYX_RUN_MARK=$state
export DISPLAY=$(sed -n 's/^DISPLAY=//p' "$state/display.env")
# No window manager frames the windows here: saying so spares the program's
# GNUstep back end measuring each window style and logging its failure to.
"$build/ktcore/testing/xwindow/xframeoffsets"
shot=$(cd "$build" && pwd)/screenshots/wyxpermissionscreator.png
mkdir -p "$(dirname "$shot")"
# The watcher listens before the program starts, so it sees the window appear.
"$build/ktcore/testing/xwindow/xwindowshot" "$shot" 60000 >"$state/shot.txt" &
pids+=($!)
"$app" "$@" &
app_pid=$!
pids+=($app_pid)
shot_pid=${pids[0]}
if wait "$shot_pid"; then
  echo "No display: the window runs on a private Xvfb ($DISPLAY)."
  echo "Screenshot of the window: $shot ($(cut -d' ' -f1 "$state/shot.txt") pixels)"
else
  echo "No screenshot: the window did not appear." >&2
fi
echo "Running until interrupted (Ctrl-C)."
set +e
wait "$app_pid"
status=$?
pids=()
exit "$status"
