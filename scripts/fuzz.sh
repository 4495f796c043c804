#!/usr/bin/env bash
# Builds the item scanner's fuzz target with clang into build-fuzz/ and runs it for about a
# minute (FUZZ_SECONDS) on a copy of the committed corpus. A finding fails the run and leaves
# its input in build-fuzz/; commit it to tests/fuzz/corpus/ once fixed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTIC_FUZZ=ON -DMORVANTIC_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target item_scanner_fuzz
work="$dir/corpus"
rm -rf "$work"
mkdir -p "$work"
cp "$top"/tests/fuzz/corpus/* "$work"/
cd "$dir"
exec ./tests/fuzz/item_scanner_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 \
  -max_len=4096 -print_final_stats=1 "$work"
