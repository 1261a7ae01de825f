#!/usr/bin/env bash
# Runs each libFuzzer harness of the sanitizer build for SECONDS (default 60) from its
# seeds: the examples and fixtures, a results file of the example, small bitmaps, command
# lines. A crash, a hang or a leak fails the script and leaves its input in build-asan/fuzz/.
# Usage: fuzz.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
secondes=${1:-60}
build="$here/build-asan"
[ -x "$build/fuzz/fuzz_dessin" ] || bash "$here/scripts/sanitizers.sh"
graines=$(mktemp -d)
trap 'rm -rf "$graines"' EXIT
mkdir -p "$graines/dessin" "$graines/resultats" "$graines/travail"
cp "$here"/examples/*.drw "$here"/tests/*/fixtures/*.drw "$here"/tests/calculs/corpus/*.drw "$graines/dessin/"
cp "$here/examples/bielle-manivelle.drw" "$graines/resultats/"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 MIMALLOC_SHOW_ERRORS=0 \
    "$build/src/app/animacalc" calcul "$graines/resultats/bielle-manivelle.drw" --cote Theta --ini 0 --fin 90 --div 3 >/dev/null
rm "$graines/resultats/bielle-manivelle.drw"
export QT_QPA_PLATFORM=offscreen MIMALLOC_SHOW_ERRORS=0 ASAN_OPTIONS=detect_leaks=1
# What the font libraries keep for the whole process is not a leak of the program's.
export LSAN_OPTIONS=suppressions="$here/fuzz/lsan.supp"
cd "$build/fuzz"
for h in dessin resultats bmp arguments traces; do
    case $h in
        dessin) seeds="$graines/dessin" ;;
        resultats|traces) seeds="$graines/resultats" ;;
        *) seeds="$here/fuzz/corpus/$h" ;;
    esac
    mkdir -p "$graines/travail/$h"
    echo "fuzz_$h: $secondes s"
    ./fuzz_$h -max_total_time="$secondes" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        "$graines/travail/$h" "$seeds" 2>&1 | grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY|crash-|timeout-|leak-|oom-" || true
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz_$h found a fault"; exit 1; }
done
echo "fuzz: 5 passed, 0 failed"
