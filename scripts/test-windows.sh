#!/usr/bin/env bash
# Builds the Windows program with MinGW-w64 and tests it under Wine: the unit suite cross-built
# and run in one process, then, built for this machine, the end-to-end tests against
# morvantic.exe (pipes, the comparison with the POSIX program, the console on a pty). JOBS
# compiles take place at once (by default one a processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
started=$(date +%s)
jobs=${JOBS:-$(nproc)}

dir="$top/build-windows"
cmake --preset windows -S "$top" >/dev/null
cmake --build "$dir" -j "$jobs"

# One fresh prefix for the run, made before any test starts a program.
export WINEPREFIX="$dir/wine-prefix"
# The host build's configuration writes on-wine, which starts every Windows program here as
# the tests do.
cmake -S "$top" -B "$dir/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTIC_WINDOWS_EXE="$dir/morvantic.exe" -DMORVANTIC_WINE_PREFIX="$WINEPREFIX" >/dev/null
wine=$dir/host/on-wine
setarch -R true 2>/dev/null ||
  echo "wine layout: at random, as this system refuses setarch -R; Wine's start fails now and then"
wineserver=/usr/lib/wine/wineserver
"$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One server for the whole run: a server that a test's program started would inherit that
# program's pipes and hold them open for seconds after it ended.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
# A second drive letter for the machine's root beside Z:, so that a test can reach a folder by
# another spelling. Wine's mount manager takes both letters for one volume once it starts again.
ln -s / "$WINEPREFIX/dosdevices/y:"
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p
"$wine" wineboot >/dev/null 2>&1

"$wine" "$dir/tests/morvantic_tests.exe" --gtest_shuffle --gtest_brief=1

cmake --build "$dir/host" -j "$jobs" --target morvantic_wine_tests
"$dir/host/tests/windows/morvantic_wine_tests" --gtest_shuffle --gtest_brief=1

echo "windows: built and tested in $(($(date +%s) - started)) s"
