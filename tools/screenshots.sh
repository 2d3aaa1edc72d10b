#!/usr/bin/env bash
# Writes pictures of the five windows after one calculation into docs/ (main.png,
# display.png, pressure.png, flow.png, film.png), of a performance map (map.png) and of one
# comparing engines (map_compare.png), of a design study (study.png), of an optimisation
# (optimise.png), of the valve events (events.png) and of a valve gear (valve_gear.png),
# drawn headless by the Qt test program; and page 1 of an engine report (report.png),
# rendered from its PDF with poppler's pdftoppm.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release --target test_qt steamcard-cli steamcard_plot
mkdir -p docs
STEAMCARD_SCREENSHOTS="$PWD/docs" QT_QPA_PLATFORM=offscreen \
  build/release/bin/test_qt --gtest_filter='Screenshots.*'

# Page 1 of the report of docs/cli.md, dated as of the newest changelog entry.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp data/BINPSTM.BIN "$work/"
cp data/sample_eng_cyl.dat "$work/eng_cyl.dat"
SOURCE_DATE_EPOCH="$(date -d "$(dpkg-parsechangelog -l packaging/debian/changelog -S Date)" +%s)" \
  build/release/bin/steamcard-cli report -d "$work" -e "LMS Black Five 4-6-0" -o "$work/report.pdf" \
  --points 30:25,45:20,60:15 --speeds 20:80:10 --cutoffs 15,25,35 --steam 20000 --tcover 180 \
  --title "Trials of 1948"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/report.pdf" docs/report
