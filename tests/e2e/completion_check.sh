#!/usr/bin/env bash
# Completes morvantic's command line as a user's TAB does, in bash with bash-completion and in
# zsh with compinit: each shell runs interactively on a pseudo-terminal (script), finds the
# completion where its own loader looks, and is typed each line of the table, a TAB, then Ctrl-A
# and "echo got: ", so that the line as the completion left it comes back as echo's output.
# Usage: completion_check.sh BASH_COMPLETION ZSH_COMPLETION (the two files to try).
set -euo pipefail
bash_completion=$1
zsh_completion=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The lines typed, and each as its completion leaves it. The directory holds an options file
# and one whose name begins with a dash.
cases=(
  "morvantic --ch|morvantic --check"
  "morvantic --qu|morvantic --quiet"
  "morvantic --ans|morvantic --answers"
  "morvantic -q --answers my|morvantic -q --answers my.opt"
  "morvantic --answers=my|morvantic --answers=my.opt"
  "morvantic --answers my.opt --pr|morvantic --answers my.opt --print"
  "morvantic --save-a|morvantic --save-answers"
  "morvantic --save-answers my|morvantic --save-answers my.opt"
  "morvantic --save-answers=my|morvantic --save-answers=my.opt"
  "morvantic -q --check --st|morvantic -q --check --strict"
  "morvantic --check DIV|morvantic --check DIVURAZ.OPT"
  "morvantic --strict --check my|morvantic --strict --check my.opt"
  "morvantic --check -- -da|morvantic --check -- -dash.opt"
  "morvantic DIV|morvantic DIV"
  "morvantic -- --ch|morvantic -- --ch"
)
mkdir -p "$scratch/here" "$scratch/home" "$scratch/share/bash-completion/completions" \
  "$scratch/zsh"
touch "$scratch/here/DIVURAZ.OPT" "$scratch/here/my.opt" "$scratch/here/-dash.opt"
cp "$bash_completion" "$scratch/share/bash-completion/completions/morvantic"
cp "$zsh_completion" "$scratch/zsh/_morvantic"

# The keys for the whole session: its set-up line, then each case, then the end.
keys() {
  printf '%s\n' "$1"
  local each
  for each in "${cases[@]}"; do printf '%s\t\001echo got: \n' "${each%%|*}"; done
  printf 'exit\n'
}

# shell NAME COMMAND SET-UP: the lines the session echoed back, against the table.
shell() {
  local name=$1 command=$2 setup=$3 got status=0
  got=$(cd "$scratch/here" && keys "$setup" |
    script -qec "env -i TERM=dumb HOME='$scratch/home' INPUTRC=/dev/null PS1='$ ' \
      XDG_DATA_DIRS='$scratch/share' $command" /dev/null |
    tr -d '\r' | sed -n 's/^got: //p')
  local expected
  expected=$(for each in "${cases[@]}"; do printf '%s\n' "${each#*|}"; done)
  if [ "$got" != "$expected" ]; then
    echo "$name completed otherwise:"
    diff <(echo "$expected") <(echo "$got") || true
    return 1
  fi
  echo "completion in $name: it completes ${#cases[@]} lines as expected"
}

status=0
shell bash "bash --norc --noprofile -i" \
  ". /usr/share/bash-completion/bash_completion" || status=1
shell zsh "zsh -f -i" \
  "bindkey -e; fpath=('$scratch/zsh' \$fpath); autoload -Uz compinit; compinit -u -D" || status=1
exit "$status"
