#!/usr/bin/env bash
# Starts the real program under Xvfb on an example drawing (or on none, DRAWING being "-"),
# takes a screenshot, and checks that both windows are shown: the tool window at its size,
# above the host window and off its menu.
# Usage: fenetres_xvfb.sh ANIMACALC DRAWING ARTEFACTS_DIR
set -u
prog=$1 drawing=$2 out=$3
mkdir -p "$out"
export QT_QPA_PLATFORM=xcb
if [ "$drawing" = - ]; then
    titre="Dessin" nom=fenetres-sans-dessin
else
    titre="$(basename "$drawing") - Dessin" nom=fenetres
fi
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    if [ "$1" = - ]; then "$0" & else "$0" "$1" & fi
    pid=$!
    for i in $(seq 1 50); do
        xwininfo -root -tree 2>/dev/null | grep -q "Animation et calculs" && break
        sleep 0.2
    done
    sleep 1
    xwininfo -root -tree > "$2/$3.txt"
    import -window root "$2/$3.png"
    kill $pid' "$prog" "$drawing" "$out" "$nom" >/dev/null 2>&1
tree="$out/$nom.txt"
[ -s "$tree" ] || { echo "no window list"; exit 1; }
tool=$(grep -n '" Animation et calculs"' "$tree" | head -1)
hostw=$(grep -nF "\"$titre\":" "$tree" | head -1)
[ -n "$tool" ] || { echo "the tool window is not shown"; cat "$tree"; exit 1; }
[ -n "$hostw" ] || { echo "the host window is not shown"; cat "$tree"; exit 1; }
# 179 x 527, wider when its title needs it.
largeur=$(echo "$tool" | sed -n 's/.* \([0-9]*\)x527+.*/\1/p')
[ -n "$largeur" ] && [ "$largeur" -ge 179 ] || { echo "the tool window is not 179 (or more) x 527: $tool"; exit 1; }
# xwininfo lists the top-most window first.
[ "${tool%%:*}" -lt "${hostw%%:*}" ] || { echo "the tool window is below the host window"; exit 1; }
# Never over the drawing window's menu: beside it, or at least below its menu bar (the
# top 40 pixels of its client area).
geometrie() { echo "$1" | sed -n 's/.* \([0-9]*\)x\([0-9]*\)+-\{0,1\}[0-9]*+-\{0,1\}[0-9]*  *+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\).*/\1 \2 \3 \4/p'; }
read -r tl th tx ty <<< "$(geometrie "$tool")"
read -r hl hh hx hy <<< "$(geometrie "$hostw")"
[ -n "${tl:-}" ] && [ -n "${hl:-}" ] || { echo "window geometry unreadable: $tool / $hostw"; exit 1; }
if [ "$tx" -lt $((hx + hl)) ] && [ $((tx + tl)) -gt "$hx" ] && [ "$ty" -lt $((hy + 40)) ] && [ $((ty + th)) -gt "$hy" ]; then
    echo "the tool window covers the drawing window's menu: $tool / $hostw"; exit 1
fi
[ -s "$out/$nom.png" ] || { echo "no screenshot"; exit 1; }
echo "both windows shown; screenshot in $out/$nom.png"
