#!/usr/bin/env bash
# Builds MORVANTIC into build/ (or build-sanitize/ with "sanitize").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build"
flags=()
if [ "${1:-}" = sanitize ]; then
  dir="$top/build-sanitize"
  flags=(-DMORVANTIC_SANITIZE=ON)
fi
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
