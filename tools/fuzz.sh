#!/usr/bin/env bash
# Builds the engine file reader's libFuzzer target with clang++ and runs it for the given
# number of seconds (default 30). Not part of the CMake build or ctest.
# Usage: tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ not found (Debian: apt-get install clang); nothing fuzzed" >&2
  exit 77
fi
out=build/fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -I. -Wall -Wextra -Wpedantic -Wshadow -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  fuzz/record_reader_fuzz.cpp library/Shed.cpp library/Record.cpp \
  -o "$out/record_reader_fuzz"
# Seed with the engine files the tests use.
cp -f tests/data/lib_*.dat "$out/corpus/" 2>/dev/null || true
"$out/record_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus"
