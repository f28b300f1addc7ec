#!/usr/bin/env bash
# Checks the start script as a user without a display runs it: it shows the
# window on a private X server, GNUstep's back end there logs nothing about the
# window frames that no window manager gives it, and the program (in a sanitizer
# build) reports no leak at its exit.
# usage: checkrun.sh BUILD_DIR
set -euo pipefail
build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
# A bound for a fault only: the script builds (nothing, in a built tree), starts
# a server and the program, and waits for its window.
kLineTimeoutS=300
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kt-runscript.XXXXXX")
pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
# One start; how names the interruption: "once", or "repeatedly" until the
# script has ended, as an impatient user presses Ctrl-C again while it cleans up.
run_once() {
  local how=$1
  rm -f "$scratch/out"
  mkfifo "$scratch/out"
  mkdir -p "$scratch/tmp"
  env -u DISPLAY -u XAUTHORITY -u WAYLAND_DISPLAY KT_BUILD_DIR="$build" TMPDIR="$scratch/tmp" \
    "$src/scripts/run.sh" >"$scratch/out" 2>"$scratch/err" </dev/null &
  pid=$!
  # Held open until the script has ended, so that nothing it writes meets a closed pipe.
  exec 3<"$scratch/out"
  local shown=no running=no line
  while [ "$running" = no ] && IFS= read -r -t "$kLineTimeoutS" -u 3 line; do
    echo "run.sh ($how): $line"
    case $line in
      "Screenshot of the window: "*) shown=yes ;;
      "Running until interrupted"*) running=yes ;;
    esac
  done
  # Interrupted as a user would; the script ends the program and its server. A
  # script that has ended already (it failed) is told by its status and output.
  kill -TERM "$pid" 2>/dev/null || true
  if [ "$how" = repeatedly ]; then
    while kill -TERM "$pid" 2>/dev/null; do :; done
  fi
  local status=0
  wait "$pid" || status=$?
  pid=""
  exec 3<&-
  sed "s/^/run.sh ($how, stderr): /" "$scratch/err"
  if [ "$running" = no ] || [ "$shown" = no ]; then
    echo "the start script did not show the window (status $status)"
    exit 1
  fi
  if [ "$status" -ne 130 ]; then
    echo "the start script ended with status $status on SIGTERM ($how), not 130"
    exit 1
  fi
  # A sanitizer build's report at the program's exit: GNUstep's own allocations are
  # suppressed, so a leak reported is ours.
  if grep -q "LeakSanitizer" "$scratch/err"; then
    echo "the program reported leaks at its exit ($how)"
    exit 1
  fi
  if grep -q "Failed to determine offsets" "$scratch/err"; then
    echo "GNUstep's back end measured the window frames on the script's own display"
    exit 1
  fi
  # Its state (the private server's display file among it) goes last.
  if compgen -G "$scratch/tmp/wyx-run.*" >/dev/null; then
    echo "the start script left its private server's state behind when interrupted $how"
    exit 1
  fi
}
run_once once
run_once repeatedly
echo "the window was shown, and nothing was said of its frames"
