#include "rates.h"
#include "sketch_engine.h"
#include "vector_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drawing {

namespace {

constexpr double kDeadPoint = 1e-7;  // relative pivot under which a block does not move determinately

Jet operator+(Jet a, Jet b) { return {a.v + b.v, a.d + b.d, a.dd + b.dd}; }
Jet operator-(Jet a, Jet b) { return {a.v - b.v, a.d - b.d, a.dd - b.dd}; }
Jet operator*(double k, Jet a) { return {k * a.v, k * a.d, k * a.dd}; }
Jet operator*(Jet a, Jet b) { return {a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2 * a.d * b.d + a.v * b.dd}; }
Jet operator/(Jet a, Jet b)
{
    Jet q;
    q.v = a.v / b.v;
    q.d = (a.d - q.v * b.d) / b.v;
    q.dd = (a.dd - 2 * q.d * b.d - q.v * b.dd) / b.v;
    return q;
}
Jet root(Jet a)
{
    Jet s;
    s.v = std::sqrt(a.v);
    if (!(s.v > 0)) return {};  // a vector of no length: no direction to move along
    s.d = a.d / (2 * s.v);
    s.dd = (a.dd - 2 * s.d * s.d) / (2 * s.v);
    return s;
}
// The angle of (x, y): its derivatives do not see the turn it is taken in.
Jet angle(Jet y, Jet x)
{
    Jet t;
    t.v = std::atan2(y.v, x.v);
    const double r2 = x.v * x.v + y.v * y.v;
    if (!(r2 > 0)) return t;
    const double num = x.v * y.d - y.v * x.d, dnum = x.v * y.dd - y.v * x.dd;
    const double dr2 = 2 * (x.v * x.d + y.v * y.d);
    t.d = num / r2;
    t.dd = (dnum - t.d * dr2) / r2;
    return t;
}

struct JV {
    Jet x, y;
};
JV pt(int i, const Jet* x) { return {x[2 * i], x[2 * i + 1]}; }
JV sub(JV a, JV b) { return {a.x - b.x, a.y - b.y}; }
Jet cross(JV a, JV b) { return a.x * b.y - a.y * b.x; }
Jet dot(JV a, JV b) { return a.x * b.x + a.y * b.y; }
Jet norm(JV a) { return root(dot(a, a)); }
JV dir(const LineRef& l, const Jet* x) { return sub(pt(l.b, x), pt(l.a, x)); }

double wrapPi(double a)
{
    const double twoPi = 2 * std::numbers::pi;
    a = std::fmod(a, twoPi);
    if (a > std::numbers::pi) a -= twoPi;
    if (a <= -std::numbers::pi) a += twoPi;
    return a;
}

Jet radiusOf(const SketchIndex& ix, int r, const Jet* x)
{
    const Round& rd = ix.rounds()[r];
    if (rd.radiusParam >= 0) return x[rd.radiusParam];
    return norm(sub(pt(rd.start, x), pt(rd.centre, x)));
}

Jet signedDistance(int p, const LineRef& l, const Jet* x)
{
    const JV d = dir(l, x), w = sub(pt(p, x), pt(l.a, x));
    const Jet n = norm(d);
    if (n.v == 0) return norm(w);
    return cross(d, w) / n;
}

} // namespace

void residualJets(const Constraint& c, const SketchIndex& ix, const Jet* x, const Jet& value, Jet* out)
{
    switch (c.type) {
    case CType::Coincident: {
        const JV d = sub(pt(c.p, x), pt(c.q, x));
        out[0] = d.x, out[1] = d.y;
        return;
    }
    case CType::Horizontal: out[0] = dir(c.l1, x).y; return;
    case CType::Vertical: out[0] = dir(c.l1, x).x; return;
    case CType::OnLine: out[0] = signedDistance(c.p, c.l1, x); return;
    case CType::PtLineDistance: out[0] = signedDistance(c.p, c.l1, x) - value; return;
    case CType::OnCircle: {
        const int centre = ix.rounds()[c.r1].centre;
        out[0] = norm(sub(pt(c.p, x), pt(centre, x))) - radiusOf(ix, c.r1, x);
        return;
    }
    case CType::Parallel:
    case CType::Perpendicular: {
        const JV a = dir(c.l1, x), b = dir(c.l2, x);
        const Jet na = norm(a), nb = norm(b);
        const Jet m = na.v >= nb.v ? na : nb;
        if (!(m.v > 0)) {
            out[0] = {};
            return;
        }
        out[0] = (c.type == CType::Parallel ? cross(a, b) : dot(a, b)) / m;
        return;
    }
    case CType::EqualLength: out[0] = norm(dir(c.l1, x)) - norm(dir(c.l2, x)); return;
    case CType::LengthRatio: out[0] = norm(dir(c.l1, x)) - value * norm(dir(c.l2, x)); return;
    case CType::Midpoint: {
        const JV a = pt(c.l1.a, x), b = pt(c.l1.b, x), p = pt(c.p, x);
        out[0] = p.x - 0.5 * (a.x + b.x), out[1] = p.y - 0.5 * (a.y + b.y);
        return;
    }
    case CType::EqualRadius: out[0] = radiusOf(ix, c.r1, x) - radiusOf(ix, c.r2, x); return;
    case CType::PtPtDistance: out[0] = norm(sub(pt(c.p, x), pt(c.q, x))) - value; return;
    case CType::Radius: out[0] = radiusOf(ix, c.r1, x) - value; return;
    case CType::ArcEqual: {
        const Round& r = ix.rounds()[c.r1];
        out[0] = norm(sub(pt(r.start, x), pt(r.centre, x))) - norm(sub(pt(r.end, x), pt(r.centre, x)));
        return;
    }
    case CType::Angle: {
        const JV a = dir(c.l1, x), b = dir(c.l2, x);
        Jet e = angle(b.y, b.x) - angle(a.y, a.x) - value;
        e.v = wrapPi(e.v);
        const Jet nb = norm(b);
        out[0] = nb.v >= 1 ? e * nb : e;
        return;
    }
    }
}

