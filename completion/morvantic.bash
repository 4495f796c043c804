# bash completion for morvantic, installed as
# /usr/share/bash-completion/completions/morvantic, where bash-completion loads it the first
# time the command's line is completed.

# The options, one line each: its spellings, then what the word after it is: FILE, a file
# name, or - for no word of its own. The file of --check is not an option's word but the one
# word on the line that is no option.
_morvantic_options='
-q --quiet      -
--answers       FILE
--save-answers  FILE
--print         -
--check         -
--strict        -
-h --help       -
-V --version    -
'

_morvantic() {
  # -s splits --answers=FILE at the '=', so that the file after it completes as a word would.
  local cur prev words cword split
  _init_completion -s || return

  local spellings=() with_file=() fields
  while read -r -a fields; do
    ((${#fields[@]})) || continue
    spellings+=("${fields[@]:0:${#fields[@]}-1}")
    [[ ${fields[-1]} == FILE ]] && with_file+=("${fields[@]:0:${#fields[@]}-1}")
  done <<<"$_morvantic_options"

  local spelling
  for spelling in "${with_file[@]}"; do
    if [[ $prev == "$spelling" ]]; then
      _filedir
      return
    fi
  done

  # Options come in any order until --; after it every word is the file of --check.
  local at options_ended="" checking=""
  for ((at = 1; at < cword; at++)); do
    if [[ $options_ended ]]; then continue; fi
    case ${words[at]} in
      --) options_ended=1 ;;
      --check) checking=1 ;;
    esac
  done
  if [[ ! $options_ended && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${spellings[*]} --" -- "$cur")
  elif [[ $checking ]]; then
    _filedir
  fi
} &&
  complete -F _morvantic morvantic
