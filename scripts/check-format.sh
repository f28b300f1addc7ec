#!/usr/bin/env bash
# Checks every tracked C, C++, Objective-C and Objective-C++ file against
# .clang-format and lists the files that differ; exit status 1 if any. To format
# them:
#   git ls-files '*.h' '*.c' '*.cpp' '*.m' '*.mm' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
# A dry run reports each place as "<file>:<line>:<column>: warning: code should be
# clang-formatted"; each batch keeps only the file names, so that the parallel
# batches write whole short lines.
bad=$(git ls-files -z '*.h' '*.c' '*.cpp' '*.m' '*.mm' |
  xargs -0 -P "$(nproc)" -n 32 sh -c '
    clang-format --style=file --dry-run "$@" 2>&1 |
      sed -n "s/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p" | sort -u
  ' sh | sort -u)
if [ -n "$bad" ]; then
  echo "Not formatted as .clang-format says ($(echo "$bad" | wc -l) files):"
  echo "$bad"
  exit 1
fi
