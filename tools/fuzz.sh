#!/usr/bin/env bash
# Builds the engine file reader's libFuzzer target with clang++ (the CMake option
# STEAMCARD_FUZZ) and runs it for the given number of seconds (default 30). The same target
# is replayed over seed files by ctest in every build.
# Usage: tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ not found (Debian: apt-get install clang); nothing fuzzed" >&2
  exit 77
fi
out=build/fuzz
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSTEAMCARD_FUZZ=ON -DSTEAMCARD_WITH_QT=OFF -DSTEAMCARD_WITH_BENCH=OFF >/dev/null
cmake --build "$out" --target record_reader_fuzz
mkdir -p "$out/corpus"
# Seed with the engine files the tests use.
cp -f tests/data/lib_*.dat data/sample_eng_cyl.dat "$out/corpus/"
"$out/bin/record_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus"
