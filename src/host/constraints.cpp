/*
 * Turns a sketch's points, circles and arcs into one flat parameter vector, and its relations and
 * dimensions into residual equations over that vector. SketchIndex is built first from a sketch.
 * It numbers each point as two parameters, appends one radius parameter per circle, and marks the
 * parameters of fixed points as constant. params() and store() copy values between the sketch and
 * the vector. The Constraint builders take their indices from the index, and residuals() and
 * measure() evaluate against any vector with that layout. The index keeps pointers into the
 * sketch's segment vector, so it must be rebuilt whenever that vector changes.
 */
#include "constraints.h"

#include <cmath>
#include <numbers>

namespace drawing {

namespace {

struct V {
    double x, y;
};
// Point i occupies parameters 2i and 2i+1; for example, point 3 reads x[6] and x[7].
V pt(int i, const double* x) { return {x[2 * i], x[2 * i + 1]}; }
V sub(V a, V b) { return {a.x - b.x, a.y - b.y}; }
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double norm(V a) { return std::hypot(a.x, a.y); }
// Direction of a line from its a end to its b end; its length is the line's length.
V dir(const LineRef& l, const double* x) { return sub(pt(l.b, x), pt(l.a, x)); }

// Brings an angle into (-pi, pi]: 3pi/2 becomes -pi/2 and -pi becomes pi, so an angle error of
// nearly a full turn counts as small.
double wrapPi(double a)
{
    const double twoPi = 2 * std::numbers::pi;
    a = std::fmod(a, twoPi);
    if (a > std::numbers::pi) a -= twoPi;
    if (a <= -std::numbers::pi) a += twoPi;
    return a;
}

} // namespace

SketchIndex::SketchIndex(const Sketch& sk)
{
    // Points are numbered in sketch order, so nParams_ covers exactly their coordinates before any
    // radius is added.
    for (const auto& p : sk.points) points_[p.id] = nPoints_++;
    nParams_ = 2 * nPoints_;
    constant_.assign(nParams_, false);
    for (const auto& p : sk.points)
        if (p.fixed) constant_[2 * points_[p.id]] = constant_[2 * points_[p.id] + 1] = true;
    // A fixed relation freezes its first reference the same way as a fixed point, and at() throws
    // if that reference is not a point; relationConstraint() then emits nothing for it.
    for (const auto& r : sk.relations)
        if (r.type == "fixed") {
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
            // Circle radii are appended after all point coordinates: with three points and one
            // circle, the radius is parameter 6 of 7. Arcs get no radius parameter; their radius
            // is the start point's distance to the centre, which roundRadius() and
            // arcConstraints() rely on.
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
}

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

// Returns a default LineRef when the id is unknown or names a circle, arc or spline.
LineRef SketchIndex::line(const QString& id) const
{
    const Segment* s = segment(id);
    if (!s || s->kind != SegmentKind::Line) return {};
    return {pointIndex(s->p1), pointIndex(s->p2)};
}

int SketchIndex::round(const QString& id) const
{
    auto it = roundOf_.find(id);
    return it == roundOf_.end() ? -1 : it->second;
}

// Both params() and store() look up every point and circle with at(), so the sketch must still
// have the same points and circles as when the index was built.
std::vector<double> SketchIndex::params(const Sketch& sk) const
{
    std::vector<double> x(nParams_);
    for (const auto& p : sk.points) {
        const int i = points_.at(p.id);
        x[2 * i] = p.x;
        x[2 * i + 1] = p.y;
    }
    for (const auto& s : sk.segments)
        if (s.kind == SegmentKind::Circle) x[rounds_[roundOf_.at(s.id)].radiusParam] = s.radius;
    return x;
}

void SketchIndex::store(Sketch& sk, const std::vector<double>& x) const
{
    for (auto& p : sk.points) {
        const int i = points_.at(p.id);
        p.x = x[2 * i];
        p.y = x[2 * i + 1];
    }
    for (auto& s : sk.segments)
        if (s.kind == SegmentKind::Circle) s.radius = x[rounds_[roundOf_.at(s.id)].radiusParam];
}

// Appends to out without clearing it. It adds the parameter indices an entity depends on: two per
// point, plus the radius for a circle. Splines add nothing because they have no parameters.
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

// Each arc (a round with no radius parameter) gets one constraint that keeps its end as far from
// the centre as its start.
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

// Resets c. Returns false for fixed relations, which act through constant parameters, and for
// unknown types. References that do not resolve leave -1 or a default LineRef in c.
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
    // The two-line relations share their line lookup here, after the type has been chosen.
    if (t == "parallel" || t == "perpendicular" || t == "equalLength" || t == "lengthRatio") {
        c.l1 = ix.line(r.refs[0]);
        c.l2 = ix.line(r.refs[1]);
    }
    return true;
}

// value is in the dimension's own units: degrees for angles, the full diameter for diameter
// dimensions. x is read only to keep a point-to-line dimension on its current side.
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
        c.value = value * std::numbers::pi / 180;
        return true;
    case DimKind::Radial:
    case DimKind::Diameter:
        c.type = CType::Radius;
        c.r1 = ix.round(d.of);
        // A diameter dimension of 20 becomes a radius target of 10.
        c.value = d.kind == DimKind::Diameter ? value / 2 : value;
        return true;
    case DimKind::ArcLength: return false;  // measured only
    }
    return false;
}

// Circles read their radius parameter; arcs have none and measure from the centre to the start
// point.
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

