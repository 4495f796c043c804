#!/usr/bin/env bash
# Builds in Release and prints each figure beside its anchor, measured in the same run, as a
# ratio. Needs tmux (a real terminal for the screen figures) and /usr/bin/time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build-release"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVANTIC_BENCH=ON -DMORVANTIC_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
exe="$build/morvantic"
anchor="$build/bench/curses_anchor"

work=$(mktemp -d)
session="morvantic-bench-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
repeats=${REPEATS:-5}

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds

# A batch file of N lines of 80 characters, each ending in CR LF, the last one marked.
make_batch() {
  local lines=$1 file=$2
  awk -v n="$lines" 'BEGIN {
    line = sprintf("%080d", 0); gsub(/0/, "x", line)
    for (i = 1; i < n; i++) printf "%s\r\n", line
    printf "%-80s\r\n", "LAST LINE OF THE FILE"
  }' >"$file"
}

# Microseconds from starting `command` in a fresh 80x25 pane until `marker` is visible.
pane_time() {
  local dir=$1 marker=$2 command=$3
  tmux kill-session -t "$session" 2>/dev/null || true
  local start
  start=$(now)
  tmux new-session -d -s "$session" -x 80 -y 25 -c "$dir" "$command; sleep 60"
  until tmux capture-pane -p -t "$session" 2>/dev/null | grep -q "$marker"; do :; done
  local end
  end=$(now)
  tmux kill-session -t "$session"
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

repeat_median() { for _ in $(seq "$repeats"); do "$@"; done | median; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

report() {  # name, figure, unit, anchor name, anchor figure, target
  printf '%-34s %12s %-3s  %-22s %12s %-3s  ratio %6s   target %s\n' \
    "$1" "$2" "$3" "$4" "$5" "$3" "$(ratio "$2" "$5")" "$6"
}

echo "MORVANTIC benchmarks ($(nproc) cores, $repeats runs each, medians)"
echo

for lines in 1000 10000 100000; do
  dir="$work/display-$lines"
  mkdir -p "$dir"
  make_batch "$lines" "$dir/AE.BAT"
  ours=$(repeat_median pane_time "$dir" "Do you wish to run" "$exe")
  cats=$(repeat_median pane_time "$dir" "LAST LINE OF THE FILE" "cat AE.BAT")
  report "display, $lines lines" "$((ours / 1000))" ms "cat in a pane" "$((cats / 1000))" "<= 1.5 at 100000"
done

dir="$work/display-100000"
plain_once() {
  local start end
  start=$(now)
  (cd "$dir" && "$exe" </dev/null >"$work/transcript" 2>/dev/null) || true
  end=$(now)
  echo $((end - start))
}
cat_once() {
  local start end
  start=$(now)
  cat "$dir/AE.BAT" >"$work/copy"
  end=$(now)
  echo $((end - start))
}
ours=$(repeat_median plain_once)
cats=$(repeat_median cat_once)
report "plain transcript, 100000 lines" "$((ours / 1000))" ms "cat into a file" "$((cats / 1000))" "<= 2"

empty="$work/first-screen"
mkdir -p "$empty"
ours=$(repeat_median pane_time "$empty" "MORVANTIC" "$exe")
theirs=$(repeat_median pane_time "$empty" "MORVANTIC" "$anchor")
report "first screen" "$((ours / 1000))" ms "curses program" "$((theirs / 1000))" "<= 1.2"

# CPU ticks used in 3 s while the question waits.
wait_dir="$work/waiting"
mkdir -p "$wait_dir"
printf 'ECHO OFF\r\n' >"$wait_dir/AE.BAT"
tmux kill-session -t "$session" 2>/dev/null || true
tmux new-session -d -s "$session" -x 80 -y 25 -c "$wait_dir" "exec $exe"
until tmux capture-pane -p -t "$session" | grep -q "Do you wish to run"; do :; done
pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(ticks "$pid")
sleep 3
after=$(ticks "$pid")
tmux kill-session -t "$session"
printf '%-34s %12s %-3s  %-22s %12s %-3s  %12s   target %s\n' \
  "waiting 3 s at a question" "$((after - before))" ticks "" "" "" "" "0 ticks"

# Peak memory with a small and a large batch file, transcript to /dev/null.
rss() {
  local dir=$1
  (cd "$dir" && /usr/bin/time -f '%M' "$exe" </dev/null >/dev/null 2>"$work/rss") || true
  tail -n 1 "$work/rss"
}
small="$work/rss-small"
large="$work/rss-large"
mkdir -p "$small" "$large"
make_batch 12 "$small/AE.BAT"      # about 1 KB
make_batch 1234568 "$large/AE.BAT"  # about 100 MB
small_kb=$(rss "$small")
large_kb=$(rss "$large")
report "peak RSS, 100 MB AE.BAT" "$large_kb" KB "1 KB AE.BAT" "$small_kb" "<= 1.05, both <= 3072 KB"

if [ -x "$build/bench/reading_bench" ]; then
  echo
  "$build/bench/reading_bench" --benchmark_counters_tabular=true
fi
