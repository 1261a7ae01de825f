#!/usr/bin/env python3
"""Writes the mechanism corpus the solver is checked on, each drawing in an exact position.

The tests compare every recorded value with the mechanism's closed form, so the lengths
used here are repeated in test_corpus.cpp. Run it from anywhere:
    python3 tests/calculs/corpus/generate.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "examples"))
import generate as examples  # noqa: E402
from generate import layer, pt, line, dim, note, drawing  # noqa: E402

V, S, R = "Cinématique_vitesses", "Statique_efforts", "RSG_Relations"


def layers(*extra):
    return [layer("Schema", "#000000", "Schéma", thickness=2), layer("Origine"),
            layer("Cotes_param", "#0000FF"), layer("cotes_geom", "#808080"),
            layer("Rep_points", "#FF0000"), layer("Rep_pièces", "#C000C0")] + list(extra)


def geom(name, refs, value, at=(10, 10)):
    return dim(name, "linear", refs, list(at), "cotes_geom", True, value, colour="#808080")


def param(name, kind, refs, at=(20, 20)):
    return dim(name, kind, refs, list(at), "Cotes_param", decimals=3)


def part_note(text, attached, at=(5, 5)):
    return note(text, list(at), attached, layer="Rep_pièces", colour="#C000C0")


def sheet(p, offset=(0, 0)):
    return [p[0] - offset[0], p[1] - offset[1]]


def circles(c0, r0, c1, r1, sign):
    """Intersection of two circles, on the left of c0 -> c1 for sign 1, on the right for -1."""
    return examples.circles(c0, r0, c1, r1, sign == 1)


def sketch(points, segments, relations, dimensions, notes):
    return {"points": points, "segments": segments, "relations": relations,
            "dimensions": dimensions, "notes": notes}


def offset_slider_crank():
    # Crank 40, rod 120, slider axis 15 above the crank's pivot; drawn at 2:1. The slider's
    # velocity is built graphically (equiprojectivity along the rod), the rod's force from
    # the piston's.
    r, l, e, va, fp = 80.0, 240.0, 30.0, 40.0, 50.0
    offset = (12.0, -7.0)
    O = (80.0, 120.0)
    th = math.radians(30)
    A = (O[0] + r * math.cos(th), O[1] + r * math.sin(th))
    B = (O[0] + r * math.cos(th) + math.sqrt(l * l - (r * math.sin(th) - e) ** 2), O[1] + e)
    VA, PA, PB, VB, NA, NB, FP, FR = examples.construction_points(A, B, l, th, va, fp)
    sk = sketch(
        [pt("O", *O, layer="Origine", fixed=True), pt("X", O[0] + 60, O[1], fixed=True),
         pt("G1", O[0] - 60, O[1] + e, fixed=True), pt("G2", O[0] + 400, O[1] + e, fixed=True),
         pt("A", *A), pt("B", *B), pt("VA", *VA, layer=V), pt("PA", *PA, layer=V),
         pt("PB", *PB, layer=V), pt("VB", *VB, layer=V), pt("NA", *NA, layer=V),
         pt("NB", *NB, layer=V), pt("FP", *FP, layer=S), pt("FR", *FR, layer=S)],
        [line("Ox", "O", "X", construction=True), line("Axe", "G1", "G2", construction=True),
         line("OA", "O", "A"), line("AB", "A", "B")] + examples.constructions("Axe", V, S)[0],
        [{"type": "onLine", "point": "B", "line": "Axe"}] + examples.constructions("Axe", V, S)[1],
        [param("Theta", "angular", ["Ox", "OA"]), param("Xb", "linear", ["O", "B"]),
         geom("L1", "OA", r), geom("L2", "AB", l), geom("LvA", "vA", va), geom("LFp", "Fp", fp),
         geom("LnA", "nA", 10.0), geom("LnB", "nB", 10.0),
         dim("VB", "linear", "vB", [300, 60], V, colour="#008000"),
         dim("F1", "linear", "Fr", [300, 50], S, colour="#FF8000")],
        [note("A", sheet(A, offset), "A"), note("B", sheet(B, offset), "B"),
         part_note("2", "AB"), part_note("1", "OA")])
    props = {"ECHSF": "2", "ECHSR": "1", "ECHVF": "40", "ECHVR": "1", "ECHFF": "1", "ECHFR": "10",
             "CALSCHEMDEFAUT": "Schema"}
    return drawing(props, layers(layer(V, "#008000"), layer(S, "#FF8000")), sk, offset)


def inverted_slider_crank():
    # Crank 40 about O; a slotted lever 150 long about C, 70 below O; the slider at A runs
    # in the lever. Its position along the lever is measured from the lever's normal at C.
    r, d, L = 40.0, 70.0, 150.0
    O = (150.0, 150.0)
    C = (O[0], O[1] - d)
    th = math.radians(20)
    A = (O[0] + r * math.cos(th), O[1] + r * math.sin(th))
    s = math.hypot(A[0] - C[0], A[1] - C[1])
    ux, uy = (A[0] - C[0]) / s, (A[1] - C[1]) / s
    E = (C[0] + L * ux, C[1] + L * uy)
    N = (C[0] - 20 * uy, C[1] + 20 * ux)
    sk = sketch(
        [pt("O", *O, layer="Origine", fixed=True), pt("X", O[0] + 50, O[1], fixed=True),
         pt("C", *C, fixed=True), pt("A", *A), pt("E", *E), pt("N", *N)],
        [line("Ox", "O", "X", construction=True), line("OA", "O", "A"), line("CE", "C", "E"),
         line("CN", "C", "N", construction=True)],
        [{"type": "onLine", "point": "A", "line": "CE"},
         {"type": "perpendicular", "lines": ["CN", "CE"]}],
        [param("Theta", "angular", ["Ox", "OA"]), param("S", "linear", ["A", "CN"]),
         geom("L1", "OA", r), geom("L3", "CE", L), geom("LN", "CN", 20.0)],
        [note("E", sheet(E), "E"), part_note("3", "CE")])
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(), sk)


def scotch_yoke():
    # Crank 50 about O; the yoke's slot is vertical through A, its foot Y1 runs on a
    # horizontal guide 60 below O, its head Y2 is 90 above the foot. Its position is
    # measured from a fixed vertical line 100 left of O.
    r, g, h, ref = 50.0, 60.0, 90.0, 100.0
    O = (200.0, 150.0)
    th = math.radians(40)
    A = (O[0] + r * math.cos(th), O[1] + r * math.sin(th))
    Y1 = (A[0], O[1] - g)
    Y2 = (A[0], O[1] - g + h)
    sk = sketch(
        [pt("O", *O, layer="Origine", fixed=True), pt("X", O[0] + 60, O[1], fixed=True),
         pt("G1", O[0] - 150, O[1] - g, fixed=True), pt("G2", O[0] + 150, O[1] - g, fixed=True),
         pt("R1", O[0] - ref, O[1] - 100, fixed=True), pt("R2", O[0] - ref, O[1] + 100, fixed=True),
         pt("A", *A), pt("Y1", *Y1), pt("Y2", *Y2)],
        [line("Ox", "O", "X", construction=True), line("Guide", "G1", "G2", construction=True),
         line("Ref", "R1", "R2", construction=True), line("OA", "O", "A"), line("Joug", "Y1", "Y2")],
        [{"type": "onLine", "point": "Y1", "line": "Guide"},
         {"type": "vertical", "line": "Joug"},
         {"type": "onLine", "point": "A", "line": "Joug"}],
        [param("Theta", "angular", ["Ox", "OA"]), param("X", "linear", ["Y1", "Ref"]),
         geom("L1", "OA", r), geom("LJ", "Joug", h)],
        [note("Y2", sheet(Y2), "Y2"), part_note("1", "OA")])
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(), sk)


def elliptic_trammel():
    # Sliders P on the x axis and Q on the y axis, both axes starting at their crossing O;
    # PQ 100, M on PQ 30 from P traces an ellipse. Driven by the rod's angle to the x axis.
    L, a = 100.0, 30.0
    O = (200.0, 150.0)
    ph = math.radians(30)
    P = (O[0] - L * math.cos(ph), O[1])
    Q = (O[0], O[1] + L * math.sin(ph))
    M = (P[0] + a * math.cos(ph), P[1] + a * math.sin(ph))
    sk = sketch(
        [pt("O", *O, layer="Origine", fixed=True), pt("H", O[0] + 150, O[1], fixed=True),
         pt("W", O[0], O[1] + 150, fixed=True), pt("P", *P), pt("Q", *Q), pt("M", *M)],
        [line("Ax", "O", "H", construction=True), line("Ay", "O", "W", construction=True),
         line("PQ", "P", "Q")],
        [{"type": "onLine", "point": "P", "line": "Ax"},
         {"type": "onLine", "point": "Q", "line": "Ay"},
         {"type": "onLine", "point": "M", "line": "PQ"}],
        [param("Phi", "angular", ["Ax", "PQ"]), param("OM", "linear", ["O", "M"]),
         geom("LPQ", "PQ", L), geom("LPM", ["P", "M"], a)],
        [note("P", sheet(P), "P"), note("Q", sheet(Q), "Q"), note("M", sheet(M), "M"),
         part_note("2", "PQ")])
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(), sk)


def four_bar(name_a, a, b, c, d, th_deg, sign, coupler=None):
    """A four-bar O2 A B O4 with ground along x; returns points, segments, relations, dims."""
    O2 = (100.0, 120.0)
    O4 = (O2[0] + d, O2[1])
    th = math.radians(th_deg)
    A = (O2[0] + a * math.cos(th), O2[1] + a * math.sin(th))
    B = circles(A, b, O4, c, sign)
    pts = [pt("O2", *O2, layer="Origine", fixed=True), pt("X", O2[0] + 40, O2[1], fixed=True),
           pt("O4", *O4, fixed=True), pt("X4", O4[0] + 40, O4[1], fixed=True),
           pt("A", *A), pt("B", *B)]
    segs = [line("Ox", "O2", "X", construction=True), line("Ox4", "O4", "X4", construction=True),
            line("O2A", "O2", "A"), line("AB", "A", "B"), line("O4B", "O4", "B")]
    dims = [param("Theta", "angular", ["Ox", "O2A"]), param("Psi", "angular", ["Ox4", "O4B"]),
            geom("La", "O2A", a), geom("Lb", "AB", b), geom("Lc", "O4B", c)]
    notes = [note("B", sheet(B), "B"), part_note("3", "O4B")]
    if coupler:
        e, f = coupler
        P = circles(A, e, B, f, 1)
        pts.append(pt("P", *P))
        segs += [line("AP", "A", "P"), line("BP", "B", "P")]
        dims += [geom("Le", "AP", e), geom("Lf", "BP", f)]
        notes.append(note("P", sheet(P), "P"))
    return pts, segs, dims, notes, B


def crank_rocker():
    pts, segs, dims, notes, _ = four_bar("Theta", 30.0, 90.0, 70.0, 80.0, 50.0, 1, coupler=(60.0, 50.0))
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(),
                   sketch(pts, segs, [], dims, notes))


def double_rocker():
    # The input rocks between 27.13 and 100.95 degrees (coupler and output in line).
    pts, segs, dims, notes, _ = four_bar("Theta", 50.0, 90.0, 30.0, 100.0, 60.0, 1)
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(),
                   sketch(pts, segs, [], dims, notes))


def watt_six_bar():
    # Crank-rocker O2 A B O4, the rocker a ternary link O4 B C, and the dyad C D O6.
    a, b, c, d = 30.0, 90.0, 70.0, 80.0
    g, h = 60.0, 40.0          # O4C, BC
    e, f = 80.0, 70.0          # CD, O6D
    pts, segs, dims, notes, B = four_bar("Theta", a, b, c, d, 50.0, 1)
    O4 = (100.0 + d, 120.0)
    O6 = (O4[0] + 40.0, O4[1] + 10.0)
    C = circles(O4, g, B, h, 1)
    D = circles(C, e, O6, f, 1)
    pts += [pt("O6", *O6, fixed=True), pt("C", *C), pt("D", *D)]
    segs += [line("O4C", "O4", "C"), line("BC", "B", "C"), line("CD", "C", "D"),
             line("O6D", "O6", "D")]
    dims += [geom("Lg", "O4C", g), geom("Lh", "BC", h), geom("Le", "CD", e), geom("Lf", "O6D", f)]
    notes += [note("C", sheet(C), "C"), note("D", sheet(D), "D"), part_note("5", "O6D")]
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(),
                   sketch(pts, segs, [], dims, notes))


def parallelogram():
    # Ground and coupler 110, crank and rocker 40: the coupler stays parallel to the ground
    # all the turn round. It lies flat at 0 and 180 degrees, where the crossed assembly
    # meets it.
    a, d = 40.0, 110.0
    pts, segs, dims, notes, B = four_bar("Theta", a, d, a, d, 30.0, 1)
    A = (100.0 + a * math.cos(math.radians(30)), 120.0 + a * math.sin(math.radians(30)))
    assert abs(B[0] - A[0] - d) < 1e-9 and abs(B[1] - A[1]) < 1e-9
    notes.append(part_note("2", "AB"))
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(),
                   sketch(pts, segs, [], dims, notes))


def rhombus():
    # Crank OP 50 about O and the rhombus O P R Q of side 50, R running on the horizontal
    # through O: R = O + (2 s cos t, 0), Q the mirror of P. The rhombus lies flat when the
    # crank lies along the guide (Q on P); at 90 degrees R comes onto O and Q is left free.
    s = 50.0
    O = (150.0, 150.0)
    th = math.radians(40)
    P = (O[0] + s * math.cos(th), O[1] + s * math.sin(th))
    R = (O[0] + 2 * s * math.cos(th), O[1])
    Q = (O[0] + s * math.cos(th), O[1] - s * math.sin(th))
    sk = sketch(
        [pt("O", *O, layer="Origine", fixed=True), pt("X", O[0] + 2 * s + 50, O[1], fixed=True),
         pt("P", *P), pt("R", *R), pt("Q", *Q)],
        [line("Ox", "O", "X", construction=True), line("OP", "O", "P"), line("PR", "P", "R"),
         line("RQ", "R", "Q"), line("OQ", "O", "Q")],
        [{"type": "onLine", "point": "R", "line": "Ox"}],
        [param("Theta", "angular", ["Ox", "OP"]), param("Xr", "linear", ["O", "R"]),
         geom("L1", "OP", s), geom("L2", "PR", s), geom("L3", "RQ", s), geom("L4", "OQ", s)],
        [note("R", sheet(R), "R"), note("Q", sheet(Q), "Q"), part_note("4", "OQ")])
    return drawing({"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema"}, layers(), sk)


def rolling():
    # 01: two gears in external contact (radii 40 and 25); 02: a pinion (radius 20) and a
    # rack whose travel is measured from a fixed line; 03: a wheel (radius 15) rolling on a
    # rail, its travel measured from a fixed line.
    r1, r2, r3, r4 = 40.0, 25.0, 20.0, 15.0
    C1 = (80.0, 200.0)
    C2 = (C1[0] + r1 + r2, C1[1])
    C3 = (250.0, 200.0)
    a1, a2, a3, a4 = math.radians(10), math.radians(200), math.radians(60), math.radians(90)
    yk = C3[1] - r3                      # the rack's pitch line
    K1 = (C3[0] - 40, yk)
    yr = 60.0                            # the rail
    C4 = (150.0, yr + r4)
    pts = [pt("C1", *C1, layer="Origine", fixed=True), pt("Q1", C1[0] + 50, C1[1], fixed=True),
           pt("P1", C1[0] + r1 * math.cos(a1), C1[1] + r1 * math.sin(a1)),
           pt("C2", *C2, fixed=True), pt("Q2", C2[0] + 35, C2[1], fixed=True),
           pt("P2", C2[0] + r2 * math.cos(a2), C2[1] + r2 * math.sin(a2)),
           pt("C3", *C3, fixed=True), pt("Q3", C3[0] + 30, C3[1], fixed=True),
           pt("P3", C3[0] + r3 * math.cos(a3), C3[1] + r3 * math.sin(a3)),
           pt("G1", 150.0, yk, fixed=True), pt("G2", 400.0, yk, fixed=True),
           pt("K1", *K1), pt("K2", K1[0] + 80, yk),
           pt("F1", 140.0, 150.0, fixed=True), pt("F2", 140.0, 260.0, fixed=True),
           pt("T1", 40.0, yr, fixed=True), pt("T2", 400.0, yr, fixed=True),
           pt("T3", 40.0, yr + r4, fixed=True), pt("T4", 400.0, yr + r4, fixed=True),
           pt("F3", 20.0, 20.0, fixed=True), pt("F4", 20.0, 120.0, fixed=True),
           pt("C4", *C4), pt("P4", C4[0] + r4 * math.cos(a4), C4[1] + r4 * math.sin(a4)),
           pt("Q4", C4[0] + 25, C4[1])]
    circle = lambda sid, c, r, s: {"id": sid, "circle": {"centre": c, "radius": r, "start": s},
                                   "layer": "Schema"}
    segs = [circle("R1", "C1", r1, "P1"), line("H1", "C1", "Q1", construction=True),
            line("S1", "C1", "P1"),
            circle("R2", "C2", r2, "P2"), line("H2", "C2", "Q2", construction=True),
            line("S2", "C2", "P2"),
            circle("R3", "C3", r3, "P3"), line("H3", "C3", "Q3", construction=True),
            line("S3", "C3", "P3"),
            line("Guide", "G1", "G2", construction=True), line("Cremaillere", "K1", "K2"),
            line("Ref", "F1", "F2", construction=True),
            line("Rail", "T1", "T2"), line("Axe4", "T3", "T4", construction=True),
            line("Ref4", "F3", "F4", construction=True),
            circle("R4", "C4", r4, "P4"), line("H4", "C4", "Q4", construction=True),
            line("S4", "C4", "P4")]
    rels = [{"type": "onCircle", "point": "P1", "circle": "R1"},
            {"type": "onCircle", "point": "P2", "circle": "R2"},
            {"type": "onCircle", "point": "P3", "circle": "R3"},
            {"type": "onLine", "point": "K1", "line": "Guide"},
            {"type": "horizontal", "line": "Cremaillere"},
            {"type": "onLine", "point": "C4", "line": "Axe4"},
            {"type": "onCircle", "point": "P4", "circle": "R4"},
            {"type": "horizontal", "line": "H4"}]
    rsg = lambda name, kind, refs: dim(name, kind, refs, [30, 280], R, colour="#C00000", decimals=3)
    dims = [param("Alpha", "angular", ["H1", "S1"]), param("Beta", "angular", ["H3", "S3"]),
            param("Course", "linear", ["C4", "Ref4"]),
            dim("D1", "diameter", "R1", [10, 290], "cotes_geom", True, 2 * r1),
            dim("D2", "diameter", "R2", [10, 290], "cotes_geom", True, 2 * r2),
            dim("D3", "diameter", "R3", [10, 290], "cotes_geom", True, 2 * r3),
            dim("D4", "diameter", "R4", [10, 290], "cotes_geom", True, 2 * r4),
            geom("LK", "Cremaillere", 80.0), geom("LH4", "H4", 25.0),
            rsg("RSGA1E01", "angular", ["H1", "S1"]), rsg("RSGA2E01", "angular", ["H2", "S2"]),
            rsg("RSGR101", "radial", "R1"), rsg("RSGR201", "radial", "R2"),
            rsg("RSGA1C02", "angular", ["H3", "S3"]), rsg("RSGA2S02", "linear", ["K1", "Ref"]),
            rsg("RSGR102", "radial", "R3"),
            rsg("RSGA1C03", "angular", ["H4", "S4"]), rsg("RSGA2S03", "linear", ["C4", "Ref4"]),
            rsg("RSGR103", "radial", "R4")]
    notes = [note("P2", sheet(pts[5]["at"]), "P2"), note("K1", sheet(K1), "K1"),
             note("P4", sheet(pts[-2]["at"]), "P4"),
             part_note("1", "S1"), part_note("2", "S2"), part_note("4", "S4")]
    props = {"ECHSF": "1", "ECHSR": "1", "CALSCHEMDEFAUT": "Schema",
             "RSGSENS-01": "0", "RSGSENS-02": "0", "RSGSENS-03": "1"}
    return drawing(props, layers(layer(R, "#C00000")), sketch(pts, segs, rels, dims, notes))


def write(name, content):
    examples.write(name, content, HERE)


if __name__ == "__main__":
    write("bielle-excentree.drw", offset_slider_crank())
    write("coulisse.drw", inverted_slider_crank())
    write("scotch-yoke.drw", scotch_yoke())
    write("trusquin.drw", elliptic_trammel())
    write("manivelle-balancier.drw", crank_rocker())
    write("double-balancier.drw", double_rocker())
    write("watt.drw", watt_six_bar())
    write("roulement.drw", rolling())
    write("parallelogramme.drw", parallelogram())
    write("losange.drw", rhombus())
