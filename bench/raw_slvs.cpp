/*
 * Builds one slider-crank as a SolveSpace constraint system in the plane, then re-solves it for
 * each crank angle. The fixed ground and a direction helper are in group 1, and every moving point
 * and every constraint is in group 2. The constructor creates parameters, entities and constraints
 * with handles equal to their position plus one, and records the parameter handles it needs later.
 * solveAt only rewrites the helper's free end and calls the solver on the same arrays, so each
 * solve starts from whatever values those arrays hold.
 */
#include "raw_slvs.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <slvs.h>

struct RawSliderCrank::Impl {
    std::vector<Slvs_Param> P;
    std::vector<Slvs_Entity> E;
    std::vector<Slvs_Constraint> C;
    std::vector<Slvs_hConstraint> failed;
    Slvs_hEntity wp = 0;
    Slvs_hParam helperX = 0, helperY = 0, bx = 0;

    Slvs_hParam par(double v, Slvs_hGroup g)
    {
        // Handle = index + 1, so parameter h is always P[h - 1]; solveAt and sliderX rely on this.
        P.push_back(Slvs_MakeParam(Slvs_hParam(P.size() + 1), g, v));
        return P.back().h;
    }
    Slvs_hEntity ent(Slvs_Entity e)
    {
        e.h = Slvs_hEntity(E.size() + 1);
        E.push_back(e);
        return e.h;
    }
    Slvs_hEntity pt(double x, double y, Slvs_hGroup g) { return ent(Slvs_MakePoint2d(0, 2, wp, par(x, g), par(y, g))); }
    Slvs_hEntity ln(Slvs_hEntity a, Slvs_hEntity b) { return ent(Slvs_MakeLineSegment(0, 2, wp, a, b)); }
    void con(int type, double v, Slvs_hEntity a, Slvs_hEntity b, Slvs_hEntity ea, Slvs_hEntity eb)
    {
        C.push_back(Slvs_MakeConstraint(Slvs_hConstraint(C.size() + 1), 2, type, wp, v, a, b, ea, eb));
    }
};

