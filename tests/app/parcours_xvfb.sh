#!/usr/bin/env bash
# A teacher's journey through the real program, under Xvfb with a window manager (openbox):
# open the example, choose Theta, 0 / 360 / 36, play at 10 positions per second, stop,
# quit (the moved drawing is not saved); the process must be gone. Leaves screenshots in
# ARTEFACTS_DIR.
# Usage: parcours_xvfb.sh ANIMACALC DRAWING ARTEFACTS_DIR
set -u
prog=$1 drawing=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$drawing" "$work/"
export QT_QPA_PLATFORM=xcb HOME="$work"  # fresh settings: the default pace
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    prog=$0 dessin=$1 out=$2 work=$3
    openbox >/dev/null 2>&1 & sleep 1
    "$prog" "$dessin" >/dev/null 2>&1 & pid=$!
    outils=$(xdotool search --sync --name "Animation et calculs" | head -1)
    sleep 1
    clic() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
    tape() { clic "$outils" "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 30 "$3"; xdotool key Tab; sleep 0.3; }
    clic "$outils" 26 50                                  # the choice of the driving dimension
    choix=$(xdotool search --sync --name "Choix cote paramètre" | head -1)
    sleep 0.5
    clic "$choix" 60 25                                   # its first row: Theta
    tape 119 260 0; tape 119 283 360; tape 119 326 36      # 0 to 360 in 36 divisions
    clic "$outils" 19 392                                 # play
    sleep 1.5
    import -window root "$out/parcours-lecture.png"
    clic "$outils" 35 392                                 # stop
    echo "$pid" > "$work/pid"
    xdotool mousemove --window "$outils" 152 504 mousedown 1; sleep 0.2; xdotool mouseup 1   # quit
    sleep 1
    import -window root "$out/parcours-question.png"
    question=$(xdotool search --name "^Dessin$" | head -1)   # save the moved drawing? no
    [ -n "$question" ] && echo asked > "$work/question"
    xdotool windowactivate --sync "$question" 2>/dev/null; xdotool key --window "$question" alt+n
    for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo running > "$work/etat"; kill -9 $pid; else echo gone > "$work/etat"; fi
    ' "$prog" "$work/$(basename "$drawing")" "$out" "$work" >/dev/null 2>&1
etat=$(cat "$work/etat" 2>/dev/null)
[ "$etat" = gone ] || { echo "the program is still running after quitting ($etat)"; exit 1; }
[ -s "$work/question" ] || { echo "no question about the moved drawing"; exit 1; }
[ -s "$out/parcours-lecture.png" ] || { echo "no screenshot"; exit 1; }
echo "parcours: 1 passed, 0 failed"
