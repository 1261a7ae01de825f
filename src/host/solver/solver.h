// Adapter to the geometric constraint solver library. Nothing else includes its header.
#pragma once

#include "constraints.h"

#include <vector>

namespace drawing {

struct SolveResult {
    bool ok = false;
    std::vector<int> failed;  // indices of the constraints the solver blames
};

// Solves the constraints for the parameters marked unknown, starting from x and writing
// the solution back into x on success (x is left alone on failure). Angle constraints are
// solved as "second line parallel to a fixed direction" taken from the first line as it
// is in x; the caller checks the true angle afterwards.
SolveResult solve(const SketchIndex& ix, std::vector<double>& x, const std::vector<bool>& unknown,
                  const std::vector<Constraint>& cons, bool wantFailures);

// Time spent inside the solver library since the program started, in seconds.
double solverSeconds();

} // namespace drawing
