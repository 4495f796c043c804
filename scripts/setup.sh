#!/usr/bin/env bash
# Installs what building and testing MORVANTIC needs on a Debian machine, where missing; with
# "program", only what building the program needs; with "package", what scripts/package.sh
# needs to build the Debian package and the Windows zip.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libncurses-dev             # the terminal description (terminfo)
)
packaging=(
  g++-mingw-w64-x86-64-posix   # the Windows program, cross-built
  dpkg-dev                     # the package's dependencies and build flags
  zip                          # the Windows zip
)
case ${1:-} in
  program) ;;
  package) packages+=("${packaging[@]}") ;;
  *)
    packages+=(
      "${packaging[@]}"
      clang-format clang-tidy-14  # the format check and the static checks
      googletest libgtest-dev    # unit and end-to-end tests
      libbenchmark-dev           # benchmarks
      libvterm-dev               # the terminal emulator the full-screen tests read back
      clang-14 libclang-rt-14-dev  # the clang build and the fuzz target
      tmux time                  # benchmarks in a real terminal
      wine64                     # runs the Windows program and its tests here
      bash-completion zsh        # the completions, tried in each shell
      man-db lintian unzip       # the package and the zip, checked as a user would
    )
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  echo "setup: installed ${#missing[@]} packages"
fi
