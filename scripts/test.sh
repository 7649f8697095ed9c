#!/usr/bin/env bash
# Builds the library, the stand-in host, the plug-in and every test with
# AddressSanitizer and UndefinedBehaviorSanitizer on and runs the tests, then
# builds the release configuration (optimised, no tests, benchmarks included)
# with warnings as errors, so that a warning only optimisation shows fails too.
# The benchmarks are built by the release build only: they are never run
# under the sanitizers. The last line says how many tests passed and failed
# and whether both builds succeeded; the exit status is that of the first
# step that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${QMT_TEST_BUILD_DIR:-$root/build/test}
release=${QMT_CHECK_BUILD_DIR:-$root/build/release-check}
jobs=$(nproc)

# Each step's exit status is kept; the script exits with that of the first
# step that failed (0 when all succeeded). The tests run only when their
# build succeeded; the release build runs in any case, so that the last
# line can say how both builds went.
status=0
test_build="failed"
release_build="failed"
counts="no tests ran"
keep() {
  local code=$1
  [ "$status" -ne 0 ] || status=$code
}
ctest_log=$(mktemp)
trap 'rm -f "$ctest_log"' EXIT

if cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DCMAKE_C_FLAGS_DEBUG="-Og -g1" \
      -DQMT_SANITIZE=ON -DQMT_BUILD_TESTS=ON -DQMT_BUILD_BENCH=OFF -DQMT_WERROR=ON &&
   cmake --build "$build" -j "$jobs"; then
  test_build="succeeded"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # ctest's own output and summary stay as they are; a copy is read for the
  # counts of the last line.
  (cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 600) 2>&1 | tee "$ctest_log" || keep "${PIPESTATUS[0]}"
  # "97% tests passed, 3 tests failed out of 100"
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$ctest_log" | tail -n 1 || true)
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$summary")
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
    counts="$((total - failed)) tests passed, $failed failed"
  else
    counts="the tests ran without a summary from ctest"
  fi
else
  keep $?
  counts="no tests ran (their build failed)"
fi

echo "Release build with warnings as errors in $release"
# -O2: the optimisations whose analyses bring warnings, in less time than -O3.
if cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DQMT_BUILD_TESTS=OFF -DQMT_WERROR=ON &&
   cmake --build "$release" -j "$jobs"; then
  release_build="succeeded"
else
  keep $?
fi

echo "test.sh: $counts; sanitizer build $test_build, release build $release_build"
exit "$status"
