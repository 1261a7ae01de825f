// Moving a sketch by hand: dragging along its free motions, and a part turned over to its
// other assembly.
#include "sketch_engine.h"
#include "vector_state.h"

#include "freedom.h"
#include "jacobian.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

constexpr double kHolds = 1e-9;         // mm: an equation that holds
constexpr double kPolished = 1e-12;     // mm: nothing more to gain
constexpr double kRank = 1e-9;          // relative pivot below which a motion is not one
constexpr int kDragSteps = 60;          // steps toward one pointer position at most
constexpr double kDragStride = 0.02;    // longest step: this part of the moving part's size
constexpr double kArrived = 1e-9;      // of the part's size: the handle is where it can be
constexpr int kShrinks = 10;            // a refused step is halved this many times at most
constexpr int kCorrections = 12;        // Gauss-Newton iterations back onto the relations
constexpr int kInversionStarts = 48;    // scattered starts when the mirror starts miss

// The size of what the points span: the diagonal of their box (at least 1 mm).
double extent(const std::vector<int>& points, const std::vector<double>& x)
{
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int q : points)
        for (int axis = 0; axis < 2; ++axis) {
            lo[axis] = std::min(lo[axis], x[2 * q + axis]);
            hi[axis] = std::max(hi[axis], x[2 * q + axis]);
        }
    const double w = hi[0] >= lo[0] ? hi[0] - lo[0] : 0, h = hi[1] >= lo[1] ? hi[1] - lo[1] : 0;
    return std::max(1.0, std::hypot(w, h));
}

void unique(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The points a block places, and the points its equations hang from (radii left out).
struct BlockPoints {
    std::vector<int> own, hangs;
};
BlockPoints pointsOf(const SketchIndex& ix, const std::vector<Constraint>& cons, const Block& block,
                     const std::vector<bool>& radius)
{
    BlockPoints out;
    for (int u : block.unknowns)
        if (!radius[u]) out.own.push_back(u / 2);
    unique(out.own);
    std::vector<int> ps;
    for (int k : block.constraints) {
        ps.clear();
        involved(cons[k], ix, ps);
        for (int q : ps)
            if (!radius[q] && q % 2 == 0 && !std::binary_search(out.own.begin(), out.own.end(), q / 2))
                out.hangs.push_back(q / 2);
    }
    unique(out.hangs);
    return out;
}

// Brings x back onto the constraints by the least move of the columns' parameters.
bool backOnto(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& col,
            const std::vector<int>& params, std::vector<double>& x)
{
    const int n = int(params.size());
    Eigen::MatrixXd J;
    Eigen::VectorXd r;
    jacobian(ix, cons, x.data(), col, n, J, r);
    // Polished while it gains: what is left when the drag stops stays in the drawing.
    double worst = r.size() ? r.cwiseAbs().maxCoeff() : 0.0;
    for (int it = 0; it < kCorrections && worst > kPolished; ++it) {
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(J);
        cod.setThreshold(kRank);
        const Eigen::VectorXd step = cod.solve(-r);
        if (!step.allFinite()) return false;
        for (int i = 0; i < n; ++i) x[params[i]] += step[i];
        jacobian(ix, cons, x.data(), col, n, J, r);
        const double now = r.size() ? r.cwiseAbs().maxCoeff() : 0.0;
        if (!std::isfinite(now)) return false;
        if (!(now < worst) && now <= kHolds) break;
        worst = now;
    }
    return worst <= kHolds;
}

// An orthonormal basis of the motions the constraints allow at x (columns over `params`).
Eigen::MatrixXd motions(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& col,
                        int n, const std::vector<double>& x)
{
    Eigen::MatrixXd J;
    Eigen::VectorXd r;
    jacobian(ix, cons, x.data(), col, n, J, r);
    if (J.rows() == 0) return Eigen::MatrixXd::Identity(n, n);
    Eigen::FullPivLU<Eigen::MatrixXd> lu(J);
    lu.setThreshold(kRank);
    if (lu.rank() >= n) return Eigen::MatrixXd(n, 0);
    const Eigen::MatrixXd K = lu.kernel();
    Eigen::HouseholderQR<Eigen::MatrixXd> qr(K);
    return qr.householderQ() * Eigen::MatrixXd::Identity(n, K.cols());
}

// Starts for the other assembly of a block: its points mirrored across the lines through
// the points it hangs from, and across the perpendiculars to those lines through each of
// them; then scattered ones.
std::vector<std::vector<double>> inversionStarts(const std::vector<double>& x, const BlockPoints& placed,
                                                 const Block& block)
{
    const std::vector<int>& own = placed.own;
    const std::vector<int>& anchors = placed.hangs;
    std::vector<std::vector<double>> starts;
    auto mirrored = [&](Eigen::Vector2d o, Eigen::Vector2d dir) {
        if (!(dir.norm() > 1e-9)) return;
        dir.normalize();
        std::vector<double> s = x;
        for (int q : own) {
            const Eigen::Vector2d v = Eigen::Vector2d(x[2 * q], x[2 * q + 1]) - o;
            const Eigen::Vector2d m = o + 2 * v.dot(dir) * dir - v;
            s[2 * q] = m.x();
            s[2 * q + 1] = m.y();
        }
        starts.push_back(std::move(s));
    };
    auto pointAt = [&](int q) { return Eigen::Vector2d(x[2 * q], x[2 * q + 1]); };
    for (size_t i = 0; i < anchors.size(); ++i)
        for (size_t j = i + 1; j < anchors.size(); ++j) {
            const Eigen::Vector2d a = pointAt(anchors[i]), dir = pointAt(anchors[j]) - a;
            mirrored(a, dir);
            for (int c : anchors) mirrored(pointAt(c), Eigen::Vector2d(-dir.y(), dir.x()));
        }
    std::vector<int> spanned = own;
    spanned.insert(spanned.end(), anchors.begin(), anchors.end());
    const double size = extent(spanned, x);
    unsigned seed = 12345u;
    auto uniform = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) * 2 - 1;
    };
    for (int k = 0; k < kInversionStarts; ++k) {
        std::vector<double> s = x;
        for (int u : block.unknowns) s[u] += size * uniform();
        starts.push_back(std::move(s));
    }
    return starts;
}

