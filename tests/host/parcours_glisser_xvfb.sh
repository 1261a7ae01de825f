#!/usr/bin/env bash
# A teacher moves the example's mechanism by hand, under Xvfb with a window manager
# (openbox), with real mouse drags in the drawing window: Theta chosen in the tool window,
# the crank's tip A pressed (it shows selected) and dragged round O in steps; while the
# button is held the tool window's value box has changed; released and saved, the crank
# stands where the pointer left it, the rod and the slider followed, and the file opens
# again for a run; a second drag ended by Escape puts the value box and the drawing back
# (saved again, the file is the same byte for byte). Leaves screenshots in ARTEFACTS_DIR.
# Usage: parcours_glisser_xvfb.sh ANIMACALC DRAWING ARTEFACTS_DIR
set -u
prog=$1 drawing=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$drawing" "$work/bielle.drw"
export QT_QPA_PLATFORM=xcb HOME="$work"  # fresh settings

# Sketch millimetres to pixels of the drawing window, from a screenshot of it: the white
# sheet (420 x 297 mm) found along a column and a row through the graphics area gives the
# scale and the place of its corner. Then the crank's tip at its place, round O 10 degrees
# a step to 150 degrees, then on to 220 degrees.
cat > "$work/places.py" <<'PY'
import json, math, re, subprocess, sys
shot, drawing = sys.argv[1], sys.argv[2]
w, h = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", shot], capture_output=True, text=True).stdout.split())
def white(geometry):  # the white pixels' places along a line of the screenshot
    out = subprocess.run(["convert", shot, "-crop", geometry, "+repage", "txt:-"], capture_output=True, text=True).stdout
    return [(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"^(\d+),(\d+):.*#FFFFFF", out, re.M)]
def span(places):  # the longest run of white, across the lines drawn over it
    runs, run = [], []
    for p in sorted(places):
        if run and p - run[-1] > 15: runs.append(run); run = []
        run.append(p)
    if run: runs.append(run)
    best = max(runs, key=lambda r: r[-1] - r[0])
    return best[0] - 1, best[-1] + 1  # the sheet's border, one pixel out
top, bottom = span([y for x, y in white("1x%d+%d+0" % (h, int(0.4 * w)))])
left, _ = span([x for x, y in white("%dx1+0+%d" % (w, int(0.55 * h)))])
s = (bottom - top) / 297.0
d = json.load(open(drawing))
dx, dy = d["sheet"]["sketchOffset"]
pts = {p["id"]: p["at"] for p in d["sheet"]["sketch"]["points"]}
O, A = pts["O"], pts["A"]
r = math.hypot(A[0] - O[0], A[1] - O[1])
a0 = math.degrees(math.atan2(A[1] - O[1], A[0] - O[0]))
def px(x, y):
    return "%d,%d" % (round(left + s * (x - dx)), round(bottom - s * (y - dy)))
def tip(deg):
    return px(O[0] + r * math.cos(math.radians(deg)), O[1] + r * math.sin(math.radians(deg)))
