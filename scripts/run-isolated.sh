#!/usr/bin/env bash
# Runs a command with a scratch HOME and GNUstep user root, then removes them and
# stops any GNUstep daemon the command left behind.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kt-test.XXXXXX")
export HOME="$scratch/home" GNUSTEP_USER_ROOT="$scratch/home/GNUstep" KT_SCRATCH="$scratch"
mkdir -p "$HOME"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
rc=$?
for env in /proc/[0-9]*/environ; do
  if grep -qz "^KT_SCRATCH=$scratch\$" "$env" 2>/dev/null; then
    pid=${env#/proc/}; pid=${pid%/environ}
    [ "$pid" != "$$" ] && kill "$pid" 2>/dev/null
  fi
done
rm -rf "$scratch"
exit $rc
