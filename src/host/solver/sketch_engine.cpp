#include "sketch_engine.h"
#include "solver.h"
#include "vector_state.h"

#include "decompose.h"
#include "freedom.h"
#include "jacobian.h"

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

namespace drawing {

namespace {

double tempsEcritures = 0;  // seconds spent in writes, see writeSeconds()

// Adds the time of one write, however it ends: two clock reads a write, nothing inside.
struct ChronoEcriture {
    std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
    ~ChronoEcriture()
    {
        tempsEcritures += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
};

constexpr double kTolerance = 1e-7;  // mm, on every equation
constexpr double kExact = 1e-12;     // mm: already solved, nothing to gain
constexpr double kAngleStep = 15;    // degrees, largest move of one solve
constexpr int kMaxHalvings = 5;
// A prediction from the last step reaches this many times its length at most (a short last
// step, one of the halves of a step looked at closer, still gives the motion's direction).
constexpr double kLongestPrediction = 1000;
// A solution further from the prediction than this part of the predicted step is looked
// at closer, in smaller steps.
constexpr double kPredictionSlack = 0.5;
// The reference solver judges with tolerances of its own, fixed in length: a drawing larger
// than this is diagnosed scaled down to it, so that what it finds does not depend on the
// drawing's size.
constexpr double kDiagnosisSize = 1000;  // mm

// The factor that brings the sketch down to kDiagnosisSize (1 when it is smaller).
double diagnosisScale(const std::vector<double>& x)
{
    double extent = 0;
    for (double v : x)
        if (std::isfinite(v)) extent = std::max(extent, std::abs(v));
    return extent > kDiagnosisSize ? kDiagnosisSize / extent : 1;
}

// The same constraints on a sketch scaled by k: lengths scaled, ratios and angles kept.
std::vector<Constraint> scaled(std::vector<Constraint> cons, double k)
{
    for (auto& c : cons)
        if (c.type == CType::PtPtDistance || c.type == CType::PtLineDistance || c.type == CType::Radius) c.value *= k;
    return cons;
}

double wrap360(double a)
{
    a = std::fmod(a, 360.0);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

struct UnionFind {
    std::vector<int> up;
    explicit UnionFind(int n) : up(n) { std::iota(up.begin(), up.end(), 0); }
    int find(int i) { return up[i] == i ? i : up[i] = find(up[i]); }
    void join(int a, int b) { up[find(a)] = find(b); }
};

} // namespace

const SketchIndex& SketchEngine::index()
{
    if (!ix_) ix_ = std::make_unique<SketchIndex>(sk_);
    return *ix_;
}

const std::vector<double>& SketchEngine::params()
{
    if (!xValid_) {
        x_ = index().params(sk_);
        xValid_ = true;
    }
    return x_;
}

void SketchEngine::structureChanged()
{
    ++version_;
    ++structure_;
    shapes_.clear();
    ix_.reset();
    plans_.clear();
    xValid_ = false;
}

double SketchEngine::measured(const Dimension& d)
{
    // Through the dimension's constraint, its entities found once: measured at every
    // write and every read.
    auto [it, fresh] = shapes_.try_emplace(d.serial);
    if (fresh) it->second.ok = dimensionConstraint(index(), d, 0, params().data(), it->second.c);
    if (!it->second.ok) return measure(index(), d, params().data());
    const Constraint& c = it->second.c;
    const double v = constraintMeasure(c, index(), params().data());
    switch (c.type) {
    case CType::PtLineDistance: return std::abs(v);
    case CType::Radius: return d.kind == DimKind::Diameter ? 2 * v : v;
    case CType::Angle: return degrees360(v);
    default: return v;
    }
}

double SketchEngine::value(const Dimension& d)
{
    return d.driving ? d.value : measured(d);
}

std::string SketchEngine::signature() const
{
    std::string s;
    s.reserve(sk_.dimensions.size());
    for (const auto& d : sk_.dimensions) s += d.driving ? '1' : '0';
    return s;
}

bool SketchEngine::holds(const Constraint& c, const std::vector<double>& x, double tolerance)
{
    double r[2];
    residuals(c, index(), x.data(), r);
    for (int e = 0; e < c.equations(); ++e)
        if (!(std::abs(r[e]) <= tolerance)) return false;
    return true;
}

bool SketchEngine::holds(const std::vector<Constraint>& cons, const std::vector<double>& x, double tolerance)
{
    for (const auto& c : cons)
        if (!holds(c, x, tolerance)) return false;
    return true;
}

QStringList SketchEngine::settle()
{
    const SketchIndex& ix = index();
    std::vector<double> x = params();
    const std::vector<Constraint> cons = sketchConstraints(ix, sk_, x.data());
    if (cons.empty()) return {};

    // Each independent part of the sketch on its own, so that every fault is named.
    UnionFind uf(ix.paramCount());
    std::vector<std::vector<int>> touched(cons.size());
    for (size_t i = 0; i < cons.size(); ++i) {
        involved(cons[i], ix, touched[i]);
        std::erase_if(touched[i], [&](int p) { return ix.isConstant(p); });
        for (int p : touched[i]) uf.join(touched[i][0], p);
    }
    std::map<int, std::vector<Constraint>> parts;
    for (size_t i = 0; i < cons.size(); ++i)
        parts[touched[i].empty() ? -1 - int(i) : uf.find(touched[i][0])].push_back(cons[i]);

    std::vector<bool> unknown(ix.paramCount());
    for (int i = 0; i < ix.paramCount(); ++i) unknown[i] = !ix.isConstant(i);
    QStringList problems;
    bool moved = false;
    const double k = diagnosisScale(x);
    for (const auto& [root, whole] : parts) {
        if (holds(whole, x) && root < 0) continue;  // nothing to solve and nothing to check
        const std::vector<Constraint> part = scaled(whole, k);
        std::vector<double> solved = x;
        for (double& v : solved) v *= k;
        SolveResult res = solve(ix, solved, unknown, part, true);
        for (int iter = 0; res.ok && !holds(part, solved) && iter < 8; ++iter)
            res = solve(ix, solved, unknown, part, false);  // angles from lines that moved
        if (!res.ok || !holds(part, solved)) {
            QStringList names;
            for (int i : res.failed)
                if (!names.contains(part[i].label)) names << part[i].label;
            if (names.isEmpty())
                for (const auto& k : part) names << k.label;
            problems << names.join(", ");
            continue;
        }
        if (!holds(whole, x)) {
            // Only this part's unknowns moved; the constants keep their exact values.
            for (size_t i = 0; i < x.size(); ++i)
                if (unknown[i] && solved[i] != x[i] * k) x[i] = solved[i] / k;
            moved = true;
        }
    }
    if (moved) {
        ix.store(sk_, x);
        xValid_ = false;
        ++version_;
    }
    return problems;
}

std::vector<int> SketchEngine::componentOf(const std::vector<int>& seeds,
                                           const std::vector<Constraint>& all)
{
    const SketchIndex& ix = index();
    UnionFind uf(ix.paramCount());
    std::vector<int> ps;
    for (const auto& c : all) {
        ps.clear();
        involved(c, ix, ps);
        int first = -1;
        for (int p : ps) {
            if (ix.isConstant(p)) continue;
            if (first < 0) first = p;
            else uf.join(first, p);
        }
    }
    std::vector<int> roots;
    for (int s : seeds)
        if (!ix.isConstant(s)) roots.push_back(uf.find(s));
    std::vector<int> comp;
    for (int i = 0; i < ix.paramCount(); ++i)
        if (!ix.isConstant(i) && std::count(roots.begin(), roots.end(), uf.find(i))) comp.push_back(i);
    return comp;
}

const SketchEngine::Plan& SketchEngine::planFor(const Dimension& target)
{
    const std::string key = std::to_string(target.serial) + ':' + signature();
    auto found = plans_.find(key);
    if (found != plans_.end()) return found->second;
    return plans_.emplace(key, makePlan(&target, {})).first->second;
}

namespace {

// The parameters a plan moves (a component of the sketch), and the gradients of equations
// over them, by central differences.
class Component {
public:
    Component(const SketchIndex& ix, const std::vector<int>& params, const std::vector<double>& x)
        : ix_(ix), col_(ix.paramCount(), -1), xw_(x), n_(int(params.size()))
    {
        for (size_t i = 0; i < params.size(); ++i) col_[params[i]] = int(i);
    }
    int size() const { return n_; }

