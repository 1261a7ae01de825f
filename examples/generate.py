#!/usr/bin/env python3
"""Writes the example drawings of this folder.

Each mechanism is placed in a consistent position computed here, so that the drawing host
has nothing to correct when it opens the file. Run it from anywhere:
    python3 examples/generate.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def layer(name, colour="#000000", description="", style=0, thickness=1, visible=True):
    return {"name": name, "description": description, "colour": colour,
            "style": style, "thickness": thickness, "visible": visible}


def pt(pid, x, y, layer="Schema", fixed=False):
    p = {"id": pid, "at": [round(x, 12), round(y, 12)], "layer": layer}
    if fixed:
        p["fixed"] = True
    return p


def line(sid, a, b, layer="Schema", construction=False):
    s = {"id": sid, "line": [a, b], "layer": layer}
    if construction:
        s["construction"] = True
    return s


def dim(name, kind, refs, at, layer, driving=False, value=None, colour="#0000FF",
        show=True, prefix="", decimals=2):
    d = {"name": name, "kind": kind}
    if isinstance(refs, str):
        d["of"] = refs
    else:
        d["between"] = refs
    d.update({"driving": driving, "layer": layer, "colour": colour, "font": "Arial",
              "at": at, "text": {"showValue": show, "prefix": prefix, "decimals": decimals}})
    if value is not None:
        d["value"] = value
    return d


def note(text, at, attached, layer="Rep_points", colour="#FF0000"):
    return {"text": text, "layer": layer, "colour": colour, "at": at, "attachedTo": attached}


def drawing(properties, layers, sketch, offset=(0, 0), views=("Trajectoires", "Positions")):
    empty = {"points": [], "segments": [], "relations": [], "dimensions": [], "notes": []}
    return {
        "format": "dessin", "version": 1, "type": "drawing",
        "units": {"length": 0, "angle": 0},
        "properties": properties,
        "layers": layers,
        "currentLayer": properties.get("CALSCHEMDEFAUT", layers[0]["name"]),
        "sheet": {"name": "Feuille1", "size": [420, 297], "sketchOffset": list(offset),
                  "sketch": sketch},
        "views": [{"name": v, "position": [0, 0], "hidden": False, "sketch": dict(empty)}
                  for v in views],
    }


def sheet(p, offset):
    """Sheet coordinates of a sketch point."""
    return [round(p[0] - offset[0], 9), round(p[1] - offset[1], 9)]


def construction_points(A, B, l, th, va, fp):
    """Where the points of the constructions below stand, for a crank at angle th with its
    pin A, the slider B on a horizontal axis, a rod of length l, the pin's velocity drawn
    va long and the piston's force fp long."""
    VA = (A[0] - va * math.sin(th), A[1] + va * math.cos(th))
    # Equiprojectivity along the rod: PA is VA projected on AB, PB = PA + (B - A), and VB
    # is on the slider's axis, projected on AB at PB. The projections are drawn as
    # perpendiculars of fixed length (nA, nB) through PA and PB, so that no constrained
    # line ever shrinks to nothing.
    u = ((B[0] - A[0]) / l, (B[1] - A[1]) / l)
    t = (VA[0] - A[0]) * u[0] + (VA[1] - A[1]) * u[1]
    PA = (A[0] + t * u[0], A[1] + t * u[1])
    PB = (PA[0] + B[0] - A[0], PA[1] + B[1] - A[1])
    w = ((PB[0] - B[0]) * u[0] + (PB[1] - B[1]) * u[1]) / u[0]
    VB = (B[0] + w, B[1])
    n = (-u[1], u[0])
    NA = (PA[0] + 10 * n[0], PA[1] + 10 * n[1])
    NB = (PB[0] + 10 * n[0], PB[1] + 10 * n[1])
    # Statics: the piston's force taken up by the rod and the guide: FP = B - fp x, FR on
    # the rod's line, FR FP vertical.
    FP = (B[0] - fp, B[1])
    k = fp / -((A[0] - B[0]) / l)
    FR = (B[0] + k * (A[0] - B[0]) / l, B[1] + k * (A[1] - B[1]) / l)
    return VA, PA, PB, VB, NA, NB, FP, FR


