#!/usr/bin/env bash
# Sets up, builds, and starts MORVANTIC in a scratch directory that holds the bundled example
# options file DIVURAZ.OPT. Run it again to see the AE.BAT it wrote.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
scratch="$top/scratch"
mkdir -p "$scratch"
[ -e "$scratch/DIVURAZ.OPT" ] || cp "$top/examples/DIVURAZ.OPT" "$scratch/"
cd "$scratch"
exec "$top/build/morvantic"
