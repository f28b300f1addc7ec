#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
app=build/apps/wyxpermissionscreator/wyxpermissionscreator.app/wyxpermissionscreator
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Built everything; the application itself is not part of this build yet."
