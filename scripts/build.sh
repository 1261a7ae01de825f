#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info): everything, or with
# "programme" the program alone, without its tests and benchmarks (and without installing
# what only they need). ANIMACALC_WERROR=ON in the environment makes warnings errors, as
# CI does.
# Usage: build.sh [programme]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = programme ]; then
    bash "$here/scripts/deps.sh" programme
    tests=OFF
else
    bash "$here/scripts/deps.sh"
    tests=ON
fi
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANIMACALC_TESTS=$tests \
    -DANIMACALC_WERROR="${ANIMACALC_WERROR:-OFF}" >/dev/null
cmake --build "$here/build" -j"$(nproc)"
