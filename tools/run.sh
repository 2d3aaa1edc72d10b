#!/usr/bin/env bash
# Builds steamcard and starts it in the working folder work/ (created on first run,
# with the steam table and, only when absent, a sample engine library).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release
cmake --build --preset release --target steamcard
mkdir -p work
cp -f data/BINPSTM.BIN work/BINPSTM.BIN
[ -f work/eng_cyl.dat ] || cp data/sample_eng_cyl.dat work/eng_cyl.dat
cd work
exec ../build/release/bin/steamcard "$@"
