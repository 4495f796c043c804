#!/usr/bin/env bash
# Sets up, builds, and runs every check, as CI does: the format check; each fuzz target for a
# bounded time (FUZZ_SECONDS each, 30 by default), beside everything else; the gcc, clang and
# sanitizer builds with warnings as errors; clang-tidy; then the tests of the gcc build, the
# Windows program's under Wine, and the tests of the sanitizer build; each build's test
# program once as one process in a shuffled order (state that one test leaves behind fails
# another) and then by ctest, one process a test; then the Debian package and the Windows zip
# are built and checked as a user would meet them.
#
# Each step's output goes to its own log in build-logs/ and is shown only when the step fails,
# which ends the run. The run ends with a table of the steps, their times and results, and
# under it the lines in which the steps say what they did ("name: ...").
#
# JOBS (by default the number of processors) bounds the processors the run keeps busy at once:
# what runs beside the steps holds its share until it ends (the fuzz runs FUZZ_JOBS, one unless
# given), and each step, its compiles, clang-tidy's files or ctest's tests, takes what is left.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS is a number of processors, not '$jobs'" >&2
  exit 2
fi
logs="$top/build-logs"
rm -rf "$logs"
mkdir -p "$logs"

# A step's log: build-logs/<its name, each run of other characters a dash>.log.
log_of() { echo "$logs/$(printf %s "$1" | tr -cs 'a-zA-Z0-9' '-').log"; }

# The test program of a build once as a single process in a shuffled order.
shuffled() {
  local dir=$1 output status=0
  output=$(mktemp)
  "$dir/tests/morvantic_tests" --gtest_shuffle >"$output" 2>&1 || status=$?
  cat "$output"
  local ran seed
  ran=$(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$output" || true)
  seed=$(grep -o 'seed of [0-9]*' "$output" | grep -o '[0-9]*$' || true)
  rm -f "$output"
  if ((status != 0)); then
    echo "the same order again: $dir/tests/morvantic_tests --gtest_shuffle --gtest_random_seed=$seed"
    return "$status"
  fi
  echo "shuffled $(basename "$dir"): $ran in one process, with the seed $seed"
}

# The tests of a build by ctest, one process a test; the slowest is named.
ctest_of() {
  local preset=$1 output status=0
  output=$(mktemp)
  ctest --preset "$preset" -j "${JOBS:-$(nproc)}" >"$output" 2>&1 || status=$?
  cat "$output"
  awk -v preset="$preset" '
    / Test +#[0-9]+: / { t = $(NF - 1) + 0; if (t > slowest) { slowest = t; name = $4 } }
    /tests passed/ { passed = $0 }
    END { printf "ctest %s: %s; the slowest, %s, %.1f s\n", preset, passed, name, slowest }' \
    "$output"
  rm -f "$output"
  return "$status"
}

# The steps: each one's name, result and time, in the order they ended.
names=() results=() times=()
started=$SECONDS

record() { # name, status, start
  names+=("$1")
  if [ "$2" = 0 ]; then results+=(ok); else results+=(FAILED); fi
  times+=($((SECONDS - $3)))
  # As each step ends: on a terminal one line that each step overwrites, else a line a step.
  if [ -t 1 ]; then
    printf '\r\033[K%-7s %s' "${results[-1]}" "$1"
  else
    printf '%-7s %s\n' "${results[-1]}" "$1"
  fi
}

# What a failed step's log shows: the failed tests with their output where it holds a test
# program's, the compiler's or clang-tidy's findings where it holds those, else its last lines.
show_failure() {
  local log
  log=$(log_of "$1")
  [ -t 1 ] && echo
  echo "--- $1 failed; its whole log is $log"
  if grep -q '^\[  FAILED  \] .*(' "$log"; then
    awk '/^\[ RUN      \]/ { run = "" } { run = run $0 "\n" }
      /^\[  FAILED  \] .*\(/ { printf "%s", run }
      /^\[==========\] .* ran/ { summary = 1 } summary' "$log" | tail -n 100
  elif grep -q -E ':[0-9]+:[0-9]+: (error|warning): ' "$log"; then
    grep -E -A 4 ':[0-9]+:[0-9]+: (error|warning): ' "$log" | head -n 60
  else
    tail -n 40 "$log"
  fi
  echo "---"
}

# The processors a step may take now: JOBS less the shares of what still runs beside, at
# least one.
declare -A beside_pid=() beside_start=() beside_share=()
free_processors() {
  local free=$jobs name
  for name in "${!beside_pid[@]}"; do
    if kill -0 "${beside_pid[$name]}" 2>/dev/null; then free=$((free - beside_share[$name])); fi
  done
  echo $((free > 1 ? free : 1))
}

# step NAME COMMAND...: runs the command with JOBS set to the processors free, its output into
# the step's log; a failure ends the run.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  if [ -t 1 ]; then printf '\r\033[K%-7s %s' ... "$name"; fi
  JOBS=$(free_processors) "$@" >"$(log_of "$name")" 2>&1 || status=$?
  record "$name" "$status" "$start"
  if ((status != 0)); then
    show_failure "$name"
    exit 1
  fi
}

# beside NAME PROCESSORS COMMAND...: starts the command (a program or one of the functions
# above) in a session of its own with JOBS set to PROCESSORS, at least one and at most all the
# free ones but one, beside the steps that follow, which leave it those processors; `join NAME`
# waits for it, as the step's end. With fewer than two processors free nothing more runs
# beside: the command is a step at once, and its join nothing.
export -f shuffled ctest_of
beside() {
  local name=$1 share=$2 free
  shift 2
  free=$(free_processors)
  if ((free < 2)); then
    step "$name" "$@"
    return
  fi
  ((share >= 1)) || share=1
  ((share < free)) || share=$((free - 1))
  JOBS=$share setsid bash -c '"$@"' beside "$@" </dev/null >"$(log_of "$name")" 2>&1 &
  beside_pid[$name]=$!
  beside_start[$name]=$SECONDS
  beside_share[$name]=$share
}
join() {
  local name=$1 status=0
  [ -n "${beside_pid[$name]:-}" ] || return 0
  wait "${beside_pid[$name]}" || status=$?
  unset "beside_pid[$name]"
  record "$name" "$status" "${beside_start[$name]}"
  if ((status != 0)); then
    show_failure "$name"
    exit 1
  fi
}

# A step's lines about what it did: those of the form "name: ...", each kind (what stands
# before its last ": ") once, with how many there were when a test prints one per shard.
notes() {
  grep -h -E '^[a-z][a-z -]*: ' "$1" | awk '{
      sub(/\r$/, "")  # the Windows suite ends its lines in CR LF
      kind = $0; sub(/: [^:]*$/, "", kind)
      if (!(kind in count)) { order[++kinds] = kind; first[kind] = $0 }
      count[kind]++
    }
    END {
      for (k = 1; k <= kinds; k++) {
        kind = order[k]
        printf "%s%s\n", first[kind], (count[kind] > 1 ? " (the first of " count[kind] ")" : "")
      }
    }' || true
}

