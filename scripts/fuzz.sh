#!/usr/bin/env bash
# Runs each libFuzzer harness of the sanitizer build for SECONDS (default 60) from its
# seeds: the examples and fixtures, a results file of the example, small bitmaps, command
# lines, DXF files. A crash, a hang or a leak fails the harness and leaves its input in
# build-asan/fuzz/; every harness runs all the same, and the script fails when one did.
# fuzz/test_fuzz_sh.sh proves it on a harness that fails on purpose.
# Usage: fuzz.sh [SECONDS [HARNESS...]]   (harnesses: dessin dxf resultats bmp arguments traces)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
secondes=${1:-60}
[ $# -gt 0 ] && shift
harnais=("$@")
[ ${#harnais[@]} -gt 0 ] || harnais=(dessin dxf resultats bmp arguments traces)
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
reussis=0
echoues=()
for h in "${harnais[@]}"; do
    graine=()
    case $h in
        dessin) graine=("$graines/dessin") ;;
        dxf) graine=("$here/fuzz/corpus/dxf" "$here/tests/host/fixtures/dxf") ;;
        resultats|traces) graine=("$graines/resultats") ;;
        *) [ -d "$here/fuzz/corpus/$h" ] && graine=("$here/fuzz/corpus/$h") ;;
    esac
    mkdir -p "$graines/travail/$h"
    journal="$graines/travail/$h.log"
    echo "fuzz_$h: $secondes s"
    # The fuzzer's own exit status, not a filter's: libFuzzer exits non-zero on a crash, a
    # timeout, a leak or an out-of-memory, and when it cannot run at all.
    statut=0
    ./fuzz_$h -max_total_time="$secondes" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        "$graines/travail/$h" "${graine[@]}" >"$journal" 2>&1 || statut=$?
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY|crash-|timeout-|leak-|oom-" \
        "$journal" || true
    if [ "$statut" -eq 0 ]; then
        reussis=$((reussis + 1))
    else
        echo "fuzz_$h found a fault (exit status $statut):"
        tail -n 40 "$journal"
        echoues+=("$h")
    fi
done
echo "fuzz: $reussis passed, ${#echoues[@]} failed${echoues[*]:+ (${echoues[*]})}"
[ ${#echoues[@]} -eq 0 ]
