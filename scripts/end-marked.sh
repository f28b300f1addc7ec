#!/usr/bin/env bash
# Ends the processes a run left behind: every process but this one whose
# environment holds NAME=VALUE, or NAME=VALUE/... (a path below VALUE), is sent
# SIGTERM (and SIGCONT); those still there after TIMEOUT_MS (default 5000) are
# killed, named on standard output, and the status is then 1. The scripts and
# the test support (testing/platform/MarkedProcesses.h) sweep with it.
#   end-marked.sh NAME VALUE [TIMEOUT_MS]
# Only the shell's builtins read /proc, so that no command it starts meanwhile
# carries the mark into the list.
set -u
entry="$1=$2"
timeout_ms=${3:-5000}
. "$(dirname "$0")/process-end.sh"
left=()
for env in /proc/[0-9]*/environ; do
  pid=${env#/proc/}
  pid=${pid%/environ}
  [ "$pid" = "$$" ] && continue
  while IFS= read -r -d '' var; do
    if [[ $var == "$entry" || $var == "$entry"/* ]]; then
      # Continued too: a stopped process (a test's frozen X server) takes
      # the signal only then.
      kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null && left+=("$pid")
      break
    fi
  done 2>/dev/null <"$env"
done
deadline=$(($(nowms) + timeout_ms))
status=0
for pid in "${left[@]}"; do
  while ! ended "$pid" && (($(nowms) < deadline)); do sleep 0.01; done
  if ! ended "$pid"; then
    kill -KILL "$pid" 2>/dev/null
    echo "process $pid did not end on SIGTERM within $timeout_ms ms"
    status=1
  fi
done
exit $status
