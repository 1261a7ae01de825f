// The mechanism moved by hand through the editor's commands: a point dragged along a
// sequence of pointer positions, and a part turned over to its other assembly. Each is one
// undo step, and what is refused or cancelled leaves the file as it was byte for byte.
#include "editor.h"
#include "fixture.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

using namespace drawing;
using std::numbers::pi;

namespace {

double rad(double deg) { return deg * pi / 180; }
double deg(double rad) { return rad * 180 / pi; }
QPointF polar(QPointF c, double r, double degrees)
{
    return c + r * QPointF(std::cos(rad(degrees)), std::sin(rad(degrees)));
}
double along(QPointF from, QPointF to) { return deg(std::atan2(to.y() - from.y(), to.x() - from.x())); }
double angleGap(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }
double gap(QPointF a, QPointF b) { return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())); }

// Intersection of two circles, on the left of c0 -> c1 for sign 1, on the right for -1;
// where they touch, the point they touch at.
QPointF circles(QPointF c0, double r0, QPointF c1, double r1, int sign)
{
    const QPointF v = c1 - c0;
    const double d = std::hypot(v.x(), v.y());
    const double a = (r0 * r0 - r1 * r1 + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r0 * r0 - a * a));
    const QPointF m = c0 + a / d * v;
    return {m.x() - sign * h * v.y() / d, m.y() + sign * h * v.x() / d};
}

QString corpus(const char* name) { return QString(FIXTURES_DIR) + "/calculs/corpus/" + name; }

// The lengths of the drawings, as their generators place them.
const QPointF kSliderO(88, 130);  // bielle-manivelle: crank 75, rod 225, the slider on y = 130
QPointF slider(QPointF A, int side)
{
    return {A.x() + side * std::sqrt(225.0 * 225.0 - std::pow(A.y() - kSliderO.y(), 2)), kSliderO.y()};
}
const QPointF kO2(100, 120);  // the corpus four-bars: the crank's pivot, the ground along x

struct Motion : HostFixture {
    QTemporaryDir tmp;
    host::Ptr<host::Document> doc;
    std::shared_ptr<DrawingDoc> d;
    std::optional<Editor> ed;

    void load(const QString& path)
    {
        doc = open(path);
        ASSERT_TRUE(doc);
        d = host->internal(doc);
        ed.emplace(*d);
    }
    // Each case's drawing loaded, checked, closed.
    template <class Cases, class Check>
    void eachDrawing(const Cases& cases, const Check& check)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.drawing.toStdString());
            load(c.drawing);
            check(c);
            host->close(doc);
        }
    }
    // The change was one undo step: undone, the drawing is the saved one byte for byte.
    void undoneToSaved(const QByteArray& before)
    {
        EXPECT_TRUE(d->modified());
        ASSERT_TRUE(ed->undo());
        EXPECT_FALSE(ed->canUndo());
        EXPECT_EQ(saved(), before);
    }
    // The drawing as the host writes it.
    QByteArray saved()
    {
        const QString path = tmp.filePath("enregistre.drw");
        QString error;
        EXPECT_TRUE(host->save(doc, path, &error)) << error.toStdString();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QPointF at(const QString& id)
    {
        for (const auto& p : d->model().sheet.points)
            if (p.id == id) return {p.x, p.y};
        ADD_FAILURE() << "no point " << id.toStdString();
        return {};
    }
    double value(const QString& name) { return d->value(*d->dimensionByName(name)); }
    bool grab(const QString& id) { return ed->beginDrag(ed->serialOf(id), at(id)); }
    // The driving dimensions and their values.
    std::map<QString, double> driving()
    {
        std::map<QString, double> out;
        for (const auto& dim : d->model().sheet.dimensions)
            if (dim.driving) out[dim.name] = dim.value;
        return out;
    }
};