    // Whether the constraint bears on the component: on some of its parameters, and on no
    // other one that may move.
    bool bearsOn(const Constraint& k) const
    {
        std::vector<int> ps;
        involved(k, ix_, ps);
        bool any = false;
        for (int p : ps) {
            if (ix_.isConstant(p)) continue;
            if (col_[p] < 0) return false;
            any = true;
        }
        return any;
    }

    // Gradient of one equation over the component's parameters.
    Eigen::RowVectorXd gradient(const Constraint& k, int eq)
    {
        Eigen::RowVectorXd g = Eigen::RowVectorXd::Zero(n_);
        std::vector<int> ps;
        involved(k, ix_, ps);
        std::sort(ps.begin(), ps.end());
        ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
        double rp[2], rm[2];
        for (int p : ps) {
            if (col_[p] < 0) continue;
            const double h = 1e-6 * std::max(1.0, std::abs(xw_[p]));
            const double keep = xw_[p];
            xw_[p] = keep + h;
            residuals(k, ix_, xw_.data(), rp);
            xw_[p] = keep - h;
            residuals(k, ix_, xw_.data(), rm);
            xw_[p] = keep;
            g[col_[p]] = (rp[eq] - rm[eq]) / (2 * h);
        }
        return g;
    }

    // The motions the constraints `rows` leave free: a basis of them, one column each.
    Eigen::MatrixXd freeMotions(const std::vector<Constraint>& rows)
    {
        int m = 0;
        for (const auto& k : rows) m += k.equations();
        if (m == 0) return Eigen::MatrixXd::Identity(n_, n_);
        Eigen::MatrixXd J(m, n_);
        int r = 0;
        for (const auto& k : rows)
            for (int e = 0; e < k.equations(); ++e) J.row(r++) = gradient(k, e);
        Eigen::FullPivLU<Eigen::MatrixXd> lu(J);
        lu.setThreshold(1e-9);
        return lu.rank() >= n_ ? Eigen::MatrixXd(n_, 0) : Eigen::MatrixXd(lu.kernel());
    }

private:
    const SketchIndex& ix_;
    std::vector<int> col_;     // each parameter's column, -1 outside the component
    std::vector<double> xw_;  // the parameters, moved one at a time for the differences
    int n_;
};

// Blocks to solve one after the other over the constraints of `layout`, their unknowns as
// parameter indices; the whole system as one block where it has no block structure.
std::vector<Block> solvingBlocks(const SketchIndex& ix, const std::vector<Constraint>& layout,
                                 const std::vector<bool>& unknown)
{
    std::vector<int> unknownIndex(ix.paramCount(), -1);
    int unknowns = 0;
    for (int i = 0; i < ix.paramCount(); ++i)
        if (unknown[i]) unknownIndex[i] = unknowns++;
    std::vector<Equations> eqs;
    for (const auto& k : layout) {
        Equations e;
        e.count = k.equations();
        std::vector<int> ps;
        involved(k, ix, ps);
        for (int q : ps)
            if (unknown[q]) e.unknowns.push_back(unknownIndex[q]);
        std::sort(e.unknowns.begin(), e.unknowns.end());
        e.unknowns.erase(std::unique(e.unknowns.begin(), e.unknowns.end()), e.unknowns.end());
        eqs.push_back(std::move(e));
    }
    std::vector<Block> blocks = decompose(eqs, unknowns);
    std::vector<int> paramOf(unknowns);
    for (int i = 0; i < ix.paramCount(); ++i)
        if (unknownIndex[i] >= 0) paramOf[unknownIndex[i]] = i;
    for (auto& b : blocks)
        for (int& u : b.unknowns) u = paramOf[u];
    if (blocks.empty()) {
        Block whole;
        whole.constraints.resize(layout.size());
        std::iota(whole.constraints.begin(), whole.constraints.end(), 0);
        whole.unknowns = paramOf;
        blocks.push_back(std::move(whole));
    }
    return blocks;
}

} // namespace

SketchEngine::Plan SketchEngine::makePlan(const Dimension* driven, const std::vector<int>& around)
{
    const SketchIndex& ix = index();
    const std::vector<double>& x = params();
    Constraint c;
    std::vector<Constraint> rels;
    arcConstraints(ix, rels);
    for (const auto& r : sk_.relations)
        if (relationConstraint(ix, r, c)) rels.push_back(c);
    std::vector<std::pair<const Dimension*, Constraint>> driving, references;
    for (const auto& d : sk_.dimensions) {
        if (!dimensionConstraint(ix, d, measure(ix, d, x.data()), x.data(), c)) continue;
        (d.driving ? driving : references).emplace_back(&d, c);
    }

    std::vector<Constraint> all = rels;
    std::vector<int> seeds = around;
    for (const auto& [d, dc] : driving) {
        all.push_back(dc);
        if (d == driven) involved(dc, ix, seeds);
    }
    const std::vector<int> comp = componentOf(seeds, all);
    Component component(ix, comp, x);

    Plan plan;
    plan.unknown.assign(ix.paramCount(), false);
    for (int p : comp) plan.unknown[p] = true;
    for (const auto& k : rels)
        if (component.bearsOn(k)) plan.base.push_back(k);
    if (driven) plan.dims.push_back(driven);
    const Constraint* targetC = nullptr;
    std::vector<Constraint> rows = plan.base;
    for (const auto& [d, dc] : driving) {
        if (d == driven) targetC = &dc;
        else if (component.bearsOn(dc)) plan.dims.push_back(d), rows.push_back(dc);
    }

    // The motions the sketch still allows with the target released.
    const Eigen::MatrixXd kernel = component.freeMotions(rows);
    const int dof = int(kernel.cols());

    // Keep every candidate that adds a motion not yet held: first the target, then the
    // reference dimensions, then single parameters, until no motion is left free.
    std::vector<Eigen::RowVectorXd> basis;
    auto adds = [&](const Eigen::RowVectorXd& g) {
        if (int(basis.size()) >= dof) return false;
        Eigen::RowVectorXd v = g * kernel;
        const double len = v.norm();
        if (!(len > 1e-9)) return false;
        for (const auto& b : basis) v -= v.dot(b) * b;
        if (v.norm() <= 1e-6 * len) return false;
        basis.push_back(v / v.norm());
        return true;
    };
    if (targetC) adds(component.gradient(*targetC, 0));
    for (const auto& [d, dc] : references)
        if (component.bearsOn(dc) && adds(component.gradient(dc, 0))) plan.held.push_back(d);
    const int n = component.size();
    for (int i = 0; i < n; ++i) {
        Eigen::RowVectorXd e = Eigen::RowVectorXd::Zero(n);
        e[i] = 1;
        if (adds(e)) plan.unknown[comp[i]] = false;
    }

    // The constraints in the order write() lays them out: base, driving dimensions (target
    // first), held references; then the blocks to solve them in.
    plan.layout = plan.base;
    for (const Dimension* dim : plan.dims)
        if (dimensionConstraint(ix, *dim, measure(ix, *dim, x.data()), x.data(), c)) plan.layout.push_back(c);
    for (const Dimension* dim : plan.held)
        if (dimensionConstraint(ix, *dim, measure(ix, *dim, x.data()), x.data(), c)) plan.layout.push_back(c);
    plan.blocks = solvingBlocks(ix, plan.layout, plan.unknown);
    return plan;
}

bool SketchEngine::solveAt(const Plan& p, std::vector<Constraint>& cons, std::vector<double>& x, double t,
                           std::vector<int>& assemblies)
{
    const SketchIndex& ix = index();
    Constraint& target = cons[p.base.size()];
    target.value = constraintValue(target, *p.dims[0], t, x.data());
    std::vector<double> work = x;
    if (reference_) {
        if (holds(cons, x)) return true;
        if (!solveReference(p, cons, work)) return false;
    } else {
        // The target is what moved: where it does not hold, the others need no look.
        if (holds(target, x, kExact) && holds(cons, x, kExact)) return true;
        const std::vector<Block>& blocks = p.blocks;
        if (p.assembliesAt != version_ || p.assemblies.size() != blocks.size()) {  // as it stands
            p.assemblies.resize(blocks.size());
            for (size_t b = 0; b < blocks.size(); ++b)
                p.assemblies[b] = newton_.orientation(ix, cons, blocks[b].constraints, blocks[b].unknowns, x);
            p.assembliesAt = version_;
        }
        assemblies = p.assemblies;
        // The step predicted from the last two positions, when the mechanism was moving.
        const Motion& m = p.motion;
        double ratio = 0;
        if (m.known == 2 && m.t1 != m.t0) {
            ratio = (t - m.t1) / (m.t1 - m.t0);
            if (!(std::abs(ratio) <= kLongestPrediction)) ratio = 0;
        }
        hard_ = false;
        for (size_t b = 0; b < blocks.size(); ++b)
            if (!solveBlock(p, cons, b, x, work, t, ratio, assemblies)) return false;
    }
    if (!holds(cons, work)) return false;
    x = std::move(work);
    return true;
}

// One block of a step from x to t. From the prediction first: its solution is taken when
// it keeps the block's assembly, or when the block only changes assembly because the
// motion goes on through a position where two assemblies meet (its rate at the new
// position still goes the way the block moved). Otherwise, as without a prediction: from
// where the block was, on the assembly it was on.
bool SketchEngine::solveBlock(const Plan& p, std::vector<Constraint>& cons, size_t b, const std::vector<double>& x,
                              std::vector<double>& work, double t, double ratio, std::vector<int>& assemblies)
{
    const SketchIndex& ix = index();
    const Block& block = p.blocks[b];
    if (ratio != 0) {
        const Motion& m = p.motion;
        std::vector<double> predicted(block.unknowns.size());
        double stride = 0;
        for (size_t i = 0; i < block.unknowns.size(); ++i) {
            const int u = block.unknowns[i];
            predicted[i] = x[u] + ratio * (x[u] - m.x0[u]);
            stride += (predicted[i] - x[u]) * (predicted[i] - x[u]);
            work[u] = predicted[i];
        }
        int sign = 0;
        if (newton_.solve(ix, cons, block.constraints, block.unknowns, work, kTolerance, &sign)) {
            const int was = assemblies[b];
            if (sign == 0 || was == 0 || sign == was || continues(p, cons, b, work, t, x, m.t1)) {
                double off = 0;
                for (size_t i = 0; i < block.unknowns.size(); ++i)
                    off += (work[block.unknowns[i]] - predicted[i]) * (work[block.unknowns[i]] - predicted[i]);
                // Far from the prediction: the step may have left the branch, taken again in
                // smaller ones.
                if (!(off <= kPredictionSlack * kPredictionSlack * stride + kExact * kExact)) hard_ = true;
                hard_ = hard_ || newton_.hard();
                if (sign != 0) assemblies[b] = sign;
                return true;
            }
        }
        for (int u : block.unknowns) work[u] = x[u];
    }
    if (!newton_.solve(ix, cons, block.constraints, block.unknowns, work, kTolerance, &assemblies[b])) return false;
    hard_ = hard_ || newton_.hard();
    return true;
}

// Whether the block `upTo` at its new position `at` (solved for t) moves on the way it came
// from `from` (solved for tFrom): its rate of change with the driven value, worked out
// block by block through the blocks before it, points along the step. Past a dead point,
// on the mirror half, it points back.
bool SketchEngine::continues(const Plan& p, std::vector<Constraint>& cons, size_t upTo, const std::vector<double>& at,
                             double t, const std::vector<double>& from, double tFrom)
{
    const SketchIndex& ix = index();
    const size_t targetIndex = p.base.size();
    Constraint& target = cons[targetIndex];
    const double keep = target.value;
    const double eps = 1e-6 * std::max(1.0, std::abs(t));
    std::vector<double> rate(at.size(), 0.0), plus, minus;
    Eigen::VectorXd g, v;
    double rp[2], rm[2];
    for (size_t b = 0; b <= upTo; ++b) {
        const Block& block = p.blocks[b];
        plus = at;
        minus = at;
        for (size_t i = 0; i < at.size(); ++i) {
            plus[i] += eps * rate[i];
            minus[i] -= eps * rate[i];
        }
        int rows = 0;
        for (int k : block.constraints) rows += cons[k].equations();
        g.resize(rows);
        int row = 0;
        for (int k : block.constraints) {
            const bool driven = size_t(k) == targetIndex;
            if (driven) target.value = constraintValue(target, *p.dims[0], t + eps, plus.data());
            residuals(cons[k], ix, plus.data(), rp);
            if (driven) target.value = constraintValue(target, *p.dims[0], t - eps, minus.data());
            residuals(cons[k], ix, minus.data(), rm);
            if (driven) target.value = keep;
            for (int e = 0; e < cons[k].equations(); ++e) g[row++] = (rp[e] - rm[e]) / (2 * eps);
        }
        if (!newton_.linearSolve(ix, cons, block.constraints, block.unknowns, at, -g, v)) return false;
        for (size_t i = 0; i < block.unknowns.size(); ++i) rate[block.unknowns[i]] = v[i];
    }
    double along = 0;
    for (int u : p.blocks[upTo].unknowns) along += rate[u] * (at[u] - from[u]);
    return along * (t - tFrom) > 0;
}

bool SketchEngine::solveReference(const Plan& p, std::vector<Constraint>& cons, std::vector<double>& work)
{
    const SketchIndex& ix = index();
    // Solves a part of the system; an angle measured from a line that moved in the same
    // part is aimed again from where the line went.
    auto solvePart = [&](const std::vector<Constraint>& part, const std::vector<bool>& unknown) {
        for (int iter = 0; iter < 8; ++iter) {
            if (holds(part, work)) return true;
            if (!solve(ix, work, unknown, part, false).ok) {
                // From a singular position (a linkage stretched straight) the solver finds
                // no direction: start again a hair off it, once.
                if (iter > 0) return false;
                bool repris = false;
                for (double ecart : {0.5, -0.5}) {
                    std::vector<double> nudged = work;
                    for (size_t i = 0; i < nudged.size(); ++i)
                        if (unknown[i]) nudged[i] += ecart * (i % 2 ? 1 : -1);
                    if (solve(ix, nudged, unknown, part, false).ok) {
                        work = std::move(nudged);
                        repris = true;
                        break;
                    }
                }
                if (!repris) return false;
            }
        }
        return holds(part, work);
    };
    std::vector<Constraint> part;
    std::vector<bool> unknown(ix.paramCount(), false);
    for (size_t b = 0; b < p.blocks.size(); ++b) {
        part.clear();
        for (int i : p.blocks[b].constraints) part.push_back(cons[i]);
        for (int v : p.blocks[b].unknowns) unknown[v] = true;
        const bool ok = solvePart(part, unknown);
        for (int v : p.blocks[b].unknowns) unknown[v] = false;
        if (!ok) return false;
    }
    return true;
}

bool SketchEngine::reach(const Plan& p, std::vector<Constraint>& cons, std::vector<double>& x,
                         double from, double to, int depth)
{
    // A step that was hard to solve may have jumped over positions the mechanism cannot
    // take (through a dead point to the same branch further on): it is taken again in
    // halves, so that a gap shows as a half that cannot be reached.
    std::vector<double> solved = x;
    std::vector<int> assemblies;
    hard_ = false;
    if (solveAt(p, cons, solved, to, assemblies) && (!hard_ || depth >= kMaxHalvings)) {
        x = std::move(solved);
        if (!assemblies.empty()) p.assemblies = std::move(assemblies);  // the next step starts from here
        p.motion.push(x, to);
        return true;
    }
    if (depth >= kMaxHalvings) return false;
    const double mid = (from + to) / 2;
    return reach(p, cons, x, from, mid, depth + 1) && reach(p, cons, x, mid, to, depth + 1);
}

double writeSeconds() { return tempsEcritures; }

bool SketchEngine::write(Dimension& d, double value)
{
    clearVectorState();
    const ChronoEcriture chrono;
    if (!d.driving || !std::isfinite(value)) return false;
    if (d.kind == DimKind::ArcLength) return false;
    if (d.kind != DimKind::Angular && !(value > 0)) return false;
    const Plan& plan = planFor(d);
    const SketchIndex& ix = index();
    std::vector<double> x = params();

    // Constraints in the order: base, target, other driving dimensions, held references.
    std::vector<Constraint>& cons = plan.working;
    if (cons.size() != plan.layout.size()) cons = plan.layout;
    size_t k = plan.base.size();
    for (const Dimension* dim : plan.dims) cons[k].value = constraintValue(cons[k], *dim, dim->value, x.data()), ++k;
    for (size_t h = 0; h < plan.held.size(); ++h, ++k) cons[k].value = constraintMeasure(cons[k], ix, x.data());

    double from = d.kind == DimKind::Angular ? d.unwrapped : d.value;
    // The motion goes on from the last write only when the sketch is still where it left it.
    Motion& motion = plan.motion;
    bool still = motion.known > 0 && motion.t1 == from;
    for (int i = 0; still && i < ix.paramCount(); ++i)
        still = !plan.unknown[i] || motion.x1[i] == x[i];
    if (!still) {
        motion.reset();
        motion.push(x, from);
    }
    // Refused: nothing was stored, and what was known of the assemblies and the motion is
    // worked out again at the next write.
    auto refuse = [&] {
        plan.assembliesAt = -1;
        motion.reset();
        return false;
    };
    // Many turns at once: one turn, taken step by step, shows that the mechanism turns
    // whole (it comes back where it was); the others are the same positions again.
    if (d.kind == DimKind::Angular && std::abs(value - from) > 360) {
        const double sens = value > from ? 1 : -1;
        double at = from;
        for (int i = 1; i <= 24; ++i) {
            const double next = from + sens * 15 * i;
            if (!reach(plan, cons, x, at, next, 0)) return refuse();
            at = next;
        }
        from += sens * 360 * std::floor(std::abs(value - from) / 360);
        // So many turns that a double cannot tell the last one: no position to reach.
        if (!(std::abs(value - from) <= 360)) return refuse();
        // The same position, a whole number of turns on.
        motion.t0 += from - at;
        motion.t1 += from - at;
    }
    const int steps =
        d.kind == DimKind::Angular ? std::max(1, int(std::ceil(std::abs(value - from) / kAngleStep - 1e-9))) : 1;
    double at = from;
    for (int i = 1; i <= steps; ++i) {
        const double next = i == steps ? value : from + (value - from) * i / steps;
        if (!reach(plan, cons, x, at, next, 0)) return refuse();
        at = next;
    }
    ix.store(sk_, x);
    x_ = std::move(x);
    xValid_ = true;
    plan.assembliesAt = ++version_;
    d.value = value;
    d.unwrapped = value;
    return true;
}

void SketchEngine::setDriving(Dimension& d, bool driving)
{
    if (d.driving == driving) return;
    if (driving) {
        const double m = measured(d);
        if (d.kind != DimKind::Angular || std::abs(wrap360(d.unwrapped - m)) > 1e-7) d.unwrapped = m;
        d.value = m;
    }
    d.driving = driving;
}

} // namespace drawing