namespace {

// What a dimension's constraint measures, with its derivatives: its residual without the
// value (and without the angle residual's scaling).
Jet measureJet(const Constraint& c, const SketchIndex& ix, const Jet* x)
{
    if (c.type == CType::Angle) {
        const JV a = dir(c.l1, x), b = dir(c.l2, x);
        return angle(b.y, b.x) - angle(a.y, a.x);
    }
    Jet out[2];
    residualJets(c, ix, x, Jet{}, out);
    return out[0];
}

} // namespace

bool SketchEngine::rates(const Dimension& d, std::vector<double>& first, std::vector<double>& second,
                         const std::vector<Along>& movers, std::vector<Along>* watched)
{
    clearVectorState();
    if (!d.driving || d.kind == DimKind::ArcLength) return false;
    // The part of the sketch d drives, and those the other moving dimensions drive when
    // they lie outside it.
    std::vector<const Plan*> plans{&planFor(d)};
    if (plans[0]->dims.empty() || plans[0]->dims[0] != &d) return false;
    auto planned = [&](const Dimension* m) {
        for (const Plan* p : plans)
            if (std::find(p->dims.begin(), p->dims.end(), m) != p->dims.end()) return true;
        return false;
    };
    for (const Along& m : movers) {
        if (!m.dim || !m.dim->driving || m.dim->kind == DimKind::ArcLength) return false;
        if (planned(m.dim)) continue;
        const Plan& p = planFor(*m.dim);
        if (p.dims.empty() || p.dims[0] != m.dim) return false;
        plans.push_back(&p);
    }
    const SketchIndex& ix = index();
    const std::vector<double>& x = params();

    // One unit of d (mm or degree) per unit of time; the movers as they are told.
    const int n = ix.paramCount();
    std::vector<Jet> jets(n);
    for (int i = 0; i < n; ++i) jets[i].v = x[i];
    Eigen::VectorXd rhs, solved;
    Jet out[2];
    for (const Plan* plan : plans) {
        // The constraints as the last write laid them out, each driving dimension's value
        // moving as it is told (the others still).
        std::vector<Constraint> cons = plan->layout;
        std::vector<Jet> values(cons.size());
        size_t k = plan->base.size();
        for (const Dimension* dim : plan->dims) {
            const double v = constraintValue(cons[k], *dim, dim->value, x.data());
            const double per = constraintValue(cons[k], *dim, 1, x.data()) - constraintValue(cons[k], *dim, 0, x.data());
            values[k] = {v, 0, 0};
            if (dim == &d) values[k].d = per;
            for (const Along& m : movers)
                if (m.dim == dim) values[k].d = per * m.first, values[k].dd = per * m.second;
            cons[k++].value = v;
        }
        for (size_t h = 0; h < plan->held.size(); ++h, ++k)
            values[k].v = cons[k].value = constraintMeasure(cons[k], ix, x.data());
        for (size_t c = 0; c < plan->base.size(); ++c) values[c].v = cons[c].value;

        // Block by block, in the order they are solved: each one's equations, differentiated
        // once and then twice along the motion, with the rates of the blocks before it known.
        auto differentiate = [&](const Block& block, bool twice) {
            int rows = 0;
            for (int c : block.constraints) rows += cons[c].equations();
            rhs.resize(rows);
            int row = 0;
            for (int c : block.constraints) {
                residualJets(cons[c], ix, jets.data(), values[c], out);
                for (int e = 0; e < cons[c].equations(); ++e) rhs[row++] = -(twice ? out[e].dd : out[e].d);
            }
            // Within a hair of a dead point the rates are no longer the mechanism's: none.
            return newton_.linearSolve(ix, cons, block.constraints, block.unknowns, x, rhs, solved, kDeadPoint);
        };
        for (const Block& block : plan->blocks) {
            if (!differentiate(block, false)) return false;
            for (size_t i = 0; i < block.unknowns.size(); ++i) jets[block.unknowns[i]].d = solved[i];
            if (!differentiate(block, true)) return false;
            for (size_t i = 0; i < block.unknowns.size(); ++i) jets[block.unknowns[i]].dd = solved[i];
        }
    }
    first.resize(n);
    second.resize(n);
    for (int i = 0; i < n; ++i) first[i] = jets[i].d, second[i] = jets[i].dd;

    // The watched measures, in their dimensions' units per unit of d.
    for (size_t i = 0; watched && i < watched->size(); ++i) {
        Along& w = (*watched)[i];
        w.first = w.second = 0;
        Constraint c;
        if (!w.dim || !dimensionConstraint(ix, *w.dim, measure(ix, *w.dim, x.data()), x.data(), c)) continue;
        const double v = constraintValue(c, *w.dim, 0, x.data());
        const double per = constraintValue(c, *w.dim, 1, x.data()) - v;
        if (per == 0) continue;
        const Jet g = measureJet(c, ix, jets.data());
        w.first = g.d / per, w.second = g.dd / per;
    }
    return true;
}

} // namespace drawing
