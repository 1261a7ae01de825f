// The limit for the bare slider-crank (crank r from O at theta, rod l, slider B on the x
// axis): the same two equations of the slider's block written out by hand and solved by
// Newton from the last position to the same tolerance as the host, and the closed form.
#pragma once

#include <cmath>
#include <numbers>

struct HandSliderCrank {
    double r, l;
    double bx, by;  // the slider, where the last position left it

    HandSliderCrank(double r, double l, double thetaDeg) : r(r), l(l), bx(closedForm(thetaDeg)), by(0) {}

    double closedForm(double thetaDeg) const
    {
        const double t = thetaDeg * std::numbers::pi / 180, s = r * std::sin(t);
        return r * std::cos(t) + std::sqrt(l * l - s * s);
    }

    // |B - A| - l = 0 and B on the axis (y = 0); false when Newton did not converge.
    bool newtonAt(double thetaDeg)
    {
        const double t = thetaDeg * std::numbers::pi / 180;
        const double ax = r * std::cos(t), ay = r * std::sin(t);
        for (int it = 0; it < 20; ++it) {
            const double dx = bx - ax, dy = by - ay, d = std::sqrt(dx * dx + dy * dy);
            const double f0 = d - l, f1 = by;
            // J = [dx/d dy/d; 0 1]
            const double j00 = dx / d, j01 = dy / d;
            const double sy = -f1, sx = (-f0 - j01 * sy) / j00;
            bx += sx, by += sy;
            if (std::abs(f0) <= 1e-12 && std::abs(f1) <= 1e-12 && std::abs(sx) <= 1e-13 * std::max(1.0, std::abs(bx)))
                return true;
        }
        return false;
    }
};
