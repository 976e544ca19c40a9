#!/usr/bin/env bash
# Checks which way the includes point, then builds and runs the whole test
# suite: the Release build with every test (window tests under Xvfb), a
# ThreadSanitizer build of the concurrency tests, a libFuzzer build that runs
# each fuzzer for a bounded number of inputs and the VST3 module's raw-host
# tests under AddressSanitizer, and the Windows build with its tests under Wine.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" || exit 1

status=0
run() { "$@" || status=1; }

source "$root/scripts/start-xvfb.sh"

echo "== Include directions and the JUCE internals fence"
run "$root/scripts/check-dependencies.sh"

echo "== Release build and tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release || exit 1
cmake --build "$root/build" --parallel "$jobs" || exit 1
start_xvfb || exit 1
trap 'kill $xvfb_pid 2>/dev/null' EXIT
run ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$jobs" --timeout 900

echo "== ThreadSanitizer build: concurrency tests"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVO_SANITIZE=thread -DTAVO_BUILD_PLUGINS=OFF -DTAVO_BUILD_BENCH=OFF || exit 1
cmake --build "$root/build-tsan" --parallel "$jobs" || exit 1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    run ctest --test-dir "$root/build-tsan" -L concurrency --output-on-failure --no-tests=error --timeout 900

echo "== libFuzzer build: bounded fuzz runs; the VST3 module under the raw host, with ASan"
# The shared code is built with AddressSanitizer here anyway, so the VST3
# module and the raw host's tests (label vst3) cost little more.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVO_SANITIZE=fuzzer -DTAVO_BUILD_PLUGINS=ON -DTAVO_BUILD_BENCH=OFF || exit 1
cmake --build "$root/build-fuzz" --parallel "$jobs" || exit 1
run ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure --no-tests=error --parallel "$jobs" --timeout 1800
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" ASAN_OPTIONS="max_allocation_size_mb=1024" \
    run ctest --test-dir "$root/build-fuzz" -L vst3 --output-on-failure --no-tests=error --timeout 900

echo "== Windows build (MinGW-w64) and its tests under Wine"
run "$root/scripts/build-windows.sh" --test

exit $status
