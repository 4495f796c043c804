#!/usr/bin/env bash
# Runs clang-tidy as .clang-tidy (and tests/.clang-tidy) say over every C and C++ source file
# of the tree, headers through the files that include them, with the compile commands of the
# clang build (build-clang/, or the build directory named), and fails on any finding. The
# Windows program's own sources are left out: their system headers are not this machine's.
#
# A file found clean is not looked at again while nothing it can see has changed: the file,
# any header of the tree or of the build, the checks, the compile commands, clang-tidy itself.
# Its mark is kept in tidy-clean/ in the build directory; remove that for a full run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-clang}
cd "$top"
[ -f "$build/compile_commands.json" ] || cmake --preset clang >/dev/null
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
clean="$build/tidy-clean"
mkdir -p "$clean"
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  git ls-files -z --cached --others --exclude-standard '*.c' '*.cc' '*.cpp' \
    ':(exclude)*win32*')
# What every file sees besides itself.
seen=$({
  clang-tidy-14 --version
  git ls-files -z --cached --others --exclude-standard '*.clang-tidy' '*.h' '*.hpp' '*.inc' |
    sort -z | xargs -0 -r cat 2>/dev/null
  find "$build" -path "$build/CMakeFiles" -prune -o -name '*.h' -print0 | sort -z |
    xargs -0 -r cat
  cat "$build/compile_commands.json"
} | sha1sum | cut -d' ' -f1)
# One file a process, as many at once as there are processors; each one's findings in a log.
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 sh -c '
  mark="$3/$({ printf "%s %s\n" "$4" "$5"; cat "$5"; } | sha1sum | cut -d" " -f1)"
  if [ -e "$mark" ]; then touch "$mark"; exit 0; fi
  log="$2/$(printf %s "$5" | tr / _).log"
  if clang-tidy-14 -p "$1" --quiet "$5" >"$log" 2>&1; then
    : >"$mark"
  else
    printf "%s\n" "$5" >>"$2/failed"
  fi' sh "$build" "$logs" "$clean" "$seen"
# Marks of files as they were long ago.
find "$clean" -type f -mtime +30 -delete
if [ -s "$logs/failed" ]; then
  # Each finding once, though a header's comes with every file that includes it.
  sort "$logs/failed" | while read -r file; do cat "$logs/$(printf %s "$file" | tr / _).log"; done |
    awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { seen_now = seen[$0]++ }
      / warnings? generated\.$/ { next } !seen_now'
  echo "clang-tidy: findings in $(wc -l <"$logs/failed") of ${#files[@]} files" >&2
  exit 1
fi
checked=$(find "$logs" -name '*.log' | wc -l)
echo "clang-tidy: no finding in ${#files[@]} files ($checked looked at, the rest unchanged)"
