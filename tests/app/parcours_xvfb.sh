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
    . "$4"
    demarre
    sleep 1
    dessinee=$(xdotool search --name "Dessin$" | head -1)
    { xdotool getwindowgeometry --shell "$outils"; xdotool getwindowgeometry --shell "$dessinee" | sed "s/^/D/"; } > "$work/geometries"
    varieTheta
    clic "$outils" 19 392                                 # play
    sleep 1.5
    import -window root "$out/parcours-lecture.png"
    clic "$outils" 35 392                                 # stop
    quitte
    import -window root "$out/parcours-question.png"
    question=$(xdotool search --name "^Dessin$" | head -1)   # save the moved drawing? no
    [ -n "$question" ] && echo asked > "$work/question"
    xdotool windowactivate --sync "$question" 2>/dev/null; xdotool key --window "$question" alt+n
    fin > "$work/etat"
    ' "$prog" "$work/$(basename "$drawing")" "$out" "$work" "$(cd "$(dirname "$0")/.." && pwd)/parcours_commun.sh" >/dev/null 2>&1
etat=$(cat "$work/etat" 2>/dev/null)
[ "$etat" = gone ] || { echo "the program is still running after quitting ($etat)"; exit 1; }
[ -s "$work/question" ] || { echo "no question about the moved drawing"; exit 1; }
[ -s "$out/parcours-lecture.png" ] || { echo "no screenshot"; exit 1; }
# Under a window manager too, the tool window (its title bar included) stays off the drawing
# window's menu bar (the top 30 pixels of its client area).
. "$work/geometries" 2>/dev/null
[ -n "${X:-}" ] && [ -n "${DX:-}" ] || { echo "window geometries unread"; exit 1; }
if [ "$X" -lt $((DX + DWIDTH)) ] && [ $((X + WIDTH)) -gt "$DX" ] && [ $((Y - 25)) -lt $((DY + 30)) ] && [ $((Y + HEIGHT)) -gt "$DY" ]; then
    echo "the tool window covers the drawing window's menu: $X,$Y ${WIDTH}x$HEIGHT over $DX,$DY ${DWIDTH}x$DHEIGHT"; exit 1
fi
echo "parcours: 1 passed, 0 failed"
