#!/usr/bin/env bash
# Builds the library, the stand-in host, the plug-in and every test with
# AddressSanitizer and UndefinedBehaviorSanitizer on and runs the tests, then
# builds the release configuration (optimised, no tests, benchmarks included)
# with warnings as errors, so that a warning only optimisation shows fails too.
# The benchmarks are built by the release build only: they are never run
# under the sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${QMT_TEST_BUILD_DIR:-$root/build/test}
release=${QMT_CHECK_BUILD_DIR:-$root/build/release-check}
jobs=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DCMAKE_C_FLAGS_DEBUG="-Og -g1" \
      -DQMT_SANITIZE=ON -DQMT_BUILD_TESTS=ON -DQMT_BUILD_BENCH=OFF -DQMT_WERROR=ON
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 600)

echo "Release build with warnings as errors in $release"
# -O2: the optimisations whose analyses bring warnings, in less time than -O3.
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DQMT_BUILD_TESTS=OFF -DQMT_WERROR=ON
cmake --build "$release" -j "$jobs"
