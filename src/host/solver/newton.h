// The host's own solver: Newton-Raphson on the exact equations of a block of constraints,
// with a damped (Levenberg-Marquardt) fallback where the plain step does not make progress.
#pragma once

#include "constraints.h"

#include <Eigen/Dense>

#include <vector>

namespace drawing {

class Newton {
public:
    // Solves the constraints `which` (indices into cons) for the parameters `unknowns`,
    // starting from x. On success x holds the solution, every equation within `tolerance`
    // and polished as far as double precision allows; on failure x is left as it was.
    // `assembly`, when given, is the sign of the block's orientation where the mechanism
    // was before the step (0: unknown): the solution keeps it, and it is set to the
    // solution's (left as it was at a solution where the assemblies meet).
    bool solve(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
               const std::vector<int>& unknowns, std::vector<double>& x, double tolerance, int* assembly = nullptr);
    // The sign of the block's Jacobian's determinant at x: which of its mirror solutions x
    // is (0 when not square or singular).
    int orientation(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                    const std::vector<int>& unknowns, const std::vector<double>& x);
    // Solves J·out = rhs, J the block's Jacobian at x: false when J is not square or is
    // singular (a pivot under `singular` times the largest).
    bool linearSolve(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                     const std::vector<int>& unknowns, const std::vector<double>& x, const Eigen::VectorXd& rhs,
                     Eigen::VectorXd& out, double singular = 1e-12);
    // The last solve needed the damped steps, many iterations, or a mirror start: the
    // step may have jumped, and the caller takes it in smaller ones.
    bool hard() const { return hard_; }

    // Solves calls and iterations so far (for the benchmarks).
    long calls() const { return calls_; }
    long iterations() const { return iterations_; }

private:
    // Residuals (and the Jacobian when wanted) at x; returns the largest |residual|.
    struct Columns;
    // Sign of the determinant of the Jacobian last worked out.
    double orientation() const;
    double evaluate(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                    const std::vector<double>& x, bool jacobian);
    bool newton(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                const std::vector<int>& unknowns, std::vector<double>& x, double tolerance);
    bool damped(const SketchIndex& ix, const std::vector<Constraint>& cons, const std::vector<int>& which,
                const std::vector<int>& unknowns, std::vector<double>& x, double tolerance);

    std::vector<int> column_;  // parameter -> column of the block, -1 outside it
    Eigen::VectorXd r_, step_;
    Eigen::MatrixXd J_;
    Eigen::PartialPivLU<Eigen::MatrixXd> lu_;
    std::vector<double> start_, base_;  // the unknowns where the solve and the step began
    long calls_ = 0, iterations_ = 0;
    bool hard_ = false;
};

} // namespace drawing
