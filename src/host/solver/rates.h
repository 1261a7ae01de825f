// The sketch's equations differentiated along a motion: what the residuals' first and
// second derivatives are when every parameter moves at a given rate and acceleration.
// Velocities and accelerations of a driven mechanism come out of them exactly.
#pragma once

#include "constraints.h"

namespace drawing {

// A value with its first and second derivatives along the motion.
struct Jet {
    double v = 0, d = 0, dd = 0;
};

// The residuals of the constraint, and their derivatives, when x moves as the jets say
// and the constraint's own value (a dimension's) as `value` says. Same equations, same
// branches, as linearise().
void residualJets(const Constraint& c, const SketchIndex& ix, const Jet* x, const Jet& value, Jet* out);

} // namespace drawing
