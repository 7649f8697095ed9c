#!/usr/bin/env bash
# Builds the library, the stand-in host, the plug-in and every test with
# AddressSanitizer and UndefinedBehaviorSanitizer on and runs the tests, then
# builds the release configuration (optimised, benchmarks included) with
# warnings as errors, so that a warning only optimisation shows fails too.
# The release build also builds and runs the test programs that behave
# differently without the sanitizers (release_programs below: those that
# turn the leak checker off for a while or measure what the code
# allocates), so that the tests hold in a build without them too. The benchmarks are built by
# the release build only: they are never run under the sanitizers. The last
# line says how many tests passed and failed (in both builds) and whether
# both builds succeeded; the exit status is that of the first step that
# failed.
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
release_tests=""
# The test programs the release build builds and runs.
release_programs=(test_qmtfilesdk_vqmtio_fieldstream test_qmtfilesdk_vqmtio_memory test_plugin_commands)
passed=0
failed=0
summaries=0
keep() {
  local code=$1
  [ "$status" -ne 0 ] || status=$code
}
ctest_log=$(mktemp)
trap 'rm -f "$ctest_log"' EXIT
# Adds the counts of ctest's summary in $ctest_log to passed and failed;
# fails when there is no summary.
read_counts() {
  # "97% tests passed, 3 tests failed out of 100"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$ctest_log" | tail -n 1 || true)
  [ -n "$summary" ] || return 1
  run_failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$summary")
  run_total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
  passed=$((passed + run_total - run_failed))
  failed=$((failed + run_failed))
  summaries=$((summaries + 1))
}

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
  read_counts || counts="the tests ran without a summary from ctest"
else
  keep $?
  counts="no tests ran (their build failed)"
fi

echo "Release build with warnings as errors in $release"
# -O2: the optimisations whose analyses bring warnings, in less time than -O3.
# The test programs are built only when named (QMT_TESTS_IN_ALL=OFF).
if cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DQMT_BUILD_TESTS=ON -DQMT_TESTS_IN_ALL=OFF -DQMT_WERROR=ON &&
   cmake --build "$release" -j "$jobs" &&
   cmake --build "$release" -j "$jobs" --target "${release_programs[@]}"; then
  release_build="succeeded"
  # Their cases only: the batches of a program are named "program:...".
  pattern="^($(IFS='|'; echo "${release_programs[*]}")):"
  (cd "$release" && ctest -j "$jobs" --output-on-failure --timeout 600 -R "$pattern") 2>&1 | tee "$ctest_log" || keep "${PIPESTATUS[0]}"
  if read_counts; then
    release_tests=" ($((run_total - run_failed)) of its tests passed, $run_failed failed)"
  else
    release_tests=" (its tests ran without a summary from ctest)"
  fi
else
  keep $?
fi

# The counts cover both builds' tests, unless the sanitizer build's tests
# gave no summary.
if [ "$summaries" -gt 0 ] && [ "$counts" != "the tests ran without a summary from ctest" ]; then
  counts="$passed tests passed, $failed failed"
fi
echo "test.sh: $counts; sanitizer build $test_build, release build $release_build$release_tests"
exit "$status"