// "Inverser la configuration" on the rocker's end of a four-bar and on the slider of the
// slider-crank: that end goes to the other intersection of its two circles, the input and
// every driving dimension stay; one undo step gives the file back.
TEST_F(Motion, InvertTakesTheOtherAssemblyInOneUndoStep)
{
    struct Case {
        QString drawing;
        const char* point;
        const char* input;  // the parameter dimension that must not move
        std::function<std::map<QString, QPointF>(int)> assembly;  // 1 as drawn, -1 the other
    };
    const Case cases[] = {
        {corpus("manivelle-balancier.drw"), "B", "Theta",
         [](int side) {
             // Crank 30 at 50 degrees, coupler 90, rocker 70, ground 80; the coupler's
             // point P (60 from A, 50 from B) goes round with the coupler, on its side.
             const QPointF A = polar(kO2, 30, 50), O4 = kO2 + QPointF(80, 0);
             const QPointF B = circles(A, 90, O4, 70, side);
             return std::map<QString, QPointF>{{"A", A}, {"B", B}, {"P", circles(A, 60, B, 50, 1)}};
         }},
        {example("bielle-manivelle.drw"), "B", "Theta",
         [](int side) {
             const QPointF A = polar(kSliderO, 75, 30);
             return std::map<QString, QPointF>{{"A", A}, {"B", slider(A, side)}};
         }},
    };
    auto check = [&](const Case& c) {
        const auto placed = [&](int side) {
            for (const auto& [id, want] : c.assembly(side))
                EXPECT_LT(gap(at(id), want), 1e-9) << id.toStdString() << " at " << at(id).x() << ", " << at(id).y();
        };
        placed(1);
        const QByteArray before = saved();
        const double input = value(c.input);
        const auto lengths = driving();
        ASSERT_TRUE(ed->invert(ed->serialOf(c.point))) << ed->message().toStdString();
        placed(-1);
        EXPECT_LT(angleGap(value(c.input), input), 1e-9);
        for (const auto& [name, v] : driving()) EXPECT_NEAR(v, lengths.at(name), 1e-12) << name.toStdString();
        undoneToSaved(before);
    };
    eachDrawing(cases, check);
}

// What is built on the part turned over goes with it: the example's velocity construction
// (the slider's velocity found from the crank tip's along the rod) gives the slider's
// velocity of the other assembly.
TEST_F(Motion, InvertCarriesTheConstructionsBuiltOnThePart)
{
    load(example("bielle-manivelle.drw"));
    auto velocity = [&] {  // the slider's drawn velocity, 25 mm at the crank's tip
        const QPointF A = at("A"), u = (at("B") - A) / 225;
        const QPointF vA = 25 * QPointF(-std::sin(pi / 6), std::cos(pi / 6));
        return std::abs((vA.x() * u.x() + vA.y() * u.y()) / u.x());
    };
    EXPECT_NEAR(value("VB"), velocity(), 1e-9);
    ASSERT_TRUE(ed->invert(ed->serialOf("B"))) << ed->message().toStdString();
    EXPECT_LT(at("B").x(), at("A").x());
    EXPECT_NEAR(value("VB"), velocity(), 1e-9);
}

// What nothing holds goes where the pointer goes, however far in one move: a free point,
// and a wheel's point turned round its centre (the rolling mechanisms' drawing).
TEST_F(Motion, FreeGeometryFollowsThePointerAllTheWay)
{
    load(example("bielle-manivelle.drw"));
    const std::uint64_t free = ed->addPoint({60, 60});
    ASSERT_TRUE(free);
    ASSERT_TRUE(ed->beginDrag(free, {60, 60}));
    for (double x : {68.0, 76.0, 84.0, 92.0, 100.0}) ASSERT_TRUE(ed->dragTo({x, 60}));
    EXPECT_TRUE(ed->endDrag());
    EXPECT_LT(gap(at(ed->idOf(free)), QPointF(100, 60)), 1e-9);
    host->close(doc);

    load(corpus("roulement.drw"));
    const QPointF C1(80, 200);
    const double r = std::hypot(at("P1").x() - C1.x(), at("P1").y() - C1.y());
    ASSERT_TRUE(grab("P1"));
    const double start = std::atan2(at("P1").y() - C1.y(), at("P1").x() - C1.x()) * 180 / pi;
    for (double a = start + 10; a <= start + 250; a += 10) {
        const QPointF pointer = polar(C1, r + 5, a);
        ed->dragTo(pointer);
        const QPointF p = at("P1");
        EXPECT_LT(angleGap(std::atan2(p.y() - C1.y(), p.x() - C1.x()) * 180 / pi, a), 0.01) << "pointer at " << a;
    }
    ed->cancelDrag();
}

