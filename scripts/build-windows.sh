#!/usr/bin/env bash
# Cross-builds Tavo.vst3 and Tavo.clap for 64-bit Windows with MinGW-w64.
# With --test it also builds the Windows test host and runs it under Wine
# (64-bit prefix inside the build folder, windows on an Xvfb display), against
# reference output of the Linux build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
deps="$build/deps"
jobs=$(nproc)
with_tests=OFF
[ "${1:-}" = "--test" ] && with_tests=ON

"$root/scripts/install-deps.sh" windows

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The newest version a mirror actually serves (a security update may be
# listed before it is there).
fetch_source() {
    local version
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rV); do
        (cd "$deps/src" && apt-get -o Acquire::Retries=3 source -qq "$1=$version" >/dev/null 2>&1) && return 0
    done
    echo "apt-get source $1: no version could be fetched" >&2
    return 1
}

# Debian's JUCE has no bundled image codecs: libpng and libjpeg are built once,
# static, from the same Debian source packages as the Linux libraries. zlib
# comes from libz-mingw-w64-dev.
build_image_libraries() {
    [ -f "$deps/prefix/.complete" ] && return 0

    if [ -z "$(apt-get indextargets 'Identifier: Sources' 2>/dev/null)" ]; then
        # Source entries for the archives apt already uses, with their options
        # (keyrings) as they stand.
        local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list) sources=(/etc/apt/sources.list.d/*.sources)
        for f in "${lists[@]}"; do
            if [ -f "$f" ] && [ "$f" != /etc/apt/sources.list.d/tavo-deb-src.list ]; then
                sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
            fi
        done | $sudo tee /etc/apt/sources.list.d/tavo-deb-src.list >/dev/null
        for f in "${sources[@]}"; do
            if [ -f "$f" ] && [ "$f" != /etc/apt/sources.list.d/tavo-deb-src.sources ]; then
                sed -E 's/^Types:.*$/Types: deb-src/' "$f"
                echo
            fi
        done | $sudo tee /etc/apt/sources.list.d/tavo-deb-src.sources >/dev/null
        $sudo apt-get -o Acquire::Retries=3 update -qq
    fi

    rm -rf "$deps"
    mkdir -p "$deps/src"
    fetch_source libpng1.6
    fetch_source libjpeg-turbo

    local png jpeg
    png=$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
    jpeg=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)

    local common=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" -DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DCMAKE_INSTALL_LIBDIR="$deps/prefix/lib"
                  -DCMAKE_INSTALL_INCLUDEDIR="$deps/prefix/include")
    cmake -S "$png" -B "$deps/build-png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF >/dev/null
    cmake --build "$deps/build-png" --parallel "$jobs" --target install >/dev/null
    cmake -S "$jpeg" -B "$deps/build-jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
    cmake --build "$deps/build-jpeg" --parallel "$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internal header too, as Debian's libjpeg-dev ships it.
    cp "$jpeg/jpegint.h" "$deps/prefix/include/"
    # JUCE includes jpeglib.h inside a namespace of its own and looks for
    # `boolean` there, also after the Windows headers declared theirs (the same
    # unsigned char): declare it always.
    sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$deps/prefix/include/jconfig.h"
    touch "$deps/prefix/.complete"
}

# expat, which reads all outside XML, the same way (it came after the image
# libraries, hence a mark of its own).
build_expat() {
    [ -f "$deps/prefix/.expat-complete" ] && return 0

    mkdir -p "$deps/src"
    rm -rf "$deps/src"/expat-* "$deps/build-expat"
    fetch_source expat

    local expat
    expat=$(find "$deps/src" -maxdepth 1 -type d -name 'expat-*' | head -1)
    cmake -S "$expat/expat" -B "$deps/build-expat" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DCMAKE_INSTALL_LIBDIR="$deps/prefix/lib" \
        -DCMAKE_INSTALL_INCLUDEDIR="$deps/prefix/include" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
        -DEXPAT_MSVC_STATIC_CRT=OFF >/dev/null
    # Debian's patches test these with "== 1"; the CMake build defines them empty.
    sed -i -E 's/^#define (XML_DTD|XML_NS|XML_GE)$/#define \1 1/' "$deps/build-expat/expat_config.h"
    cmake --build "$deps/build-expat" --parallel "$jobs" --target install >/dev/null
    touch "$deps/prefix/.expat-complete"
}

echo "== Windows: static libpng and libjpeg for MinGW"
build_image_libraries
echo "== Windows: static expat for MinGW"
build_expat

echo "== Windows: cross build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" \
    -DTAVO_WINDOWS_DEPS="$deps/prefix" -DCMAKE_BUILD_TYPE=Release \
    -DTAVO_BUILD_TESTS="$with_tests" -DTAVO_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$jobs"

echo
echo "Built:"
echo "  VST3: $build/Tavo_artefacts/Release/VST3/Tavo.vst3"
echo "  CLAP: $build/Tavo_artefacts/Release/CLAP/Tavo.clap"

[ "$with_tests" = ON ] || exit 0

echo "== Windows: Linux reference output"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --parallel "$jobs" --target tavo_windows_reference
"$root/build/tests/windows/tavo_windows_reference" "$build/reference"

echo "== Windows: tests under Wine"
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
    source "$root/scripts/start-xvfb.sh"
    start_xvfb
fi
# Wine's server outlives the programs by a few seconds: end it with the run.
export WINEPREFIX="$build/wine"
end_windows_tests() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap end_windows_tests EXIT
# A fresh prefix is made once, before the first test needs it; wineboot
# returns while the prefix's set-up still runs, so wait for all of it.
"$build/wine-run" wineboot --init >/dev/null 2>&1
wineserver -w || true
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 900
