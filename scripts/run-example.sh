#!/usr/bin/env bash
# Sets up, builds the program alone (build-program/), and starts it in a scratch directory that
# holds the bundled example options file DIVURAZ.OPT. Run it again to see the AE.BAT it wrote.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" program
"$top/scripts/build.sh" program
scratch="$top/scratch"
mkdir -p "$scratch"
[ -e "$scratch/DIVURAZ.OPT" ] || cp "$top/examples/DIVURAZ.OPT" "$scratch/"
cd "$scratch"
exec "$top/build-program/morvantic"
