// The yardstick: slider-cranks written directly against the solver library, the way a
// program without the drawing host would solve them.
#pragma once

#include <vector>

struct RawSliderCrank {
    // core: crank, rod and slider only; full: the example drawing's constraints, velocity
    // and force constructions included, as one system with the library's own constraints.
    enum class Kind { Core, Full };
    RawSliderCrank(Kind kind, double r, double l, double thetaDeg);
    ~RawSliderCrank();
    bool solveAt(double thetaDeg);  // true when the library converged
    double sliderX() const;

private:
    struct Impl;
    Impl* d;
};
