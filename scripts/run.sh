#!/usr/bin/env bash
# Builds the release configuration and runs the main job: the plug-in inside
# the stand-in host.
#
# Without arguments the host builds the example scene (examples/scene.hxl),
# exports it to QMT binary, ASCII and encrypted files, imports each file into
# an empty scene and reports, per file, its size, what was read back (nodes,
# meshes, materials, takes, animation keys) and which parts of the scene the
# round trip kept. It exits 0 when every export and import succeeded, also
# when a part of the scene did not survive the trip.
#
# With arguments the host loads the plug-in and runs them, for example
#   scripts/run.sh --import scene.qmt --counts
#   scripts/run.sh -f examples/scene.hxl --export out.qmt
# (see `hoxa --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${QMT_RUN_BUILD_DIR:-$root/build/release}
# A user's build never stops on a compiler warning: CI builds the same
# configuration with warnings as errors (scripts/test.sh).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMT_BUILD_TESTS=OFF -DQMT_WERROR=OFF
cmake --build "$build" -j "$(nproc)"
hoxa=$build/hoxa/hoxa
plugin=$build/plugin/libqmtplugin.so
if [ ! -x "$hoxa" ] || [ ! -f "$plugin" ]; then
  echo "The stand-in host and the plug-in are not built; the library was built in $build."
  exit 1
fi

if [ $# -gt 0 ]; then
  # The plug-in is loaded first unless the arguments load plug-ins themselves.
  # Without a translator named (-t), "--import FILE" and "--export FILE" run
  # the plug-in's import and export commands at once, as a script would, so
  # that no options dialog waits for an answer; the file name goes into the
  # command as a quoted string.
  load=(-p "$plugin")
  direct=1
  for arg in "$@"; do
    case $arg in
      -p | --plugin) load=() ;;
      -t | --translator) direct=0 ;;
    esac
  done
  args=()
  while [ $# -gt 0 ]; do
    if [ $direct -eq 1 ] && { [ "$1" = "--import" ] || [ "$1" = "--export" ]; } && [ $# -ge 2 ]; then
      if [[ $2 == *[[:cntrl:]]* ]]; then
        echo "run.sh: a file name with control characters is refused: use the host's -t and $1" >&2
        exit 2
      fi
      name=${2//\\/\\\\}
      name=${name//\"/\\\"}
      if [ "$1" = "--import" ]; then
        args+=(-c "QMTImport -f \"$name\"")
      else
        args+=(-c "QMTExport -f \"$name\"")
      fi
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
  exec "$hoxa" "${load[@]}" "${args[@]}"
fi

examples=$root/examples
out=$build/example-run
rm -rf "$out"
mkdir -p "$out"
# The scene's texture path is relative to the examples folder.
cd "$examples"

# Runs the host quietly with the plug-in on an empty scene; its output goes
# to the given log file, which is shown when the host fails.
host() {
  local log=$1
  shift
  if ! "$hoxa" --empty-scene -p "$plugin" "$@" >"$log" 2>&1; then
    echo "  the host failed; its output:"
    sed 's/^/    /' "$log"
    return 1
  fi
}

# "nodes 7 meshes 1 ..." from the host's --counts line, and the take count
# the plug-in's take query printed ("takes N").
summary() {
  local log=$1 takes=$2
  local counts
  counts=$({ grep -E '^cameras [0-9]+ ' "$log" || true; } | tail -n 1)
  local nodes meshes materials keys
  nodes=$(sed -E 's/.*nodes ([0-9]+).*/\1/' <<<"$counts")
  meshes=$(sed -E 's/.*meshes ([0-9]+).*/\1/' <<<"$counts")
  materials=$(sed -E 's/.*materials ([0-9]+).*/\1/' <<<"$counts")
  keys=$(sed -E 's/.*keys ([0-9]+).*/\1/' <<<"$counts")
  echo "nodes $nodes, meshes $meshes, materials $materials, takes $takes, keys $keys"
}

echo
echo "Example scene: examples/scene.hxl"
host "$out/original.log" -q -f scene.hxl --save-dump "$out/original.txt" --counts
# The host has one animation: a file written from it holds one take.
echo "  built:     $(summary "$out/original.log" 1)"

failed=0
formats=("binary:QMT binary (*.qmt):false" "ascii:QMT ascii (*.qmt):true" "encrypted:QMT encrypted (*.qmt):false")
for entry in "${formats[@]}"; do
  IFS=: read -r kind description ascii <<<"$entry"
  file=$out/scene_$kind.qmt
  echo
  echo "$description -> $file"
  if ! host "$out/export_$kind.log" -q -f scene.hxl \
      -c "QMTExportInAscii -v $ascii; QMTExport -f \"$file\" -exportFormat \"$description\""; then
    echo "  export failed"
    failed=1
    continue
  fi
  echo "  size:      $(stat -c %s "$file") bytes"
  if ! host "$out/import_$kind.log" \
      -c "QMTRead -f \"$file\"; print(\"takes \" + \`QMTGetTakeCount\` + \"\\n\")" \
      -c "file -new; QMTImport -f \"$file\"" --save-dump "$out/read_$kind.txt" --counts; then
    echo "  import failed"
    failed=1
    continue
  fi
  takes=$({ grep -E '^takes [0-9]+' "$out/import_$kind.log" || true; } | tail -n 1 | cut -d' ' -f2)
  echo "  read back: $(summary "$out/import_$kind.log" "${takes:-0}")"
  # The comparison fails when a part differs; that is reported, not fatal.
  "$hoxa" -q --empty-scene --load-dump "$out/read_$kind.txt" --compare "$out/original.txt" \
    >"$out/compare_$kind.log" 2>&1 || true
  # (grep finds nothing when no part was kept, or none was lost.)
  kept=$({ grep -E '^  [a-zA-Z]+: kept$' "$out/compare_$kind.log" || true; } | sed -E 's/^  ([a-zA-Z]+): kept$/\1/' | tr '\n' ' ' | sed 's/ $//')
  lost=$({ grep -E '^  [a-zA-Z]+: [0-9]+ differences$' "$out/compare_$kind.log" || true; } |
    sed -E 's/^  ([a-zA-Z]+): ([0-9]+) differences$/\1 (\2)/' | tr '\n' ' ' | sed 's/ $//')
  echo "  kept:      ${kept:-nothing}"
  echo "  not kept:  ${lost:-nothing}"
done
echo
echo "Files, logs and scene texts are in $out; differences in its compare_*.log files."
exit $failed
