#!/bin/bash
# Installs everything the project needs on Debian 12. Safe to run again.
set -euo pipefail
[ "$(id -u)" = 0 ] || { echo "deps.sh: run as root (apt-get)" >&2; exit 1; }
pkgs=(
  # native build and tests
  cmake ninja-build g++ clang libclang-rt-14-dev libfuzzer-14-dev clang-format
  libgtest-dev libgmock-dev googletest libicu-dev valgrind manpages-ja python3
  # Japanese text for the encoding guess's measurement (scripts/guess-corpus.sh)
  debian-reference-ja developers-reference-ja edict
  # Windows builds
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  # the core as 32-bit code: i386 builds, run by qemu's user-mode emulation
  g++-multilib qemu-user-static
  # the release: the zip's listing, the man page as it renders, the .deb's
  # library dependencies (dpkg-shlibdeps)
  unzip groff-base man-db dpkg-dev
  # the Wine rig (Wine itself lives in a Debian 13 chroot, see scripts/wine-rig.sh)
  debootstrap xvfb xauth xdotool imagemagick x11-utils procps
)
missing=()
for p in "${pkgs[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
