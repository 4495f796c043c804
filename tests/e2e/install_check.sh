#!/bin/sh
# Installs the build into a scratch prefix and checks that the program and its manual page
# land in the usual places, and that the page renders without complaint.
set -eu
build=$1
mandir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/morvantic"
page="$prefix/$mandir/man1/morvantic.1"
test -f "$page"
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
  fi
fi
