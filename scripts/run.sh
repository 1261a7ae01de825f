#!/usr/bin/env bash
# Builds the program alone (installing only what building and running it need) and opens
# the example slider-crank drawing (or the drawings given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh" programme
if [ $# -eq 0 ]; then set -- "$here/examples/bielle-manivelle.drw"; fi
exec "$here/build/src/app/animacalc" "$@"
