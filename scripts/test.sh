#!/usr/bin/env bash
# Sets up, builds, and runs every check, as CI does: the format check; each fuzz target for a
# bounded time (FUZZ_SECONDS each, 30 by default), beside everything else; the gcc, clang and
# sanitizer builds with warnings as errors; clang-tidy; then the tests of the gcc build, the
# Windows program's under Wine, and the tests of the sanitizer build; each build's test
# program once as one process in a shuffled order (state that one test leaves behind fails
# another) and then by ctest, one process a test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

"$top/scripts/check-format.sh"

# The fuzz runs keep one processor busy, one target after another: they go in a session of
# their own beside the rest, their output kept until the last tests, so that the command ends
# on the tests' summary.
fuzz_log=$(mktemp)
setsid "$top/scripts/fuzz.sh" </dev/null >"$fuzz_log" 2>&1 &
fuzz=$!
sanitize_ctest=""
# What still runs beside when a step fails is stopped, each in its own session.
stop_beside() {
  local pid
  for pid in $fuzz $sanitize_ctest; do kill -- "-$pid" 2>/dev/null || true; done
  rm -f "$fuzz_log"
}
trap stop_beside EXIT

for preset in default clang sanitize; do
  "$top/scripts/build.sh" "$preset" -DMORVANTIC_WERROR=ON
done
"$top/scripts/tidy.sh"

# Runs a build's test program once as a single process in a shuffled order; prints one line,
# or on a failure the output of each failed test, the summary and the order's seed.
shuffled() {
  local dir=$1 log=$1/shuffled.log seed
  if "$dir/tests/morvantic_tests" --gtest_shuffle >"$log" 2>&1; then
    seed=$(grep -o 'seed of [0-9]*' "$log" | grep -o '[0-9]*$')
    echo "$(basename "$dir"): $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$log")" \
      "in one process, shuffled with the seed $seed"
  else
    awk '/^\[ RUN      \]/ { run = "" } { run = run $0 "\n" }
      /^\[  FAILED  \] .*\(/ { printf "%s", run }
      /^\[==========\] .* ran/ { summary = 1 } summary' "$log"
    seed=$(grep -o 'seed of [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "$(basename "$dir"): the tests failed in one process; the same order again:" \
      "$dir/tests/morvantic_tests --gtest_shuffle --gtest_random_seed=$seed" >&2
    return 1
  fi
}

cd "$top"
shuffled "$top/build"
# The fault sweep's own count of the runs it made.
grep '^fault sweep:' "$top/build/shuffled.log"
ctest --preset default -j "$(nproc)"

# The Windows program, cross-built and tested under Wine.
"$top/scripts/test-windows.sh"

# The sanitizer build's ctest runs beside its shuffled pass, while the fuzz run may still go
# on; its output comes after the fuzz line.
setsid ctest --preset sanitize -j "$(nproc)" </dev/null >"$top/build-sanitize/ctest.log" 2>&1 &
sanitize_ctest=$!
shuffled "$top/build-sanitize"
status=0
wait "$sanitize_ctest" || status=$?
sanitize_ctest=""
wait "$fuzz" || { cat "$fuzz_log"; exit 1; }
fuzz=""
cat "$fuzz_log"
cat "$top/build-sanitize/ctest.log"
exit "$status"
