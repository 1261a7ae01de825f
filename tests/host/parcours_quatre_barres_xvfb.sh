#!/usr/bin/env bash
# A teacher draws a four-bar crank-rocker from "Nouveau dessin", under Xvfb with a window
# manager (openbox), through the real drawing window and real clicks: the second pivot
# placed and fixed, the crank, coupler and rocker drawn from pivot to pivot, a coupler
# point M, their lengths dimensioned and typed, the crank angle Theta as a parameter
# dimension on the parameter layer, point markers A, B, M and the part marker 4 on the
# rocker; saved; then `animacalc calcul` over a full turn. Every recorded position of A,
# B, M and the rocker's angle must be within 1e-9 of the four-bar's closed form.
# Leaves screenshots in ARTEFACTS_DIR.
# Usage: parcours_quatre_barres_xvfb.sh ANIMACALC ARTEFACTS_DIR
set -u
prog=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb HOME="$work"

# Sheet millimetres to pixels of the drawing window: a new sheet fitted in the graphics
# area, 2.0917 pixels a millimetre, the origin O (120, 120) at 464.5, 473.2.
cat > "$work/places.py" <<'PY'
import math, sys
O, C = (120.0, 120.0), (200.0, 120.0)
a, b, c, am, bm = 30.0, 100.0, 70.0, 50.0, 70.0
def inter(P, r1, Q, r2):
    dx, dy = Q[0] - P[0], Q[1] - P[1]; d = math.hypot(dx, dy)
    x = (d * d + r1 * r1 - r2 * r2) / (2 * d); h = math.sqrt(r1 * r1 - x * x)
    return (P[0] + x * dx / d - h * dy / d, P[1] + x * dy / d + h * dx / d)
A = (O[0] + a * math.cos(math.pi / 3), O[1] + a * math.sin(math.pi / 3))
B = inter(A, b, C, c)
M = inter(A, am, B, bm)
mid = lambda p, q: ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
places = dict(O=O, C=C, A=A, B=B, M=M, crank=mid(O, A), coupler=mid(A, B), rocker=mid(C, B),
              am=mid(A, M), bm=mid(M, B), base=(185.0, 120.0),
              tcrank=(100, 140), tcoupler=(185, 150), trocker=(240, 140), tam=(130, 180), tbm=(195, 200),
              ttheta=(150, 110))
for k, (x, y) in places.items():
    print("%s='%d %d'" % (k, round(464.5 + 2.0917 * (x - 120)), round(473.2 - 2.0917 * (y - 120))))
PY
python3 "$work/places.py" > "$work/places.sh"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    prog=$0 out=$1 work=$2
    . "$work/places.sh"
    openbox >/dev/null 2>&1 & sleep 1
    "$prog" >/dev/null 2>&1 & pid=$!
    f=$(xdotool search --sync --name "Dessin$" | head -1)
    sleep 2
    xdotool windowactivate --sync "$f"
    at() { xdotool mousemove --window "$f" $1 click 1; sleep 0.3; }
    key() { xdotool key "$@"; sleep 0.3; }
    typed() { xdotool type --delay 30 "$1"; sleep 0.2; xdotool key Return; sleep 0.4; }
    key ctrl+n
    key p; at "$C"; key Escape                     # the second pivot, fixed
    at "$C"; key shift+f
    key l                                          # crank, coupler, rocker, the coupler triangle
    at "$O"; at "$A"; at "$A"; at "$B"; at "$C"; at "$B"; at "$A"; at "$M"; at "$M"; at "$B"
    key Escape
    key k; at "$O"; at "$C"; key Escape            # the base line, for the crank angle
    key d                                          # the lengths, typed where they are placed
    at "$crank"; at "$tcrank"; typed 30
    at "$coupler"; at "$tcoupler"; typed 100
    at "$rocker"; at "$trocker"; typed 70
    at "$am"; at "$tam"; typed 50
    at "$bm"; at "$tbm"; typed 70
    key Escape; key Escape
    import -window root "$out/quatre-barres-cotes.png"
    # The parameter layer made current, then the crank angle on it, named Theta.
    xdotool mousemove --window "$f" 150 38 click 1; sleep 0.5
    xdotool type --delay 50 "Cotes_p"; key Return
    key d; at "$base"; at "$crank"; at "$ttheta"
    key ctrl+a; typed "Theta = 60"
    key Escape; key Escape
    key r; at "$A"; typed A; at "$B"; typed B; at "$M"; typed M
    key shift+r; at "$rocker"; typed 4
    key Escape
    import -window root "$out/quatre-barres.png"
    key ctrl+s; sleep 1
    xdotool type --delay 20 "$work/quatre.drw"; key Return; sleep 1
    kill $pid
    ' "$prog" "$out" "$work" >/dev/null 2>&1

[ -f "$work/quatre.drw" ] || { echo "the drawing was not saved"; exit 1; }
cp "$work/quatre.drw" "$out/quatre-barres-dessine.drw"
QT_QPA_PLATFORM=offscreen "$prog" calcul "$work/quatre.drw" --cote Theta --ini 0 --fin 360 --div 36 >/dev/null 2>"$work/erreur" ||
    { echo "calcul refused:"; cat "$work/erreur"; exit 1; }
