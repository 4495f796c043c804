#!/usr/bin/env bash
# Builds what a user installs, into dist/: the Debian package morvantic_<version>_<arch>.deb
# (the stripped program, its manual page, the completions for bash and zsh, the README, the
# example options file, the copyright and the changelog, and the libraries it needs as its
# dependencies) and the Windows zip morvantic-<version>-windows-x86_64.zip (morvantic.exe, which
# needs no DLL beyond Windows' own, the README with CR LF line ends and the example options
# file). The version is the CMake project's, the one --version shows.
#
# The dates inside both are the last commit's (SOURCE_DATE_EPOCH, where it is set), so the same
# sources give the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/setup.sh" package

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
maintainer="The MORVANTIC authors <morvantic@example.org>"

# The program is built with all of the distribution's hardening flags.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
"$top/scripts/build.sh" package -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
"$top/scripts/build.sh" package-windows

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
shown=$(build-package/morvantic --version | head -n 1)
if [ "$shown" != "morvantic (MORVANTIC) $version" ]; then
  echo "package: the program says '$shown', the project's version is $version" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=dist/morvantic_${version}_${arch}.deb
zip=dist/morvantic-${version}-windows-x86_64.zip

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p dist
rm -f dist/morvantic_*.deb dist/morvantic-*-windows-*.zip

# Every file and directory as the package holds it: no write bit for others, whatever the
# umask, and the one date.
settle() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  chmod 0755 "${@:2}"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# --- The Debian package.
# Laid out where dpkg-shlibdeps looks for a package's files: debian/<package>/.
root=$work/debian/morvantic
DESTDIR=$root cmake --install build-package >/dev/null
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/morvantic"
doc=$root/usr/share/doc/morvantic
gzip -9n "$root/usr/share/man/man1/morvantic.1" "$doc/README.md"
cat >"$doc/copyright" <<EOF
MORVANTIC

Copyright 2026 the MORVANTIC authors

No licence is granted yet: the authors have not chosen one.
EOF
# A package its own authors make is a native one, whose changelog is the upstream one.
gzip -9n >"$doc/changelog.gz" <<EOF
morvantic ($version) unstable; urgency=medium

  * Version $version of MORVANTIC, built from its sources.

 -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
EOF

# dpkg-shlibdeps reads the package's name from a control file of a source package, and finds
# the package's files above their DEBIAN/. Its warning that the binary is not in its package's
# directory comes whatever the directory (the check it makes has lost the file's name by then).
mkdir -p "$root/DEBIAN"
printf 'Source: morvantic\n\nPackage: morvantic\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e debian/morvantic/usr/bin/morvantic \
  2> >(grep -v "should already be installed in their package's directory" >&2) |
  sed -n 's/^shlibs:Depends=//p')

(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: morvantic
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: keep the DOS batch file AE.BAT, built from the options in DIVURAZ.OPT
 MORVANTIC keeps AE.BAT, a DOS batch file, in the current directory. It
 shows an existing AE.BAT and asks with one key whether to keep it;
 otherwise it reads the options file DIVURAZ.OPT, asks one yes/no question
 per option, and writes a new AE.BAT of the command lines answered yes.
 .
 It draws the 25-row colour text screen of a PC on a terminal, writes a
 plain transcript when its output is not one, and takes keys on a pipe, so
 that a run can be scripted. "morvantic --check" reads an options file as a
 run would and reports each place that probably does not say what was
 meant, as a compiler does.
EOF
settle "$root" "$root/usr/bin/morvantic"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

# --- The Windows zip: everything at its top, so that the program unpacked into any folder
# runs there on the example.
files=$work/zip
mkdir -p "$files"
x86_64-w64-mingw32-strip -o "$files/morvantic.exe" build-package-windows/morvantic.exe
sed 's/$/\r/' README.md >"$files/README.txt"
cp examples/DIVURAZ.OPT "$files/DIVURAZ.OPT"
settle "$files" "$files/morvantic.exe"
(cd "$files" && TZ=UTC zip -q -X -D "$top/$zip" morvantic.exe README.txt DIVURAZ.OPT)

echo "package: $deb ($(du -k "$deb" | cut -f1) KiB), $zip ($(du -k "$zip" | cut -f1) KiB)"
