#!/usr/bin/env bash
# Ends the display that xvfb-start.sh recorded in <state file>, by its process
# id, and removes the record.
set -euo pipefail
state=${1:?usage: xvfb-stop.sh <state file>}
[ -f "$state" ] || { echo "xvfb-stop: no display recorded"; exit 0; }

pid=$(sed -n 's/^PID=//p' "$state")
rm -f "$state"
[ -n "$pid" ] || exit 0

# Only a process that is still our Xvfb: a reused pid belongs to someone else.
if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb .*-displayfd'; then
  kill "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { echo "Xvfb (pid $pid) ended"; exit 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
fi
echo "Xvfb (pid $pid) ended"
