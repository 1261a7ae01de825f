#include "newton.h"

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

constexpr int kNewtonIterations = 40;
constexpr int kDampedIterations = 200;
constexpr double kFloor = 1e-12;  // mm: nothing more to gain below this
constexpr double kPolished = 1e-9;  // of the unknowns' size: a step after which one more is useless
constexpr int kEasyIterations = 6;  // more than this for a block: a step to look at closer
// A block whose Jacobian's determinant is this small against the product of its rows'
// lengths is taken as singular (its rows as good as dependent).
constexpr double kSingular = 1e-10;

} // namespace

double Newton::evaluate(const SketchIndex& ix, const std::vector<Constraint>& cons,
                        const std::vector<int>& which, const std::vector<double>& x, bool jacobian)
{
    if (jacobian) J_.setZero();
    int row = 0;
    double worst = 0;
    Gradient g[2];
    double r[2];
    for (int k : which) {
        const Constraint& c = cons[k];
        g[0].n = g[1].n = 0;
        linearise(c, ix, x.data(), r, jacobian ? g : nullptr);
        for (int e = 0; e < c.equations(); ++e, ++row) {
            r_[row] = r[e];
            worst = std::max(worst, std::abs(r[e]));
            if (!std::isfinite(r[e])) worst = HUGE_VAL;
            if (!jacobian) continue;
            for (int i = 0; i < g[e].n; ++i)
                if (const int col = column_[g[e].param[i]]; col >= 0) J_(row, col) += g[e].d[i];
        }
    }
    return worst;
}

double Newton::orientation() const
{
    const auto& J = J_;
    double det = 0;
    if (J.rows() != J.cols() || J.rows() == 0) return 0;
    switch (J.rows()) {
    case 1: det = J(0, 0); break;
    case 2: det = J(0, 0) * J(1, 1) - J(0, 1) * J(1, 0); break;
    case 3:
        det = J(0, 0) * (J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1)) - J(0, 1) * (J(1, 0) * J(2, 2) - J(1, 2) * J(2, 0)) +
              J(0, 2) * (J(1, 0) * J(2, 1) - J(1, 1) * J(2, 0));
        break;
    default: det = J.partialPivLu().determinant();
    }
    // Where the two assemblies meet (a linkage lying flat, a dead point) the determinant is
    // nothing but rounding: neither sign.
    double bound = 1;
    for (int i = 0; i < J.rows(); ++i) bound *= J.row(i).norm();
    if (!std::isfinite(det) || !(std::abs(det) > kSingular * bound)) return 0;
    return (det > 0) - (det < 0);
}

// Maps the block's unknowns to the Jacobian's columns for the time of one call.
struct Newton::Columns {
    Columns(Newton& nt, const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
            const std::vector<int>& unknowns)
        : col(nt.column_), u(unknowns)
    {
        int m = 0;
        for (int k : which) m += cons[k].equations();
        if (int(col.size()) < ix.paramCount()) col.assign(ix.paramCount(), -1);
        for (size_t i = 0; i < u.size(); ++i) col[u[i]] = int(i);
        nt.r_.resize(m);
        nt.J_.resize(m, int(u.size()));
        nt.step_.resize(int(u.size()));
    }
    ~Columns()
    {
        for (int p : u) col[p] = -1;
    }
    std::vector<int>& col;
    const std::vector<int>& u;
};

int Newton::orientation(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                        const std::vector<int>& unknowns, const std::vector<double>& x)
{
    Columns columns(*this, ix, cons, which, unknowns);
    evaluate(ix, cons, which, x, true);
    return orientation();
}

bool Newton::linearSolve(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                         const std::vector<int>& unknowns, const std::vector<double>& x, const Eigen::VectorXd& rhs,
                         Eigen::VectorXd& out, double singular)
{
    Columns columns(*this, ix, cons, which, unknowns);
    if (unknowns.empty() || r_.size() != int(unknowns.size()) || rhs.size() != r_.size()) return false;
    evaluate(ix, cons, which, x, true);
    lu_.compute(J_);
    const auto pivots = lu_.matrixLU().diagonal().cwiseAbs();
    if (!(pivots.minCoeff() > singular * pivots.maxCoeff())) return false;
    out = lu_.solve(rhs);
    return out.allFinite();
}

bool Newton::solve(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                   const std::vector<int>& unknowns, std::vector<double>& x, double tolerance, int* assembly)
{
    ++calls_;
    hard_ = false;
    const int n = int(unknowns.size());
    Columns columns(*this, ix, cons, which, unknowns);
    // Nothing can move (an angle between two fixed lines): the constraints hold as they
    // stand or not at all.
    if (n == 0) return evaluate(ix, cons, which, x, false) <= tolerance;

    start_.resize(n);
    for (int i = 0; i < n; ++i) start_[i] = x[unknowns[i]];
    auto restart = [&] {
        for (int i = 0; i < n; ++i) x[unknowns[i]] = start_[i];
    };
    // The block's assembly (which of the mirror solutions it is on) is the sign of its
    // Jacobian's determinant where the step started; a solution of the other sign is the
    // mechanism flipped through a dead point, and the mirror start is tried instead.
    const int sign = assembly ? *assembly : 0;
    const long begun = iterations_;
    bool ok = newton(ix, cons, which, unknowns, x, tolerance);
    if (!ok) {
        // The plain step made no progress: damped steps, then Newton again to polish.
        hard_ = true;
        restart();
        ok = damped(ix, cons, which, unknowns, x, tolerance) && newton(ix, cons, which, unknowns, x, tolerance);
    }
    // A solution where the assemblies meet belongs to both.
    if (ok && sign != 0 && orientation() == -sign) {  // the Jacobian is the solution's
        hard_ = true;
        for (int i = 0; i < n; ++i) x[unknowns[i]] = 2 * start_[i] - x[unknowns[i]];
        ok = newton(ix, cons, which, unknowns, x, tolerance) && orientation() != -sign;
    }
    hard_ = hard_ || iterations_ - begun > kEasyIterations;
    if (!ok) restart();
    else if (assembly && orientation() != 0) *assembly = int(orientation());  // else: still the one it came on
    return ok;
}

