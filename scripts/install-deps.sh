#!/usr/bin/env bash
# Installs, from Debian's packages, every tool the build and the tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32
  binutils-mingw-w64
  libz-mingw-w64-dev zlib1g-dev
  wine wine64 wine32:i386 xvfb xauth imagemagick
  googletest libgtest-dev
  libstorm-dev
  libtomlplusplus-dev nlohmann-json3-dev libcli11-dev
  python3 libxml2-utils
  osslsigncode openssl
)

# wine32 comes from the i386 architecture: it adds WOW64, so the 32-bit stub users get runs here.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
