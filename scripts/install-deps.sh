#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tavo need; with
# the argument "windows" also the MinGW-w64 cross tools, the tools that fetch
# Debian source packages and Wine. Skips apt entirely when everything is
# already there.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    juce-modules-source
    libgtest-dev libbenchmark-dev
    libexpat1-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils libx11-dev libx11-xcb-dev libxtst-dev
    valgrind
)

if [ "${1:-}" = "windows" ]; then
    packages+=(
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
        dpkg-dev googletest
        wine wine64
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
$sudo apt-get -o Acquire::Retries=3 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o Acquire::Retries=3 install -y -qq --no-install-recommends "${missing[@]}"
