#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (the fuzzers too) and runs the whole test suite there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DANIMACALC_SANITIZERS=ON >/dev/null
cmake --build "$here/build-asan" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Leaks of the libraries' caches at exit are not the program's; the solver library's own
# allocator would otherwise warn about ASan.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export MIMALLOC_SHOW_ERRORS=0
cd "$here/build-asan"
ctest --output-on-failure -j"$(nproc)" --timeout 300
