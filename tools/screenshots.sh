#!/usr/bin/env bash
# Writes pictures of the five windows after one calculation into docs/ (main.png,
# display.png, pressure.png, flow.png, film.png), of a performance map (map.png) and of one
# comparing engines (map_compare.png), of a design study (study.png), of an optimisation
# (optimise.png), of the valve events (events.png) and of a valve gear (valve_gear.png),
# drawn headless by the Qt test program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release --target test_qt
mkdir -p docs
STEAMCARD_SCREENSHOTS="$PWD/docs" QT_QPA_PLATFORM=offscreen \
  build/release/bin/test_qt --gtest_filter='Screenshots.*'
