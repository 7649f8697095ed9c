#!/usr/bin/env bash
# Builds the release configuration and runs the main job: the plug-in inside
# the stand-in host.
#
# Without arguments the host builds the example scene (examples/scene.hxl)
# and exports it through every export road of the plug-in: QMT binary, ASCII
# and encrypted, the file version QMT53_PL55 in binary and ASCII, Collada,
# DXF and BVH (the first skeleton). The example program qmtconvert
# (examples/SceneConvert.cpp) writes the binary file again with the
# library's version-7, OBJ, 3DS and BVH writers, through the format registry
# as any program on the library does. Each file is imported into an empty
# scene through the plug-in's import command, which finds the reader from
# the file name. Per file it reports its size, what was read back (nodes,
# meshes, materials, takes, animation keys) and each part of the scene as
# kept, not held by the format, or changed, with what changed counted in
# nodes, meshes, materials, curves and keys (scripts/part_changes.awk).
# The import command then reads the motion files of examples/motion (an
# AMC file onto its ASF skeleton, and C3D markers), and a table with a row
# per road ends the run, a note under it saying what its columns count.
# It exits 0 when every export and import succeeded, also when a format
# could not keep a part of the scene, and 1 when any step failed (the row
# says what and why).
#
# With arguments the host loads the plug-in and runs them, for example
#   scripts/run.sh -f examples/scene.hxl --export build/release/example-run/scene.qmt
#   scripts/run.sh --import build/release/example-run/scene.qmt --counts
#   scripts/run.sh --import examples/motion/markers.c3d --counts
#   scripts/run.sh -f examples/scene.hxl --export build/release/example-run/out.dxf
#   scripts/run.sh -f examples/scene.hxl --export build/release/example-run/out.bvh
# (see `hoxa --help`); --import reads every format the library reads, and
# --export writes with the writer of the file's extension (the native QMT
# writer for .qmt and for names that no other writer claims; a skeleton
# writer writes the selected skeleton, else the first).
#
# The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs at once when it is set, else
# one per processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${QMT_RUN_BUILD_DIR:-$root/build/release}
# A user's build never stops on a compiler warning: CI builds the same
# configuration with warnings as errors (scripts/test.sh).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMT_BUILD_TESTS=OFF -DQMT_WERROR=OFF
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
hoxa=$build/hoxa/hoxa
plugin=$build/plugin/libqmtplugin.so
convert=$build/examples/qmtconvert
if [ ! -x "$hoxa" ] || [ ! -f "$plugin" ] || [ ! -x "$convert" ]; then
  echo "The stand-in host, the plug-in or qmtconvert is not built; the library was built in $build."
  exit 1
fi

if [ $# -gt 0 ]; then
  # The folder of the main job's files, where the README's examples write.
  mkdir -p "$build/example-run"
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
        # A file name whose extension is that of another writer than the
        # native one (out.dxf, out.dae, out.obj) is written by that writer;
        # .qmt and names without a writer of their own get the native one.
        extension=${2##*.}
        extension=${extension,,}
        format=""
        if [ "$extension" != "$2" ] && [ "$extension" != "qmt" ]; then
          format=$("$convert" --writers | grep -F -m1 "(*.$extension)" || true)
        fi
        if [ -n "$format" ]; then
          args+=(-c "QMTExport -f \"$name\" -exportFormat \"$format\"")
        else
          args+=(-c "QMTExport -f \"$name\"")
        fi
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
rows=()

# The parts that the scene read back holds something of, from the host's
# --counts line (keys stand for the animation): such a part is compared,
# also where the format has no place of its own for it (the DXF reader
# makes a material of a layer's colour).
present_parts() {
  local log=$1
  { grep -E '^cameras [0-9]+ ' "$log" || true; } | tail -n 1 |
    awk '{ for (i = 1; i < NF; i += 2) if ($(i + 1) > 0) { part = $i == "keys" ? "animation" : $i
             if (part ~ /^(animation|cameras|lights|materials|meshes|skins|textures)$/) printf "%s ", part } }'
}

# The parts of the scene that a format has no place for, by road (the part
# names of the host's comparison). A part of these that differs after the
# trip is "not held by this format", not lost.
not_held() {
  case $1 in
    dxf) echo "hierarchy transforms materials textures skins clusters bindPoses animation cameras lights blendShapes time pivots userAttributes constraints ikHandles" ;;
    obj) echo "hierarchy transforms skins clusters bindPoses animation cameras lights blendShapes time pivots userAttributes constraints ikHandles" ;;
    3ds) echo "skins clusters bindPoses blendShapes pivots userAttributes constraints ikHandles" ;;
    bvh | plugin_bvh) echo "meshes nurbs materials textures skins clusters bindPoses cameras lights blendShapes pivots userAttributes constraints ikHandles" ;;
    *) echo "" ;;
  esac
}

