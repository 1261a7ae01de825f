// The equations of a sketch in a neutral form: a parameter vector (x, y of every point,
// then the radius of every circle) and constraints over it. The solver adapter turns
// them into solver calls; the engine evaluates them to check, measure and analyse.
#pragma once

#include "model.h"

#include <map>
#include <vector>

namespace drawing {

// A circle-like entity: a circle (radius is a parameter) or an arc (radius from its start).
struct Round {
    int centre = -1;
    int radiusParam = -1;  // circle
    int start = -1, end = -1;  // arc
    bool clockwise = false;
};

struct LineRef {
    int a = -1, b = -1;  // point indices
};

enum class CType {
    Coincident, Horizontal, Vertical, OnLine, OnCircle, Parallel, Perpendicular, EqualLength,
    LengthRatio, Midpoint, EqualRadius, PtPtDistance, PtLineDistance, Radius, Angle,
    ArcEqual  // an arc's start and end at the same distance from its centre (implicit)
};

struct Constraint {
    CType type;
    int p = -1, q = -1;   // points
    LineRef l1, l2;       // lines
    int r1 = -1, r2 = -1; // rounds
    double value = 0;     // distance (mm), radius, ratio, or angle (radians)
    QString label;        // relation description or dimension name, for reports
    int equations() const
    {
        return type == CType::Coincident || type == CType::Midpoint ? 2 : 1;
    }
};

// Indexes a sketch: which parameter belongs to which entity.
class SketchIndex {
public:
    explicit SketchIndex(const Sketch& sk);

    int pointIndex(const QString& id) const;
    const Segment* segment(const QString& id) const;
    LineRef line(const QString& id) const;
    int round(const QString& id) const;  // index into rounds()
    const std::vector<Round>& rounds() const { return rounds_; }
    int paramCount() const { return nParams_; }
    bool isConstant(int param) const { return constant_[param]; }

    std::vector<double> params(const Sketch& sk) const;
    void store(Sketch& sk, const std::vector<double>& params) const;

    // Parameters an entity id depends on (points: 2, line: 4, round: its points and radius).
    void paramsOf(const QString& id, std::vector<int>& out) const;

private:
    std::map<QString, int> points_;
    std::map<QString, int> segments_;
    std::map<QString, int> roundOf_;
    std::vector<Round> rounds_;
    std::vector<const Segment*> segs_;
    std::vector<bool> constant_;
    // By position in the sketch: each point's index, each segment's radius parameter (-1:
    // none), so that coordinates go to and from the sketch without a lookup by name.
    std::vector<int> pointOf_, radiusOf_;
    int nPoints_ = 0, nParams_ = 0;
};

// Relation -> constraint. Returns false for "fixed", which is no equation (the point
// becomes a constant of the solve).
// The implicit equation of every arc of the sketch.
void arcConstraints(const SketchIndex& ix, std::vector<Constraint>& out);

bool relationConstraint(const SketchIndex& ix, const Relation& r, Constraint& out);
// A dimension imposed at a value (driving, or held at its measure).
bool dimensionConstraint(const SketchIndex& ix, const Dimension& d, double value, const double* x,
                         Constraint& out);

// The value a dimension's constraint holds for the dimension's value (mm or degrees) at x:
// radians for an angle, a radius for a diameter, the side the point is on for a distance
// to a line.
double constraintValue(const Constraint& c, const Dimension& d, double value, const double* x);
// The value the constraint would hold to keep the geometry as it is.
double constraintMeasure(const Constraint& c, const SketchIndex& ix, const double* x);

void residuals(const Constraint& c, const SketchIndex& ix, const double* x, double* out);

// The gradient of one equation: (parameter, derivative) pairs; a parameter may come twice
// (the derivatives add up).
struct Gradient {
    int n = 0;
    int param[16];
    double d[16];
    void add(int p, double v)
    {
        param[n] = p;
        d[n++] = v;
    }
};
// Residuals and, when g is given, the exact gradient of each of the constraint's equations.
// Every equation stays regular wherever the geometry is: points may coincide, a point may
// pass over the end of its line, lines may swing through any direction.
void linearise(const Constraint& c, const SketchIndex& ix, const double* x, double* r, Gradient* g);

// Measures of the geometry (mm, degrees in [0, 360)).
double roundRadius(const SketchIndex& ix, int round, const double* x);
double measure(const SketchIndex& ix, const Dimension& d, const double* x);
double lineAngle(const LineRef& l, const double* x);  // radians
double degrees360(double radians);                   // in [0, 360)
double pointLineSigned(int p, const LineRef& l, const double* x);

} // namespace drawing
