/*
 * Turns a sketch's constraints into a system for the slvs library, solves it, and writes the
 * results back. The Builder hands out params, entities and constraints with handles equal to their
 * 1-based position, and caches sketch points, lines and rounds so that each is made once. Sketch
 * parameters marked unknown go into the solved group and all others stay constant. solve fills in
 * liveArcs before adding any constraint, runs the solver on that group, and then either copies the
 * moved parameters back into x or maps the failed solver constraints to the caller's indices
 * through owner.
 */
#include "solver.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <slvs.h>

namespace drawing {

namespace {

// Slvs_Solve is called with kSolve, so only params in that group can move; everything in kConst is
// held fixed.
constexpr Slvs_hGroup kConst = 1, kSolve = 2;
// Wall time spent inside Slvs_Solve, summed over every call and never reset here; solverSeconds
// reports it.
double tempsSolveur = 0;

class Builder {
public:
    Builder(const SketchIndex& ix, const std::vector<double>& x, const std::vector<bool>& unknown)
        : ix_(ix), x_(x), unknown_(unknown)
    {
        // The workplane: origin at 0, normal along z.
        const Slvs_hParam o[3] = {param(0), param(0), param(0)};
        // The quaternion (1,0,0,0) is no rotation, so the workplane is the plain xy plane and 2D
        // point coordinates are sketch coordinates.
        const Slvs_hParam q[4] = {param(1), param(0), param(0), param(0)};
        origin_ = entity(Slvs_MakePoint3d(0, kConst, o[0], o[1], o[2]));
        normal_ = entity(Slvs_MakeNormal3d(0, kConst, q[0], q[1], q[2], q[3]));
        wp_ = entity(Slvs_MakeWorkplane(0, kConst, origin_, normal_));
    }

    Slvs_hParam param(double v, Slvs_hGroup g = kConst)
    {
        // Handle h is stored at params[h-1]; solve relies on this when it reads values back.
        params.push_back(Slvs_MakeParam(Slvs_hParam(params.size() + 1), g, v));
        return params.back().h;
    }
    Slvs_hEntity entity(Slvs_Entity e)
    {
        e.h = Slvs_hEntity(entities.size() + 1);
        entities.push_back(e);
        return e.h;
    }
    Slvs_hParam sketchParam(int i)
    {
        auto it = paramOf_.find(i);
        if (it != paramOf_.end()) return it->second;
        // Each sketch parameter gets exactly one solver param. An unknown one joins kSolve so the
        // solver may move it; a known one is a constant.
        const Slvs_hParam h = param(x_[i], unknown_[i] ? kSolve : kConst);
        paramOf_[i] = h;
        return h;
    }
    Slvs_hEntity point(int p)
    {
        auto it = pointOf_.find(p);
        if (it != pointOf_.end()) return it->second;
        const Slvs_hParam u = sketchParam(2 * p), v = sketchParam(2 * p + 1);
        const Slvs_hEntity h = entity(Slvs_MakePoint2d(0, kSolve, wp_, u, v));
        pointOf_[p] = h;
        return h;
    }
    Slvs_hEntity line(const LineRef& l)
    {
        // The key keeps the endpoint order, so (a,b) and (b,a) give two separate segments.
        const auto key = std::make_pair(l.a, l.b);
        auto it = lineOf_.find(key);
        if (it != lineOf_.end()) return it->second;
        const Slvs_hEntity h = entity(Slvs_MakeLineSegment(0, kSolve, wp_, point(l.a), point(l.b)));
        lineOf_[key] = h;
        return h;
    }
    Slvs_hEntity lineThrough(Slvs_hEntity a, Slvs_hEntity e)
    {
        return entity(Slvs_MakeLineSegment(0, kSolve, wp_, a, e));
    }
    Slvs_hEntity round(int r)
    {
        auto it = roundOf_.find(r);
        if (it != roundOf_.end()) return it->second;
        const Round& rd = ix_.rounds()[r];
        Slvs_hEntity h;
        if (rd.radiusParam >= 0) {
            // A circle's radius is a distance entity over the sketch's radius parameter, so that
            // parameter is what the solver adjusts.
            const Slvs_hEntity dist =
                entity(Slvs_MakeDistance(0, kSolve, wp_, sketchParam(rd.radiusParam)));
            h = entity(Slvs_MakeCircle(0, kSolve, wp_, point(rd.centre), normal_, dist));
        } else {
            // An arc carries its own equation (start and end at one radius): only in the
            // part of the system that solves it.
            const int s = rd.clockwise ? rd.end : rd.start, e = rd.clockwise ? rd.start : rd.end;
            // The group is fixed when the arc is first made and then cached in roundOf_. If
            // liveArcs were filled later, an arc could end up constant and its equal-radius
            // equation would be dropped.
            h = entity(Slvs_MakeArcOfCircle(0, liveArcs.count(r) ? kSolve : kConst, wp_, normal_,
                                            point(rd.centre), point(s), point(e)));
        }
        roundOf_[r] = h;
        return h;
    }
    // A point of the solver's own, free, starting at p.
    Slvs_hEntity helperPoint(double x, double y)
    {
        return entity(Slvs_MakePoint2d(0, kSolve, wp_, param(x, kSolve), param(y, kSolve)));
    }
    // A negative index means there is no such parameter, and it counts as known.
    bool known(int param) const { return param < 0 || !unknown_[param]; }
    // A line of fixed direction, for angles.
    Slvs_hEntity direction(double angle)
    {
        // A constant 100 mm segment from the origin. Only its direction matters to PARALLEL.
        const Slvs_hEntity a = entity(Slvs_MakePoint2d(0, kConst, wp_, param(0), param(0)));
        const Slvs_hEntity b = entity(
            Slvs_MakePoint2d(0, kConst, wp_, param(100 * std::cos(angle)), param(100 * std::sin(angle))));
        return entity(Slvs_MakeLineSegment(0, kConst, wp_, a, b));
    }
    void add(int index, int type, double val, Slvs_hEntity pa, Slvs_hEntity pb, Slvs_hEntity ea,
             Slvs_hEntity eb)
    {
        constraints.push_back(Slvs_MakeConstraint(Slvs_hConstraint(constraints.size() + 1), kSolve,
                                                  type, wp_, val, pa, pb, ea, eb));
        owner.push_back(index);
    }

