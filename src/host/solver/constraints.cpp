/*
 * Lays a sketch out as one parameter vector and turns its relations and dimensions into
 * constraints over it, with residuals, exact gradients and measures. SketchIndex is built once
 * from a sketch: point i owns parameters 2i and 2i+1, and each circle's radius follows all the
 * coordinates. params and store copy values between the sketch and that vector. The constraint
 * builders resolve ids through the index, and linearise evaluates a constraint at any vector laid
 * out the same way. The index holds pointers to the sketch's segments, so that sketch must outlive
 * it and keep its segment storage in place.
 */
#include "constraints.h"

#include <cmath>
#include <numbers>

namespace drawing {

namespace {

// Two-component vector for points and differences of points.
struct V {
    double x, y;
};
V pt(int i, const double* x) { return {x[2 * i], x[2 * i + 1]}; }
V sub(V a, V b) { return {a.x - b.x, a.y - b.y}; }
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double norm(V a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Direction from endpoint a to endpoint b, not normalised.
V dir(const LineRef& l, const double* x) { return sub(pt(l.b, x), pt(l.a, x)); }

// Maps an angle into (-π, π]: 3π/2 gives -π/2, and -π gives π.
double wrapPi(double a)
{
    // fmod is exact and leaves anything under a turn as it is: only called past one.
    const double twoPi = 2 * std::numbers::pi;
    if (!(std::abs(a) < twoPi)) a = std::fmod(a, twoPi);
    if (a > std::numbers::pi) a -= twoPi;
    if (a <= -std::numbers::pi) a += twoPi;
    return a;
}

} // namespace

// Points are numbered in sketch order. Each circle then appends one radius parameter, so 3 points
// and 2 circles make 8 parameters, with the radii at 6 and 7. Arcs get none: their radiusParam
// stays -1 and their radius is read from start to centre.
SketchIndex::SketchIndex(const Sketch& sk)
{
    for (const auto& p : sk.points) points_[p.id] = nPoints_++;
    nParams_ = 2 * nPoints_;
    // Flags constants: coordinates of points marked fixed or named by a "fixed" relation. Radius
    // parameters are never constant.
    constant_.assign(nParams_, false);
    for (const auto& p : sk.points)
        if (p.fixed) constant_[2 * points_[p.id]] = constant_[2 * points_[p.id] + 1] = true;
    for (const auto& r : sk.relations)
        if (r.type == "fixed") {
            // at() throws std::out_of_range when the relation names a point the sketch does not
            // have, as does every at() on an unknown id below.
            const int i = points_.at(r.refs[0]);
            constant_[2 * i] = constant_[2 * i + 1] = true;
        }
    for (size_t i = 0; i < sk.segments.size(); ++i) {
        const Segment& s = sk.segments[i];
        segments_[s.id] = int(i);
        segs_.push_back(&s);
        if (s.kind == SegmentKind::Circle) {
            Round r;
            r.centre = points_.at(s.centre);
            r.radiusParam = nParams_++;
            constant_.push_back(false);
            roundOf_[s.id] = int(rounds_.size());
            rounds_.push_back(r);
        } else if (s.kind == SegmentKind::Arc) {
            Round r;
            r.centre = points_.at(s.centre);
            r.start = points_.at(s.p1);
            r.end = points_.at(s.p2);
            r.clockwise = s.clockwise;
            roundOf_[s.id] = int(rounds_.size());
            rounds_.push_back(r);
        }
    }
    // Positional caches used by params and store when the sketch has the shape it was indexed
    // with.
    for (const auto& p : sk.points) pointOf_.push_back(points_.at(p.id));
    for (const auto& s : sk.segments)
        radiusOf_.push_back(s.kind == SegmentKind::Circle ? rounds_[roundOf_.at(s.id)].radiusParam : -1);
}

// Returns -1 for an unknown id.
int SketchIndex::pointIndex(const QString& id) const
{
    auto it = points_.find(id);
    return it == points_.end() ? -1 : it->second;
}

const Segment* SketchIndex::segment(const QString& id) const
{
    auto it = segments_.find(id);
    return it == segments_.end() ? nullptr : segs_[it->second];
}

LineRef SketchIndex::line(const QString& id) const
{
    const Segment* s = segment(id);
    // Returns {-1, -1} for a missing or non-line segment; an endpoint id that is not a point also
    // comes back as -1.
    if (!s || s->kind != SegmentKind::Line) return {};
    return {pointIndex(s->p1), pointIndex(s->p2)};
}

int SketchIndex::round(const QString& id) const
{
    auto it = roundOf_.find(id);
    return it == roundOf_.end() ? -1 : it->second;
}

// When the point and segment counts match the indexed sketch, positions are trusted and no name is
// looked up. Otherwise each id goes through at(), which throws for ids the index never saw.
std::vector<double> SketchIndex::params(const Sketch& sk) const
{
    std::vector<double> x(nParams_);
    const bool same = sk.points.size() == pointOf_.size() && sk.segments.size() == radiusOf_.size();
    for (size_t k = 0; k < sk.points.size(); ++k) {
        const int i = same ? pointOf_[k] : points_.at(sk.points[k].id);
        x[2 * i] = sk.points[k].x;
        x[2 * i + 1] = sk.points[k].y;
    }
    for (size_t k = 0; k < sk.segments.size(); ++k) {
        const Segment& s = sk.segments[k];
        if (s.kind != SegmentKind::Circle) continue;
        x[same ? radiusOf_[k] : rounds_[roundOf_.at(s.id)].radiusParam] = s.radius;
    }
    return x;
}

// Writes the values back. Only circles have a radius parameter, so arc radii follow from their
// points.
void SketchIndex::store(Sketch& sk, const std::vector<double>& x) const
{
    const bool same = sk.points.size() == pointOf_.size() && sk.segments.size() == radiusOf_.size();
    for (size_t k = 0; k < sk.points.size(); ++k) {
        const int i = same ? pointOf_[k] : points_.at(sk.points[k].id);
        sk.points[k].x = x[2 * i];
        sk.points[k].y = x[2 * i + 1];
    }
    for (size_t k = 0; k < sk.segments.size(); ++k) {
        Segment& s = sk.segments[k];
        if (s.kind != SegmentKind::Circle) continue;
        s.radius = x[same ? radiusOf_[k] : rounds_[roundOf_.at(s.id)].radiusParam];
    }
}

// Appends to out without clearing it. A point id is tried first. A line adds 4 parameters, a
// circle 3, an arc 6 and a spline none. Endpoints whose ids are unknown are skipped.
void SketchIndex::paramsOf(const QString& id, std::vector<int>& out) const
{
    auto addPoint = [&](int i) {
        if (i < 0) return;
        out.push_back(2 * i);
        out.push_back(2 * i + 1);
    };
    if (int p = pointIndex(id); p >= 0) return addPoint(p);
    const Segment* s = segment(id);
    if (!s) return;
    switch (s->kind) {
    case SegmentKind::Line: addPoint(pointIndex(s->p1)); addPoint(pointIndex(s->p2)); break;
    case SegmentKind::Circle:
        addPoint(pointIndex(s->centre));
        out.push_back(rounds_[round(id)].radiusParam);
        break;
    case SegmentKind::Arc:
        addPoint(pointIndex(s->centre)); addPoint(pointIndex(s->p1)); addPoint(pointIndex(s->p2));
        break;
    case SegmentKind::Spline: break;
    }
}

// One ArcEqual per round without a radius parameter, that is per arc, keeping its start and end on
// one radius.
void arcConstraints(const SketchIndex& ix, std::vector<Constraint>& out)
{
    for (size_t i = 0; i < ix.rounds().size(); ++i)
        if (ix.rounds()[i].radiusParam < 0) {
            Constraint c;
            c.type = CType::ArcEqual;
            c.r1 = int(i);
            c.label = "arc";
            out.push_back(c);
        }
}

// Resolves refs by position: refs[0] is the first entity and refs[1] the second. Unknown types and
// "fixed" return false and leave c holding only its label.
bool relationConstraint(const SketchIndex& ix, const Relation& r, Constraint& c)
{
    c = Constraint{};
    c.label = r.describe();
    const QString& t = r.type;
    auto P = [&](int k) { return ix.pointIndex(r.refs[k]); };
    if (t == "fixed") return false;
    if (t == "coincident") c.type = CType::Coincident, c.p = P(0), c.q = P(1);
    else if (t == "horizontal") c.type = CType::Horizontal, c.l1 = ix.line(r.refs[0]);
    else if (t == "vertical") c.type = CType::Vertical, c.l1 = ix.line(r.refs[0]);
    else if (t == "onLine") c.type = CType::OnLine, c.p = P(0), c.l1 = ix.line(r.refs[1]);
    else if (t == "midpoint") c.type = CType::Midpoint, c.p = P(0), c.l1 = ix.line(r.refs[1]);
    else if (t == "onCircle") c.type = CType::OnCircle, c.p = P(0), c.r1 = ix.round(r.refs[1]);
    else if (t == "parallel") c.type = CType::Parallel;
    else if (t == "perpendicular") c.type = CType::Perpendicular;
    else if (t == "equalLength") c.type = CType::EqualLength;
    else if (t == "lengthRatio") c.type = CType::LengthRatio, c.value = r.ratio;
    else if (t == "equalRadius") c.type = CType::EqualRadius, c.r1 = ix.round(r.refs[0]), c.r2 = ix.round(r.refs[1]);
    else return false;
    // The four two-line types take their lines here, once the type is set.
    if (t == "parallel" || t == "perpendicular" || t == "equalLength" || t == "lengthRatio") {
        c.l1 = ix.line(r.refs[0]);
        c.l2 = ix.line(r.refs[1]);
    }
    return true;
}

// A linear dimension measures one of three things: the length of the line named by `of`; the
// distance between two points when the second ref is a point; otherwise the distance from a point
// to a line.
bool dimensionConstraint(const SketchIndex& ix, const Dimension& d, double value, const double* x,
                         Constraint& c)
{
    c = Constraint{};
    c.label = d.name;
    switch (d.kind) {
    case DimKind::Linear:
        if (!d.of.isEmpty()) {
            const LineRef l = ix.line(d.of);
            c.type = CType::PtPtDistance, c.p = l.a, c.q = l.b, c.value = value;
        } else if (ix.pointIndex(d.between[1]) >= 0) {
            c.type = CType::PtPtDistance;
            c.p = ix.pointIndex(d.between[0]);
            c.q = ix.pointIndex(d.between[1]);
            c.value = value;
        } else {
            c.type = CType::PtLineDistance;
            c.p = ix.pointIndex(d.between[0]);
            c.l1 = ix.line(d.between[1]);
            // The point stays on the side of the line where it is.
            c.value = pointLineSigned(c.p, c.l1, x) < 0 ? -value : value;
        }
        return true;
    case DimKind::Angular:
        c.type = CType::Angle;
        c.l1 = ix.line(d.between[0]);
        c.l2 = ix.line(d.between[1]);
        // Degrees to radians: 90 gives π/2.
        c.value = value * std::numbers::pi / 180;
        return true;
    case DimKind::Radial:
    case DimKind::Diameter:
        c.type = CType::Radius;
        c.r1 = ix.round(d.of);
        // A diameter of 20 holds a radius of 10.
        c.value = d.kind == DimKind::Diameter ? value / 2 : value;
        return true;
    case DimKind::ArcLength: return false;  // measured only
    }
    return false;
}

// Applies to a new value the same conversions dimensionConstraint does, on an already built
// constraint, taking the side from x.
double constraintValue(const Constraint& c, const Dimension& d, double value, const double* x)
{
    switch (c.type) {
    case CType::PtLineDistance: return pointLineSigned(c.p, c.l1, x) < 0 ? -value : value;
    case CType::Angle: return value * std::numbers::pi / 180;
    case CType::Radius: return d.kind == DimKind::Diameter ? value / 2 : value;
    default: return value;
    }
}

// Types without a measure return their own value. Angle is a raw atan2 difference in (-2π, 2π),
// not wrapped.
double constraintMeasure(const Constraint& c, const SketchIndex& ix, const double* x)
{
    switch (c.type) {
    case CType::PtPtDistance: return norm(sub(pt(c.p, x), pt(c.q, x)));
    case CType::PtLineDistance: return pointLineSigned(c.p, c.l1, x);
    case CType::Radius: return roundRadius(ix, c.r1, x);
    case CType::Angle: return lineAngle(c.l2, x) - lineAngle(c.l1, x);
    default: return c.value;
    }
}

double roundRadius(const SketchIndex& ix, int r, const double* x)
{
    const Round& rd = ix.rounds()[r];
    if (rd.radiusParam >= 0) return x[rd.radiusParam];
    return norm(sub(pt(rd.start, x), pt(rd.centre, x)));
}

double lineAngle(const LineRef& l, const double* x)
{
    const V d = dir(l, x);
    return std::atan2(d.y, d.x);
}

// fmod keeps the sign, so negatives are moved up a turn: -90° gives 270. Results within 1e-11 of
// 360 fold to 0, so rounding just under a full turn reads as 0.
double degrees360(double radians)
{
    double a = std::fmod(radians * 180 / std::numbers::pi, 360.0);
    if (a < 0) a += 360;
    if (a >= 360 - 1e-11) a = 0;
    return a;
}

// Positive on the left of a→b: for line (0,0)→(1,0) and point (0,2), cross((1,0),(0,2))/1 = +2. A
// zero-length line gives the unsigned distance to its point.
double pointLineSigned(int p, const LineRef& l, const double* x)
{
    const V d = dir(l, x);
    const double n = norm(d);
    if (n == 0) return norm(sub(pt(p, x), pt(l.a, x)));
    return cross(d, sub(pt(p, x), pt(l.a, x))) / n;
}

namespace {

// Adds to a gradient the derivative of a function of the vector from point `from` to
// point `to` (df/dv = (gx, gy)), scaled by k.
void addVector(Gradient* g, int to, int from, double gx, double gy, double k = 1)
{
    // Since v = to − from, the derivative is +g on `to` and −g on `from`.
    if (!g) return;
    g->add(2 * to, k * gx), g->add(2 * to + 1, k * gy);
    g->add(2 * from, -k * gx), g->add(2 * from + 1, -k * gy);
}

// Length of a vector, and its gradient (the unit vector; zero for a null vector).
double length(V v, V& unit)
{
    const double n = norm(v);
    // A zero vector gets a zero gradient, so coincident points still give a finite derivative.
    unit = n > 0 ? V{v.x / n, v.y / n} : V{0, 0};
    return n;
}

// Radius of a circle or arc, with its gradient scaled by k.
double radiusOf(const SketchIndex& ix, int r, const double* x, Gradient* g, double k)
{
    const Round& rd = ix.rounds()[r];
    if (rd.radiusParam >= 0) {
        // A circle's radius is its own parameter, with derivative k.
        if (g) g->add(rd.radiusParam, k);
        return x[rd.radiusParam];
    }
    V u;
    const double n = length(sub(pt(rd.start, x), pt(rd.centre, x)), u);
    // An arc's radius depends on its start and centre.
    addVector(g, rd.start, rd.centre, u.x, u.y, k);
    return n;
}

// Signed distance from p to the line, positive on its left, with its gradient.
double signedDistance(int p, const LineRef& l, const double* x, Gradient* g)
{
    const V d = dir(l, x), w = sub(pt(p, x), pt(l.a, x));
    const double n = norm(d);
    if (n == 0) {  // a line of no length: the distance to its point
        V u;
        const double r = length(w, u);
        addVector(g, p, l.a, u.x, u.y);
        return r;
    }
    const double c = cross(d, w), r = c / n;
    // dr/dd = (w.y, -w.x)/n - c d/n^3 ; dr/dw = (-d.y, d.x)/n
    addVector(g, l.b, l.a, w.y / n - c * d.x / (n * n * n), -w.x / n - c * d.y / (n * n * n));
    addVector(g, p, l.a, -d.y / n, d.x / n);
    return r;
}

} // namespace

// Writes c.equations() residuals to out. When g is given it must point to two Gradients if the
// constraint has two equations, otherwise one. Entries are appended, so the caller resets each n
// first. Every case adds at most 12 entries to a gradient.
void linearise(const Constraint& c, const SketchIndex& ix, const double* x, double* out, Gradient* g)
{
    Gradient* g0 = g;
    Gradient* g1 = g ? g + 1 : nullptr;
    V u, w;
    switch (c.type) {
    case CType::Coincident: {
        const V d = sub(pt(c.p, x), pt(c.q, x));
        // Two equations, the x and y differences, with unit derivatives on each coordinate.
        out[0] = d.x, out[1] = d.y;
        if (g) {
            g0->add(2 * c.p, 1), g0->add(2 * c.q, -1);
            g1->add(2 * c.p + 1, 1), g1->add(2 * c.q + 1, -1);
        }
        return;
    }
    case CType::Horizontal:
        // The line's dy must be zero: derivative +1 on b.y and −1 on a.y.
        out[0] = dir(c.l1, x).y;
        addVector(g0, c.l1.b, c.l1.a, 0, 1);
        return;
    case CType::Vertical:
        out[0] = dir(c.l1, x).x;
        addVector(g0, c.l1.b, c.l1.a, 1, 0);
        return;
    case CType::OnLine: out[0] = signedDistance(c.p, c.l1, x, g0); return;
    case CType::PtLineDistance: out[0] = signedDistance(c.p, c.l1, x, g0) - c.value; return;
    case CType::OnCircle: {
        const int centre = ix.rounds()[c.r1].centre;
        out[0] = length(sub(pt(c.p, x), pt(centre, x)), u);
        addVector(g0, c.p, centre, u.x, u.y);
        // The radius is subtracted, so its gradient goes in with k = −1.
        out[0] -= radiusOf(ix, c.r1, x, g0, -1);
        return;
    }
    case CType::Parallel:
    case CType::Perpendicular: {
        // Divided back to a length (how far the shorter line's end is off), so that
        // tolerances mean the same as for distances.
        const V a = dir(c.l1, x), b = dir(c.l2, x);
        const double na = length(a, u), nb = length(b, w);
        const bool first = na >= nb;
        // m is the longer length, so v/m is the shorter line's offset. For a = (4,0) and b =
        // (1,1), cross = 4 and m = 4, giving residual 1.
        const double m = first ? na : nb;
        const bool par = c.type == CType::Parallel;
        const double v = par ? cross(a, b) : dot(a, b);
        // Both lines of zero length: residual 0 and no gradient.
        if (!(m > 0)) {
            out[0] = 0;
            return;
        }
        out[0] = v / m;
        if (!g) return;
        // dv/da, dv/db
        const V va = par ? V{b.y, -b.x} : b, vb = par ? V{-a.y, a.x} : a;
        addVector(g0, c.l1.b, c.l1.a, va.x / m, va.y / m);
        addVector(g0, c.l2.b, c.l2.a, vb.x / m, vb.y / m);
        const V um = first ? u : w;
        const LineRef& lm = first ? c.l1 : c.l2;
        // Quotient rule: −v/m² times the derivative of m, which depends only on the longer line.
        addVector(g0, lm.b, lm.a, um.x, um.y, -v / (m * m));
        return;
    }
    case CType::EqualLength:
    case CType::LengthRatio: {
        // LengthRatio holds |l1| = k·|l2|. With k = 2 and |l2| = 3, a residual of 0 needs |l1| =
        // 6.
        const double k = c.type == CType::EqualLength ? 1 : c.value;
        out[0] = length(dir(c.l1, x), u) - k * length(dir(c.l2, x), w);
        addVector(g0, c.l1.b, c.l1.a, u.x, u.y);
        addVector(g0, c.l2.b, c.l2.a, w.x, w.y, -k);
        return;
    }
    case CType::Midpoint: {
        const V a = pt(c.l1.a, x), b = pt(c.l1.b, x), p = pt(c.p, x);
        out[0] = p.x - (a.x + b.x) / 2, out[1] = p.y - (a.y + b.y) / 2;
        if (g) {
            // Each coordinate has derivative 1 for the point and −0.5 for each endpoint.
            g0->add(2 * c.p, 1), g0->add(2 * c.l1.a, -0.5), g0->add(2 * c.l1.b, -0.5);
            g1->add(2 * c.p + 1, 1), g1->add(2 * c.l1.a + 1, -0.5), g1->add(2 * c.l1.b + 1, -0.5);
        }
        return;
    }
    case CType::EqualRadius:
        // Both radii share g0; the second enters with k = −1.
        out[0] = radiusOf(ix, c.r1, x, g0, 1) - radiusOf(ix, c.r2, x, g0, -1);
        return;
    case CType::PtPtDistance:
        out[0] = length(sub(pt(c.p, x), pt(c.q, x)), u) - c.value;
        addVector(g0, c.p, c.q, u.x, u.y);
        return;
    case CType::Radius: out[0] = radiusOf(ix, c.r1, x, g0, 1) - c.value; return;
    case CType::ArcEqual: {
        const Round& r = ix.rounds()[c.r1];
        // The arc's start and end distances from the centre must match.
        out[0] = length(sub(pt(r.start, x), pt(r.centre, x)), u) - length(sub(pt(r.end, x), pt(r.centre, x)), w);
        addVector(g0, r.start, r.centre, u.x, u.y);
        addVector(g0, r.end, r.centre, w.x, w.y, -1);
        return;
    }
    case CType::Angle: {
        // The oriented angle itself, wrapped to the nearest turn and scaled to a length.
        const V a = dir(c.l1, x), b = dir(c.l2, x);
        const double a2 = dot(a, a), b2 = dot(b, b);
        // l1 = (1,0), l2 = (0,1) and value π/2 give e = π/2 − 0 − π/2 = 0. Wrapping makes a miss
        // near a full turn read as a small error.
        const double e = wrapPi(std::atan2(b.y, b.x) - std::atan2(a.y, a.x) - c.value);
        const double nb = length(b, w);
        // The factor s = max(|b|, 1) turns radians into a length. d atan2/dv is (−v.y, v.x)/|v|²,
        // negated for l1. The third term is the product rule, needed only where s = |b|.
        const double s = std::max(nb, 1.0);
        out[0] = e * s;
        if (!g) return;
        if (a2 > 0) addVector(g0, c.l1.b, c.l1.a, a.y / a2, -a.x / a2, s);
        if (b2 > 0) addVector(g0, c.l2.b, c.l2.a, -b.y / b2, b.x / b2, s);
        if (nb > 1) addVector(g0, c.l2.b, c.l2.a, w.x, w.y, e);
        return;
    }
    }
}

void residuals(const Constraint& c, const SketchIndex& ix, const double* x, double* out)
{
    linearise(c, ix, x, out, nullptr);
}

// Measures are unsigned: the distance to a line is taken as an absolute value, and angles lie in
// [0, 360).
double measure(const SketchIndex& ix, const Dimension& d, const double* x)
{
    switch (d.kind) {
    case DimKind::Linear:
        if (!d.of.isEmpty()) return norm(dir(ix.line(d.of), x));
        if (int q = ix.pointIndex(d.between[1]); q >= 0)
            return norm(sub(pt(ix.pointIndex(d.between[0]), x), pt(q, x)));
        return std::abs(pointLineSigned(ix.pointIndex(d.between[0]), ix.line(d.between[1]), x));
    case DimKind::Angular:
        return degrees360(lineAngle(ix.line(d.between[1]), x) - lineAngle(ix.line(d.between[0]), x));
    case DimKind::Radial: return roundRadius(ix, ix.round(d.of), x);
    case DimKind::Diameter: return 2 * roundRadius(ix, ix.round(d.of), x);
    case DimKind::ArcLength: {
        const Round& r = ix.rounds()[ix.round(d.of)];
        // A round without a start is a circle: its full circumference 2πr.
        if (r.start < 0) return 2 * std::numbers::pi * x[r.radiusParam];
        const V s = sub(pt(r.start, x), pt(r.centre, x)), e = sub(pt(r.end, x), pt(r.centre, x));
        // Sweep goes counterclockwise from start to end, reversed for clockwise arcs, and is
        // lifted into (0, 2π]. Start (1,0) and end (0,1) give π/2, or 3π/2 when clockwise. Equal
        // start and end give a full turn.
        double sweep = std::atan2(e.y, e.x) - std::atan2(s.y, s.x);
        if (r.clockwise) sweep = -sweep;
        while (sweep <= 0) sweep += 2 * std::numbers::pi;
        return sweep * norm(s);
    }
    }
    return 0;
}

} // namespace drawing