# The closing table, then the steps' own lines about what they did.
finish() {
  local status=$? name at
  # What still runs beside is stopped, each in its own session.
  for name in "${!beside_pid[@]}"; do
    kill -- "-${beside_pid[$name]}" 2>/dev/null || true
    names+=("$name") results+=(stopped) times+=($((SECONDS - ${beside_start[$name]})))
  done
  [ -t 1 ] && printf '\r\033[K'
  echo
  printf '%-34s %7s  %s\n' step time result
  for at in "${!names[@]}"; do
    printf '%-34s %5d s  %s\n' "${names[$at]}" "${times[$at]}" "${results[$at]}"
  done
  printf '%-34s %5d s  %s\n' all $((SECONDS - started)) "$( ((status == 0)) && echo ok || echo FAILED)"
  echo
  # The set-up's log is mostly the package tools' own lines: only its own is taken. A line two
  # steps print alike (a test that both of a build's runs print) is shown once.
  for at in "${!names[@]}"; do
    [ "${results[$at]}" = ok ] || continue
    if [ "${names[$at]}" = setup ]; then
      grep -h '^setup: ' "$(log_of setup)" || true
    else
      notes "$(log_of "${names[$at]}")"
    fi
  done | awk '!seen[$0]++'
  exit "$status"
}
trap finish EXIT

step "setup" "$top/scripts/setup.sh"
step "format" "$top/scripts/check-format.sh"
# The fuzz targets are built as a step, with every processor free; their runs then keep
# FUZZ_JOBS of them busy (one unless given, and one left for the steps), one target after
# another.
step "build fuzz" "$top/scripts/fuzz.sh" all 0
beside "fuzz" "${FUZZ_JOBS:-1}" "$top/scripts/fuzz.sh"
step "build gcc" "$top/scripts/build.sh" default -DMORVANTIC_WERROR=ON
step "build clang" "$top/scripts/build.sh" clang -DMORVANTIC_WERROR=ON
step "build sanitize" "$top/scripts/build.sh" sanitize -DMORVANTIC_WERROR=ON
step "clang-tidy" "$top/scripts/tidy.sh"
step "tests gcc, shuffled" shuffled "$top/build"
step "tests gcc, ctest" ctest_of default
step "tests windows, under wine" "$top/scripts/test-windows.sh"
# The sanitizer build's ctest runs beside its shuffled pass, one process, on the processors
# free but the one the pass takes; with fewer free, before it.
beside "tests sanitize, ctest" "$jobs" ctest_of sanitize
step "tests sanitize, shuffled" shuffled "$top/build-sanitize"
join "tests sanitize, ctest"
# What a user installs, built and then tried as a user would.
step "package" "$top/scripts/package.sh"
step "package, checked as a user would" "$top/scripts/check-package.sh"
join "fuzz"