    std::vector<Slvs_Param> params;
    std::vector<Slvs_Entity> entities;
    std::vector<Slvs_Constraint> constraints;
    // There is one entry for each solver constraint, at the same position. A sketch constraint
    // that turns into two pushes its index twice.
    std::vector<int> owner;  // solver constraint -> caller's constraint
    std::set<int> liveArcs;
    std::map<int, Slvs_hParam> paramOf_;

private:
    const SketchIndex& ix_;
    const std::vector<double>& x_;
    const std::vector<bool>& unknown_;
    Slvs_hEntity origin_ = 0, normal_ = 0, wp_ = 0;
    std::map<int, Slvs_hEntity> pointOf_, roundOf_;
    std::map<std::pair<int, int>, Slvs_hEntity> lineOf_;
};

// Constraint k in the library's terms: one or two of its constraints, or none (an arc's
// equal radii, which the arc entity carries).
void addConstraint(Builder& b, const SketchIndex& ix, const std::vector<double>& x, const Constraint& c, int k)
{
    switch (c.type) {
    case CType::Coincident:
        b.add(k, SLVS_C_POINTS_COINCIDENT, 0, b.point(c.p), b.point(c.q), 0, 0);
        break;
    case CType::Horizontal: b.add(k, SLVS_C_HORIZONTAL, 0, 0, 0, b.line(c.l1), 0); break;
    case CType::Vertical: b.add(k, SLVS_C_VERTICAL, 0, 0, 0, b.line(c.l1), 0); break;
    case CType::OnLine: b.add(k, SLVS_C_PT_ON_LINE, 0, b.point(c.p), 0, b.line(c.l1), 0); break;
    case CType::Midpoint: b.add(k, SLVS_C_AT_MIDPOINT, 0, b.point(c.p), 0, b.line(c.l1), 0); break;
    case CType::OnCircle: {
        // With the radius known in this solve, a distance to the centre says the same
        // and costs the solver far less.
        const Round& rd = ix.rounds()[c.r1];
        // The radius is fixed in this solve if its own parameter is known, or, for an arc, if both
        // the start point and the centre are known, since those set it.
        const bool radiusKnown =
            rd.radiusParam >= 0
                ? b.known(rd.radiusParam)
                : b.known(2 * rd.start) && b.known(2 * rd.start + 1) && b.known(2 * rd.centre) &&
                      b.known(2 * rd.centre + 1);
        if (radiusKnown)
            b.add(k, SLVS_C_PT_PT_DISTANCE, roundRadius(ix, c.r1, x.data()), b.point(c.p),
                  b.point(rd.centre), 0, 0);
        else
            b.add(k, SLVS_C_PT_ON_CIRCLE, 0, b.point(c.p), 0, b.round(c.r1), 0);
        break;
    }
    case CType::Parallel: b.add(k, SLVS_C_PARALLEL, 0, 0, 0, b.line(c.l1), b.line(c.l2)); break;
    case CType::Perpendicular: {
        // The solver's own perpendicular is very slow to set up. The same condition:
        // mirror an end P of the first line across the second into a point E of the
        // solver's own; the first line is perpendicular when its other end Q lies on PE.
        const bool shared = c.l1.b == c.l2.a || c.l1.b == c.l2.b;
        // P is the end not shared with the second line. For example, with l1=(3,5) and l2=(5,7),
        // P=3 and Q=5. Mirroring the shared end would give nothing, because it lies on l2.
        const int P = shared ? c.l1.a : c.l1.b, Q = shared ? c.l1.b : c.l1.a;
        const double px = x[2 * P], py = x[2 * P + 1];
        const double ax = x[2 * c.l2.a], ay = x[2 * c.l2.a + 1];
        const double dx = x[2 * c.l2.b] - ax, dy = x[2 * c.l2.b + 1] - ay;
        const double len2 = dx * dx + dy * dy;
        // This is P's signed distance from the second line. A zero-length second line gives 0,
        // which falls back to the library's own perpendicular.
        const double off = len2 > 0 ? ((px - ax) * dy - (py - ay) * dx) / std::sqrt(len2) : 0;
        if (std::abs(off) < 1e-6) {  // P on the second line: the mirror says nothing
            b.add(k, SLVS_C_PERPENDICULAR, 0, 0, 0, b.line(c.l1), b.line(c.l2));
            break;
        }
        const double t = ((px - ax) * dx + (py - ay) * dy) / len2;
        const double fx = ax + t * dx, fy = ay + t * dy;  // foot of P
        // E starts exactly at P's mirror image, so the symmetric constraint holds from the start.
        const Slvs_hEntity E = b.helperPoint(2 * fx - px, 2 * fy - py);
        b.add(k, SLVS_C_SYMMETRIC_LINE, 0, b.point(P), E, b.line(c.l2), 0);
        b.add(k, SLVS_C_PT_ON_LINE, 0, b.point(Q), 0, b.lineThrough(b.point(P), E), 0);
        break;
    }
    case CType::EqualLength:
        b.add(k, SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, b.line(c.l1), b.line(c.l2));
        break;
    case CType::LengthRatio:
        b.add(k, SLVS_C_LENGTH_RATIO, c.value, 0, 0, b.line(c.l1), b.line(c.l2));
        break;
    case CType::EqualRadius:
        b.add(k, SLVS_C_EQUAL_RADIUS, 0, 0, 0, b.round(c.r1), b.round(c.r2));
        break;
    case CType::PtPtDistance:
        b.add(k, SLVS_C_PT_PT_DISTANCE, c.value, b.point(c.p), b.point(c.q), 0, 0);
        break;
    case CType::PtLineDistance:
        // The library measures the distance positive on the line's right.
        b.add(k, SLVS_C_PT_LINE_DISTANCE, -c.value, b.point(c.p), 0, b.line(c.l1), 0);
        break;
    // The library constrains a diameter, so a radius of 5 becomes 10.
    case CType::Radius: b.add(k, SLVS_C_DIAMETER, 2 * c.value, 0, 0, b.round(c.r1), 0); break;
    case CType::Angle: {
        const double from = lineAngle(c.l1, x.data());
        // l1's angle is read from x when the system is built, so during this solve l2 is held at a
        // fixed absolute direction, not one that turns with l1.
        b.add(k, SLVS_C_PARALLEL, 0, 0, 0, b.line(c.l2), b.direction(from + c.value));
        break;
    }
    // This only makes sure the arc entity exists; liveArcs has already put it in kSolve.
    case CType::ArcEqual: b.round(c.r1); break;  // the arc entity carries it
    }
}

} // namespace

double solverSeconds() { return tempsSolveur; }

SolveResult solve(const SketchIndex& ix, std::vector<double>& x, const std::vector<bool>& unknown,
                  const std::vector<Constraint>& cons, bool wantFailures)
{
    Builder b(ix, x, unknown);
    for (const auto& c : cons)
        if (c.type == CType::ArcEqual) b.liveArcs.insert(c.r1);
    for (size_t i = 0; i < cons.size(); ++i) addConstraint(b, ix, x, cons[i], int(i));

    Slvs_System sys;
    std::memset(&sys, 0, sizeof sys);
    sys.param = b.params.data();
    sys.params = int(b.params.size());
    sys.entity = b.entities.data();
    sys.entities = int(b.entities.size());
    sys.constraint = b.constraints.data();
    sys.constraints = int(b.constraints.size());
    // The buffer is sized to hold every constraint.
    std::vector<Slvs_hConstraint> failed(b.constraints.size() + 1);
    sys.failed = failed.data();
    sys.faileds = int(failed.size());
    sys.calculateFaileds = wantFailures ? 1 : 0;
    const auto t0 = std::chrono::steady_clock::now();
    Slvs_Solve(&sys, kSolve);
    // steady_clock is used so that wall-clock changes cannot distort the running total.
    tempsSolveur += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    SolveResult r;
    r.ok = sys.result == SLVS_RESULT_OKAY;
    if (r.ok) {
        // Only sketch parameters are copied back. Helper points and direction params are
        // discarded.
        for (const auto& [i, h] : b.paramOf_) x[i] = b.params[h - 1].val;
    } else {
        for (int i = 0; i < sys.faileds; ++i)
            if (failed[i] >= 1 && failed[i] <= b.owner.size()) r.failed.push_back(b.owner[failed[i] - 1]);
    }
    return r;
}

} // namespace drawing
