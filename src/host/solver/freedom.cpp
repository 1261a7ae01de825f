#include "freedom.h"
#include "jacobian.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace drawing {

void involved(const Constraint& c, const SketchIndex& ix, std::vector<int>& out)
{
    auto point = [&](int p) {
        if (p >= 0) out.push_back(2 * p), out.push_back(2 * p + 1);
    };
    auto round = [&](int r) {
        if (r < 0) return;
        const Round& rd = ix.rounds()[r];
        point(rd.centre);
        if (rd.radiusParam >= 0) out.push_back(rd.radiusParam);
        point(rd.start);
        point(rd.end);
    };
    point(c.p);
    point(c.q);
    point(c.l1.a);
    point(c.l1.b);
    point(c.l2.a);
    point(c.l2.b);
    round(c.r1);
    round(c.r2);
}

void jacobian(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x,
              const std::vector<int>& col, int n, Eigen::MatrixXd& J, Eigen::VectorXd& r,
              std::vector<int>* owner)
{
    int m = 0;
    for (const auto& c : cons) m += c.equations();
    J.setZero(m, n);
    r.setZero(m);
    if (owner) owner->assign(m, -1);
    int row = 0;
    double res[2];
    Gradient g[2];
    for (size_t k = 0; k < cons.size(); ++k) {
        g[0].n = g[1].n = 0;
        linearise(cons[k], ix, x, res, g);
        for (int e = 0; e < cons[k].equations(); ++e, ++row) {
            r[row] = res[e];
            if (owner) (*owner)[row] = int(k);
            for (int i = 0; i < g[e].n; ++i)
                if (const int c = col[g[e].param[i]]; c >= 0) J(row, c) += g[e].d[i];
        }
    }
}

