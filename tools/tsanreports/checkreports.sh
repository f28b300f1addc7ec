#!/usr/bin/env bash
# Checks what the ThreadSanitizer build's test runs report of lock orders and races.
# usage: checkreports.sh LOCKORDERS LOCALERACES RUN_ISOLATED
# GNUstep's own lock orders and the C library's races in its locale code are
# reported by the sanitizer itself (so the quiet runs below check something) and
# dropped through run-isolated.sh; a cycle of two mutexes of ours closed inside a
# GNUstep callback, and a race of ours beside the C library's, are reported there.
set -uo pipefail
program=$1
races=$2
isolated=$3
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

env -u TSAN_OPTIONS "$races" libc 2>"$scratch/err"
status=$?
[ "$status" -eq "$kReported" ] && grep -q "data race.*locale" "$scratch/err" ||
  fail "the C library's locale races, unfiltered: status $status, not $kReported with a report"

env -u TSAN_OPTIONS "$isolated" "$races" libc 2>"$scratch/err"
status=$?
[ "$status" -eq 0 ] && ! grep -q "ThreadSanitizer" "$scratch/err" ||
  fail "the C library's locale races through run-isolated.sh: status $status, not 0 and quiet"

env -u TSAN_OPTIONS "$isolated" "$races" ours 2>"$scratch/err"
status=$?
[ "$status" -eq "$kReported" ] && grep -q "data race" "$scratch/err" &&
  grep -q "localeraces.cpp" "$scratch/err" ||
  fail "our race beside the C library's: status $status, not $kReported with its report"

[ "$failed" -eq 0 ] &&
  echo "GNUstep's lock orders and libc's locale races are quiet, and ours are reported"
exit "$failed"
