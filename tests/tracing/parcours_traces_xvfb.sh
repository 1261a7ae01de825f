#!/usr/bin/env bash
# A new user's tracing, under Xvfb with a window manager (openbox), through the real
# windows: Theta 0 / 360 / 36, run, trajectories tab, A's path as a closed spline,
# positions tab, the rod clicked in the drawing window and copied at 50, 100 and 150
# degrees, the copies fixed, the trajectory layer hidden, the drawing saved, quit. The saved
# drawing must hold it all. Leaves screenshots in ARTEFACTS_DIR.
# Usage: parcours_traces_xvfb.sh ANIMACALC DRAWING ARTEFACTS_DIR
set -u
prog=$1 drawing=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$drawing" "$work/"
dessin="$work/$(basename "$drawing")"
export QT_QPA_PLATFORM=xcb HOME="$work"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    prog=$0 dessin=$1 out=$2 work=$3
    . "$4"
    suivantes() { for i in 1 2 3 4 5; do clic "$outils" 97 392; done; }   # five positions on
    demarre
    varieTheta
    clic "$outils" 50 50; sleep 3                         # the run
    xdotool key Return; sleep 0.5                         # "Calcul terminé"
    clic "$outils" 133 20                                 # trajectories tab
    clic "$outils" 146 101                                # closed spline
    clic "$outils" 146 50                                 # trace
    clic "$outils" 83 20                                  # positions tab
    # The rod a third of the way from A, where the drawing window shows it (sheet fitted
    # in the graphics area: 2.09 pixels a millimetre, O at 467, 601.5).
    for place in "719 521" "588 499" "485 547"; do
        suivantes
        xdotool mousemove $place click 1; sleep 0.4
        clic "$outils" 146 50                             # trace
    done
    clic "$outils" 98 50                                  # fix the layer Position_1
    import -window root "$out/parcours-positions.png"
    clic "$outils" 133 20                                 # trajectories tab
    clic "$outils" 117 187                                # hide Traject_A
    import -window root "$out/parcours-trajectoires.png"
    fenetre=$(xdotool search --name "Dessin$" | head -1)
    xdotool windowactivate --sync "$fenetre"; xdotool key ctrl+s; sleep 1
    quitte
    question=$(xdotool search --name "^Dessin$" | head -1)
    [ -n "$question" ] && { echo asked > "$work/question"; xdotool windowactivate --sync "$question"; xdotool key alt+n; }
    fin > /dev/null
    ' "$prog" "$dessin" "$out" "$work" "$(cd "$(dirname "$0")/.." && pwd)/parcours_commun.sh" >/dev/null 2>&1
[ -e "$work/question" ] && { echo "asked about an unsaved drawing after saving"; exit 1; }
python3 - "$dessin" <<'PY'
import json, math, sys
d = json.load(open(sys.argv[1]))
vues = {v["name"]: v for v in d["views"]}
faute = []
segs = vues["Trajectoires"]["sketch"].get("segments", [])
splines = [s for s in segs if "spline" in s and s.get("layer") == "Traject_A"]
if len(splines) != 1 or not splines[0]["spline"]["closed"] or len(splines[0]["spline"]["points"]) != 36:
    faute.append("no closed spline of 36 points on Traject_A: %r" % [s.get("layer") for s in segs])
else:
    # A turns about O (sheet 78, 125) at 75 mm.
    for x, y in splines[0]["spline"]["points"]:
        if abs(math.hypot(x - 78, y - 125) - 75) > 1e-6: faute.append("a point of A's path off its circle"); break
pos = vues["Positions"]["sketch"]
points = {p["id"]: p for p in pos.get("points", [])}
lignes = [s for s in pos.get("segments", []) if "line" in s and s.get("layer") == "Position_1"]
if len(lignes) != 3:
    faute.append("%d copies of the rod on Position_1" % len(lignes))
for s, deg in zip(lignes, (50, 100, 150)):
    a, b = (points[i]["at"] for i in s["line"])
    t = math.radians(deg)
    if abs(a[0] - (78 + 75 * math.cos(t))) > 1e-6 or abs(a[1] - (125 + 75 * math.sin(t))) > 1e-6 or abs(b[1] - 125) > 1e-6:
        faute.append("the copy at %d degrees is not where the rod was: %r %r" % (deg, a, b))
    if not all(points[i].get("fixed") for i in s["line"]):
        faute.append("the copy at %d degrees is not fixed" % deg)
couches = {l["name"]: l for l in d["layers"]}
if couches["Traject_A"]["visible"]: faute.append("Traject_A not hidden")
if d["properties"].get("POINTRAJDEFAUT") != "A": faute.append("the chosen point not remembered")
if faute:
    print("\n".join(faute)); sys.exit(1)
PY
[ $? -eq 0 ] || exit 1
echo "parcours des tracés : 1 passed, 0 failed"