def constructions(axis, V, S):
    """Segments and relations of a slider-crank O A B (B on the line `axis`) that build the
    slider's velocity graphically (equiprojectivity along the rod AB, from the crank pin's
    velocity vA) and the rod's force from the piston's (Fp along the axis, Fr along the rod).
    """
    segments = [
        line("vA", "A", "VA", layer=V), line("nA", "PA", "NA", layer=V, construction=True),
        line("pp", "PA", "PB", layer=V, construction=True),
        line("nB", "PB", "NB", layer=V, construction=True), line("vB", "B", "VB", layer=V),
        line("Fp", "B", "FP", layer=S), line("Fr", "B", "FR", layer=S),
        line("Fn", "FR", "FP", layer=S),
    ]
    relations = [
        {"type": "perpendicular", "lines": ["vA", "OA"]},
        {"type": "onLine", "point": "PA", "line": "AB"},
        {"type": "perpendicular", "lines": ["nA", "AB"]},
        {"type": "onLine", "point": "VA", "line": "nA"},
        {"type": "onLine", "point": "PB", "line": "AB"},
        {"type": "equalLength", "lines": ["pp", "AB"]},
        {"type": "perpendicular", "lines": ["nB", "AB"]},
        {"type": "onLine", "point": "VB", "line": "nB"},
        {"type": "onLine", "point": "VB", "line": axis},
        {"type": "horizontal", "line": "Fp"},
        {"type": "parallel", "lines": ["Fr", "AB"]},
        {"type": "vertical", "line": "Fn"},
    ]
    return segments, relations


def slider_crank():
    # Real crank 50 mm and rod 150 mm, drawn one and a half times larger (ECHSF 3 for ECHSR 2).
    r, l = 75.0, 225.0
    offset = (10.0, 5.0)
    # The pivot far enough from the sheet's left edge for the crank, its pin's velocity and
    # its path to stay on the sheet all the turn round.
    O = (88.0, 130.0)
    th = math.radians(30)
    A = (O[0] + r * math.cos(th), O[1] + r * math.sin(th))
    xb = r * math.cos(th) + math.sqrt(l * l - (r * math.sin(th)) ** 2)
    B = (O[0] + xb, O[1])
    M = ((A[0] + B[0]) / 2, (A[1] + B[1]) / 2)
    # Velocity of the crank pin: 10 rad/s on a 50 mm crank, 0.5 m/s drawn 25 mm long; a
    # 500 N gas force on the piston (10 mm for 100 N).
    va, fp = 25.0, 50.0
    VA, PA, PB, VB, NA, NB, FP, FR = construction_points(A, B, l, th, va, fp)
    X = (O[0] + 310.0, O[1])

    V, S = "Cinématique_vitesses", "Statique_efforts"
    sk = {
        "points": [
            pt("O", *O, layer="Origine", fixed=True), pt("X", *X, fixed=True),
            pt("A", *A), pt("B", *B), pt("M", *M),
            pt("VA", *VA, layer=V), pt("PA", *PA, layer=V), pt("PB", *PB, layer=V),
            pt("VB", *VB, layer=V), pt("NA", *NA, layer=V), pt("NB", *NB, layer=V),
            pt("FP", *FP, layer=S), pt("FR", *FR, layer=S),
        ],
        "segments": [
            line("Ox", "O", "X", construction=True),
            line("OA", "O", "A"), line("AB", "A", "B"),
        ] + constructions("Ox", V, S)[0],
        "relations": [
            {"type": "onLine", "point": "B", "line": "Ox"},
            {"type": "midpoint", "point": "M", "line": "AB"},
        ] + constructions("Ox", V, S)[1],
        "dimensions": [
            dim("Theta", "angular", ["Ox", "OA"], sheet((O[0] + 45, O[1] + 14), offset),
                "Cotes_param", decimals=1),
            dim("Xc", "linear", ["O", "B"], sheet((O[0] + 120, O[1] - 30), offset), "Cotes_param"),
            dim("L1", "linear", "OA", sheet((O[0] + 10, O[1] + 45), offset), "cotes_geom",
                True, r, colour="#808080"),
            dim("L2", "linear", "AB", sheet((M[0] + 10, M[1] + 25), offset), "cotes_geom",
                True, l, colour="#808080"),
            dim("LvA", "linear", "vA", sheet((VA[0] - 12, VA[1]), offset), "cotes_geom",
                True, va, colour="#808080"),
            dim("LFp", "linear", "Fp", sheet((FP[0] + 20, FP[1] - 12), offset), "cotes_geom",
                True, fp, colour="#808080"),
            dim("LnA", "linear", "nA", sheet((NA[0] + 6, NA[1]), offset), "cotes_geom",
                True, 10.0, colour="#808080"),
            dim("LnB", "linear", "nB", sheet((NB[0] + 6, NB[1]), offset), "cotes_geom",
                True, 10.0, colour="#808080"),
            dim("VA", "linear", "vA", sheet((VA[0] + 4, VA[1] + 6), offset), V,
                colour="#008000", show=False, prefix="=", decimals=3),
            dim("VB", "linear", ["B", "VB"], sheet((B[0] - 10, B[1] + 40), offset), V,
                colour="#008000", show=False, prefix="=", decimals=3),
            dim("F1", "linear", "Fr", sheet((FR[0] - 10, FR[1] - 14), offset), S,
                colour="#FF8000", show=False, prefix="=", decimals=1),
        ],
        "notes": [
            note("A", sheet(A, offset), "A"), note("B", sheet(B, offset), "B"),
            note("M", sheet(M, offset), "M"),
            note("2", sheet((M[0] + 3, M[1] + 6), offset), "AB", layer="Rep_pièces",
                 colour="#C000C0"),
            note("1", sheet((O[0] + 25, O[1] + 8), offset), "OA", layer="Rep_pièces",
                 colour="#C000C0"),
        ],
    }
    props = {
        "ECHSF": "3", "ECHSR": "2", "ECHFF": "10", "ECHFR": "100", "ECHVF": "50", "ECHVR": "1",
        "CALSCHEMDEFAUT": "Schema",
        "CVAR-Theta": "Angle de la manivelle", "CVAR-Xc": "Position du coulisseau",
    }
    layers = [
        layer("Schema", "#000000", "Schéma cinématique", thickness=2),
        layer("Origine", "#000000", "Origine du mécanisme"),
        layer("Cotes_param", "#0000FF", "Cotes paramètres"),
        layer("cotes_geom", "#808080", "Cotes géométriques"),
        layer("Rep_points", "#FF0000", "Repères de points"),
        layer("Rep_pièces", "#C000C0", "Repères de pièces"),
        layer(V, "#008000", "Vitesses"),
        layer(S, "#FF8000", "Efforts"),
        layer("Traject_A", "#FF0000", "Trajectoire de A", style=1),
        layer("Traject_B", "#0000FF", "Trajectoire de B", style=1),
        layer("Traject_M", "#008000", "Trajectoire de M", style=1),
        layer("Position_1", "#808080", "Positions"),
    ]
    return drawing(props, layers, sk, offset)


