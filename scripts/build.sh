#!/usr/bin/env bash
# Builds MORVANTIC into build/ (or build-sanitize/ with "sanitize").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build"
flags=(-DMORVANTIC_BENCH=ON)
if [ "${1:-}" = sanitize ]; then
  dir="$top/build-sanitize"
  flags=(-DMORVANTIC_SANITIZE=ON -DMORVANTIC_BENCH=OFF)
fi
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
