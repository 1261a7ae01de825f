// The sketch's equations linearised over a chosen set of parameters, and the parameters
// each of them speaks of.
#pragma once

#include "constraints.h"

#include <Eigen/Dense>

#include <vector>

namespace drawing {

// Residuals r and Jacobian J (rows: equations, columns: the parameters p with col[p] >= 0,
// n of them) at x; owner, when given, gets each row's constraint.
void jacobian(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x,
              const std::vector<int>& col, int n, Eigen::MatrixXd& J, Eigen::VectorXd& r,
              std::vector<int>* owner = nullptr);

// Appends the parameters the constraint depends on (a point's two, a circle's radius).
void involved(const Constraint& c, const SketchIndex& ix, std::vector<int>& out);

} // namespace drawing