// A part that hangs from moved points, where they carry it: each of its points (`mine`) from
// where it was in x, turned and shifted (no mirror) as best takes the points it hangs from
// (`hangs`) from x to `best`. Nothing moves when it hangs from none.
void carry(const std::vector<double>& x, const std::vector<double>& best, const std::vector<int>& mine,
           const std::vector<int>& hangs, std::vector<double>& start)
{
    if (hangs.empty()) return;
    Eigen::Vector2d from(0, 0), to(0, 0);
    for (int q : hangs) {
        from += Eigen::Vector2d(x[2 * q], x[2 * q + 1]);
        to += Eigen::Vector2d(best[2 * q], best[2 * q + 1]);
    }
    from /= double(hangs.size());
    to /= double(hangs.size());
    double dot = 0, cross = 0;
    for (int q : hangs) {
        const Eigen::Vector2d a = Eigen::Vector2d(x[2 * q], x[2 * q + 1]) - from;
        const Eigen::Vector2d c = Eigen::Vector2d(best[2 * q], best[2 * q + 1]) - to;
        dot += a.dot(c);
        cross += a.x() * c.y() - a.y() * c.x();
    }
    const double turn = hangs.size() > 1 ? std::atan2(cross, dot) : 0;
    const double cs = std::cos(turn), sn = std::sin(turn);
    for (int q : mine) {
        const double ax = x[2 * q] - from.x(), ay = x[2 * q + 1] - from.y();
        start[2 * q] = to.x() + cs * ax - sn * ay;
        start[2 * q + 1] = to.y() + sn * ax + cs * ay;
    }
}

} // namespace

void SketchEngine::beginDrag()
{
    dragStep_.clear();
    dragFreedom_ = -1;
}