# Reads a file back into an empty scene through the plug-in and reports what
# came back and what the trip kept; $1 names the road, $2 is the file.
import_back() {
  local kind=$1 file=$2 label=$3
  echo "  size:      $(stat -c %s "$file") bytes"
  if ! host "$out/import_$kind.log" \
      -c "QMTRead -f \"$file\"; print(\"takes \" + \`QMTGetTakeCount\` + \"\\n\")" \
      -c "file -new; QMTImport -f \"$file\"" --save-dump "$out/read_$kind.txt" --counts; then
    echo "  import failed"
    rows+=("$label|$(stat -c %s "$file")|import failed: see $out/import_$kind.log")
    failed=1
    return
  fi
  local takes
  takes=$({ grep -E '^takes [0-9]+' "$out/import_$kind.log" || true; } | tail -n 1 | cut -d' ' -f2)
  local read
  read=$(summary "$out/import_$kind.log" "${takes:-0}")
  echo "  read back: $read"
  # The comparison fails when a part differs; that is reported, not fatal.
  "$hoxa" -q --empty-scene --load-dump "$out/read_$kind.txt" --compare "$out/original.txt" \
    >"$out/compare_$kind.log" 2>&1 || true
  # Each part that the example scene holds (the comparison says "not in the
  # scene" of the others) is kept, not held by this format, or changed,
  # with what changed counted in nodes, meshes, materials, curves, keys.
  local kept="" unheld="" changed="" label_ list
  while IFS=$'\t' read -r label_ list; do
    case $label_ in
      kept) kept=$list ;;
      unheld) unheld=$list ;;
      changed) changed=$list ;;
    esac
  done < <(awk -v unheld="$(not_held "$kind")" -v present="$(present_parts "$out/import_$kind.log")" \
             -f "$root/scripts/part_changes.awk" "$out/compare_$kind.log")
  echo "  kept:      ${kept:-nothing}"
  echo "  not held by this format: ${unheld:-nothing}"
  echo "  changed:   ${changed:-nothing}"
  rows+=("$label|$(stat -c %s "$file")|$read|$kept|$unheld|$changed")
}

