#!/usr/bin/env bash
# Builds the item scanner's fuzz target with clang into build-fuzz/ and runs it for about a
# minute (FUZZ_SECONDS) on a copy of the committed corpus. A finding fails the run and leaves
# its input in build-fuzz/; commit it to tests/fuzz/corpus/item_scanner/ once fixed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTIC_FUZZ=ON -DMORVANTIC_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target item_scanner_fuzz >"$dir/build.log" 2>&1 ||
  { cat "$dir/build.log"; exit 1; }
work="$dir/corpus"
rm -rf "$work"
mkdir -p "$work"
cp "$top"/tests/fuzz/corpus/item_scanner/* "$work"/
cd "$dir"
log="$dir/fuzz.log"
if ! ./tests/fuzz/item_scanner_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 \
  -max_len=4096 -print_final_stats=1 "$work" 2>"$log"; then
  tail -n 60 "$log"
  echo "fuzz: a finding; its input is in $dir" >&2
  exit 1
fi
echo "fuzz: no finding in ${FUZZ_SECONDS:-60} s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
