#!/bin/sh
# Installs the build into a scratch prefix and checks that the program, its manual page, the
# completions and the documents land in the usual places, and that the page renders without
# complaint.
set -eu
build=$1
mandir=$2
datadir=$3
zsh_completion_dir=$4
docdir=$5
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/morvantic"
for file in "$mandir/man1/morvantic.1" "$datadir/bash-completion/completions/morvantic" \
  "$zsh_completion_dir/_morvantic" "$docdir/README.md" "$docdir/examples/DIVURAZ.OPT"; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    exit 1
  fi
done
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/$mandir/man1/morvantic.1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
  fi
fi
