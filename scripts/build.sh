#!/usr/bin/env bash
# Configures and builds one kind of build, named by its preset in CMakePresets.json: default
# (build/), program (build-program/), sanitize (build-sanitize/), clang (build-clang/), fuzz
# (build-fuzz/), release (build-release/), package (build-package/) or package-windows
# (build-package-windows/). Further words go to the configure step, e.g.
# -DMORVANTIC_WERROR=ON. JOBS compiles take place at once (by default one a processor), and as
# many pieces of a link-time optimization.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-default}
shift || true
cd "$top"
cmake --preset "$preset" -DMORVANTIC_LINK_JOBS="${JOBS:-}" "$@" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
