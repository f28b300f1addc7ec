#!/usr/bin/env bash
# Checks what the ThreadSanitizer build's test runs report of lock orders.
# usage: checkreports.sh LOCKORDERS RUN_ISOLATED
# GNUstep's own lock orders are reported by the sanitizer itself (so the quiet
# run below checks something) and dropped through run-isolated.sh; a cycle of
# two mutexes of ours closed inside a GNUstep callback is reported there.
set -uo pipefail
program=$1
isolated=$2
# The sanitizer's status for a run it reported on.
kReported=66
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kt-tsanreports.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home"
"$(dirname "$isolated")/gnustep-conf.sh" "$scratch/home" "$scratch/GNUstep.conf"
failed=0

fail() {
  echo "$1"
  sed 's/^/  | /' "$scratch/err"
  failed=1
}

env -u TSAN_OPTIONS HOME="$scratch/home" GNUSTEP_CONFIG_FILE="$scratch/GNUstep.conf" \
  "$program" gnustep 2>"$scratch/err"
status=$?
[ "$status" -eq "$kReported" ] && grep -q "lock-order-inversion" "$scratch/err" ||
  fail "GNUstep's own lock orders, unfiltered: status $status, not $kReported with a report"

env -u TSAN_OPTIONS "$isolated" "$program" gnustep 2>"$scratch/err"
status=$?
[ "$status" -eq 0 ] && ! grep -q "ThreadSanitizer" "$scratch/err" ||
  fail "GNUstep's own lock orders through run-isolated.sh: status $status, not 0 and quiet"

env -u TSAN_OPTIONS "$isolated" "$program" ours 2>"$scratch/err"
status=$?
[ "$status" -eq "$kReported" ] && grep -q "lock-order-inversion" "$scratch/err" &&
  grep -q "compareUnderOuter" "$scratch/err" ||
  fail "our cycle inside a GNUstep callback: status $status, not $kReported with its report"

[ "$failed" -eq 0 ] && echo "GNUstep's lock orders are quiet and ours are reported"
exit "$failed"
