#!/usr/bin/env bash
# Installs, on Debian, the packages the build needs when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libxml2-dev libtiff-dev
          zlib1g-dev libcurl4-openssl-dev nettle-dev ccache
          # The linker of the build (CMakeLists.txt: QMT_USE_LLD).
          lld
          # The peer program of the OBJ interoperability test (tests/interop).
          assimp-utils
          # The peers of the Collada interoperability test (tests/interop):
          # pycollada writes Collada files, the OpenCOLLADA tools validate them.
          python3-collada opencollada-tools
          # The peer library of the DXF interoperability test (tests/interop),
          # run with the system's python3.
          python3-ezdxf)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
