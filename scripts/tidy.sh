#!/usr/bin/env bash
# Runs clang-tidy as .clang-tidy (and tests/.clang-tidy) say over every C and C++ source file
# of the tree, headers through the files that include them, and fails on any finding. A file
# is looked at with its compile command in the first of the build directories named (by
# default the clang build, build-clang/, then the fuzz build, build-fuzz/, then the Windows
# sources as clang sees them for MinGW-w64, build-windows-tidy/) that builds it, else with one
# made after a file near it.
#
# A file found clean is not looked at again while nothing it can see has changed: the file,
# any header of the tree or of the build, the checks, the compile commands, clang-tidy itself.
# Its mark is kept in tidy-clean/ in the build directory; remove that for a full run. JOBS
# files are looked at at once (by default one a processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if (($#)); then
  builds=("$@")
else
  builds=("$top/build-clang" "$top/build-fuzz" "$top/build-windows-tidy")
  for preset in clang fuzz; do
    [ -f "$top/build-$preset/compile_commands.json" ] || cmake --preset "$preset" >/dev/null
  done
  # Never built, so nothing else brings its compile commands up to date.
  cmake --preset windows-tidy >/dev/null
fi
build=${builds[0]}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
clean="$build/tidy-clean"
mkdir -p "$clean"
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  git ls-files -z --cached --others --exclude-standard '*.c' '*.cc' '*.cpp')
# What every file sees besides itself.
seen=$({
  clang-tidy-14 --version
  git ls-files -z --cached --others --exclude-standard '*.clang-tidy' '*.h' '*.hpp' '*.inc' |
    sort -z | xargs -0 -r cat 2>/dev/null
  for dir in "${builds[@]}"; do
    find "$dir" -path "$dir/CMakeFiles" -prune -o -name '*.h' -print0 | sort -z | xargs -0 -r cat
    cat "$dir/compile_commands.json"
  done
} | sha1sum | cut -d' ' -f1)
# Each file beside the build directory that builds it.
jobs="$logs/jobs"
for file in "${files[@]}"; do
  db=$build
  for dir in "${builds[@]}"; do
    if grep -qF "\"file\": \"$top/$file\"" "$dir/compile_commands.json"; then
      db=$dir
      break
    fi
  done
  printf '%s\0%s\0' "$db" "$file"
done >"$jobs"
# One file a process, JOBS at once; each one's findings in a log.
xargs -0 -P "${JOBS:-$(nproc)}" -n 2 sh -c '
  logs=$1 clean=$2 seen=$3 db=$4 file=$5
  mark="$clean/$({ printf "%s %s %s\n" "$seen" "$db" "$file"; cat "$file"; } | sha1sum |
    cut -d" " -f1)"
  if [ -e "$mark" ]; then touch "$mark"; exit 0; fi
  log="$logs/$(printf %s "$file" | tr / _).log"
  if clang-tidy-14 -p "$db" --quiet "$file" >"$log" 2>&1; then
    : >"$mark"
  else
    printf "%s\n" "$file" >>"$logs/failed"
  fi' sh "$logs" "$clean" "$seen" <"$jobs"
# Marks of files as they were long ago.
find "$clean" -type f -mtime +30 -delete
if [ -s "$logs/failed" ]; then
  # Each finding once, though a header's comes with every file that includes it, and under its
  # place in src/, though it was found through a floor's include root in a build directory.
  sort "$logs/failed" | while read -r file; do cat "$logs/$(printf %s "$file" | tr / _).log"; done |
    sed -E 's#/[^/ ]+/include-roots/[a-z_]+/#/src/#g' |
    awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { seen_now = seen[$0]++ }
      / warnings? generated\.$/ { next } !seen_now'
  echo "clang-tidy: findings in $(wc -l <"$logs/failed") of ${#files[@]} files" >&2
  exit 1
fi
checked=$(find "$logs" -name '*.log' | wc -l)
echo "clang-tidy: no finding in ${#files[@]} files ($checked looked at, the rest unchanged)"
