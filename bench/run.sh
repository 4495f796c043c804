#!/usr/bin/env bash
# Builds in Release and prints each figure beside its anchor, measured in the same run, as a
# ratio (ours / anchor: below 1 is faster or smaller than the anchor). Needs tmux (a real
# terminal for the screen figures) and /usr/bin/time; scripts/setup.sh installs them.
#
# REPEATS (default 7) runs of each figure but the waiting one, ours and the anchor taking
# turns after one run of each that is not counted; the median is printed. The machine may be
# busy with other work: medians keep the figures steady, and the anchor, measured in the same
# moments, shows what the machine gave.
set -euo pipefail
trap 'echo "bench/run.sh: stopped by a failure at line $LINENO" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build-release"
mkdir -p "$build"
log="$build/bench-build.log"
if ! (cd "$top" && cmake --preset release && cmake --build --preset release -j "$(nproc)") \
  >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
exe="$build/morvantic"
anchor="$build/bench/curses_anchor"
repeats=${REPEATS:-7}
# The two programs as words of the shell command that a pane runs.
printf -v exe_ '%q' "$exe"
printf -v anchor_ '%q' "$anchor"

work=$(mktemp -d)
# A tmux server of our own, without any user configuration, kept up by one idle session so
# that no figure includes the server's start.
tmux_=(tmux -L "morvantic-bench-$$" -f /dev/null)
pane="figure"
cleanup() {
  "${tmux_[@]}" kill-server 2>/dev/null || true
  if [ -n "${wine_server_up:-}" ]; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"${tmux_[@]}" new-session -d -s idle -x 80 -y 25 "sleep 100000"
# tmux's own terminal type where this machine describes it, else the one every machine has.
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen
"${tmux_[@]}" set -g default-terminal "$term"

# A pause between two looks at a pane, without starting a process: a read that times out on
# a pipe nobody writes.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause() { read -r -t 0.001 -u "$never" _ || true; }

now() { echo "${EPOCHREALTIME/./}"; } # microseconds

# A batch file of `lines` lines of 80 characters, each ended by CR LF; the last one says so.
make_batch() {
  local lines=$1 file=$2 filler
  filler=$(printf '%080d' 0 | tr 0 x)
  { (yes "$filler"$'\r' || true) | head -n "$((lines - 1))"
    printf '%-80s\r\n' "LAST LINE OF THE FILE"; } >"$file"
}

# Starts `command` in `dir` in a fresh 80x25 pane, left open after the command ends.
open_pane() {
  local dir=$1 command=$2
  "${tmux_[@]}" new-session -d -s "$pane" -x 80 -y 25 -c "$dir" "$command; sleep 100000"
}
close_pane() { "${tmux_[@]}" kill-session -t "$pane" 2>/dev/null || true; }
shows() { "${tmux_[@]}" capture-pane -p -t "$pane" 2>/dev/null | grep -q -- "$1"; }
# Looks at the pane until `marker` is visible; a pane that never shows it ends the run.
await() {
  local marker=$1 deadline=$((SECONDS + 120))
  until shows "$marker"; do
    if ((SECONDS > deadline)); then
      echo "bench/run.sh: the pane never showed '$marker'; it shows:" >&2
      "${tmux_[@]}" capture-pane -p -t "$pane" >&2 || true
      exit 1
    fi
    pause
  done
}

# Microseconds from starting `command` in a fresh pane until `marker` is visible in it. Ours
# and the anchors are all looked at in this one way.
pane_time() {
  local dir=$1 marker=$2 command=$3 start end
  close_pane
  start=$(now)
  open_pane "$dir" "$command"
  await "$marker"
  end=$(now)
  close_pane
  echo $((end - start))
}

# Microseconds that `command...` takes in `dir` with the keys from /dev/null and its standard
# output into a fresh file.
file_time() {
  local dir=$1 start end
  shift
  rm -f "$work/output"
  start=$(now)
  (cd "$dir" && exec "$@" </dev/null >"$work/output" 2>/dev/null) || true
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs the functions `ours` and `anchor` `repeats` times in turn and sets ours_median and
# anchor_median to the medians of what they print.
ours_median=0
anchor_median=0
measure_pair() {
  local ours_list="" anchor_list=""
  ours >/dev/null # once each first, so that no figure includes filling the caches
  anchor >/dev/null
  for _ in $(seq "$repeats"); do
    ours_list+="$(ours)"$'\n'
    anchor_list+="$(anchor)"$'\n'
  done
  ours_median=$(printf '%s' "$ours_list" | median)
  anchor_median=$(printf '%s' "$anchor_list" | median)
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

row() { # figure, ours, anchor name, anchor, unit, ratio, target
  printf '%-32s %10s %-5s %-26s %10s %-5s %7s   %s\n' "$1" "$2" "$5" "$3" "$4" "$5" "$6" "$7"
}

echo "MORVANTIC benchmarks: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "medians of $repeats runs"
echo "terminal figures in an 80x25 tmux $(tmux -V | cut -d' ' -f2) pane," \
  "TERM=$term"
echo
row "figure" "ours" "anchor" "anchor" "" "ratio" "target"

# The pane alone: a command that shows its marker at once. Every pane figure includes this.
empty="$work/empty"
mkdir -p "$empty"
ours() { pane_time "$empty" READY "echo READY"; }
anchor() { echo 0; }
measure_pair
floor_us=$ours_median
row "pane start to a first line" "$(ms "$floor_us")" "(in every pane figure)" "" ms "" ""

for lines in 1000 10000 100000; do
  dir="$work/display-$lines"
  mkdir -p "$dir"
  make_batch "$lines" "$dir/AE.BAT"
  ours() { pane_time "$dir" "Do you wish to run" "$exe_"; }
  anchor() { pane_time "$dir" "LAST LINE OF THE FILE" "cat AE.BAT"; }
  measure_pair
  target=""
  [ "$lines" -eq 100000 ] && target="<= 1.5"
  row "display, $lines lines" "$(ms "$ours_median")" "cat in a pane" "$(ms "$anchor_median")" ms \
    "$(ratio "$ours_median" "$anchor_median")" "$target"
  display_us[$lines]=$ours_median
  display_anchor_us[$lines]=$anchor_median
done
# Linear growth: ten times the lines take at most ten times as long (the pane's own start,
# in every figure, makes both grow less than that).
growth() { awk -v a="$1" -v b="$2" 'BEGIN { printf "x%.2f", a / b }'; }
for step in "1000 10000" "10000 100000"; do
  read -r from to <<<"$step"
  row "  growth, $from to $to lines" "$(growth "${display_us[$to]}" "${display_us[$from]}")" \
    "cat, growth" "$(growth "${display_anchor_us[$to]}" "${display_anchor_us[$from]}")" "" "" \
    "<= x10 (linear)"
done

dir="$work/display-100000"
ours() { file_time "$dir" "$exe"; }
anchor() { file_time "$dir" cat AE.BAT; }
measure_pair
row "plain transcript, 100000 lines" "$(ms "$ours_median")" "cat into a file" \
  "$(ms "$anchor_median")" ms "$(ratio "$ours_median" "$anchor_median")" "<= 2"
# cat copies the file inside the system (copy_file_range); dd moves it through its memory in
# 64 KB pieces, as the program does, with nothing done per line: where that part ends.
anchor() { file_time "$dir" dd if=AE.BAT bs=64k status=none; }
measure_pair
row "  (the same)" "$(ms "$ours_median")" "dd bs=64k into a file" "$(ms "$anchor_median")" ms \
  "$(ratio "$ours_median" "$anchor_median")" "(no target)"

# The first question waits for a key, as the curses program does.
first="$work/first-screen"
mkdir -p "$first"
cp "$top/examples/DIVURAZ.OPT" "$first/"
ours() { pane_time "$first" MORVANTIC "$exe_"; }
anchor() { pane_time "$first" MORVANTIC "$anchor_"; }
measure_pair
row "first screen" "$(ms "$ours_median")" "curses program" "$(ms "$anchor_median")" ms \
  "$(ratio "$ours_median" "$anchor_median")" "<= 1.2"

# CPU ticks (user and system, from /proc) used in 3 s while a key is awaited.
ticks_waiting() {
  local dir=$1 marker=$2 command=$3 pid before after
  close_pane
  "${tmux_[@]}" new-session -d -s "$pane" -x 80 -y 25 -c "$dir" "exec $command"
  await "$marker"
  pid=$("${tmux_[@]}" list-panes -t "$pane" -F '#{pane_pid}')
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 3
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  close_pane
  echo $((after - before))
}
wait_dir="$work/waiting"
mkdir -p "$wait_dir"
printf 'ECHO OFF\r\n' >"$wait_dir/AE.BAT"
ours_ticks=$(ticks_waiting "$wait_dir" "Do you wish to run" "$exe_")
anchor_ticks=$(ticks_waiting "$first" MORVANTIC "$anchor_")
row "waiting 3 s at a question" "$ours_ticks" "curses program" "$anchor_ticks" ticks "" "0 ticks"

# Peak resident memory with a small and a large batch file: as a transcript, and on the
# terminal until the question is answered.
# Where the system places the libraries changes from run to run, and with it how many of
# their pages get mapped: some 100 KB either way, whatever the file. The memory figures are
# taken with the places fixed (setarch -R, where it works), so that only the file differs.
fixed=(setarch "$(uname -m)" -R)
"${fixed[@]}" true 2>/dev/null || fixed=()
fixed_=""
if ((${#fixed[@]})); then printf -v fixed_ '%q ' "${fixed[@]}"; fi
rss_plain() {
  (cd "$1" && "${fixed[@]}" /usr/bin/time -o "$work/rss" -f '%M' "$exe" </dev/null >/dev/null \
    2>&1) || true
  tail -n 1 "$work/rss"
}
rss_terminal() {
  local rss_
  printf -v rss_ '%q' "$work/rss"
  rm -f "$work/rss"
  close_pane
  open_pane "$1" "$fixed_/usr/bin/time -o $rss_ -f %M $exe_"
  await "Do you wish to run"
  "${tmux_[@]}" send-keys -t "$pane" y
  until [ -s "$work/rss" ]; do pause; done
  close_pane
  tail -n 1 "$work/rss"
}
small="$work/rss-small"
large="$work/rss-large"
mkdir -p "$small" "$large"
make_batch 12 "$small/AE.BAT"      # 984 bytes
make_batch 1234568 "$large/AE.BAT" # 101 MB
for path in plain terminal; do
  ours() { "rss_$path" "$large"; }
  anchor() { "rss_$path" "$small"; }
  measure_pair
  large_kb=$ours_median
  small_kb=$anchor_median
  row "peak RSS, 100 MB AE.BAT, $path" "$large_kb" "1 KB AE.BAT" "$small_kb" KB \
    "$(ratio "$large_kb" "$small_kb")" "<= 1.05, both <= 3072 KB"
done

# A run whose options file holds a name of 50 MB of zero bytes, which the reader drops, keeps no
# more of what it read than the check's search for mistakes takes: against the bundled file.
zeros="$work/rss-zeros"
example="$work/rss-example"
mkdir -p "$zeros" "$example"
{ printf '1\r\nthe option'; head -c 52428800 /dev/zero; printf '\r\n0\r\n'; } >"$zeros/DIVURAZ.OPT"
cp "$top/examples/DIVURAZ.OPT" "$example/"
ours() { rss_plain "$zeros"; }
anchor() { rss_plain "$example"; }
measure_pair
row "peak RSS, run, 50 MB of zeros" "$ours_median" "bundled DIVURAZ.OPT" "$anchor_median" KB \
  "$(ratio "$ours_median" "$anchor_median")" "<= 2"

# The Windows program under Wine beside the POSIX one: the review of a 10 MB AE.BAT as a
# transcript, keys from /dev/null. Wine's own start, in the Windows figure, is shown apart.
windows_exe="$top/build-windows/morvantic.exe"
if (cd "$top" && cmake --preset windows && cmake --build build-windows --target morvantic \
  -j "$(nproc)") >"$build/bench-windows-build.log" 2>&1; then
  export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine64=/usr/lib/wine/wine64
  mkdir -p "$WINEPREFIX"  # the server starts only in a prefix that exists
  # One server for every run, so that no figure includes its start.
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -p
  wine_server_up=1
  [ -d "$WINEPREFIX/drive_c" ] || "$wine64" wineboot -i >/dev/null 2>&1
  review="$work/review-10mb"
  mkdir -p "$review"
  make_batch 126000 "$review/AE.BAT" # 10.3 MB
  ours() { file_time "$review" "$wine64" "$windows_exe" --version; }
  anchor() { echo 0; }
  measure_pair
  wine_start_us=$ours_median
  ours() { file_time "$review" "$wine64" "$windows_exe"; }
  anchor() { file_time "$review" "$exe"; }
  measure_pair
  row "review 10 MB, Windows on Wine" "$(ms "$ours_median")" "POSIX program" \
    "$(ms "$anchor_median")" ms "$(ratio "$ours_median" "$anchor_median")" "(Wine's start in it)"
  row "  Wine's start (--version)" "$(ms "$wine_start_us")" "" "" ms "" ""
else
  echo "(the Windows program did not build: $build/bench-windows-build.log; no Windows figure)"
fi

# Reading from memory: ours against splitting the same bytes at each line end with memchr.
csv="$work/reading.csv"
"$build/bench/reading_bench" --benchmark_format=csv --benchmark_repetitions="$repeats" \
  --benchmark_report_aggregates_only=true >"$csv" 2>/dev/null
mbps() { awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.0f", $6 / 1e6 }' "$csv"; }
anchor_mbps=$(mbps SplitLinesWithMemchr)
for name in ReadLines ReadStringItems ReadIntegerItems; do
  ours_mbps=$(mbps "$name")
  target=""
  [ "$name" = ReadLines ] && target="(none set)"
  row "reading, $name" "$ours_mbps" "memchr line split" "$anchor_mbps" MB/s \
    "$(ratio "$anchor_mbps" "$ours_mbps")" "$target"
done

# --check on the largest file a run takes (50 options of 25 command lines), with one mistake
# whose cause is sought by reading edited copies, against the same file without a mistake.
csv="$work/check.csv"
"$build/bench/check_bench" --benchmark_format=csv --benchmark_repetitions="$repeats" \
  --benchmark_report_aggregates_only=true >"$csv" 2>/dev/null
check_ms() { awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.1f", $3 }' "$csv"; }
clean_ms=$(check_ms Clean)
for name in CountTooLow MissingCount UnquotedComma OptionsCountTooLow ManyBlankLines; do
  ours_ms=$(check_ms "$name")
  row "check 50x25, $name" "$ours_ms" "clean file" "$clean_ms" ms \
    "$(ratio "$ours_ms" "$clean_ms")" "< 500 ms"
done
echo
echo "Ratios are ours / anchor, in time or memory; for MB/s, anchor / ours."
