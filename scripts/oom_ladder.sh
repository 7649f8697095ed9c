#!/usr/bin/env bash
# Runs the conversions of qmtconvert and the transfers of the host with the
# plug-in under a ladder of address-space limits (prlimit --as), from the
# lowest limit at which the loader starts the program up to the first at
# which the run succeeds, and counts how each run ended:
#   nostart  the loader or the C library refused to start the program
#            (before main) or to map the plug-in the host loads, saying only
#            that a mapping or an allocation failed; not counted in the
#            totals
#   abort    killed by a signal, or "terminate called" / a crash report /
#            the loader's fatal want of memory after main
#   cut      exit 0 with an output that differs from the unlimited run's
#            (on a road whose two unlimited runs differ, as the encrypted
#            writers' files do, one that decodes to something else), or
#            a failed run that removed or changed the file it was to replace,
#            or that left anything beside it (a temporary file, a media
#            folder, a side file such as a material library)
#   oom      a clean refusal: a failure whose reason says "out of memory"
#   other    a failure with any other reason (a false reason under a limit)
#   success  exit 0 with the unlimited run's output
# Roads: qmtconvert from a file of every reader (and from two files of deep
# hierarchies) to every writer; the host with the plug-in: QMTImport of
# each of those files into an empty scene, a merge import of it into the
# example scene, and QMTExport of the example
# scene to every writer; and an OBJ output, through qmtconvert and the
# host's export, whose material library would go where a FIFO stands, which
# every run must refuse at once (there "success" is that refusal, and a run
# the time limit stops counts as an abort); qmtconvert to standard output,
# and to a closed standard output, and the host's scene text to a closed
# standard output, both of which must fail, under every limit, with the
# reason the unlimited run gives (or out of memory): a run that succeeds
# there counts as cut, one that fails with another reason as other, and
# anything such a run leaves in its folder (a file made where the closed
# stream's name led) as cut; and the example scene in the ASCII forms of
# versions 6 and 5 cut at the end of each top-level section, read through
# qmtconvert, the import and the merge import: each cut that the unlimited
# run refuses (as cut short) must be refused so under every limit too.
# Each road prints one line; the totals end the run.
#
#   scripts/oom_ladder.sh [BUILD_DIR]     (default build/release)
#
# The programs are built there in the release configuration when missing.
# OOM_LADDER_JOBS roads run at once (default 2). The limits grow by 128 KB
# for 48 steps from the lowest at which the loader starts the program, then
# by the factor OOM_LADDER_STEP (default 1.15) up to the lowest at which the
# loader also loads the host's plug-in, from which they grow by 128 KB for
# 48 steps again, then by the factor. OOM_LADDER_ROADS keeps the roads whose name matches the extended
# regular expression. A value that is not what its variable takes is refused
# with the variable's name, before anything runs.
#
# A road whose two unlimited runs write different files (an encrypted
# file differs from run to run) is judged on what its files decode
# to: qmtconvert reads each into the QMT ASCII writer, under the same name
# so that the names the files hold agree. A road whose unlimited runs differ
# in that too is not run: a cut file could not be told from a whole one.
set -uo pipefail
refuse() {
  echo "oom_ladder.sh: $1" >&2
  exit 2
}
export STEP=${OOM_LADDER_STEP:-1.15}
[[ $STEP =~ ^[0-9]+(\.[0-9]+)?$ ]] && awk -v f="$STEP" 'BEGIN { exit !(f > 1) }' ||
  refuse "OOM_LADDER_STEP must be a factor above 1 (such as 1.15), not \"$STEP\""
