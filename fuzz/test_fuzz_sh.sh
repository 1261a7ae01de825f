#!/usr/bin/env bash
# Proves that scripts/fuzz.sh fails when a fuzzer finds a fault: a harness that aborts,
# one that leaks and one that hangs each fail the script, with the fault's input left
# behind, while a sound harness run beside them still counts as passed. Run by hand after
# changing the script (about a minute, after the sanitizer build); not part of .ci/run,
# since each case fails on purpose.
# Usage: bash fuzz/test_fuzz_sh.sh
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-asan"
[ -x "$build/fuzz/fuzz_echec" ] || { echo "build the sanitizer build first (scripts/sanitizers.sh)"; exit 2; }
echecs=0
for cas in "plantage|deadly signal|crash-" "fuite|LeakSanitizer|leak-" "boucle|libFuzzer: timeout|timeout-"; do
    IFS="|" read -r mode signe prefixe <<<"$cas"
    sortie=$(ANIMACALC_FUZZ_ECHEC=$mode bash "$here/scripts/fuzz.sh" 5 echec bmp 2>&1)
    statut=$?
    # The input is written where libFuzzer says; it is this test's own, not a finding.
    laisse=$(grep -o "Test unit written to ./$prefixe[0-9a-f]*" <<<"$sortie" | sed 's|.* ./||' | head -n 1)
    pourquoi=""
    [ "$statut" -ne 0 ] || pourquoi+=" the script passed;"
    grep -q "$signe" <<<"$sortie" || pourquoi+=" no « $signe » reported;"
    grep -qx "fuzz: 1 passed, 1 failed (echec)" <<<"$sortie" || pourquoi+=" not counted as 1 passed, 1 failed;"
    if [ -n "$laisse" ] && [ -f "$build/fuzz/$laisse" ]; then rm "$build/fuzz/$laisse"; else pourquoi+=" no $prefixe input left;"; fi
    if [ -z "$pourquoi" ]; then
        echo "$mode: the script failed as it must"
    else
        echo "$mode:$pourquoi"
        echo "$sortie" | tail -n 20
        echecs=$((echecs + 1))
    fi
done
# The same harness, told not to fail, passes: the failures above are the faults'.
if ANIMACALC_FUZZ_ECHEC= bash "$here/scripts/fuzz.sh" 2 echec | grep -qx "fuzz: 1 passed, 0 failed"; then
    echo "sound: the script passed as it must"
else
    echo "sound: the script failed"
    echecs=$((echecs + 1))
fi
echo "fuzz.sh: $((4 - echecs)) passed, $echecs failed"
[ "$echecs" -eq 0 ]