def circles(c0, r0, c1, r1, left):
    """Intersection of two circles; left: the one on the left of c0 -> c1."""
    dx, dy = c1[0] - c0[0], c1[1] - c0[1]
    d = math.hypot(dx, dy)
    a = (r0 * r0 - r1 * r1 + d * d) / (2 * d)
    h = math.sqrt(r0 * r0 - a * a)
    mx, my = c0[0] + a * dx / d, c0[1] + a * dy / d
    s = 1 if left else -1
    return (mx - s * h * dy / d, my + s * h * dx / d)


def four_bar():
    crank, coupler, rocker, ground = 30.0, 100.0, 70.0, 80.0
    ac, bc = 50.0, 70.0
    O2 = (120.0, 110.0)
    O4 = (O2[0] + ground, O2[1])
    th = math.radians(60)
    A = (O2[0] + crank * math.cos(th), O2[1] + crank * math.sin(th))
    B = circles(A, coupler, O4, rocker, left=True)
    C = circles(A, ac, B, bc, left=True)
    sk = {
        "points": [pt("O2", *O2, layer="Origine", fixed=True), pt("O4", *O4, fixed=True),
                   pt("A", *A), pt("B", *B), pt("C", *C)],
        "segments": [line("O2O4", "O2", "O4", construction=True), line("O2A", "O2", "A"),
                     line("AB", "A", "B"), line("O4B", "O4", "B"), line("AC", "A", "C"),
                     line("BC", "B", "C")],
        "relations": [],
        "dimensions": [
            dim("Theta", "angular", ["O2O4", "O2A"], [O2[0] + 22, O2[1] + 8], "Cotes_param",
                decimals=1),
            dim("Phi", "angular", ["O2O4", "O4B"], [O4[0] + 22, O4[1] + 10], "Cotes_param",
                decimals=1),
            dim("L1", "linear", "O2A", [O2[0] - 4, O2[1] + 22], "cotes_geom", True, crank,
                colour="#808080"),
            dim("L2", "linear", "AB", [(A[0] + B[0]) / 2, (A[1] + B[1]) / 2 - 10], "cotes_geom",
                True, coupler, colour="#808080"),
            dim("L3", "linear", "O4B", [O4[0] + 30, O4[1] + 30], "cotes_geom", True, rocker,
                colour="#808080"),
            dim("L4", "linear", "AC", [(A[0] + C[0]) / 2 - 12, (A[1] + C[1]) / 2], "cotes_geom",
                True, ac, colour="#808080"),
            dim("L5", "linear", "BC", [(B[0] + C[0]) / 2 + 8, (B[1] + C[1]) / 2 + 4],
                "cotes_geom", True, bc, colour="#808080"),
        ],
        "notes": [note("A", list(A), "A"), note("B", list(B), "B"), note("C", list(C), "C"),
                  note("3", [(A[0] + B[0]) / 2, (A[1] + B[1]) / 2 - 5], "AB",
                       layer="Rep_pièces", colour="#C000C0"),
                  note("4", [O4[0] + 5, O4[1] + 20], "O4B", layer="Rep_pièces",
                       colour="#C000C0")],
    }
    props = {"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema",
             "CVAR-Theta": "Angle de la manivelle", "CVAR-Phi": "Angle du balancier"}
    layers = [
        layer("Schema", "#000000", "Schéma cinématique", thickness=2),
        layer("Origine", "#000000", "Origine du mécanisme"),
        layer("Cotes_param", "#0000FF", "Cotes paramètres"),
        layer("cotes_geom", "#808080", "Cotes géométriques"),
        layer("Rep_points", "#FF0000", "Repères de points"),
        layer("Rep_pièces", "#C000C0", "Repères de pièces"),
        layer("Traject_A", "#FF0000", "Trajectoire de A", style=1),
        layer("Traject_B", "#0000FF", "Trajectoire de B", style=1),
        layer("Traject_C", "#008000", "Trajectoire de C", style=1),
        layer("Position_1", "#808080", "Positions"),
    ]
    return drawing(props, layers, sk)