// A part that has only one assembly: a fixed pivot, the crank's tip placed by its angle.
TEST_F(Motion, InvertIsRefusedWhereThereIsNoOtherAssembly)
{
    load(corpus("manivelle-balancier.drw"));
    const QByteArray before = saved();
    for (const char* point : {"O2", "A"}) {
        SCOPED_TRACE(point);
        EXPECT_FALSE(ed->invert(ed->serialOf(point)));
        EXPECT_FALSE(ed->message().isEmpty());
        EXPECT_FALSE(ed->canUndo());
        EXPECT_FALSE(d->modified());
        EXPECT_EQ(saved(), before);
    }
}

// The crank's tip dragged round by a pointer on a circle a little larger than the crank:
// the crank points at the pointer at every step, the rest of the mechanism where its
// closed form puts it for the crank's angle, through the parallelogram's flat positions
// (at 0 and 180 degrees) too. The whole drag is one undo step.
TEST_F(Motion, TheCrankFollowsThePointerRoundAndTheDragIsOneUndoStep)
{
    struct Case {
        QString drawing;
        QPointF pivot;
        double radius;       // the pointer's circle
        double from, step;   // degrees; the crank is drawn at `from`
        int steps;
        std::function<std::map<QString, QPointF>(double)> closedForm;  // at the crank's angle
    };
    const Case cases[] = {
        {example("bielle-manivelle.drw"), kSliderO, 85, 30, 5, 72,
         [](double t) {
             const QPointF A = polar(kSliderO, 75, t);
             return std::map<QString, QPointF>{{"A", A}, {"B", slider(A, 1)}};
         }},
        // Two turns; the pointer's steps stay off the flat positions, where the two
        // assemblies are a double root.
        {corpus("parallelogramme.drw"), kO2, 50, 30, 5, 144,
         [](double t) {
             const QPointF A = polar(kO2, 40, t);
             return std::map<QString, QPointF>{{"A", A}, {"B", A + QPointF(110, 0)}};
         }},
    };
    auto check = [&](const Case& c) {
        for (const auto& [id, want] : c.closedForm(c.from)) ASSERT_LT(gap(at(id), want), 1e-9) << id.toStdString();
        const QByteArray before = saved();
        ASSERT_TRUE(grab("A"));
        for (int k = 1; k <= c.steps; ++k) {
            const double pointer = c.from + (k - 0.5) * c.step;
            ed->dragTo(polar(c.pivot, c.radius, pointer));
            const double crank = along(c.pivot, at("A"));
            bool ok = angleGap(crank, pointer) < 0.1 && angleGap(value("Theta"), pointer) < 0.1;
            EXPECT_TRUE(ok) << "pointer at " << pointer << ": crank at " << crank << ", Theta " << value("Theta");
            for (const auto& [id, want] : c.closedForm(crank)) {
                const bool here = gap(at(id), want) < 1e-7;
                EXPECT_TRUE(here) << "pointer at " << pointer << ": " << id.toStdString() << " off by "
                                  << gap(at(id), want);
                ok &= here;
            }
            if (!ok) return;  // one step told is enough
        }
        EXPECT_TRUE(ed->endDrag());
        undoneToSaved(before);
    };
    eachDrawing(cases, check);
}

