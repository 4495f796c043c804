#!/usr/bin/env bash
# Sets up, builds, and runs the whole test suite: the format check, the fuzz target for a
# bounded time, then every test in the normal build and in the sanitizer build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

"$top/scripts/check-format.sh"
"$top/scripts/fuzz.sh"
"$top/scripts/build.sh"
(cd "$top/build" && ctest --output-on-failure -j "$(nproc)")

"$top/scripts/build.sh" sanitize
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$(nproc)")