bool Newton::newton(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                    const std::vector<int>& unknowns, std::vector<double>& x, double tolerance)
{
    const int n = int(unknowns.size());
    const int m = int(r_.size());
    base_.resize(n);
    double worst = evaluate(ix, cons, which, x, true);
    double sq = r_.squaredNorm();
    auto scaleOf = [&] {
        double s = 1;
        for (int p : unknowns) s = std::max(s, std::abs(x[p]));
        return s;
    };
    // Near a singular place a tiny residual still leaves the unknowns off by much more: a
    // step that was not tiny is followed by one more.
    double last = 0;
    for (int it = 0; it < kNewtonIterations && (worst > kFloor || last > kPolished * scaleOf()); ++it) {
        ++iterations_;
        bool singular = m != n;
        if (!singular && n <= 2) {
            // The usual blocks, solved outright.
            const double scale = J_.cwiseAbs().maxCoeff();
            if (n == 1) {
                singular = !(std::abs(J_(0, 0)) > 1e-12 * scale);
                if (!singular) step_[0] = -r_[0] / J_(0, 0);
            } else {
                const double det = J_(0, 0) * J_(1, 1) - J_(0, 1) * J_(1, 0);
                singular = !(std::abs(det) > 1e-12 * scale * scale);
                if (!singular) {
                    step_[0] = (-r_[0] * J_(1, 1) + r_[1] * J_(0, 1)) / det;
                    step_[1] = (-r_[1] * J_(0, 0) + r_[0] * J_(1, 0)) / det;
                }
            }
        } else if (!singular) {
            lu_.compute(J_);
            const auto pivots = lu_.matrixLU().diagonal().cwiseAbs();
            singular = !(pivots.minCoeff() > 1e-12 * pivots.maxCoeff());
            if (!singular) step_.noalias() = lu_.solve(-r_);
        }
        if (singular || !step_.allFinite())
            step_ = J_.completeOrthogonalDecomposition().solve(-r_);  // least norm
        if (!step_.allFinite()) break;
        // Full step where it helps, shorter ones where it overshoots; the full step's
        // Jacobian is worked out with its residuals, the usual case.
        for (int i = 0; i < n; ++i) base_[i] = x[unknowns[i]];
        bool taken = false;
        double t = 1, trialWorst = 0;
        int h = 0;
        for (; h < 12; ++h, t /= 2) {
            for (int i = 0; i < n; ++i) x[unknowns[i]] = base_[i] + t * step_[i];
            trialWorst = evaluate(ix, cons, which, x, h == 0);
            if ((taken = r_.squaredNorm() < sq)) break;
        }
        if (!taken) {
            for (int i = 0; i < n; ++i) x[unknowns[i]] = base_[i];
            evaluate(ix, cons, which, x, true);
            break;
        }
        worst = trialWorst;
        last = t * step_.cwiseAbs().maxCoeff();
        if (h > 0) evaluate(ix, cons, which, x, true);
        sq = r_.squaredNorm();
        if (worst <= tolerance && t * step_.cwiseAbs().maxCoeff() <= 1e-13 * scaleOf()) break;
    }
    return worst <= tolerance;
}

bool Newton::damped(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                    const std::vector<int>& unknowns, std::vector<double>& x, double tolerance)
{
    const int n = int(unknowns.size());
    std::vector<double> trial = x;
    double worst = evaluate(ix, cons, which, x, true);
    double sq = r_.squaredNorm();
    Eigen::MatrixXd A = J_.transpose() * J_;
    double lambda = 1e-3 * std::max(1e-12, A.diagonal().maxCoeff());
    for (int it = 0; it < kDampedIterations; ++it) {
        ++iterations_;
        if (worst <= kFloor) break;
        A = J_.transpose() * J_;
        const Eigen::VectorXd gradient = J_.transpose() * r_;
        for (int i = 0; i < n; ++i) A(i, i) += lambda * (1 + A(i, i));
        step_ = A.ldlt().solve(-gradient);
        if (!step_.allFinite()) return false;
        for (int i = 0; i < n; ++i) trial[unknowns[i]] = x[unknowns[i]] + step_[i];
        evaluate(ix, cons, which, trial, false);
        if (r_.squaredNorm() < sq) {
            for (int p : unknowns) x[p] = trial[p];
            worst = evaluate(ix, cons, which, x, true);
            sq = r_.squaredNorm();
            lambda = std::max(1e-15, lambda / 5);
            if (worst <= tolerance && step_.cwiseAbs().maxCoeff() < 1e-13) break;
        } else {
            evaluate(ix, cons, which, x, true);
            lambda *= 4;
            if (lambda > 1e16) break;
        }
    }
    return worst <= tolerance;
}

} // namespace drawing