def wheels():
    R = "RSG_Relations"
    r1, r2, r3 = 40.0, 25.0, 20.0
    C1 = (110.0, 170.0)
    C2 = (C1[0] + r1 + r2, C1[1])
    a1, a2, a3 = math.radians(30), math.radians(200), math.radians(90)
    P1 = (C1[0] + r1 * math.cos(a1), C1[1] + r1 * math.sin(a1))
    P2 = (C2[0] + r2 * math.cos(a2), C2[1] + r2 * math.sin(a2))
    G1, G2 = (60.0, 60.0), (380.0, 60.0)       # the rail
    K1, K2 = (60.0, 60.0 + r3), (380.0, 60.0 + r3)  # the path of the rolling wheel's centre
    C3 = (200.0, K1[1])
    P3 = (C3[0] + r3 * math.cos(a3), C3[1] + r3 * math.sin(a3))
    Q3 = (C3[0] + 30, C3[1])
    sk = {
        "points": [
            pt("C1", *C1, layer="Origine", fixed=True), pt("Q1", C1[0] + 55, C1[1], fixed=True),
            pt("P1", *P1),
            pt("C2", *C2, fixed=True), pt("Q2", C2[0] + 40, C2[1], fixed=True), pt("P2", *P2),
            pt("G1", *G1, fixed=True), pt("G2", *G2, fixed=True),
            pt("K1", *K1, fixed=True), pt("K2", *K2, fixed=True),
            pt("C3", *C3), pt("P3", *P3), pt("Q3", *Q3),
        ],
        "segments": [
            {"id": "R1", "circle": {"centre": "C1", "radius": r1, "start": "P1"}, "layer": "Schema"},
            line("H1", "C1", "Q1", construction=True), line("S1", "C1", "P1"),
            {"id": "R2", "circle": {"centre": "C2", "radius": r2, "start": "P2"}, "layer": "Schema"},
            line("H2", "C2", "Q2", construction=True), line("S2", "C2", "P2"),
            line("Rail", "G1", "G2"), line("Axe3", "K1", "K2", construction=True),
            {"id": "R3", "circle": {"centre": "C3", "radius": r3, "start": "P3"}, "layer": "Schema"},
            line("H3", "C3", "Q3", construction=True), line("S3", "C3", "P3"),
        ],
        "relations": [
            {"type": "onCircle", "point": "P1", "circle": "R1"},
            {"type": "onCircle", "point": "P2", "circle": "R2"},
            {"type": "onLine", "point": "C3", "line": "Axe3"},
            {"type": "onCircle", "point": "P3", "circle": "R3"},
            {"type": "horizontal", "line": "H3"},
        ],
        "dimensions": [
            dim("Alpha", "angular", ["H1", "S1"], [C1[0] + 20, C1[1] + 50], "Cotes_param",
                decimals=1),
            dim("Course", "linear", ["C3", "K2"], [290, 100], "Cotes_param"),
            dim("Beta", "angular", ["H3", "S3"], [C3[0] + 10, C3[1] + 45], "Cotes_param",
                decimals=1),
            dim("D1", "diameter", "R1", [C1[0] - 50, C1[1] + 40], "cotes_geom", True, 2 * r1,
                colour="#808080"),
            dim("D2", "diameter", "R2", [C2[0] + 20, C2[1] + 40], "cotes_geom", True, 2 * r2,
                colour="#808080"),
            dim("D3", "diameter", "R3", [C3[0] - 40, C3[1] + 35], "cotes_geom", True, 2 * r3,
                colour="#808080"),
            dim("LH3", "linear", "H3", [C3[0] + 15, C3[1] - 8], "cotes_geom", True, 30,
                colour="#808080"),
            dim("RSGA1E01", "angular", ["H1", "S1"], [C1[0] + 30, C1[1] - 30], R,
                colour="#C00000", decimals=1),
            dim("RSGA2E01", "angular", ["H2", "S2"], [C2[0] + 20, C2[1] - 35], R,
                colour="#C00000", decimals=1),
            dim("RSGR101", "radial", "R1", [C1[0] - 60, C1[1] - 20], R, colour="#C00000"),
            dim("RSGR201", "radial", "R2", [C2[0] + 40, C2[1] + 20], R, colour="#C00000"),
            dim("RSGA1C02", "angular", ["H3", "S3"], [C3[0] + 25, C3[1] + 25], R,
                colour="#C00000", decimals=1),
            dim("RSGA2S02", "linear", ["C3", "K2"], [290, 90], R, colour="#C00000"),
            dim("RSGR102", "radial", "R3", [C3[0] - 35, C3[1] + 20], R, colour="#C00000"),
        ],
        "notes": [
            note("1", [C1[0] + 10, C1[1] - 12], "S1", layer="Rep_pièces", colour="#C000C0"),
            note("2", [C2[0] - 12, C2[1] + 8], "S2", layer="Rep_pièces", colour="#C000C0"),
            note("3", [C3[0] + 6, C3[1] + 8], "S3", layer="Rep_pièces", colour="#C000C0"),
            note("P3", list(P3), "P3"),
        ],
    }
    props = {"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema",
             "CVAR-Alpha": "Angle de la roue 1", "CVAR-Course": "Course de la roue 3",
             "CVAR-Beta": "Angle de la roue 3",
             "RSGSENS-01": "0", "RSG-01": "Roues 1 et 2 en contact extérieur",
             "RSGSENS-02": "0", "RSG-02": "Roue 3 roulant sur le rail"}
    layers = [
        layer("Schema", "#000000", "Schéma cinématique", thickness=2),
        layer("Origine", "#000000", "Origine du mécanisme"),
        layer("Cotes_param", "#0000FF", "Cotes paramètres"),
        layer("cotes_geom", "#808080", "Cotes géométriques"),
        layer("RSG_Relations", "#C00000", "Relations de roulement sans glissement"),
        layer("Rep_points", "#FF0000", "Repères de points"),
        layer("Rep_pièces", "#C000C0", "Repères de pièces"),
        layer("Traject_P3", "#FF0000", "Trajectoire de P3", style=1),
        layer("Position_1", "#808080", "Positions"),
    ]
    return drawing(props, layers, sk)


def part():
    return {"format": "dessin", "version": 1, "type": "part",
            "units": {"length": 0, "angle": 0}, "properties": {"ECHSF": "1"},
            "layers": [], "currentLayer": ""}


def write(name, content, folder=HERE):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(content, f, ensure_ascii=False, indent="\t")
        f.write("\n")


if __name__ == "__main__":
    write("bielle-manivelle.drw", slider_crank())
    write("quatre-barres.drw", four_bar())
    write("roues.drw", wheels())
    write("piece.drw", part())
