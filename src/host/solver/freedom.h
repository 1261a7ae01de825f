// What a sketch can still do: its degrees of freedom, the points that can still move, the
// constraints a new one would repeat or contradict, and the least move that makes every
// constraint hold. All of it from the exact Jacobian of the sketch's equations.
#pragma once

#include "constraints.h"

#include <vector>

namespace drawing {

// The equations of the sketch as it stands: arcs, relations and driving dimensions at x.
std::vector<Constraint> sketchConstraints(const SketchIndex& ix, const Sketch& sk, const double* x);

struct Freedom {
    int degrees = 0;             // parameters left free (0: fully constrained)
    std::vector<bool> movable;   // by point index: the point can still move
};
Freedom freedom(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x);

// The constraints of `cons` that `added` depends on at x: empty when `added` says
// something new. When not empty, `added` either repeats them (it already holds) or
// contradicts them.
std::vector<int> dependence(const SketchIndex& ix, const std::vector<Constraint>& cons, const Constraint& added,
                            const double* x);

// The same for pinning a point (by index) where it is.
std::vector<int> pinDependence(const SketchIndex& ix, const std::vector<Constraint>& cons, int point,
                               const double* x);

// Of `extras`, in order, those that say something the constraints and the extras kept
// before them do not (at x).
std::vector<int> independent(const SketchIndex& ix, const std::vector<Constraint>& cons,
                             const std::vector<Constraint>& extras, const double* x);

// How many of the sketch's equations say again what the others say, at x (0: none).
int redundancy(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x);

// The constraints that depend on one another at x (a singular place of the sketch).
std::vector<int> conflicting(const SketchIndex& ix, const std::vector<Constraint>& cons, const double* x);

// Moves x by as little as it can so that every constraint holds (least-norm Gauss-Newton
// on the free parameters). False, and x as it was, when it cannot.
bool relax(const SketchIndex& ix, const std::vector<Constraint>& cons, std::vector<double>& x);

} // namespace drawing
