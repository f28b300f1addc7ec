#!/usr/bin/env bash
# Checks that the build does not depend on who configures it.
# usage: checkhome.sh SOURCE_DIR CMAKE
# Configures SOURCE_DIR into a scratch build under one HOME, then again under
# another, as when a second user, sudo or a CI checkout runs the scripts, and
# fails if any build file changed: every command that did would run again. A
# fresh build's first configure writes some lines a re-configure drops, so the
# first HOME configures twice.
set -euo pipefail
src=$1
cmake=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kt-buildhome.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build
files=(build.ninja CMakeFiles/rules.ninja compile_commands.json)

configure() {
  mkdir -p "$scratch/$1"
  if ! HOME=$scratch/$1 "$cmake" -S "$src" -B "$build" -G Ninja >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log"
    echo "configuring under HOME=$scratch/$1 failed"
    exit 1
  fi
  mkdir -p "$scratch/$1.files"
  for f in "${files[@]}"; do
    cp "$build/$f" "$scratch/$1.files/$(basename "$f")"
  done
}

configure home-a
configure home-a
configure home-b
if ! diff -ru "$scratch/home-a.files" "$scratch/home-b.files" >"$scratch/diff"; then
  head -n 40 "$scratch/diff" | sed "s|$scratch/||g"
  echo "the build files depend on HOME: a build configured by another user rebuilds"
  exit 1
fi
echo "the build files are the same under either HOME"
