#!/usr/bin/env bash
# Runs clang-tidy as .clang-tidy (and tests/.clang-tidy) say over every C and C++ source file
# of the tree, headers through the files that include them, with the compile commands of the
# clang build (build-clang/, or the build directory named), and fails on any finding. Files
# of another platform than this one are left out: their headers are not here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-clang}
cd "$top"
[ -f "$build/compile_commands.json" ] || cmake --preset clang >/dev/null
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  git ls-files -z '*.c' '*.cc' '*.cpp' ':(exclude)*/win32/*')
# One file a process, as many at once as there are processors; each one's findings in a log.
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 sh -c '
  log="$2/$(printf %s "$3" | tr / _).log"
  clang-tidy-14 -p "$1" --quiet "$3" >"$log" 2>&1 || printf "%s\n" "$3" >>"$2/failed"' \
  sh "$build" "$logs"
if [ -s "$logs/failed" ]; then
  # Each finding once, though a header's comes with every file that includes it.
  sort "$logs/failed" | while read -r file; do cat "$logs/$(printf %s "$file" | tr / _).log"; done |
    awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { seen_now = seen[$0]++ }
      / warnings? generated\.$/ { next } !seen_now'
  echo "clang-tidy: findings in $(wc -l <"$logs/failed") of ${#files[@]} files" >&2
  exit 1
fi
echo "clang-tidy: no finding in ${#files[@]} files"