// The double rocker's input (50, coupler 90, output 30, ground 100) dragged past each of
// its limits: it stops there without jumping, and comes back on the assembly it started on.
TEST_F(Motion, TheDoubleRockerStopsAtItsLimitsAndComesBackOnItsBranch)
{
    const double lo = 27.1267, hi = 100.9528;
    const QPointF O4 = kO2 + QPointF(100, 0);
    auto onBranch = [&](double t) { return circles(polar(kO2, 50, t), 90, O4, 30, 1); };
    load(corpus("double-balancier.drw"));
    ASSERT_LT(gap(at("B"), onBranch(60)), 1e-9);
    ASSERT_TRUE(grab("A"));
    // The pointer on a circle of 60 about the pivot: from 60 degrees up to 140, down to
    // -10, back to 60, by 2 degrees.
    std::vector<double> path;
    for (double p = 62; p <= 140; p += 2) path.push_back(p);
    for (double p = 138; p >= -10; p -= 2) path.push_back(p);
    for (double p = -8; p <= 60; p += 2) path.push_back(p);
    double last = 60;
    for (double pointer : path) {
        ed->dragTo(polar(kO2, 60, pointer));
        const double t = along(kO2, at("A"));
        ASSERT_LE(std::abs(t - last), 2.5) << "pointer at " << pointer << ": the input jumped from " << last
                                           << " to " << t;
        ASSERT_TRUE(t > lo - 1e-6 && t < hi + 1e-6) << "pointer at " << pointer << ": input at " << t;
        // At the pointer's angle, or at the limit within a degree when it is beyond.
        const double slack = pointer > lo + 0.5 && pointer < hi - 0.5 ? 0.1 : 1;
        ASSERT_LT(std::abs(t - std::clamp(pointer, lo, hi)), slack) << "pointer at " << pointer << ": input at " << t;
        if (t > lo + 0.5 && t < hi - 0.5) {
            ASSERT_LT(gap(at("B"), onBranch(t)), 1e-6) << "pointer at " << pointer << ": input at " << t;
        }
        last = t;
    }
    EXPECT_LT(angleGap(last, 60), 0.1);
    EXPECT_LT(gap(at("B"), onBranch(last)), 1e-7);
    EXPECT_TRUE(ed->endDrag());
}

// Escape during a drag: the file, the modified mark and the undo stack as they were, for
// a point or a segment grabbed, on a saved drawing and on one changed since.
TEST_F(Motion, CancelledDragPutsEverythingBack)
{
    struct Case {
        QString drawing;
        const char* grabbed;
        QPointF grabAt;                 // sketch mm
        std::vector<QPointF> pointer;   // sketch mm
    };
    const QPointF coupler = polar(kO2, 40, 30) + QPointF(55, 0);  // the parallelogram's, at its middle
    const Case cases[] = {
        {example("bielle-manivelle.drw"), "A", polar(kSliderO, 75, 30),
         {polar(kSliderO, 85, 50), polar(kSliderO, 85, 90), polar(kSliderO, 85, 140)}},
        {corpus("parallelogramme.drw"), "AB", coupler,
         {coupler + QPointF(0, -10), coupler + QPointF(0, -30), coupler + QPointF(0, -50)}},
    };
    auto check = [&](const Case& c) {
        const QByteArray before = saved();
        auto dragAndCancel = [&] {
            const auto start = coordinates(doc);
            ASSERT_TRUE(ed->beginDrag(ed->serialOf(c.grabbed), c.grabAt));
            for (QPointF p : c.pointer) ed->dragTo(p);
            ASSERT_TRUE(coordinates(doc) != start) << "nothing moved";
            ed->cancelDrag();
            EXPECT_FALSE(ed->dragging());
        };
        dragAndCancel();
        EXPECT_FALSE(d->modified());
        EXPECT_FALSE(ed->canUndo());
        EXPECT_EQ(saved(), before);

        // Changed by a drag that ended, then a drag cancelled: still changed, by that one step.
        ASSERT_TRUE(ed->beginDrag(ed->serialOf(c.grabbed), c.grabAt));
        ed->dragTo(c.pointer.front());
        ASSERT_TRUE(ed->endDrag());
        const auto changed = coordinates(doc);
        dragAndCancel();
        EXPECT_EQ(coordinates(doc), changed);
        undoneToSaved(before);

        // Saved in the middle of a drag, then cancelled: the file holds the dragged drawing,
        // the window the one from before: changed.
        ASSERT_TRUE(ed->beginDrag(ed->serialOf(c.grabbed), c.grabAt));
        ed->dragTo(c.pointer.back());
        const QByteArray midway = saved();
        EXPECT_FALSE(d->modified());
        ed->cancelDrag();
        EXPECT_TRUE(d->modified());
        EXPECT_FALSE(d->history().atClean());
        EXPECT_NE(saved(), midway);
    };
    eachDrawing(cases, check);
}

} // namespace