bool SketchEngine::drag(const Handle& h, double tx, double ty)
{
    clearVectorState();
    const SketchIndex& ix = index();
    if (h.a < 0 || !std::isfinite(tx) || !std::isfinite(ty)) return false;
    std::vector<double> x = params();
    const std::vector<Constraint> all = sketchConstraints(ix, sk_, x.data());
    std::vector<int> seeds = {2 * h.a, 2 * h.a + 1};
    if (h.b >= 0) seeds.insert(seeds.end(), {2 * h.b, 2 * h.b + 1});
    const std::vector<int> comp = componentOf(seeds, all);
    if (comp.empty()) return false;
    const int n = int(comp.size());
    std::vector<int> col(ix.paramCount(), -1);
    for (int i = 0; i < n; ++i) col[comp[i]] = i;
    std::vector<Constraint> cons;
    std::vector<int> ps;
    for (const auto& c : all) {
        ps.clear();
        involved(c, ix, ps);
        if (std::any_of(ps.begin(), ps.end(), [&](int p) { return col[p] >= 0; })) cons.push_back(c);
    }

    // The handle: where it is, and how the parameters move it.
    const double wa = h.b >= 0 ? 1 - h.t : 1, wb = h.b >= 0 ? h.t : 0;
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(2, n);
    for (int axis = 0; axis < 2; ++axis) {
        if (const int c = col[2 * h.a + axis]; c >= 0) A(axis, c) += wa;
        if (h.b >= 0)
            if (const int c = col[2 * h.b + axis]; c >= 0) A(axis, c) += wb;
    }
    auto gap = [&](const std::vector<double>& v) {
        double gx = tx - wa * v[2 * h.a], gy = ty - wa * v[2 * h.a + 1];
        if (h.b >= 0) gx -= wb * v[2 * h.b], gy -= wb * v[2 * h.b + 1];
        Eigen::VectorXd g(2);
        g << gx, gy;
        return g;
    };
    // Steps measured on the whole sketch: a part alone (a free point) has no size of its own.
    std::vector<int> everything;
    for (const auto& pt : sk_.points)
        if (const int i = ix.pointIndex(pt.id); i >= 0) everything.push_back(i);
    const double size = extent(everything, x);
    const double stride = kDragStride * size;

    bool moved = false;
    Eigen::MatrixXd Q = motions(ix, cons, col, n, x);
    std::vector<double> trial;
    for (int s = 0; s < kDragSteps; ++s) {
        const Eigen::VectorXd d = gap(x);
        if (d.norm() <= kHolds * size || Q.cols() == 0) break;
        // The least motion that brings the handle nearest the pointer.
        const Eigen::MatrixXd B = A * Q;
        Eigen::VectorXd step = Q * B.completeOrthogonalDecomposition().solve(d);
        // Where more motions meet than before (a linkage lying flat), straight on the way
        // it was going rather than across to another assembly.
        if (dragFreedom_ >= 0 && Q.cols() > dragFreedom_ && !dragStep_.empty()) {
            Eigen::VectorXd before(n);
            for (int i = 0; i < n; ++i) before[i] = dragStep_[comp[i]];
            before = Q * (Q.transpose() * before);
            const Eigen::VectorXd moves = A * before;
            const double k = moves.dot(d) / moves.squaredNorm();
            if (moves.squaredNorm() > 0 && std::isfinite(k)) step = k * before;
        }
        const double reach = (A * step).norm();
        if (!(reach > 1e-12 * size)) break;  // the handle cannot come any nearer: the edge
        double scale = std::min(1.0, stride / std::max(reach, step.cwiseAbs().maxCoeff()));
        bool taken = false;
        Eigen::MatrixXd Qn;
        for (int k = 0; k < kShrinks && !taken; ++k, scale /= 2) {
            trial = x;
            for (int i = 0; i < n; ++i) trial[comp[i]] += scale * step[i];
            if (!backOnto(ix, cons, col, comp, trial)) continue;
            const Eigen::VectorXd left = gap(trial);
            if (!(left.norm() < d.norm())) continue;
            Qn = motions(ix, cons, col, n, trial);
            // Past the farthest the motion takes the handle (a dead point, or the place
            // nearest the pointer), the same motion gone on from there brings it back: the
            // step stops short of it.
            Eigen::VectorXd onward(n);
            for (int i = 0; i < n; ++i) onward[i] = trial[comp[i]] - x[comp[i]];
            onward = Qn * (Qn.transpose() * onward);
            if (left.norm() > kArrived * size && !((A * onward).dot(left) > 0)) continue;
            taken = true;
        }
        if (!taken) break;
        const double went = d.norm() - gap(trial).norm();
        dragStep_.assign(ix.paramCount(), 0.0);
        for (int i = 0; i < n; ++i) dragStep_[comp[i]] = trial[comp[i]] - x[comp[i]];
        dragFreedom_ = int(Q.cols());
        x.swap(trial);
        Q = std::move(Qn);
        moved = true;
        if (went <= kArrived * size) break;  // as near as it gets
    }
    if (!moved) return false;
    ix.store(sk_, x);
    x_ = std::move(x);
    xValid_ = true;
    ++version_;
    return true;
}

