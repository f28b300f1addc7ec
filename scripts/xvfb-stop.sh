#!/usr/bin/env bash
# Ends the display that xvfb-start.sh recorded in <state file>, by its process
# id, and removes the record.
set -euo pipefail
state=${1:?usage: xvfb-stop.sh <state file>}
[ -f "$state" ] || { echo "xvfb-stop: no display recorded"; exit 0; }

pid=$(sed -n 's/^PID=//p' "$state")
rm -f "$state"
[ -n "$pid" ] || exit 0

# How long the server has to end on SIGTERM before it is killed.
kEndMs=5000
. "$(dirname "$0")/process-end.sh"
# Only a process that is still our Xvfb: a reused pid belongs to someone else.
if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb .*-displayfd'; then
  kill "$pid"
  deadline=$(($(nowms) + kEndMs))
  while ! ended "$pid" && (($(nowms) < deadline)); do sleep 0.01; done
  ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
fi
echo "Xvfb (pid $pid) ended"