namespace {

constexpr double kRankThreshold = 1e-9;  // relative to the largest pivot
constexpr double kHolds = 1e-9;          // mm: an equation that holds

// The free parameters, as columns.
std::vector<int> columns(const SketchIndex& ix, int* count)
{
    std::vector<int> col(ix.paramCount(), -1);
    int n = 0;
    for (int p = 0; p < ix.paramCount(); ++p)
        if (!ix.isConstant(p)) col[p] = n++;
    *count = n;
    return col;
}

// The sketch's equations at x, linearised over its free parameters.
struct Linear {
    int n = 0;                // free parameters (columns)
    std::vector<int> col;     // parameter -> column, -1 for a constant
    Eigen::MatrixXd J;
    Eigen::VectorXd r;
    std::vector<int> owner;   // row -> constraint
};

Linear linearised(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x)
{
    Linear L;
    L.col = columns(ix, &L.n);
    jacobian(ix, cons, x, L.col, L.n, L.J, L.r, &L.owner);
    return L;
}

// The constraints owning rows that combine linearly (the left kernel of J): of the first
// `before` rows, those in a combination that takes one of the rows after them; all of them
// when there is no row after.
std::vector<int> combined(const Eigen::MatrixXd& J, const std::vector<int>& owner, int before)
{
    std::vector<int> out;
    Eigen::FullPivLU<Eigen::MatrixXd> lu(J.transpose());
    lu.setThreshold(kRankThreshold);
    if (int(lu.rank()) == J.rows()) return out;
    const Eigen::MatrixXd K = lu.kernel();
    for (int k = 0; k < K.cols(); ++k) {
        const double big = K.col(k).cwiseAbs().maxCoeff();
        if (!(big > 0)) continue;
        bool takesLater = before == J.rows();
        for (int row = before; row < J.rows(); ++row) takesLater |= std::abs(K(row, k)) > 1e-7 * big;
        if (!takesLater) continue;
        for (int row = 0; row < before; ++row)
            if (std::abs(K(row, k)) > 1e-7 * big && std::find(out.begin(), out.end(), owner[row]) == out.end())
                out.push_back(owner[row]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int rankOf(const Eigen::MatrixXd& J)
{
    if (J.rows() == 0 || J.cols() == 0) return 0;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(J);
    qr.setThreshold(kRankThreshold);
    return int(qr.rank());
}

} // namespace

std::vector<Constraint> sketchConstraints(const SketchIndex& ix, const Sketch& sk, const double* x)
{
    std::vector<Constraint> cons;
    arcConstraints(ix, cons);
    Constraint c;
    for (const auto& r : sk.relations)
        if (relationConstraint(ix, r, c)) cons.push_back(c);
    for (const auto& d : sk.dimensions)
        if (d.driving && dimensionConstraint(ix, d, d.value, x, c)) cons.push_back(c);
    return cons;
}

Freedom freedom(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x)
{
    const Linear L = linearised(ix, cons, x);
    const int n = L.n;
    const auto& col = L.col;
    const Eigen::MatrixXd& J = L.J;
    Freedom f;
    const int points = ix.paramCount();  // an upper bound of the point count
    f.movable.assign(points / 2 + 1, false);
    if (n == 0) return f;
    Eigen::MatrixXd kernel;
    if (J.rows() == 0) {
        kernel = Eigen::MatrixXd::Identity(n, n);
    } else {
        Eigen::FullPivLU<Eigen::MatrixXd> lu(J);
        lu.setThreshold(kRankThreshold);
        f.degrees = n - int(lu.rank());
        if (f.degrees > 0) kernel = lu.kernel();
    }
    if (J.rows() == 0) f.degrees = n;
    if (f.degrees == 0) return f;
    // A point moves when some free motion of the sketch moves it. The kernel's vectors are
    // scaled to their largest entry so that one threshold tells.
    for (int k = 0; k < kernel.cols(); ++k) {
        const double big = kernel.col(k).cwiseAbs().maxCoeff();
        if (!(big > 0)) continue;
        for (int p = 0; p < ix.paramCount(); ++p) {
            const int c = col[p];
            if (c < 0 || p / 2 >= int(f.movable.size())) continue;
            if (std::abs(kernel(c, k)) > 1e-7 * big) f.movable[p / 2] = true;
        }
    }
    return f;
}

namespace {

// The rows of J (the first mOld of them, each owned by a constraint) that the rows after
// them depend on: empty when those add to the rank as many as they are.
std::vector<int> dependentRows(const Eigen::MatrixXd& J, int mOld, const std::vector<int>& owner, int fallback)
{
    const int added = int(J.rows()) - mOld;
    if (rankOf(J) == rankOf(J.topRows(mOld)) + added) return {};
    // The rows that combine into the new ones.
    std::vector<int> out = combined(J, owner, mOld);
    // A constraint that says nothing at all (a point on a line of zero length) depends on
    // no other: reported by itself.
    if (out.empty()) out.push_back(fallback);
    return out;
}

} // namespace

std::vector<int> dependence(const SketchIndex& ix, const std::vector<Constraint>& cons, const Constraint& added,
                            const double* x)
{
    std::vector<Constraint> all = cons;
    all.push_back(added);
    const Linear L = linearised(ix, all, x);
    if (L.n == 0) return {int(cons.size())};
    return dependentRows(L.J, int(L.J.rows()) - added.equations(), L.owner, int(cons.size()));
}

std::vector<int> pinDependence(const SketchIndex& ix, const std::vector<Constraint>& cons, int point,
                               const double* x)
{
    const Linear L = linearised(ix, cons, x);
    const int m = int(L.J.rows());
    Eigen::MatrixXd J = Eigen::MatrixXd::Zero(m + 2, L.n);
    J.topRows(m) = L.J;
    for (int e = 0; e < 2; ++e)
        if (const int c = L.col[2 * point + e]; c >= 0) J(m + e, c) = 1;
    std::vector<int> owner = L.owner;
    owner.resize(m + 2, int(cons.size()));
    return dependentRows(J, m, owner, int(cons.size()));
}

std::vector<int> independent(const SketchIndex& ix, const std::vector<Constraint>& cons,
                             const std::vector<Constraint>& extras, const double* x)
{
    std::vector<Constraint> all = cons;
    all.insert(all.end(), extras.begin(), extras.end());
    const Linear L = linearised(ix, all, x);
    const Eigen::MatrixXd& J = L.J;
    const std::vector<int>& owner = L.owner;
    // Gram-Schmidt over the rows in order: the sketch's own first, then each extra kept
    // when it adds a direction of its own.
    std::vector<Eigen::VectorXd> basis;
    auto adds = [&](Eigen::VectorXd v, bool keep) {
        const double norm = v.norm();
        if (!(norm > 0)) return false;
        for (const auto& b : basis) v -= b.dot(v) * b;
        if (!(v.norm() > 1e-8 * norm)) return false;
        if (keep) basis.push_back(v.normalized());
        return true;
    };
    std::vector<int> kept;
    for (int row = 0; row < J.rows(); ++row) {
        const int k = owner[row];
        if (k < int(cons.size())) {
            adds(J.row(row).transpose(), true);
            continue;
        }
        if (adds(J.row(row).transpose(), true)) kept.push_back(k - int(cons.size()));
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

int redundancy(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x)
{
    const Linear L = linearised(ix, cons, x);
    return int(L.J.rows()) - rankOf(L.J);
}

std::vector<int> conflicting(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x)
{
    const Linear L = linearised(ix, cons, x);
    if (L.J.rows() == 0) return {};
    const Eigen::MatrixXd& J = L.J;
    const std::vector<int>& owner = L.owner;
    return combined(J, owner, int(J.rows()));
}

bool relax(const SketchIndex& ix, const std::vector<Constraint>& cons, std::vector<double>& x)
{
    int n = 0;
    const std::vector<int> col = columns(ix, &n);
    std::vector<double> work = x;
    Eigen::MatrixXd J;
    Eigen::VectorXd r;
    auto worst = [](const Eigen::VectorXd& v) { return v.size() ? v.cwiseAbs().maxCoeff() : 0.0; };
    for (int iter = 0; iter < 60; ++iter) {
        jacobian(ix, cons, work.data(), col, n, J, r);
        if (!std::isfinite(r.squaredNorm())) return false;
        if (worst(r) <= kHolds) {
            x = work;
            return true;
        }
        if (n == 0) return false;
        // The least-norm step that cancels the residuals to first order.
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(J);
        cod.setThreshold(kRankThreshold);
        const Eigen::VectorXd step = cod.solve(-r);
        // Halve it until the residuals shrink.
        const double now = r.squaredNorm();
        double t = 1;
        bool better = false;
        std::vector<double> trial(work.size());
        for (int h = 0; h < 12 && !better; ++h, t /= 2) {
            trial = work;
            for (int p = 0; p < ix.paramCount(); ++p)
                if (col[p] >= 0) trial[p] += t * step[col[p]];
            Eigen::MatrixXd Jt;
            Eigen::VectorXd rt;
            jacobian(ix, cons, trial.data(), col, n, Jt, rt);
            better = std::isfinite(rt.squaredNorm()) && rt.squaredNorm() < now;
        }
        if (!better) return false;
        work = trial;
    }
    return false;
}

} // namespace drawing
