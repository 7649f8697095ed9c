#!/usr/bin/env bash
# Builds the release configuration and runs the main job: the plug-in inside
# the stand-in host. Extra arguments are passed to the host program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${QMT_RUN_BUILD_DIR:-$root/build/release}
# A user's build never stops on a compiler warning: CI builds the same
# configuration with warnings as errors (scripts/test.sh).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMT_BUILD_TESTS=OFF -DQMT_WERROR=OFF
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/hoxa/hoxa" ]; then
  echo "The stand-in host and the plug-in are not built yet; the library was built in $build."
  exit 0
fi
# By default the host loads the plug-in and lists the translators and
# commands it registered, then prints its scene.
if [ $# -eq 0 ]; then
  if [ -f "$build/plugin/libqmtplugin.so" ]; then
    set -- -p "$build/plugin/libqmtplugin.so" --list --dump
  else
    set -- --list --dump
  fi
fi
exec "$build/hoxa/hoxa" "$@"