jobs=${OOM_LADDER_JOBS:-2}
[[ $jobs =~ ^[0-9]+$ ]] && [ "$jobs" -gt 0 ] || refuse "OOM_LADDER_JOBS must be a whole number above 0, not \"$jobs\""
filter=${OOM_LADDER_ROADS:-.}
# The roads are kept with both grep's and Python's reading of the expression.
{ grep -E -- "$filter" </dev/null >/dev/null 2>&1; [ $? -le 1 ]; } &&
  python3 -c 'import re, sys; re.compile(sys.argv[1])' "$filter" 2>/dev/null ||
  refuse "OOM_LADDER_ROADS must be an extended regular expression, not \"$filter\""
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
if [ ! -x "$build/hoxa/hoxa" ] || [ ! -f "$build/plugin/libqmtplugin.so" ] || [ ! -x "$build/examples/qmtconvert" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMT_BUILD_TESTS=OFF >/dev/null || exit 1
  cmake --build "$build" --target hoxa qmtplugin qmtconvert >/dev/null || exit 1
fi
export HOXA=$build/hoxa/hoxa
export PLUGIN=$build/plugin/libqmtplugin.so
export CONVERT=$build/examples/qmtconvert
work=$build/oom-ladder
rm -rf "$work"
mkdir -p "$work/in" "$work/roads"
export WORK=$work
# Same input, same output: the writers' dates come from here.
export SOURCE_DATE_EPOCH=1700000000
# The host's home is the work folder (the plug-in keeps its settings there).
export HOME=$work

# The example scene, its text, and a file of it for every writer: the
# inputs of the readers; a reader without a writer reads the examples'
# motion files.
cd "$root/examples" || exit 1
if ! "$HOXA" --empty-scene -q -p "$PLUGIN" -f scene.hxl --save-dump "$work/in/scene.txt" \
  -c "QMTExport -f \"$work/in/scene.qmt\"" >"$work/in/scene.log" 2>&1; then
  echo "the example scene could not be built and exported:" >&2
  cat "$work/in/scene.log" >&2
  exit 1
fi
cp motion/* "$work/in/"
mapfile -t writers < <("$CONVERT" --writers)
for writer in "${writers[@]}"; do
  extension=$(sed -E 's/.*\(\*\.([a-z0-9]+)\)$/\1/' <<<"$writer")
  [ -e "$work/in/from-writer.$extension" ] && continue
  # The marker writers write the markers of the examples' marker file.
  for source in "$work/in/scene.qmt" "$work/in/markers.c3d"; do
    "$CONVERT" "$source" "$work/in/from-writer.$extension" "$writer" >/dev/null 2>&1 && break
    rm -f "$work/in/from-writer.$extension"
  done
done
# The example scene in the ASCII forms of versions 6 and 5, cut at the end
# of each top-level record after the head (named by the record the cut file
# ends before); the cuts that qmtconvert refuses unlimited are kept.
mkdir -p "$work/cuts"
for form in "6:QMT ascii (*.qmt)" "5:QMT 5.0 ascii (*.qmt)"; do
  whole=$work/cuts/whole${form%%:*}.txt
  "$CONVERT" "$work/in/scene.qmt" "$work/cuts/whole.qmt" "${form#*:}" >/dev/null 2>&1 &&
    mv "$work/cuts/whole.qmt" "$whole" || continue
  python3 - "$whole" "$work/cuts/v${form%%:*}" <<'EOF'
import sys
text = open(sys.argv[1], 'rb').read()
at, after_head, pending, n = 0, False, None, 0
for line in text.splitlines(keepends=True):
    named = line[:1].isalpha()
    if named and pending is not None:
        name = line.split(b':')[0].decode()
        open('%s_%02d_before_%s.qmt' % (sys.argv[2], n, name), 'wb').write(text[:pending])
        n += 1
    at += len(line)
    if named and b'{' not in line and after_head:
        pending = at
    if line.startswith(b'}'):
        after_head, pending = True, at
EOF
  rm -f "$whole"
done
for cut in "$work/cuts/"*.qmt; do
  [ -f "$cut" ] || continue
  "$CONVERT" "$cut" "$work/cuts/out.qmt" >/dev/null 2>&1 && rm -f "$cut"
  rm -f "$work/cuts/out.qmt"
done
mapfile -t readers < <("$CONVERT" --help | sed -n '/^Readers/,/^Writers/p' | grep -E '^  ' | sed -E 's/^  //')
inputs=()
for reader in "${readers[@]}"; do
  extension=$(sed -E 's/.*\(\*\.([a-z0-9]+)\)$/\1/' <<<"$reader")
  input=$work/in/from-writer.$extension
  [ -f "$input" ] || input=$(ls "$work/in/"*."$extension" 2>/dev/null | head -n 1)
  if [ -n "$input" ] && [ -f "$input" ]; then
    inputs+=("$input")
  else
    echo "no input for the reader $reader" >&2
  fi
done

# Deep hierarchies, on the qmtconvert and host roads like the files above:
# a Collada scene of 100 nodes each inside the one before, each with a
# mesh, and an Acclaim skeleton of a chain of 999 bones. A walk that took a
# level of the stack a node crashed on them when the heap was near the limit.
cp "$root/tests/examples/deep_nodes.dae" "$work/in/deep-nodes.dae"
{
  printf ':version 1.10\n:name chain\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:root\n'
  printf '  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n'
  for ((i = 1; i <= 999; ++i)); do
    printf '  begin\n    id %d\n    name b%d\n    direction 0 1 0\n    length 1\n    axis 0 0 0 XYZ\n    dof rx\n  end\n' "$i" "$i"
  done
  printf ':hierarchy\n  begin\n    root b1\n'
  for ((i = 1; i < 999; ++i)); do printf '    b%d b%d\n' "$i" $((i + 1)); done
  printf '  end\n'
} >"$work/in/deep-chain.asf"
inputs+=("$work/in/deep-nodes.dae" "$work/in/deep-chain.asf")

# Whether a run with this exit status and log was refused by the loader
# before main: a library it could not map, no room for the first thread's
# thread-local data or for the C library's table of loaded objects (it
# then ends the process itself, by a signal, before any code of the
# program ran), or its bare "out of memory" while relocating.
refused_by_loader() {
  local status=$1 log=$2
  grep -qE 'error while loading shared libraries|cannot allocate TLS data structures for initial thread|cannot allocate memory for find-object data' "$log" ||
    { [ "$status" -eq 127 ] && grep -qx 'out of memory' "$log"; }
}
export -f refused_by_loader

# Whether the loader refused the plug-in that the host loads (or a library
# it needs): a mapping that failed, or no static thread-local room. The
# loader's text says no more, and the host passes it on.
plugin_refused_by_loader() {
  grep -qE '^// Error: Cannot load plug-in .*: (failed to map segment from shared object|.*cannot allocate memory in static TLS block)$' "$1"
}
export -f plugin_refused_by_loader

# The lowest limit, in KB, at which a program passes the test (by halving):
# "starts" (the loader starts it) or "loads" (the loader also loads the
# plug-in the host is given).
floor_of() {
  local test=$1 low=1024 high=4194304
  shift
  while [ $((high - low)) -gt 16 ]; do
    local middle=$(((low + high) / 2))
    prlimit --as=$((middle * 1024)) -- "$@" >"$WORK/floor.log" 2>&1
    local status=$?
    if ! refused_by_loader "$status" "$WORK/floor.log" &&
      { [ "$test" = starts ] || ! plugin_refused_by_loader "$WORK/floor.log"; }; then
      high=$middle
    else
      low=$middle
    fi
  done
  echo "$high"
}
export CONVERT_FLOOR
CONVERT_FLOOR=$(floor_of starts "$CONVERT" --writers):$(floor_of loads "$CONVERT" --writers)
export HOXA_FLOOR
HOXA_FLOOR=$(floor_of starts "$HOXA" --empty-scene -q -p "$PLUGIN"):$(floor_of loads "$HOXA" --empty-scene -q -p "$PLUGIN")

# What FILE decodes to, written to DECODED: qmtconvert reads it under the
# name NAME in the folder SCRATCH and writes it with the QMT ASCII writer
# (the same names each time, so that the names the text holds agree);
# false when it cannot be read.
decode() {
  local file=$1 name=$2 scratch=$3 decoded=$4
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp "$file" "$scratch/$name" &&
    (cd "$scratch" && "$CONVERT" "$name" decoded.qmt "QMT ascii (*.qmt)") >/dev/null 2>&1 &&
    mv "$scratch/decoded.qmt" "$decoded"
}
export -f decode

# How one run ended (see the top): its exit status, its log, the output it
# made, the unlimited run's output, the bytes of the old file the output
# was to replace (empty: none), the names of what the run left beside the
# output (empty: nothing), and, on a road judged on what its files decode
# to, the folder of the decoding, which holds reference.decoded (empty:
# the bytes are compared).
classify() {
  local status=$1 log=$2 out=$3 reference=$4 old=$5 beside=$6 decoding=${7:-}
  if refused_by_loader "$status" "$log" || plugin_refused_by_loader "$log"; then
    echo nostart
  elif [ "$status" -ge 128 ] ||
    grep -qE 'terminate called|Segmentation fault|Aborted|core dumped|AddressSanitizer|cannot allocate memory for thread-local data' "$log"; then
    echo abort
  elif [ "$status" -eq 0 ]; then
    if [ -f "$out" ] && cmp -s "$out" "$reference"; then
      echo success
    elif [ -n "$decoding" ] && [ -f "$out" ] && decode "$out" "$(basename "$out")" "$decoding/run" "$decoding/run.decoded" &&
      cmp -s "$decoding/run.decoded" "$decoding/reference.decoded"; then
      echo success
    else
      echo cut
    fi
  elif [ -n "$old" ] && { [ ! -f "$out" ] || [ "$(cat "$out")" != "$old" ]; }; then
    echo cut
  elif [ -n "$beside" ]; then
    echo cut
  elif grep -qi 'out of memory' "$log"; then
    echo oom
  else
    echo other
  fi
}
export -f classify

# How one run of a refused road ended: its exit status, its log, the output,
# the old file's bytes and what the run left beside the output and the FIFO.
classify_refusal() {
  local status=$1 log=$2 out=$3 old=$4 beside=$5
  if refused_by_loader "$status" "$log" || plugin_refused_by_loader "$log"; then
    echo nostart
  elif [ "$status" -ge 124 ] ||
    grep -qE 'terminate called|Segmentation fault|Aborted|core dumped|AddressSanitizer' "$log"; then
    echo abort
  elif [ "$status" -eq 0 ] || [ ! -f "$out" ] || [ "$(cat "$out")" != "$old" ] || [ -n "$beside" ]; then
    echo cut
  elif grep -qF -- "$REFUSAL" "$log"; then
    echo success
  elif grep -qi 'out of memory' "$log"; then
    echo oom
  else
    echo other
  fi
}
export -f classify_refusal

# How a run of a road that must fail ended: its exit status, its log, the
# unlimited run's last line (its reason) and the names of what it left in
# the road's folder.
classify_failure() {
  local status=$1 log=$2 reason=$3 left=$4
  if refused_by_loader "$status" "$log" || plugin_refused_by_loader "$log"; then
    echo nostart
  elif [ "$status" -ge 128 ] ||
    grep -qE 'terminate called|Segmentation fault|Aborted|core dumped|AddressSanitizer|cannot allocate memory for thread-local data' "$log"; then
    echo abort
  elif [ "$status" -eq 0 ] || [ -n "$left" ]; then
    echo cut
  elif grep -qxF -- "$reason" "$log"; then
    echo success
  elif grep -qi 'out of memory' "$log"; then
    echo oom
  else
    echo other
  fi
}
export -f classify_failure

# One road: NAME, KIND, the floors (KB, "starts:works", see floor_of), the
# output's file name, then
# the command, where @OUT@ stands for the output file. KIND "replace" seeds
# the output with an old file first; KIND "refuse" also makes a FIFO where
# the output's material library goes, and every run must fail with the
# refusal REFUSAL, keeping the old file; KIND "fails" is a road that must
# fail (see the top): its output's file name is unused. Prints the road's
# line: its counts, the limit that worked and the first run of each kind
# worth a look.
export REFUSAL='is not a regular file, and is not replaced'
road() {
  local name=$1 kind=$2 floor=${3%%:*} works=${3##*:} outname=$4
  shift 4
  local dir=$WORK/roads/${name// /_}
  mkdir -p "$dir"
  local out=$dir/$outname
  local old="" fifo=""
  [ "$kind" = replace ] || [ "$kind" = refuse ] && old="old file of $name"
  [ "$kind" = refuse ] && fifo=${out%.*}.mtl
  local command=("${@//@OUT@/$out}")
  if [ "$kind" = fails ]; then
    failing_road "$name" "$dir" "$floor" "$works" "${command[@]}"
    return
  fi
  # A refusal comes at once: a run that waits on the FIFO is stopped.
  local seconds=600 status
  [ -n "$fifo" ] && seconds=60
  local steady="" decoding=""
  if [ -n "$fifo" ]; then
    # The unlimited run refuses.
    printf '%s' "$old" >"$out"
    mkfifo "$fifo"
    (cd "$dir" && timeout $seconds "${command[@]}") >"$dir/reference.log" 2>&1
    status=$?
    if [ "$(classify_refusal "$status" "$dir/reference.log" "$out" "$old" "")" != success ]; then
      echo "$name: the unlimited run does not refuse the FIFO (exit $status): $(grep -v '^$' "$dir/reference.log" | tail -n 1)"
      return
    fi
  else
    # The unlimited run, twice: the reference, and whether it is the same.
    [ -n "$old" ] && printf '%s' "$old" >"$out"
    (cd "$dir" && timeout 600 "${command[@]}") >"$dir/reference.log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || [ ! -f "$out" ]; then
      echo "$name: the unlimited run fails (exit $status): $(grep -v '^$' "$dir/reference.log" | tail -n 1)"
      return
    fi
    mv "$out" "$dir/reference"
    [ -n "$old" ] && printf '%s' "$old" >"$out"
    (cd "$dir" && timeout 600 "${command[@]}") >/dev/null 2>&1
    if ! cmp -s "$out" "$dir/reference"; then
      # Outside the road's folder, which holds only what the runs make.
      decoding=$WORK/decoded/${name// /_}
      if ! decode "$dir/reference" "$outname" "$decoding/first" "$decoding.reference" ||
        ! decode "$out" "$outname" "$decoding/second" "$decoding.second" ||
        ! cmp -s "$decoding.reference" "$decoding.second"; then
        echo "$name: not run: two unlimited runs differ, also in what they decode to, so a cut file cannot be told"
        return
      fi
      mv "$decoding.reference" "$decoding/reference.decoded"
      rm -f "$decoding.second"
      steady=" (two unlimited runs differ: judged on what the files decode to)"
    fi
  fi
  declare -A counts=([abort]=0 [cut]=0 [oom]=0 [other]=0 [success]=0 [nostart]=0)
  local notes="" kb=$floor worked="" steps=0
  while [ "$kb" -le 16777216 ]; do
    # The road's folder holds only the logs, the reference and the old file
    # when the run starts, so that whatever else is there after it, the
    # run made.
    find "$dir" -mindepth 1 -maxdepth 1 ! -name reference ! -name '*.log' -exec rm -rf {} +
    [ -n "$old" ] && printf '%s' "$old" >"$out"
    [ -n "$fifo" ] && mkfifo "$fifo"
    (cd "$dir" && timeout $seconds prlimit --as=$((kb * 1024)) -- "${command[@]}") >"$dir/run.log" 2>&1
    status=$?
    local kind_of beside
    beside=$(find "$dir" -mindepth 1 -maxdepth 1 ! -name reference ! -name '*.log' ! -name "$outname" \
      ! -name "$(basename "${fifo:-$outname}")" -printf '%f ')
    if [ -n "$fifo" ]; then
      kind_of=$(classify_refusal "$status" "$dir/run.log" "$out" "$old" "$beside")
    else
      kind_of=$(classify "$status" "$dir/run.log" "$out" "$dir/reference" "$old" "$beside" "$decoding")
    fi
    counts[$kind_of]=$((counts[$kind_of] + 1))
    if [ "$kind_of" = abort ] || [ "$kind_of" = cut ] || [ "$kind_of" = other ]; then
      if [[ $notes != *"$kind_of@"* ]]; then
        cp "$dir/run.log" "$dir/$kind_of-$kb.log"
        notes+=" $kind_of@${kb}KB: $(grep -v '^$' "$dir/run.log" | tail -n 1 | cut -c1-160)"
        [ "$status" -ne 0 ] && [ -n "$beside" ] && notes+=" (left beside the output: ${beside% })"
      fi
    fi
    if [ "$kind_of" = success ]; then
      worked=$kb
      break
    fi
    # 128 KB a step near each floor, where most runs fail, then larger.
    steps=$((steps + 1))
    kb=$(awk -v k="$kb" -v f="$STEP" -v s="$steps" 'BEGIN { n = s < 48 ? k + 128 : int(k * f); print (n > k ? n : k + 128) }')
    if [ -n "$works" ] && [ "$kb" -ge "$works" ]; then
      [ $((kb - 128)) -lt "$works" ] || { kb=$works; steps=0; }
      works=""
    fi
  done
  printf '%s: nostart %d abort %d cut %d oom %d other %d success %d (works from %s KB)%s%s\n' "$name" \
    "${counts[nostart]}" "${counts[abort]}" "${counts[cut]}" "${counts[oom]}" "${counts[other]}" "${counts[success]}" \
    "${worked:-no limit tried}" "$steady" "$notes"
  [ -n "$fifo" ] && rm -f "$fifo"
}
export -f road



# A road that must fail (KIND "fails" of road): NAME, its folder, the
# floors, then the command. The unlimited run gives the reason every
# limited run must give; the limits climb as for the other roads, up to the
# limit at which the loader loads the plug-in and 48 steps of 128 KB past
# it, since no limit makes such a run succeed.
failing_road() {
  local name=$1 dir=$2 floor=$3 works=$4
  shift 4
  (cd "$dir" && timeout 600 "$@") >"$dir/reference.log" 2>&1
  local status=$?
  local reason
  reason=$(grep -v '^$' "$dir/reference.log" | tail -n 1)
  local left
  left=$(find "$dir" -mindepth 1 -maxdepth 1 ! -name '*.log' -printf '%f ')
  if [ "$status" -eq 0 ] || [ "$status" -ge 128 ] || [ -n "$left" ] || [ -z "$reason" ]; then
    echo "$name: the unlimited run does not fail with a reason and nothing left (exit $status${left:+, left ${left% }}): $reason"
    return
  fi
  declare -A counts=([abort]=0 [cut]=0 [oom]=0 [other]=0 [success]=0 [nostart]=0)
  local notes="" kb=$floor steps=0 last=$((${works:-$floor} + 48 * 128))
  while [ "$kb" -le "$last" ]; do
    find "$dir" -mindepth 1 -maxdepth 1 ! -name '*.log' -exec rm -rf {} +
    (cd "$dir" && timeout 600 prlimit --as=$((kb * 1024)) -- "$@") >"$dir/run.log" 2>&1
    status=$?
    left=$(find "$dir" -mindepth 1 -maxdepth 1 ! -name '*.log' -printf '%f ')
    local kind_of
    kind_of=$(classify_failure "$status" "$dir/run.log" "$reason" "$left")
    counts[$kind_of]=$((counts[$kind_of] + 1))
    if [ "$kind_of" = abort ] || [ "$kind_of" = cut ] || [ "$kind_of" = other ]; then
      if [[ $notes != *"$kind_of@"* ]]; then
        cp "$dir/run.log" "$dir/$kind_of-$kb.log"
        notes+=" $kind_of@${kb}KB: $(grep -v '^$' "$dir/run.log" | tail -n 1 | cut -c1-160)${left:+ (left: ${left% })}"
      fi
    fi
    steps=$((steps + 1))
    kb=$(awk -v k="$kb" -v f="$STEP" -v s="$steps" -v w="${works:-0}" 'BEGIN { n = (s < 48 || k >= w) ? k + 128 : int(k * f); if (w > k && n > w) n = w; print (n > k ? n : k + 128) }')
  done
  printf '%s: nostart %d abort %d cut %d oom %d other %d success %d (refused with "%s" up to %s KB)%s\n' "$name" \
    "${counts[nostart]}" "${counts[abort]}" "${counts[cut]}" "${counts[oom]}" "${counts[other]}" "${counts[success]}" \
    "$reason" "$last" "$notes"
}
export -f failing_road

# The roads, one a line: NAME, KIND, FLOOR and the command, NUL-separated.
{
  for input in "${inputs[@]}"; do
    base=$(basename "$input")
    for writer in "${writers[@]}"; do
      extension=$(sed -E 's/.*\(\*\.([a-z0-9]+)\)$/\1/' <<<"$writer")
      slug=$(tr -c 'A-Za-z0-9.\n' '-' <<<"$writer")
      printf '%s\0' "convert $base to $slug" replace "$CONVERT_FLOOR" "out.$extension" "$CONVERT" "$input" @OUT@ "$writer"
      printf '\n\0'
    done
  done
  for input in "${inputs[@]}"; do
    base=$(basename "$input")
    printf '%s\0' "import $base" fresh "$HOXA_FLOOR" out.txt "$HOXA" --empty-scene -q -p "$PLUGIN" \
      -c "QMTImport -f \"$input\"" --save-dump @OUT@
    printf '\n\0'
    printf '%s\0' "merge $base" fresh "$HOXA_FLOOR" out.txt "$HOXA" --empty-scene -q -p "$PLUGIN" \
      --load-dump "$WORK/in/scene.txt" -c "QMTImportMode -v merge" -c "QMTImport -f \"$input\"" --save-dump @OUT@
    printf '\n\0'
  done
  for writer in "${writers[@]}"; do
    extension=$(sed -E 's/.*\(\*\.([a-z0-9]+)\)$/\1/' <<<"$writer")
    slug=$(tr -c 'A-Za-z0-9.\n' '-' <<<"$writer")
    printf '%s\0' "export $slug" replace "$HOXA_FLOOR" "out.$extension" "$HOXA" --empty-scene -q -p "$PLUGIN" \
      --load-dump "$WORK/in/scene.txt" -c "QMTExport -f \"@OUT@\" -exportFormat \"$writer\""
    printf '\n\0'
  done
  printf '%s\0' "convert scene.qmt to OBJ beside a FIFO library" refuse "$CONVERT_FLOOR" out.obj "$CONVERT" \
    "$WORK/in/scene.qmt" @OUT@
  printf '\n\0'
  printf '%s\0' "export OBJ beside a FIFO library" refuse "$HOXA_FLOOR" out.obj "$HOXA" --empty-scene -q -p "$PLUGIN" \
    --load-dump "$WORK/in/scene.txt" -c "QMTExport -f \"@OUT@\" -exportFormat \"Orvel OBJ (*.obj)\""
  printf '\n\0'
  # Standard output: open (written whole, or failing with the reason), and
  # closed (refused, nothing made where its name led).
  for writer in "QMT binary (*.qmt)" "QMT 7.0 ascii (*.qmt)"; do
    slug=$(tr -c 'A-Za-z0-9.\n' '-' <<<"$writer")
    printf '%s\0' "convert scene.qmt to standard output as $slug" fresh "$CONVERT_FLOOR" out.qmt bash -c \
      '"$CONVERT" "$1" - "$2" >"$3"' _ "$WORK/in/scene.qmt" "$writer" @OUT@
    printf '\n\0'
    printf '%s\0' "convert scene.qmt to a closed standard output as $slug" fails "$CONVERT_FLOOR" out.qmt bash -c \
      '"$CONVERT" "$1" - "$2" >&-' _ "$WORK/in/scene.qmt" "$writer"
    printf '\n\0'
  done
  printf '%s\0' "scene text to a closed standard output" fails "$HOXA_FLOOR" out.txt bash -c \
    '"$HOXA" --empty-scene -q -p "$PLUGIN" --load-dump "$1" --dump >&-' _ "$WORK/in/scene.txt"
  printf '\n\0'
  # Cut ASCII files: the refused ones, read on every road.
  for cut in "$WORK/cuts/"*.qmt; do
    [ -f "$cut" ] || continue
    base=$(basename "$cut")
    printf '%s\0' "convert $base" fails "$CONVERT_FLOOR" out.qmt "$CONVERT" "$cut" out.qmt
    printf '\n\0'
    printf '%s\0' "import $base" fails "$HOXA_FLOOR" out.txt "$HOXA" --empty-scene -q -p "$PLUGIN" \
      -c "QMTImport -f \"$cut\""
    printf '\n\0'
    printf '%s\0' "merge $base" fails "$HOXA_FLOOR" out.txt "$HOXA" --empty-scene -q -p "$PLUGIN" \
      --load-dump "$WORK/in/scene.txt" -c "QMTImportMode -v merge" -c "QMTImport -f \"$cut\""
    printf '\n\0'
  done
} >"$work/roads.list"

# Splits the list into one argument file per road and runs them.
python3 - "$work/roads.list" "$work/roads" "$filter" <<'EOF'
import re, sys
data = open(sys.argv[1], 'rb').read().split(b'\n\0')
keep = re.compile(sys.argv[3])
for i, entry in enumerate(e for e in data if e):
    fields = entry.split(b'\0')[:-1]
    if keep.search(fields[0].decode()):
        open('%s/%04d.args' % (sys.argv[2], i), 'wb').write(b'\0'.join(fields) + b'\0')
EOF
ls "$work/roads/"*.args | xargs -P "$jobs" -I{} bash -c 'mapfile -d "" -t a < "$1"; road "${a[@]}"' _ {} |
  tee "$work/results.txt"

echo
echo "Limits from ${CONVERT_FLOOR%%:*} KB (qmtconvert) and ${HOXA_FLOOR%%:*} KB (the host; it loads the plug-in" \
  "from ${HOXA_FLOOR##*:} KB), 128 KB apart, then $STEP times apart."
awk '
  /unlimited run fails/ { failing++; next }
  /: not run: / { unjudged++; next }
  { roads++; for (i = 2; i < NF; ++i) if ($i ~ /^(nostart|abort|cut|oom|other|success)$/ && $(i + 1) ~ /^[0-9]+$/) total[$i] += $(i + 1) }
  END {
    printf "Totals over %d roads: abort %d, cut %d, oom %d, other %d, success %d (runs the loader refused: %d); roads whose unlimited run fails: %d; roads not run, two unlimited runs differing also decoded: %d\n",
      roads + failing + unjudged, total["abort"], total["cut"], total["oom"], total["other"], total["success"], total["nostart"], failing, unjudged
  }' "$work/results.txt"
echo "Roads with aborts, cut files or other reasons:"
grep -E '(abort|cut|other) [1-9]' "$work/results.txt" | sed 's/^/  /' || echo "  none"
