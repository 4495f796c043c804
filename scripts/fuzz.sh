#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs one of them, or each in turn,
# for a bounded time:
#
#   scripts/fuzz.sh [item_scanner|key_decoder|whole_run|answers_file|all] [seconds]
#
# The time is per target: the second argument, else FUZZ_SECONDS, else 30; a time of 0 only
# builds them. FUZZ_JOBS=n runs n processes side by side on each target (libFuzzer's fork
# mode), never more than JOBS (by default one a processor), which bounds the compiles too.
# Each target starts from its committed corpus (tests/fuzz/corpus/<target>/) and the inputs
# earlier runs found (build-fuzz/corpus/<target>/; remove it to start afresh). A finding fails
# the run and leaves its input in build-fuzz/findings/; commit it to the target's corpus once
# fixed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-fuzz"
all=(item_scanner key_decoder whole_run answers_file)
which=${1:-all}
seconds=${2:-${FUZZ_SECONDS:-30}}
processors=${JOBS:-$(nproc)}
jobs=${FUZZ_JOBS:-1}
((jobs <= processors)) || jobs=$processors
fork=()
((jobs > 1)) && fork=(-fork="$jobs")

if [ "$which" = all ]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $which "* ]]; then
  targets=("$which")
else
  echo "usage: $0 [item_scanner|key_decoder|whole_run|answers_file|all] [seconds]" >&2
  exit 2
fi

# Longest input per target: the key decoder's accounting grows with the square of its input.
max_len() {
  case "$1" in
    key_decoder) echo 512 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$dir"
(cd "$top" && cmake --preset fuzz &&
  cmake --build --preset fuzz -j "$processors" --target "${targets[@]/%/_fuzz}") \
  >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }

((seconds > 0)) || exit 0
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
  work="$dir/corpus/$target"
  mkdir -p "$work"
  cp "$top/tests/fuzz/corpus/$target"/* "$work"/
  log="$dir/fuzz-$target.log"
  if ! "$dir/tests/fuzz/${target}_fuzz" "${fork[@]}" -max_total_time="$seconds" -timeout=10 \
    -max_len="$(max_len "$target")" -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$target-" "$work" 2>"$log"; then
    tail -n 60 "$log"
    echo "fuzz: $target: a finding; its input is in $dir/findings/" >&2
    echo "fuzz: replay it with $dir/tests/fuzz/${target}_fuzz <input>" >&2
    exit 1
  fi
  # One process reports its runs in its final statistics, the fork mode in its last progress line.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' ||
    grep -o '^#[0-9]*:' "$log" | tail -n 1 | tr -d '#:')
  echo "fuzz: $target: no finding in $seconds s ($runs runs)"
done