bool SketchEngine::invert(int point)
{
    const SketchIndex& ix = index();
    if (point < 0) return false;
    std::vector<double> x = params();
    const Plan p = makePlan(nullptr, {2 * point, 2 * point + 1});
    std::vector<Constraint> cons = p.layout;
    {
        size_t k = p.base.size();
        for (const Dimension* dim : p.dims) cons[k].value = constraintValue(cons[k], *dim, dim->value, x.data()), ++k;
        for (size_t h = 0; h < p.held.size(); ++h, ++k) cons[k].value = constraintMeasure(cons[k], ix, x.data());
    }
    if (!holds(cons, x)) return false;
    size_t at = p.blocks.size();
    for (size_t b = 0; b < p.blocks.size() && at == p.blocks.size(); ++b)
        for (int u : p.blocks[b].unknowns)
            if (u / 2 == point) at = b;
    if (at == p.blocks.size()) return false;  // nothing places the point: it stands alone
    const Block& block = p.blocks[at];
    std::vector<int> signs(p.blocks.size());
    for (size_t b = 0; b < p.blocks.size(); ++b)
        signs[b] = newton_.orientation(ix, cons, p.blocks[b].constraints, p.blocks[b].unknowns, x);
    if (signs[at] == 0) return false;  // where the assemblies meet, there is no other one

    // Where the block's solver starts looking for its other assembly.
    std::vector<bool> radius(ix.paramCount(), false);
    for (const Round& rd : ix.rounds())
        if (rd.radiusParam >= 0) radius[rd.radiusParam] = true;
    std::vector<std::vector<double>> starts = inversionStarts(x, pointsOf(ix, cons, block, radius), block);

    // Of the solutions of the other sign, the nearest.
    std::vector<double> best;
    double bestGap = HUGE_VAL;
    for (auto& s : starts) {
        int sign = 0;
        if (!newton_.solve(ix, cons, block.constraints, block.unknowns, s, kHolds, &sign)) continue;
        if (sign != -signs[at]) continue;
        double gap = 0;
        for (int u : block.unknowns) gap += (s[u] - x[u]) * (s[u] - x[u]);
        if (gap < bestGap) bestGap = gap, best = std::move(s);
    }
    if (best.empty()) return false;
    // The parts that hang from it follow it: each from where it was, carried by the turn
    // and shift (no mirror) that best takes the points it hangs from to where they went,
    // so that a rigid triangle on the rod keeps its shape and a construction drawn on the
    // rod goes with it; failing that, from where it was, on its own assembly, then on any.
    for (size_t b = at + 1; b < p.blocks.size(); ++b) {
        const Block& later = p.blocks[b];
        const auto [mine, hangs] = pointsOf(ix, cons, later, radius);
        std::vector<double> start = best;
        carry(x, best, mine, hangs, start);
        int sign = 0;
        if (newton_.solve(ix, cons, later.constraints, later.unknowns, start, kHolds, &sign)) {
            best = std::move(start);
            continue;
        }
        const std::vector<double> keep = best;
        sign = signs[b];
        if (newton_.solve(ix, cons, later.constraints, later.unknowns, best, kHolds, &sign)) continue;
        best = keep;
        sign = 0;
        if (!newton_.solve(ix, cons, later.constraints, later.unknowns, best, kHolds, &sign)) return false;
    }
    if (!holds(cons, best)) return false;
    ix.store(sk_, best);
    x_ = std::move(best);
    xValid_ = true;
    ++version_;
    return true;
}

} // namespace drawing