RawSliderCrank::RawSliderCrank(Kind kind, double r, double l, double thetaDeg) : d(new Impl)
{
    Impl& s = *d;
    // An origin at (0, 0, 0) with the identity quaternion normal (1, 0, 0, 0) makes the workplane
    // the xy plane. It must exist before pt and ln, which both use wp.
    const Slvs_hEntity o = s.ent(Slvs_MakePoint3d(0, 1, s.par(0, 1), s.par(0, 1), s.par(0, 1)));
    const Slvs_hEntity n = s.ent(Slvs_MakeNormal3d(0, 1, s.par(1, 1), s.par(0, 1), s.par(0, 1), s.par(0, 1)));
    s.wp = s.ent(Slvs_MakeWorkplane(0, 1, o, n));
    const double t = thetaDeg * std::numbers::pi / 180;
    const double ax = r * std::cos(t), ay = r * std::sin(t);
    // B starts on the axis at rod length from A: with r = 30, l = 100 and θ = 30, it is 25.98 +
    // 98.87 = 124.85. An l below |r sin θ| gives a NaN start.
    const double bxv = ax + std::sqrt(l * l - ay * ay);
    const Slvs_hEntity O = s.pt(0, 0, 1), X = s.pt(2 * (r + l), 0, 1);
    const Slvs_hEntity A = s.pt(ax, ay, 2);
    const Slvs_hEntity B = s.pt(bxv, 0, 2);
    // pt makes x then y, so B's x is the second-last parameter just created.
    s.bx = s.P[s.P.size() - 2].h;
    const Slvs_hEntity Ox = s.ln(O, X), OA = s.ln(O, A), AB = s.ln(A, B);
    // The crank's direction: parallel to a line of fixed direction, moved at each position.
    const Slvs_hEntity H0 = s.pt(0, 0, 1);
    const Slvs_hEntity H1 = s.pt(100 * std::cos(t), 100 * std::sin(t), 1);
    // H1 is fixed in group 1, so the crank's direction comes from where H1 sits rather than from
    // an angle constraint. These handles let solveAt move it.
    s.helperX = s.P[s.P.size() - 2].h;
    s.helperY = s.P[s.P.size() - 1].h;
    s.con(SLVS_C_PT_PT_DISTANCE, r, O, A, 0, 0);
    s.con(SLVS_C_PT_PT_DISTANCE, l, A, B, 0, 0);
    s.con(SLVS_C_PT_ON_LINE, 0, B, 0, Ox, 0);
    // The parallel constraint ties only the crank's line direction to H0H1, in either sense.
    s.con(SLVS_C_PARALLEL, 0, 0, 0, OA, s.ln(H0, H1));
    if (kind == Kind::Full) {
        // Same construction as the example: velocity of A perpendicular to the crank,
        // projections on the rod by perpendiculars of fixed length, slider velocity on the
        // axis; the force triangle at the slider. Started near the solution; the solver
        // settles it at the first position.
        const double ux = (bxv - ax) / l, uy = -ay / l, va = 25, fp = 50;
        const double vax = ax - va * std::sin(t), vay = ay + va * std::cos(t);
        const double tp = (vax - ax) * ux + (vay - ay) * uy;
        // PA is VA projected onto the rod, and PB = PA + (B − A), so PA-PB starts parallel and
        // equal to AB.
        const double pax = ax + tp * ux, pay = ay + tp * uy, pbx = pax + bxv - ax, pby = pay - ay;
        const Slvs_hEntity M = s.pt((ax + bxv) / 2, ay / 2, 2);
        const Slvs_hEntity VA = s.pt(vax, vay, 2), PA = s.pt(pax, pay, 2), PB = s.pt(pbx, pby, 2);
        const Slvs_hEntity NA = s.pt(pax - 10 * uy, pay + 10 * ux, 2), NB = s.pt(pbx - 10 * uy, pby + 10 * ux, 2);
        const Slvs_hEntity VB = s.pt(bxv, 0, 2), FP = s.pt(bxv - fp, 0, 2);
        // FR's y makes B-FR parallel to u while FR-FP stays vertical below FP; ux must not be
        // zero.
        const Slvs_hEntity FR = s.pt(bxv - fp, -fp * uy / ux, 2);
        const Slvs_hEntity vA = s.ln(A, VA), nA = s.ln(PA, NA), pp = s.ln(PA, PB), nB = s.ln(PB, NB);
        const Slvs_hEntity Fp = s.ln(B, FP), Fr = s.ln(B, FR), Fn = s.ln(FR, FP);
        s.con(SLVS_C_AT_MIDPOINT, 0, M, 0, AB, 0);
        s.con(SLVS_C_PERPENDICULAR, 0, 0, 0, vA, OA);
        s.con(SLVS_C_PT_PT_DISTANCE, va, A, VA, 0, 0);
        s.con(SLVS_C_PT_ON_LINE, 0, PA, 0, AB, 0);
        s.con(SLVS_C_PERPENDICULAR, 0, 0, 0, nA, AB);
        s.con(SLVS_C_PT_ON_LINE, 0, VA, 0, nA, 0);
        s.con(SLVS_C_PT_PT_DISTANCE, 10, PA, NA, 0, 0);
        s.con(SLVS_C_PT_ON_LINE, 0, PB, 0, AB, 0);
        s.con(SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, pp, AB);
        s.con(SLVS_C_PERPENDICULAR, 0, 0, 0, nB, AB);
        s.con(SLVS_C_PT_ON_LINE, 0, VB, 0, nB, 0);
        s.con(SLVS_C_PT_PT_DISTANCE, 10, PB, NB, 0, 0);
        s.con(SLVS_C_PT_ON_LINE, 0, VB, 0, Ox, 0);
        s.con(SLVS_C_HORIZONTAL, 0, 0, 0, Fp, 0);
        s.con(SLVS_C_PT_PT_DISTANCE, fp, B, FP, 0, 0);
        s.con(SLVS_C_PARALLEL, 0, 0, 0, Fr, AB);
        s.con(SLVS_C_VERTICAL, 0, 0, 0, Fn, 0);
    }
    // This sizes the buffer the solver fills with failed constraint handles, one slot more than
    // there are constraints.
    s.failed.resize(s.C.size() + 1);
}

RawSliderCrank::~RawSliderCrank() { delete d; }

bool RawSliderCrank::solveAt(double thetaDeg)
{
    Impl& s = *d;
    const double t = thetaDeg * std::numbers::pi / 180;
    s.P[s.helperX - 1].val = 100 * std::cos(t);
    s.P[s.helperY - 1].val = 100 * std::sin(t);
    Slvs_System sys;
    std::memset(&sys, 0, sizeof sys);
    sys.param = s.P.data();
    sys.params = int(s.P.size());
    sys.entity = s.E.data();
    sys.entities = int(s.E.size());
    sys.constraint = s.C.data();
    sys.constraints = int(s.C.size());
    sys.failed = s.failed.data();
    sys.faileds = int(s.failed.size());
    // Only group 2 is solved; group 1 parameters, including the ground and the helper, stay as
    // set.
    Slvs_Solve(&sys, 2);
    return sys.result == SLVS_RESULT_OKAY;
}

// Reads B's x as the last solve left it, through the index = handle − 1 rule.
double RawSliderCrank::sliderX() const { return d->P[d->bx - 1].val; }
