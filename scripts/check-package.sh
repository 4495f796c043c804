#!/usr/bin/env bash
# Checks what scripts/package.sh left in dist/ as a user would meet it: lintian on the Debian
# package (no error, and no warning the README does not name); the package unpacked into a
# scratch root, its program run from there on the example options file it holds (no library
# path set), its --version, its manual page through man and its completions through each
# shell; the zip unpacked into an empty folder and its morvantic.exe run there under Wine on
# the example, writing the same AE.BAT as the Debian package's program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
debs=(dist/morvantic_*.deb)
zips=(dist/morvantic-*-windows-x86_64.zip)
if ((${#debs[@]} != 1)) || ((${#zips[@]} != 1)) || [ ! -f "${debs[0]}" ] || [ ! -f "${zips[0]}" ]; then
  echo "dist/ should hold one package and one zip (run scripts/package.sh): ${debs[*]} ${zips[*]}"
  exit 1
fi
deb=${debs[0]} zip=${zips[0]}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(dpkg-deb -f "$deb" Version)

fail() {
  echo "package check: $*"
  exit 1
}

# --- lintian: an error fails; so does a warning that the README does not name with its reason.
lintian "$deb" >"$scratch/lintian" 2>&1 || true
cat "$scratch/lintian"
if grep -q '^E: ' "$scratch/lintian"; then fail "lintian reports an error"; fi
while read -r tag; do
  grep -q -F "\`$tag\`" README.md || fail "lintian warns of $tag, which the README does not name"
done < <(sed -n 's/^W: [^ ]* \([^ ]*\).*/\1/p' "$scratch/lintian")
echo "lintian: $(grep -c '^E: ' "$scratch/lintian" || true) errors," \
  "$(grep -c '^W: ' "$scratch/lintian" || true) warnings"

# --- The Debian package, unpacked as dpkg would install it.
root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/morvantic usr/share/man/man1/morvantic.1.gz \
  usr/share/bash-completion/completions/morvantic usr/share/zsh/vendor-completions/_morvantic \
  usr/share/doc/morvantic/copyright usr/share/doc/morvantic/changelog.gz \
  usr/share/doc/morvantic/README.md.gz usr/share/doc/morvantic/examples/DIVURAZ.OPT; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done
program() { env -u LD_LIBRARY_PATH "$root/usr/bin/morvantic" "$@"; }

shown=$(program --version | head -n 1)
[ "$shown" = "morvantic (MORVANTIC) $version" ] ||
  fail "the program says '$shown' in the package of version $version"

# The example answered yes, no and yes gives these lines, then the byte 26 and zero filler up
# to the 128 bytes of a record.
expected=$scratch/expected.bat
{
  printf 'ECHO OFF\r\nPROMPT $P$G\r\nMODE COM1:1200,N,8,1\r\nMODE LPT1:=COM1\r\nCLS\r\n\032'
  head -c 60 /dev/zero
} >"$expected"
# run_example DIR COMMAND...: the command run on the example in DIR, keys yny on a pipe.
run_example() {
  local dir=$1 status=0
  shift
  (cd "$dir" && printf yny | "$@" >transcript 2>errors) || status=$?
  [ "$status" = 0 ] || fail "$* on the example exited $status: $(cat "$dir/errors")"
  cmp -s "$dir/AE.BAT" "$expected" || fail "$* wrote another AE.BAT: $(od -c "$dir/AE.BAT")"
}
mkdir "$scratch/run"
cp "$root/usr/share/doc/morvantic/examples/DIVURAZ.OPT" "$scratch/run/"
run_example "$scratch/run" program

warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/morvantic.1.gz" 2>&1 >"$scratch/page")
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
grep -q '^EXAMPLES' "$scratch/page" || fail "the manual page has no EXAMPLES"

"$top/tests/e2e/completion_check.sh" "$root/usr/share/bash-completion/completions/morvantic" \
  "$root/usr/share/zsh/vendor-completions/_morvantic"
echo "package check: $deb unpacked: --version, the example, the manual page and the completions"

# --- The zip, unpacked into an empty folder and run there under Wine, in a prefix of its own.
folder=$scratch/folder
mkdir "$folder"
unzip -q "$zip" -d "$folder"
listing=$(find "$folder" -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "DIVURAZ.OPT README.txt morvantic.exe " ] || fail "the zip holds $listing"
if grep -q -v $'\r$' "$folder/README.txt"; then fail "README.txt has a line that does not end in CR LF"; fi
dlls=$(x86_64-w64-mingw32-objdump -p "$folder/morvantic.exe" | sed -n 's/^\tDLL Name: //p' | xargs)
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
    *) fail "morvantic.exe needs $dll, which Windows does not have" ;;
  esac
done

wine=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$scratch/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$scratch
# Laid out without randomization where the system allows it, as the tests start Wine.
under_wine() {
  if setarch -R true 2>/dev/null; then setarch -R "$wine" "$@"; else "$wine" "$@"; fi
}
mkdir "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
under_wine wineboot -i >/dev/null 2>&1
run_example "$folder" under_wine ./morvantic.exe
cmp -s "$folder/transcript" "$scratch/run/transcript" ||
  fail "morvantic.exe's transcript differs from the package's program's"
shown=$(cd "$folder" && under_wine ./morvantic.exe --version | tr -d '\r' | head -n 1)
[ "$shown" = "morvantic (MORVANTIC) $version" ] || fail "morvantic.exe says '$shown'"
echo "package check: $zip unpacked alone: morvantic.exe ran the example under Wine (it needs $dlls)"