// Positive when p lies to the left of the direction from a to b. For a zero-length line it falls
// back to the unsigned distance from a.
double pointLineSigned(int p, const LineRef& l, const double* x)
{
    const V d = dir(l, x);
    const double n = norm(d);
    if (n == 0) return norm(sub(pt(p, x), pt(l.a, x)));
    return cross(d, sub(pt(p, x), pt(l.a, x))) / n;
}

// Writes two residuals for Coincident and Midpoint and one for every other type; each is zero when
// its constraint holds.
void residuals(const Constraint& c, const SketchIndex& ix, const double* x, double* out)
{
    switch (c.type) {
    case CType::Coincident: {
        const V d = sub(pt(c.p, x), pt(c.q, x));
        out[0] = d.x, out[1] = d.y;
        return;
    }
    case CType::Horizontal: out[0] = dir(c.l1, x).y; return;
    case CType::Vertical: out[0] = dir(c.l1, x).x; return;
    case CType::OnLine: out[0] = pointLineSigned(c.p, c.l1, x); return;
    case CType::OnCircle:
        out[0] = norm(sub(pt(c.p, x), pt(ix.rounds()[c.r1].centre, x))) - roundRadius(ix, c.r1, x);
        return;
    // cross(a, b) divided by the longer length equals the shorter length times the sine of the
    // angle between the lines; the dot product gives the cosine instead, for perpendicular lines.
    case CType::Parallel:
    case CType::Perpendicular: {
        const V a = dir(c.l1, x), b = dir(c.l2, x);
        const double m = std::max(norm(a), norm(b));
        const double v = c.type == CType::Parallel ? cross(a, b) : dot(a, b);
        // Divided back to a length (how far the shorter line's end is off), so that
        // tolerances mean the same as for distances.
        out[0] = m > 0 ? v / m : 0;
        return;
    }
    case CType::EqualLength: out[0] = norm(dir(c.l1, x)) - norm(dir(c.l2, x)); return;
    case CType::LengthRatio: out[0] = norm(dir(c.l1, x)) - c.value * norm(dir(c.l2, x)); return;
    case CType::Midpoint: {
        const V a = pt(c.l1.a, x), b = pt(c.l1.b, x), p = pt(c.p, x);
        out[0] = p.x - (a.x + b.x) / 2, out[1] = p.y - (a.y + b.y) / 2;
        return;
    }
    case CType::EqualRadius: out[0] = roundRadius(ix, c.r1, x) - roundRadius(ix, c.r2, x); return;
    case CType::PtPtDistance: out[0] = norm(sub(pt(c.p, x), pt(c.q, x))) - c.value; return;
    case CType::PtLineDistance: out[0] = pointLineSigned(c.p, c.l1, x) - c.value; return;
    case CType::Radius: out[0] = roundRadius(ix, c.r1, x) - c.value; return;
    case CType::ArcEqual: {
        const Round& r = ix.rounds()[c.r1];
        out[0] = norm(sub(pt(r.start, x), pt(r.centre, x))) - norm(sub(pt(r.end, x), pt(r.centre, x)));
        return;
    }
    // The angle error is scaled by the second line's length, taken as at least 1, so it reads as
    // how far that line's end swings off; the wrap keeps an error of nearly a full turn small.
    case CType::Angle: {
        const double a = wrapPi(lineAngle(c.l2, x) - lineAngle(c.l1, x) - c.value);
        out[0] = a * std::max(norm(dir(c.l2, x)), 1.0);
        return;
    }
    }
}

// Gives the current value of a dimension as shown to the user: unsigned, in degrees for angles,
// and as the full diameter for diameter dimensions.
double measure(const SketchIndex& ix, const Dimension& d, const double* x)
{
    switch (d.kind) {
    case DimKind::Linear:
        if (!d.of.isEmpty()) return norm(dir(ix.line(d.of), x));
        if (int q = ix.pointIndex(d.between[1]); q >= 0)
            return norm(sub(pt(ix.pointIndex(d.between[0]), x), pt(q, x)));
        return std::abs(pointLineSigned(ix.pointIndex(d.between[0]), ix.line(d.between[1]), x));
    // Angles run counter-clockwise from the first line to the second and land in [0, 360). With
    // the first line at 90 and the second at 0, the difference is -90, which becomes 270. A value
    // within 1e-11 of 360 folds to 0.
    case DimKind::Angular: {
        double a = (lineAngle(ix.line(d.between[1]), x) - lineAngle(ix.line(d.between[0]), x)) *
                   180 / std::numbers::pi;
        a = std::fmod(a, 360.0);
        if (a < 0) a += 360;
        if (a >= 360 - 1e-11) a = 0;
        return a;
    }
    case DimKind::Radial: return roundRadius(ix, ix.round(d.of), x);
    case DimKind::Diameter: return 2 * roundRadius(ix, ix.round(d.of), x);
    // Circles have no start point and give their circumference. For an arc, the sweep goes from
    // start to end counter-clockwise, or clockwise when set, and is pushed into (0, 2pi], so an
    // arc whose ends meet counts as a full turn.
    case DimKind::ArcLength: {
        const Round& r = ix.rounds()[ix.round(d.of)];
        if (r.start < 0) return 2 * std::numbers::pi * x[r.radiusParam];
        const V s = sub(pt(r.start, x), pt(r.centre, x)), e = sub(pt(r.end, x), pt(r.centre, x));
        double sweep = std::atan2(e.y, e.x) - std::atan2(s.y, s.x);
        if (r.clockwise) sweep = -sweep;
        while (sweep <= 0) sweep += 2 * std::numbers::pi;
        return sweep * norm(s);
    }
    }
    return 0;
}

} // namespace drawing
