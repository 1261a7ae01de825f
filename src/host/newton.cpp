/*
 * Solves one block of constraint equations for a chosen set of unknown parameters, changing only
 * those entries of x. solve maps each unknown to a Jacobian column and tries Newton steps with
 * step halving. If those fail, it falls back to damped least-squares steps followed by Newton
 * polishing. When a start state is given, it rejects a solution whose Jacobian determinant sign
 * differs from the start's. evaluate fills the shared r_ and J_ that every phase reads, and hard_
 * records whether the block needed a fallback or many iterations.
 */
#include "newton.h"

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

constexpr int kNewtonIterations = 40;
constexpr int kDampedIterations = 200;
constexpr double kFloor = 1e-12;  // mm: nothing more to gain below this
constexpr int kEasyIterations = 6;  // more than this for a block: a step to look at closer

} // namespace

// Rows follow the order of which, and each constraint gives equations() rows. Gradient entries for
// parameters that are not unknowns have column -1 and are dropped, so those parameters act as
// constants. Returns the largest absolute residual, or HUGE_VAL if any residual is not finite.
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

double Newton::orientation(const SketchIndex& ix, const std::vector<Constraint>& cons,
                           const std::vector<int>& which, const std::vector<double>& x)
{
    evaluate(ix, cons, which, x, true);
    // A non-square block or a non-finite determinant gives 0, which solve treats as no orientation
    // to keep.
    const double det = J_.rows() == J_.cols() ? J_.partialPivLu().determinant() : 0;
    return std::isfinite(det) ? (det > 0) - (det < 0) : 0;
}

bool Newton::solve(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                   const std::vector<int>& unknowns, std::vector<double>& x, double tolerance,
                   const std::vector<double>* before)
{
    ++calls_;
    hard_ = false;
    const int n = int(unknowns.size());
    int m = 0;
    for (int k : which) m += cons[k].equations();
    // column_ only grows. Reset puts every entry it set back to -1 on any return, so the next call
    // starts from a clean map.
    if (int(column_.size()) < ix.paramCount()) column_.assign(ix.paramCount(), -1);
    for (int i = 0; i < n; ++i) column_[unknowns[i]] = i;
    struct Reset {
        std::vector<int>& col;
        const std::vector<int>& u;
        ~Reset() { for (int p : u) col[p] = -1; }
    } reset{column_, unknowns};
    r_.resize(m);
    J_.resize(m, n);
    step_.resize(n);

    const std::vector<double> start = x;
    // The block's assembly (which of the mirror solutions it is on) is the sign of its
    // Jacobian's determinant where the step started; a solution of the other sign is the
    // mechanism flipped through a dead point, and the mirror start is tried instead.
    const int sign = before && m == n ? orientation(ix, cons, which, *before) : 0;
    const long begun = iterations_;
    bool ok = newton(ix, cons, which, unknowns, x, tolerance);
    if (!ok) {
        // The plain step made no progress: damped steps, then Newton again to polish.
        hard_ = true;
        x = start;
        ok = damped(ix, cons, which, unknowns, x, tolerance) && newton(ix, cons, which, unknowns, x, tolerance);
    }
    if (ok && sign != 0 && orientation(ix, cons, which, x) != sign) {
        hard_ = true;
        std::vector<double> mirror = start;
        // Reflects the solution through the start: a parameter that started at 10 and landed on 14
        // restarts from 6.
        for (int p : unknowns) mirror[p] = 2 * start[p] - x[p];
        ok = newton(ix, cons, which, unknowns, mirror, tolerance) && orientation(ix, cons, which, mirror) == sign;
        if (ok) x = std::move(mirror);
    }
    hard_ = hard_ || iterations_ - begun > kEasyIterations;
    if (!ok) x = start;
    return ok;
}

bool Newton::newton(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                    const std::vector<int>& unknowns, std::vector<double>& x, double tolerance)
{
    const int n = int(unknowns.size());
    const int m = int(r_.size());
    std::vector<double> trial = x;
    double worst = evaluate(ix, cons, which, x, true);
    double sq = r_.squaredNorm();
    auto scaleOf = [&] {
        double s = 1;
        for (int p : unknowns) s = std::max(s, std::abs(x[p]));
        return s;
    };
    for (int it = 0; it < kNewtonIterations && worst > kFloor; ++it) {
        ++iterations_;
        if (m == n) {
            Eigen::PartialPivLU<Eigen::MatrixXd> lu(J_);
            step_ = lu.solve(-r_);
        }
        // The LU step is kept only if it solves the linear system to within 1e-6 relative.
        // Otherwise, or for a non-square system, the least-norm solution is used.
        if (m != n || !step_.allFinite() || (J_ * step_ + r_).norm() > 1e-6 * (1 + r_.norm()))
            step_ = J_.completeOrthogonalDecomposition().solve(-r_);  // singular: least norm
        if (!step_.allFinite()) break;
        // Full step where it helps, shorter ones where it overshoots.
        bool taken = false;
        double t = 1;
        // Halves t up to 12 times, down to 1/2048, until the sum of squared residuals falls. With
        // no decrease, the iteration stops.
        for (int h = 0; h < 12 && !taken; ++h, t /= 2) {
            for (int i = 0; i < n; ++i) trial[unknowns[i]] = x[unknowns[i]] + t * step_[i];
            evaluate(ix, cons, which, trial, false);
            taken = r_.squaredNorm() < sq;
        }
        if (!taken) break;
        // The loop's increment halved t once more after the accepted trial, so t * 2 is the
        // fraction of the step actually taken.
        const double moved = t * 2 * step_.cwiseAbs().maxCoeff();
        for (int p : unknowns) x[p] = trial[p];
        worst = evaluate(ix, cons, which, x, true);
        sq = r_.squaredNorm();
        // Stops early only when the residual is within tolerance and the last move is below 1e-13
        // of the largest unknown magnitude, with that magnitude taken as at least 1.
        if (worst <= tolerance && moved <= 1e-13 * scaleOf()) break;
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
        // Adding lambda * (1 + A(i, i)) also damps unknowns whose column is all zero, keeping A
        // positive definite for the ldlt solve.
        for (int i = 0; i < n; ++i) A(i, i) += lambda * (1 + A(i, i));
        step_ = A.ldlt().solve(-gradient);
        if (!step_.allFinite()) return false;
        for (int i = 0; i < n; ++i) trial[unknowns[i]] = x[unknowns[i]] + step_[i];
        evaluate(ix, cons, which, trial, false);
        if (r_.squaredNorm() < sq) {
            for (int p : unknowns) x[p] = trial[p];
            worst = evaluate(ix, cons, which, x, true);
            sq = r_.squaredNorm();
            // An accepted step moves toward Gauss-Newton by dividing lambda by 5. A rejected step
            // multiplies it by 4, and the method gives up once lambda passes 1e16.
            lambda = std::max(1e-15, lambda / 5);
            if (worst <= tolerance && step_.cwiseAbs().maxCoeff() < 1e-13) break;
        } else {
            // The trial evaluation overwrote r_, so this restores the residual at x before the
            // next step.
            evaluate(ix, cons, which, x, true);
            lambda *= 4;
            if (lambda > 1e16) break;
        }
    }
    return worst <= tolerance;
}

} // namespace drawing
