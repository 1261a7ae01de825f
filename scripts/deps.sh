#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need, and, unless
# the first argument is "programme", those of the tests, the benchmarks, the sanitizer
# build and the fuzzers too. Does nothing when they are all present already.
# Usage: deps.sh [programme]
set -euo pipefail
PKGS=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev qt6-charts-dev qt6-translations-l10n
      libslvs1-dev libeigen3-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
      libxlsxwriter-dev nlohmann-json3-dev libdxflib-dev fonts-dejavu-core fontconfig)
if [ "${1:-}" != programme ]; then
    # GoogleTest, Google Benchmark and the workbook reader of the tests; clang and its
    # fuzzing runtime; Xvfb, a window manager, clicks and screenshots for the journeys; the
    # ffmpeg command line the films are compared with; the desktop entry's validator; the PDF
    # reader the exported drawings are read back with; the DXF reader and writer of another
    # tool, that the DXF tests check our files with.
    PKGS+=(libgtest-dev libgmock-dev libbenchmark-dev libminizip-dev clang libclang-rt-14-dev
           xvfb x11-utils xauth openbox xdotool imagemagick ffmpeg python3 desktop-file-utils
           poppler-utils python3-ezdxf)
fi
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
