#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  g++ gobjc++
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libexpat1-dev libpixman-1-dev libicu-dev
  libgnustep-base-dev libgnustep-gui-dev gnustep-back0.29-cairo
  xvfb xauth locales python3 clang-format valgrind
  x11-xkb-utils xkb-data
  libx11-dev libxtst-dev libxres-dev x11proto-dev
  fonts-wqy-microhei
  xdg-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
