// Keeps one sketch solved: measures its dimensions, writes driving dimensions, makes
// dimensions driving or driven, and checks the sketch when it is loaded.
//
// A write moves only what must move: the reference dimensions that do not depend on the
// written one, and then the remaining free parameters, are held where they are during the
// solve. Which ones those are depends only on the sketch's structure (its entities and
// which dimensions drive), so it is worked out once per structure and kept.
#pragma once

#include "constraints.h"
#include "decompose.h"
#include "newton.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace drawing {

// Time spent writing driving dimensions (solving with either solver, and storing the
// result) since the program started, in seconds.
double writeSeconds();

class SketchEngine {
public:
    explicit SketchEngine(Sketch& sk) : sk_(sk) {}

    // Solves a freshly loaded sketch where its constraints do not hold, and returns the
    // constraints that contradict each other or say the same thing twice (empty when sound).
    QStringList settle();

    // The dimension's value in mm or degrees: the imposed value of a driving dimension,
    // the measure of the geometry otherwise.
    double value(const Dimension& d);
    double measured(const Dimension& d);

    // Writes a driving dimension. On refusal (a value the geometry cannot reach) returns
    // false and leaves every coordinate and value as it was.
    bool write(Dimension& d, double value);
    void setDriving(Dimension& d, bool driving);

    // Entities were added or removed: forget everything worked out for the old structure.
    void structureChanged();
    // Counts the structures the engine has had: what was resolved for one holds until it
    // changes.
    long structure() const { return structure_; }
    // Coordinates changed by someone else (an entity moved by hand).
    void geometryChanged()
    {
        xValid_ = false;
        ++version_;
    }

    // Dragging: a place of the sketch, the point a or (1 - t)·a + t·b, pulled toward
    // (tx, ty). The sketch moves along the motions its relations and driving dimensions
    // allow, by small steps that keep it on the assembly it stands on, as near to the
    // target as it can get; reference dimensions follow. False when nothing moved.
    struct Handle {
        int a = -1, b = -1;
        double t = 0;
    };
    void beginDrag();
    bool drag(const Handle& h, double tx, double ty);
    // How the sketch moves with the driving dimension d where it stands: for every
    // parameter (mm) its first and second derivatives with d's value (mm or degrees),
    // from the equations themselves. False at a position where the motion is not
    // determined (a dead point) or when d does not drive.
    // Other driving dimensions may move along with d (`movers`: their first and second
    // derivatives with d's value, in their own units per d's); `watched` dimensions get
    // the derivatives of their measures the same way.
    struct Along {
        const Dimension* dim = nullptr;
        double first = 0, second = 0;
    };
    bool rates(const Dimension& d, std::vector<double>& first, std::vector<double>& second,
               const std::vector<Along>& movers = {}, std::vector<Along>* watched = nullptr);
    // The other assembly of the part of the mechanism point p belongs to, every relation
    // and dimension kept: false, nothing moved, when it has none.
    bool invert(int point);

    const SketchIndex& index();
    const std::vector<double>& params();

    // Solves through the solver library instead of the host's own Newton solver.
    void setReferenceSolver(bool on) { reference_ = on; }
    const Newton& newton() const { return newton_; }

private:
    // The last two positions the driven mechanism went through, newest last: the secant
    // through them predicts the next step, so that the mechanism keeps to the branch it
    // moves along where two of its assemblies meet.
    struct Motion {
        std::vector<double> x0, x1;
        double t0 = 0, t1 = 0;
        int known = 0;  // positions held: 0, 1 or 2
        void reset() { known = 0; }
        void push(const std::vector<double>& x, double t)
        {
            x0.swap(x1);
            t0 = t1;
            x1 = x;
            t1 = t;
            known = std::min(2, known + 1);
        }
    };
    struct Plan {
        std::vector<Constraint> base;       // relations and arcs
        std::vector<const Dimension*> dims; // driving dimensions of the component (target first)
        std::vector<const Dimension*> held; // reference dimensions held at their measure
        std::vector<bool> unknown;
        std::vector<Block> blocks;  // solving order, unknowns as parameter indices (one: the whole)
        std::vector<Constraint> layout;  // base, driving dimensions, held references
        // The layout as a write fills it in: every value after the base is set again at each
        // write, the base's are the layout's.
        mutable std::vector<Constraint> working;
        // Orientation of each block where the mechanism stands (see Newton), valid while
        // the geometry is at version `assembliesAt`.
        mutable std::vector<int> assemblies;
        mutable long assembliesAt = -1;
        mutable Motion motion;
    };
    const Plan& planFor(const Dimension& d);
    // The plan that moves `driven` (none: every dimension held) in the part of the sketch
    // it, or the parameters `around`, belong to.
    Plan makePlan(const Dimension* driven, const std::vector<int>& around);
    std::vector<int> componentOf(const std::vector<int>& seeds, const std::vector<Constraint>& all);
    bool reach(Plan const& p, std::vector<Constraint>& cons, std::vector<double>& x, double from,
               double to, int depth);
    bool solveAt(Plan const& p, std::vector<Constraint>& cons, std::vector<double>& x, double t,
                 std::vector<int>& assemblies);
    bool solveBlock(const Plan& p, std::vector<Constraint>& cons, size_t b, const std::vector<double>& x,
                    std::vector<double>& work, double t, double ratio, std::vector<int>& assemblies);
    bool continues(const Plan& p, std::vector<Constraint>& cons, size_t upTo, const std::vector<double>& at,
                   double t, const std::vector<double>& from, double tFrom);
    bool holds(const std::vector<Constraint>& cons, const std::vector<double>& x, double tolerance = 1e-7);
    bool holds(const Constraint& c, const std::vector<double>& x, double tolerance = 1e-7);
    bool solveReference(const Plan& p, std::vector<Constraint>& cons, std::vector<double>& work);
    std::string signature() const;

    Sketch& sk_;
    std::unique_ptr<SketchIndex> ix_;
    std::vector<double> x_;
    bool xValid_ = false;
    long version_ = 0;  // counts the changes of the geometry
    long structure_ = 0;
    std::map<std::string, Plan> plans_;
    struct Shape {
        bool ok = false;
        Constraint c;
    };
    std::unordered_map<std::uint64_t, Shape> shapes_;  // dimension serial -> its constraint
    bool reference_ = false;
    bool hard_ = false;  // the last step needed more than plain Newton
    // The drag under way: its last step over every parameter, and how many motions the
    // sketch had there (-1: no step yet).
    std::vector<double> dragStep_;
    int dragFreedom_ = -1;
    Newton newton_;
};

} // namespace drawing
