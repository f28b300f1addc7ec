#!/usr/bin/env bash
# Starts a private X display for the GUI tests of one build and records it in
# <state file> as "DISPLAY=:N" and "PID=n". Xvfb picks a free display number
# itself (-displayfd), so several builds on one machine never share a display.
set -euo pipefail
state=${1:?usage: xvfb-start.sh <state file>}
mkdir -p "$(dirname "$state")"

if [ -f "$state" ]; then
  # A display left by an interrupted run: end it before starting another.
  "$(dirname "$0")/xvfb-stop.sh" "$state" || true
fi

command -v Xvfb >/dev/null || { echo "xvfb-start: Xvfb is not installed" >&2; exit 1; }

fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/kt-xvfb.XXXXXX")
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/fd"
log="${state%.*}.log"

# setsid: the server must outlive this script and stay out of CTest's process
# group; its output goes to a log so CTest does not wait for it to close a pipe.
setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
  3>"$fifo_dir/fd" </dev/null >"$log" 2>&1 &
pid=$!

display=""
if read -r -t 20 display <"$fifo_dir/fd"; then :; fi
if [ -z "$display" ] || ! kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null || true
  echo "xvfb-start: Xvfb did not report a display; its log:" >&2
  cat "$log" >&2 || true
  exit 1
fi

printf 'DISPLAY=:%s\nPID=%s\n' "$display" "$pid" >"$state.tmp"
mv "$state.tmp" "$state"
echo "Xvfb on :$display (pid $pid)"
