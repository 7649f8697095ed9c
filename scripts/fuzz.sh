#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes seeds with the library's own writers,
# and runs every target for SECONDS (default 600) in one process each, as
# many at a time as there are processors (FUZZ_JOBS to change that).
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]
#
# A target starts from its fixtures (the seed folders the README lists) and
# the writers' seeds; what it finds to be new goes to build/fuzz/corpus/TARGET
# and every crash, leak or hang to build/fuzz/findings/TARGET. The log of each
# run is build/fuzz/logs/TARGET.log. It prints a line per target (inputs run,
# findings) and exits 1 when any target found something or did not run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac

bash "$root/scripts/deps.sh"
need=()
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${need[@]}"
fi

build=${QMT_FUZZ_BUILD_DIR:-$root/build/fuzz}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQMT_FUZZ=ON -DQMT_BUILD_TESTS=OFF -DQMT_BUILD_BENCH=OFF -DQMT_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The seed folders of each target (relative to the project), besides the
# writers' seeds.
declare -A fixtures=(
  [field_list_fuzzer]="tests/qmtfilesdk/vqmtio/fieldstream/seeds"
  [qmt5reader_fuzzer]="tests/qmtfilesdk/vqmtio/qmt5/seeds"
  [qmt6reader_fuzzer]="tests/qmtfilesdk/vqmtio/qmt6/seeds"
  [qmt7reader_fuzzer]="tests/qmtfilesdk/vqmtio/qmt7/seeds"
  [obj_reader_fuzzer]="tests/qmtfilesdk/vqmtio/obj/fixtures"
  [collada_reader_fuzzer]="tests/qmtfilesdk/vqmtio/collada/fixtures"
  [dxf_reader_fuzzer]="tests/qmtfilesdk/vqmtio/dxf/fixtures"
  [chunk3ds_fuzzer]="tests/qmtfilesdk/vqmtio/3ds/seeds"
  [database3ds_fuzzer]="tests/qmtfilesdk/vqmtio/3ds/seeds"
  [reader3ds_fuzzer]="tests/qmtfilesdk/vqmtio/3ds/seeds"
  [c3d_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/c3d"
  [motion_text_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/text"
  [biovision_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/bvh"
  [acclaim_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/acclaim"
  [htr_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/htr"
  [channel_text_reader_fuzzer]="tests/qmtfilesdk/vqmtio/motion/seeds/channel"
  [image_tiff_fuzzer]="tests/qmtfilesdk/qmtimage"
  [iff_reader_fuzzer]="tests/qmtfilesdk/components/iff/FLIB"
  [hxl_interpreter_fuzzer]="examples"
  [host_effect_file_fuzzer]="tests/hoxa/host/seeds/effect"
  [host_cache_file_fuzzer]="tests/hoxa/host/seeds/cache tests/qmtfilesdk/components/otCache/fixtures"
  [host_image_file_fuzzer]="tests/hoxa/api/seeds tests/qmtfilesdk/qmtimage"
  [localization_xliff_fuzzer]="tests/qmtfilesdk/base/files/seeds/xliff"
  [config_file_fuzzer]="tests/qmtfilesdk/base/files/seeds/config"
  [shader_include_fuzzer]="tests/qmtfilesdk/vqmtio/seeds/shaders"
  [iosettings_preset_fuzzer]="tests/qmtfilesdk/vqmtio/presets"
)
# The targets whose first input byte chooses the reader: each seed goes
# behind its selector byte ("BYTE:FILES", FILES a folder's files or a
# pattern), into a folder of the build that the target then starts from.
declare -A selected=(
  [cache_files_fuzzer]="0:tests/hoxa/host/seeds/cache 1:tests/qmtfilesdk/components/otCache/fixtures/*.hc 2:tests/qmtfilesdk/components/otCache/fixtures/*.pc2"
  [uidefinition_xml_fuzzer]="0:tests/qmtfilesdk/ui/UIOptionsPage.xml 1:tests/qmtfilesdk/ui/seeds/versions.xml"
)

seeds="$build/writer-seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_writer_seeds" "$seeds"
for target in "${!selected[@]}"; do
  mkdir -p "$seeds/$target"
  for entry in ${selected[$target]}; do
    byte=${entry%%:*}
    pattern=$root/${entry#*:}
    [ -d "$pattern" ] && pattern="$pattern/*"
    for file in $pattern; do
      [ -f "$file" ] || continue
      { printf "\\$(printf %03o "$byte")"; cat "$file"; } >"$seeds/$target/$byte-$(basename "$file")"
    done
  done
done

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable -name '*_fuzzer' -printf '%f\n' | sort)
fi
mkdir -p "$build/logs" "$build/corpus" "$build/findings"

run_one() {
  local target=$1
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  local folders=("$corpus")
  [ -d "$seeds/$target" ] && folders+=("$seeds/$target")
  for f in ${fixtures[$target]:-}; do
    [ -d "$root/$f" ] && folders+=("$root/$f")
  done
  # One process: the seeds are read once, and every input after them runs
  # in the same process.
  (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
     -print_final_stats=1 -artifact_prefix="$findings/" "${folders[@]}") >"$build/logs/$target.log" 2>&1 || true
  local runs found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-30s %10s inputs  %s finding(s)\n' "$target" "${runs:-none}" "$found"
}
export -f run_one
export build seeds root seconds
export FIXTURES_DECL
FIXTURES_DECL=$(declare -p fixtures)

echo "Running ${#targets[@]} targets for $seconds s each, ${FUZZ_JOBS:-$(nproc)} at a time"
printf '%s\n' "${targets[@]}" |
  xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'eval "$FIXTURES_DECL"; run_one "$1"' _ {} | tee "$build/summary.txt"

failed=0
while read -r target runs _ found _; do
  if [ "$runs" = none ] || [ "$found" != 0 ]; then
    failed=1
  fi
done <"$build/summary.txt"
[ "$failed" -eq 0 ] && echo "Every target ran and found nothing." || echo "Some target found something or did not run: see $build/logs."
exit "$failed"
