#!/usr/bin/env bash
# Sets up, builds, and runs the whole test suite: the format check, each fuzz target for a
# bounded time (FUZZ_SECONDS each, 30 by default), then every test in the normal build, the
# Windows program's under Wine, and every test in the sanitizer build, each build's tests also
# once in one process in a random order.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

"$top/scripts/check-format.sh"
"$top/scripts/fuzz.sh"
"$top/scripts/build.sh"
(cd "$top/build" && ctest --output-on-failure -j "$(nproc)")
# ctest runs each test in a process of its own; once more all in one process, in a random
# order, so that state one test leaves behind fails another.
"$top/build/tests/morvantic_tests" --gtest_shuffle --gtest_brief=1
# The fault sweep's own count of the runs it made.
"$top/build/tests/morvantic_tests" --gtest_filter='FaultSweep.*' | grep '^fault sweep:'

# The Windows program, cross-built and tested under Wine.
"$top/scripts/test-windows.sh"

"$top/scripts/build.sh" sanitize
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$(nproc)")
"$top/build-sanitize/tests/morvantic_tests" --gtest_shuffle --gtest_brief=1
