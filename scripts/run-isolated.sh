#!/usr/bin/env bash
# Runs a command with a scratch HOME and GNUstep user directories, then removes them and
# stops any GNUstep daemon the command left behind. With KT_PRIVATE_DISPLAY set
# (GUI tests), the command runs on an Xvfb of its own, started before it and
# ended after it and what it left behind.
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kt-test.XXXXXX")
if [ -n "${KT_PRIVATE_DISPLAY:-}" ]; then
  # Started before the mark below is set, so that the sweep leaves the server
  # to the last.
  if ! "$here/xvfb-start.sh" "$scratch/display.env" >/dev/null; then
    rm -rf "$scratch"
    exit 1
  fi
  DISPLAY=$(sed -n 's/^DISPLAY=//p' "$scratch/display.env")
  export DISPLAY
  unset XAUTHORITY WAYLAND_DISPLAY
fi
# CTest kills a test that runs out of time, and every process below it, with
# SIGKILL; the daemons and the server are not below it and would outlive it. A
# watcher out of this tree holds a pipe that only this script writes to, and
# ends them when the pipe closes before the script has said that it did.
mkfifo "$scratch/alive"
(
  exec </dev/null >/dev/null 2>&1
  setsid bash -c 'read -r said <"$1/alive"; [ "$said" = done ] && exit
    "$2/end-marked.sh" KT_SCRATCH "$1"; "$2/xvfb-stop.sh" "$1/display.env"; rm -rf "$1"' \
    _ "$scratch" "$here" &
)
exec 9>"$scratch/alive"
export HOME="$scratch/home" GNUSTEP_CONFIG_FILE="$scratch/GNUstep.conf" KT_SCRATCH="$scratch"
# GNUstep keeps its port names, the gdnc/gpbs it starts and the list of running
# applications under its temporary directory, /tmp/GNUstepSecure<uid> unless TEMP
# or TMP says otherwise. Shared, a test would talk to a daemon that another
# test's run started and stops when it ends (a write to a closed socket, then an
# exception in the middle of the test); private, every daemon is this run's own.
export TEMP="$scratch/tmp" TMP="$scratch/tmp"
mkdir -p "$HOME" && mkdir -m 700 "$TEMP"
"$here/gnustep-conf.sh" "$HOME" "$GNUSTEP_CONFIG_FILE"
# ThreadSanitizer's own status for a run it reported on.
tsan_status=66
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Read by ThreadSanitizer builds only (KT_SANITIZE=thread): every process writes
# its reports to a file of its own, judged once the command has ended
# (tsan-reports.py), which prints ours and makes the status ThreadSanitizer's.
# Last, so that the caller's options cannot send them elsewhere.
mkdir "$scratch/tsan"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_path=$scratch/tsan/report:exitcode=0"
"$@" 9>&-
rc=$?
echo done >&9
exec 9>&-
# Ended and awaited, so that none outlives the test that started it.
"$here/end-marked.sh" KT_SCRATCH "$scratch" >&2
if [ -n "${KT_PRIVATE_DISPLAY:-}" ]; then
  "$here/xvfb-stop.sh" "$scratch/display.env" >/dev/null
fi
reports=("$scratch"/tsan/report.*)
if [ -e "${reports[0]}" ] && ! python3 "$here/tsan-reports.py" "${reports[@]}" >&2; then
  [ "$rc" -eq 0 ] && rc=$tsan_status
fi
rm -rf "$scratch"
exit $rc