# Imports files that the example scene was not made from (a motion file
# with what it needs) through the plug-in's import command and reports
# what came back; $1 names the road, $2 the row, the rest are the import's
# arguments, the file first.
import_only() {
  local kind=$1 label=$2 file=$3
  shift 2
  local command="QMTImport -f \"$file\""
  shift
  [ $# -eq 0 ] || command+=" $*"
  echo
  echo "Plug-in import of $file"
  echo "  size:      $(stat -c %s "$file") bytes"
  if ! host "$out/import_$kind.log" -c "$command" --counts; then
    echo "  import failed"
    rows+=("$label|$(stat -c %s "$file")|import failed: $(grep -m1 'error' "$out/import_$kind.log" || echo "see $out/import_$kind.log")")
    failed=1
    return
  fi
  local read
  # (A motion file's take is its motion: the counts' keys show it.)
  read=$(summary "$out/import_$kind.log" -)
  echo "  read back: $read"
  rows+=("$label|$(stat -c %s "$file")|$read|")
}

# The export roads of the plug-in: name, the commands that set the road's
# options and export, the file.
plugin_roads=(
  "binary|QMT binary|QMTExportInAscii -v false; QMTExport -f \"@\" -exportFormat \"QMT binary (*.qmt)\"|scene_binary.qmt"
  "ascii|QMT ascii|QMTExportInAscii -v true; QMTExport -f \"@\" -exportFormat \"QMT ascii (*.qmt)\"|scene_ascii.qmt"
  "encrypted|QMT encrypted|QMTExport -f \"@\" -exportFormat \"QMT encrypted (*.qmt)\"|scene_encrypted.qmt"
  "binary5|QMT binary, version QMT53_PL55|QMTExportFileVersion QMT53_PL55; QMTExportInAscii -v false; QMTExport -f \"@\" -exportFormat \"QMT binary (*.qmt)\"|scene_binary5.qmt"
  "ascii5|QMT ascii, version QMT53_PL55|QMTExportFileVersion QMT53_PL55; QMTExportInAscii -v true; QMTExport -f \"@\" -exportFormat \"QMT ascii (*.qmt)\"|scene_ascii5.qmt"
  "collada|Collada|QMTExport -f \"@\" -exportFormat \"Collada DAE (*.dae)\"|scene.dae"
  "dxf|DXF|QMTExport -f \"@\" -exportFormat \"Draftel DXF (*.dxf)\"|scene.dxf"
  "plugin_bvh|Biovision BVH (first skeleton)|QMTExport -f \"@\" -exportFormat \"Biovision BVH (*.bvh)\"|scene_plugin.bvh"
)
for entry in "${plugin_roads[@]}"; do
  IFS='|' read -r kind label commands name <<<"$entry"
  file=$out/$name
  echo
  echo "Plug-in export, $label -> $file"
  if ! host "$out/export_$kind.log" -q -f scene.hxl -c "${commands//@/$file}" || [ ! -f "$file" ]; then
    echo "  export failed"
    rows+=("plug-in: $label|-|export failed: $(grep -m1 -i 'error' "$out/export_$kind.log" || echo "see $out/export_$kind.log")")
    failed=1
    continue
  fi
  import_back "$kind" "$file" "plug-in: $label"
done

# The library's writers through the format registry, on the scene that the
# plug-in wrote in binary: name, writer description, qmtconvert's options,
# the file. The motion writer writes the skeleton under joint1.
library_roads=(
  "qmt7|QMT 7.0 binary (*.qmt)||scene_v7.qmt"
  "obj|Orvel OBJ (*.obj)||scene.obj"
  "3ds|Meshwright 3DS (*.3ds)||scene.3ds"
  "bvh|Biovision BVH (*.bvh)|--skeleton joint1|scene.bvh"
)
source_file=$out/scene_binary.qmt
for entry in "${library_roads[@]}"; do
  IFS='|' read -r kind description options name <<<"$entry"
  file=$out/$name
  label="library: $description"
  echo
  echo "Library writer $description -> $file"
  if [ ! -f "$source_file" ]; then
    echo "  not written: the plug-in's binary file is missing"
    rows+=("$label|-|export failed: the plug-in's binary file is missing")
    failed=1
    continue
  fi
  # shellcheck disable=SC2086 # the options are words
  if ! "$convert" $options "$source_file" "$file" "$description" >"$out/export_$kind.log" 2>&1; then
    echo "  export failed: $(tail -n 1 "$out/export_$kind.log")"
    rows+=("$label|-|export failed: $(tail -n 1 "$out/export_$kind.log")")
    failed=1
    continue
  fi
  import_back "$kind" "$file" "$label"
done

# A skeleton with its motion: the AMC file's motion goes onto the ASF
# file's skeleton, which the import reads first.
import_only acclaim "plug-in import: Acclaim ASF with its AMC" "$examples/motion/walk.amc" -asf "\"$examples/motion/walk.asf\""
# A file of optical markers only: its markers come in with the default
# options.
import_only c3d "plug-in import: Vicon C3D markers" "$examples/motion/markers.c3d"

echo
printf '%-42s %7s  %s\n' "Road" "Bytes" "Read back, and the example scene's parts"
for row in "${rows[@]}"; do
  IFS='|' read -r label bytes result kept unheld changed <<<"$row"
  printf '%-42s %7s  %s\n' "$label" "$bytes" "$result"
  # Rows of files read back say what became of each part; failed rows and
  # the motion files (not made from the example scene) do not.
  [[ $result == nodes* ]] && [[ $label != "plug-in import:"* ]] || continue
  printf '%-42s %7s  kept: %s\n' "" "" "${kept:-nothing}"
  [ -z "$unheld" ] || printf '%-42s %7s  not held by this format: %s\n' "" "" "$unheld"
  [ -z "$changed" ] || printf '%-42s %7s  changed: %s\n' "" "" "$changed"
done
echo
echo "Bytes is the file's size (- when no file was written). Read back counts what the plug-in's"
echo "import brought into an empty scene (keys: animation keys; takes - on a motion file's row: not"
echo "counted, its motion comes in as keys). Each part of the example scene is kept (it reads back"
echo "the same), not held by this format (the format has no place for it and nothing of it reads"
echo "back), or changed: the brackets count the nodes, meshes, materials, textures, curves or keys"
echo "whose facts differ, \"added\" being only in the scene read back, \"missing\" only in the"
echo "example scene, and \"renamed\" in both under a name the format's rules for names gave it."
echo "Files, logs and scene texts are in $out; each difference is in its compare_*.log files."
exit $failed