print("echelle=%.4f" % s)
print("depart=%s" % px(*A))
print("tour=%r" % " ".join(tip(a) for a in range(int(round(a0)) + 10, 151, 10)))
print("arrivee=%s" % tip(150))
print("encore=%r" % " ".join(tip(a) for a in range(160, 221, 20)))
PY

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    prog=$0 dessin=$1 out=$2 work=$3
    . "$4"
    demarre
    f=$(xdotool search --name "bielle.drw - Dessin$" | head -1)
    varieTheta
    xdotool windowactivate --sync "$f"; sleep 0.5
    import -window "$f" "$work/vue.png"
    python3 "$work/places.py" "$work/vue.png" "$dessin" > "$work/places.sh"
    . "$work/places.sh"
    va() { xdotool mousemove --window "$f" ${1%,*} ${1#*,}; sleep 0.15; }
    # A clicked: drawn selected where the places say it is.
    va "$depart"; xdotool click 1; sleep 0.5
    import -window "$f" "$work/selection.png"
    echo "${depart%,*} ${depart#*,}" > "$work/a-selection"
    import -window "$outils" "$work/outils-avant.png"
    va "$depart"; xdotool mousedown 1; sleep 0.2
    for p in $tour; do va "$p"; done
    sleep 0.5
    import -window "$outils" "$work/outils-pendant.png"
    import -window root "$out/glisser-pendant.png"
    xdotool mouseup 1; sleep 0.5
    xdotool key ctrl+s; sleep 1
    cp "$work/bielle.drw" "$work/apres.drw"
    import -window "$outils" "$work/outils-lache.png"
    # The second drag, from where A stands now, ended by Escape.
    va "$arrivee"; xdotool mousedown 1; sleep 0.2
    for p in $encore; do va "$p"; done
    sleep 0.5
    import -window "$outils" "$work/outils-encore.png"
    xdotool key Escape; sleep 0.5
    xdotool mouseup 1; sleep 0.5
    import -window "$outils" "$work/outils-echap.png"
    import -window root "$out/glisser-echap.png"
    xdotool key ctrl+s; sleep 1
    cp "$work/bielle.drw" "$work/echap.drw"
    kill $pid
    ' "$prog" "$work/bielle.drw" "$out" "$work" "$(cd "$(dirname "$0")/.." && pwd)/parcours_commun.sh" >/dev/null 2>&1

# Pixels that differ between two screenshots of the tool window.
differe() { compare -metric AE "$work/$1" "$work/$2" null: 2>&1 | sed 's/ .*//'; }
[ -s "$work/selection.png" ] || { echo "no screenshot of the drawing window"; exit 1; }
read -r x y < "$work/a-selection"
convert "$work/selection.png" -crop 7x7+$((x - 3))+$((y - 3)) txt:- | grep -qi "#FF6600" ||
    { echo "A is not where the places say (nothing selected drawn at $x, $y)"; exit 1; }
[ -s "$work/apres.drw" ] || { echo "the drawing was not saved after the drag"; exit 1; }
[ "$(differe outils-avant.png outils-pendant.png)" != 0 ] ||
    { echo "the tool window did not change while the crank was dragged"; exit 1; }
python3 - "$work/apres.drw" "$drawing" <<'PY' || exit 1
import json, math, sys
pts = lambda f: {p["id"]: p["at"] for p in json.load(open(f))["sheet"]["sketch"]["points"]}
P, Q = pts(sys.argv[1]), pts(sys.argv[2])
O, A, B = P["O"], P["A"], P["B"]
faute = []
theta = math.degrees(math.atan2(A[1] - O[1], A[0] - O[0]))
if abs(theta - 150) > 1: faute.append("the crank stands at %.3f degrees, not where the pointer left it (150)" % theta)
if abs(math.dist(O, A) - 75) > 1e-9: faute.append("crank %.12f mm" % math.dist(O, A))
if abs(math.dist(A, B) - 225) > 1e-9: faute.append("rod %.12f mm" % math.dist(A, B))
if abs(B[1] - O[1]) > 1e-9 or B[0] >= Q["B"][0]: faute.append("the slider B did not follow on its line: %r" % B)
if P["O"] != Q["O"] or P["X"] != Q["X"]: faute.append("a fixed point moved")
if faute: print("\n".join(faute)); sys.exit(1)
PY
QT_QPA_PLATFORM=offscreen "$prog" calcul "$work/apres.drw" --cote Theta --ini 0 --fin 360 --div 36 >/dev/null 2>"$work/erreur" ||
    { echo "the dragged drawing does not calculate:"; cat "$work/erreur"; exit 1; }
[ "$(differe outils-lache.png outils-encore.png)" != 0 ] ||
    { echo "the tool window did not change during the second drag"; exit 1; }
[ "$(differe outils-lache.png outils-echap.png)" = 0 ] ||
    { echo "Escape did not put the tool window's value back"; exit 1; }
cmp -s "$work/apres.drw" "$work/echap.drw" || { echo "Escape did not put the drawing back as it was"; exit 1; }
echo "parcours glisser : 1 passed, 0 failed"
