#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Does nothing when they are all present already.
set -euo pipefail
PKGS=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev libslvs1-dev libeigen3-dev
      libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libxlsxwriter-dev
      nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
      qt6-charts-dev libminizip-dev qt6-translations-l10n openbox xdotool clang libclang-rt-14-dev
      fonts-dejavu-core fontconfig xvfb x11-utils xauth imagemagick ffmpeg python3 desktop-file-utils)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installation des paquets : ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
