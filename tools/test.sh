#!/usr/bin/env bash
# Builds and runs every test, in the release preset and in the sanitizer (debug) preset.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
for preset in release debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
