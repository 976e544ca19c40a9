#!/usr/bin/env bash
# Builds and runs the whole test suite: the Release build with every test
# (window tests under Xvfb), a ThreadSanitizer build of the concurrency tests
# and a libFuzzer build that runs each fuzzer for a bounded number of inputs.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" || exit 1

status=0
run() { "$@" || status=1; }

# A bare Xvfb has none of the window-manager atoms a toolkit looks up with
# only_if_exists; create them so windows can be put on screen.
start_xvfb() {
    local display=:$(( 90 + RANDOM % 400 ))
    Xvfb "$display" -noreset -screen 0 1920x1200x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && break
        sleep 0.1
    done
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE_NORMAL \
                _NET_WM_WINDOW_TYPE_COMBO _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS \
                _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE_FULLSCREEN; do
        xprop -display "$display" -root -f "$atom" 32a -set "$atom" "$atom"
    done
    export DISPLAY=$display
}

echo "== Release build and tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release || exit 1
cmake --build "$root/build" --parallel "$jobs" || exit 1
start_xvfb
trap 'kill $xvfb_pid 2>/dev/null' EXIT
run ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 900

echo "== ThreadSanitizer build: concurrency tests"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVO_SANITIZE=thread -DTAVO_BUILD_PLUGINS=OFF -DTAVO_BUILD_BENCH=OFF || exit 1
cmake --build "$root/build-tsan" --parallel "$jobs" || exit 1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    run ctest --test-dir "$root/build-tsan" -L concurrency --output-on-failure --timeout 900

echo "== libFuzzer build: bounded fuzz runs"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVO_SANITIZE=fuzzer -DTAVO_BUILD_PLUGINS=OFF -DTAVO_BUILD_BENCH=OFF || exit 1
cmake --build "$root/build-fuzz" --parallel "$jobs" || exit 1
run ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure --timeout 1800

exit $status
