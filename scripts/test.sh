#!/usr/bin/env bash
# Sets up, builds, and runs the whole test suite: the normal build, the sanitizer build, and
# the fuzz target for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

"$top/scripts/check-format.sh"
"$top/scripts/build.sh"
(cd "$top/build" && ctest --output-on-failure -j "$(nproc)")

"$top/scripts/build.sh" sanitize
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$(nproc)")

if [ -x "$top/scripts/fuzz.sh" ]; then
  "$top/scripts/fuzz.sh"
fi