python3 - "$work/quatre.drw" "$work/quatre.pdx" <<'PY'
import json, math, sys
d = json.load(open(sys.argv[1]))
sk = d["sheet"]["sketch"]
faute = []
pts = {p["id"]: p for p in sk["points"]}
dims = {x["name"]: x for x in sk["dimensions"]}
origin = [p for p in sk["points"] if p.get("layer") == "Origine"]
fixed = [p for p in sk["points"] if p.get("fixed")]
if len(origin) != 1 or len(fixed) != 2: faute.append("pivots: %d origin, %d fixed points" % (len(origin), len(fixed)))
theta = dims.get("Theta")
if not theta or theta.get("layer") != "Cotes_param" or theta.get("driving") or theta["kind"] != "angular":
    faute.append("Theta is not an angular parameter dimension: %r" % theta)
lengths = sorted(x["value"] for x in sk["dimensions"] if x["kind"] == "linear" and x.get("driving"))
if lengths != [30, 50, 70, 70, 100]: faute.append("lengths %r" % lengths)
notes = {n["text"]: n for n in sk["notes"]}
for m in "ABM":
    if notes.get(m, {}).get("layer") != "Rep_points": faute.append("no point marker " + m)
if notes.get("4", {}).get("layer") != "Rep_pièces": faute.append("no part marker 4 on the rocker")
if faute: print("\n".join(faute)); sys.exit(1)

# The results: one field a line.
lines = open(sys.argv[2], encoding="utf-8").read().splitlines()
it = iter(lines)
nd, np_, nq, n = (int(next(it)) for _ in range(4))
for _ in range(4): next(it)
series = {}
for _ in range(nd):
    name = next(it); [next(it) for _ in range(8)]
    series[name] = [float(next(it)) for _ in range(n + 1)]
for _ in range(np_):
    name = next(it); [next(it) for _ in range(6)]
    xy = [float(next(it)) for _ in range(2 * (n + 1))]
    series[name + ".x"], series[name + ".y"] = xy[0::2], xy[1::2]
for _ in range(nq):
    name = next(it); [next(it) for _ in range(8)]
    series[name + ".angle"] = [float(next(it)) for _ in range(n + 1)]

# The closed form, from the drawing's own pivots and lengths, relative to the origin:
# Freudenstein's equation K1 cos(phi) - K2 cos(theta) + K3 = cos(theta - phi) for the
# rocker's angle phi from the base line O-C, on the branch the drawing was assembled in.
O = (origin[0]["at"][0], origin[0]["at"][1])
C = [(p["at"][0] - O[0], p["at"][1] - O[1]) for p in fixed if p is not origin[0]][0]
a, b, c, am, bm = 30.0, 100.0, 70.0, 50.0, 70.0
dd, gamma = math.hypot(*C), math.atan2(C[1], C[0])
K1, K2, K3 = dd / a, dd / c, (a * a - b * b + c * c + dd * dd) / (2 * a * c)
def rocker(theta, near):
    A_ = math.cos(theta) - K1 - K2 * math.cos(theta) + K3
    B_ = -2 * math.sin(theta)
    C_ = K1 - (K2 + 1) * math.cos(theta) + K3
    r = math.sqrt(B_ * B_ - 4 * A_ * C_)
    roots = [2 * math.atan((-B_ + s * r) / (2 * A_)) for s in (1, -1)]
    return min(roots, key=lambda p: abs(math.remainder(p - near, 2 * math.pi)))
def triangle(P, r1, Q, r2):  # the coupler point, on the side it was drawn
    dx, dy = Q[0] - P[0], Q[1] - P[1]; q = math.hypot(dx, dy)
    x = (q * q + r1 * r1 - r2 * r2) / (2 * q); h = math.sqrt(r1 * r1 - x * x)
    return (P[0] + x * dx / q - h * dy / q, P[1] + x * dy / q + h * dx / q)
rot = lambda v, g: (v[0] * math.cos(g) - v[1] * math.sin(g), v[0] * math.sin(g) + v[1] * math.cos(g))
phi = math.radians(67.04) - gamma  # where the rocker was drawn
worst = 0
for k in range(n + 1):
    t = math.radians(series["Theta"][k])
    phi = rocker(t, phi)
    A = rot((a * math.cos(t), a * math.sin(t)), gamma)
    B = (C[0] + c * math.cos(gamma + phi), C[1] + c * math.sin(gamma + phi))
    M = triangle(A, am, B, bm)
    want = {"A.x": A[0], "A.y": A[1], "B.x": B[0], "B.y": B[1], "M.x": M[0], "M.y": M[1],
            "4.angle": math.degrees(gamma + phi) % 360}
    for s, v in want.items():
        got = series[s][k]
        e = abs(got - v) if s != "4.angle" else abs((got - v + 180) % 360 - 180)
        worst = max(worst, e)
        if e > 1e-9: faute.append("%s at %g degrees: %r, closed form %r" % (s, series["Theta"][k], got, v))
# A full turn in 36 steps (the angle measured in [0, 360)).
if len(series["Theta"]) != 37 or any(abs(math.remainder(v - 10 * k, 360)) > 1e-9 for k, v in enumerate(series["Theta"])):
    faute.append("Theta %r" % series["Theta"])
if faute: print("\n".join(faute[:10])); sys.exit(1)
print("largest difference %.2e" % worst)
PY
[ $? -eq 0 ] || exit 1
echo "parcours du quatre-barres : 1 passed, 0 failed"
