#!/usr/bin/env bash
# Runs out of memory at every allocation in turn (not at points spread over
# the run, as the test suite does): every writer and reader of the library
# on the small scenes of tests/qmtfilesdk/vqmtio/memory (QMT binary, ASCII
# and encrypted in versions 5 to 7, Collada, DXF, OBJ, 3DS and the motion
# formats), the start of a program, the roads that unwind a failure, and the
# host's import into an empty scene, merge import into a loaded scene and
# export through the plug-in (tests/plugin/memory). Each allocation fails
# once as the library's allocation hooks answering null and once as
# operator new throwing, with the leak checker on.
#
#   bash scripts/oom_sweep.sh [STRIDE]
#
# STRIDE (default 1) takes every so many allocations. The sanitizer build is
# build/test (the test script's flags; SKIP_BUILD=1 uses it as it is). The
# test cases run OOM_JOBS at a time (default: half the processors), one
# process each, so that one that aborts is seen as such. It prints a row per
# format and road (allocations of the run, cases, failed with "out of
# memory", succeeded whole) and the cases that failed a check or aborted,
# whose logs stay in build/test/oom-sweep; it exits 1 when any did.
# OOM_SHARDS (default 1) shares each test case's allocations among that
# many processes (every OOM_SHARDS-th allocation chosen, each from its own
# start), so that a long case does not hold up the end of the sweep.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stride=${1:-1}
case "$stride" in '' | *[!0-9]* | 0) echo "oom_sweep.sh: STRIDE must be a whole number above 0" >&2; exit 2 ;; esac
build="$root/build/test"
jobs=${OOM_JOBS:-$(( ($(nproc) + 1) / 2 ))}
case "$jobs" in '' | *[!0-9]* | 0) echo "oom_sweep.sh: OOM_JOBS must be a whole number above 0, not \"$jobs\"" >&2; exit 2 ;; esac
# OOM_PROGRAMS runs a part of the sweep (one of the two test programs).
programs=${OOM_PROGRAMS:-test_qmtfilesdk_vqmtio_memory test_plugin_memory}
for program in $programs; do
  case "$program" in test_qmtfilesdk_vqmtio_memory | test_plugin_memory) ;;
  *) echo "oom_sweep.sh: OOM_PROGRAMS takes test_qmtfilesdk_vqmtio_memory and test_plugin_memory, not \"$program\"" >&2; exit 2 ;;
  esac
done
[ -n "${programs// /}" ] || { echo "oom_sweep.sh: OOM_PROGRAMS names no test program" >&2; exit 2; }
shards=${OOM_SHARDS:-1}
case "$shards" in '' | *[!0-9]* | 0) echo "oom_sweep.sh: OOM_SHARDS must be a whole number above 0" >&2; exit 2 ;; esac

if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-Og -g1" -DQMT_SANITIZE=ON -DQMT_BUILD_TESTS=ON -DQMT_BUILD_BENCH=OFF -DQMT_WERROR=ON >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build" --target $programs
fi

out="$build/oom-sweep"
rm -rf "$out"
mkdir -p "$out/logs"
report="$out/report.tsv"
: >"$report"

# One line per test case and shard: "PROGRAM CASE SHARD".
cases="$out/cases.txt"
: >"$cases"
for program in $programs; do
  "$build/tests/$program" --gtest_list_tests | awk -v p="$program" -v n="$shards" '
    /^[^ ]/ { suite = $1; next }
    { for (k = 0; k < n; ++k) print p, suite $1, k }' >>"$cases"
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QMT_OOM_STRIDE="$stride" QMT_OOM_REPORT="$report"
run_case() {
  local program=$1 name=$2 shard=$3 log label
  label=$name
  [ "$shards" -eq 1 ] || label="$name (shard $shard of $shards)"
  log="$out/logs/$(echo "$name" | tr '/' '_').$shard.log"
  if QMT_OOM_SHARD="$shard/$shards" "$build/tests/$program" --gtest_filter="$name" >"$log" 2>&1; then
    echo "passed $label"
  elif grep -q '^\[  FAILED  \]' "$log"; then
    echo "FAILED $label"
  else
    echo "ABORTED $label"
  fi
}
export -f run_case
export build out shards
start=$(date +%s)
xargs -P "$jobs" -L 1 bash -c 'run_case "$0" "$1" "$2"' <"$cases" >"$out/outcomes.txt"
seconds=$(( $(date +%s) - start ))

awk -F '\t' '
  { key = $1 "\t" $2; alloc[key] += $3; run[key] += $4; failed[key] += $5; if (!(key in seen)) { seen[key] = 1; order[n++] = key } }
  END {
    printf "%-34s %-8s %12s %8s %16s %10s\n", "format", "road", "allocations", "cases", "out of memory", "whole"
    for (i = 0; i < n; ++i) {
      k = order[i]; split(k, part, "\t")
      printf "%-34s %-8s %12d %8d %16d %10d\n", part[1], part[2], alloc[k], run[k], failed[k], run[k] - failed[k]
      total += run[k]; oom += failed[k]
    }
    printf "%-34s %-8s %12s %8d %16d %10d\n", "all", "", "", total, oom, total - oom
  }' "$report"
bad=$(grep -cv '^passed ' "$out/outcomes.txt" || true)
echo "test cases: $(wc -l <"$out/outcomes.txt"), not passed: $bad, stride $stride, $shards shards a case, $jobs at a time, ${seconds}s"
grep -v '^passed ' "$out/outcomes.txt" || true
[ "$bad" -eq 0 ]
