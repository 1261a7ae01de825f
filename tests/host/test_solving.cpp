// The drawing host moves mechanisms as a parametric CAD would.
#include "drawing_file.h"
#include "fixture.h"

#include <cmath>
#include <numbers>

using std::numbers::pi;

namespace {

// Closed-form slider position for a crank of radius r and a rod of length l, with the slider on
// the line through the crank's pivot: x = r cos t + sqrt(l² − r² sin² t). At 30°, r = 75 and l =
// 225 this gives 64.95 + sqrt(50625 − 1406.25) ≈ 64.95 + 221.85 ≈ 286.8. The square root needs l ≥
// r.
double sliderX(double thetaDeg, double r, double l)
{
    const double t = thetaDeg * pi / 180;
    return r * std::cos(t) + std::sqrt(l * l - r * r * std::sin(t) * std::sin(t));
}

struct Solving : HostFixture {};

TEST_F(Solving, ExamplesOpenWithoutProblems)
{
    for (const char* name : {"bielle-manivelle.drw", "quatre-barres.drw", "roues.drw"}) {
        auto doc = open(example(name));
        ASSERT_TRUE(doc);
        EXPECT_TRUE(host->problems(doc).isEmpty()) << name << ": " << host->problems(doc).join("; ").toStdString();
    }
}

// The examples drawn much larger or smaller: what holds at one size holds at any, so the
// diagnosis at opening must not see contradictions that are only rounding.
TEST_F(Solving, ExamplesScaledOpenWithoutProblems)
{
    QTemporaryDir tmp;
    for (const char* name : {"bielle-manivelle.drw", "quatre-barres.drw"})
        for (double k : {0.01, 30.0, 100.0, 1000.0}) {
            // Each factor starts from a fresh load of the example, so the scalings do not
            // compound.
            drawing::DrawingFile f;
            auto d = f.load(example(name));
            ASSERT_TRUE(d);
            auto scale = [k](drawing::Sketch& s) {
                for (auto& p : s.points) p.x *= k, p.y *= k;
                for (auto& g : s.segments) {
                    g.radius *= k;
                    for (auto& q : g.splinePoints) q *= k;
                }
                // Angles do not change with scale, so only linear dimensions and their unwrapped
                // values are multiplied.
                for (auto& m : s.dimensions)
                    if (m.kind != drawing::DimKind::Angular) m.value *= k, m.unwrapped *= k;
            };
            scale(d->sheet);
            for (auto& v : d->views) scale(v.sketch);
            // The factor in the name keeps each scaled copy separate, e.g.
            // "x0.01-bielle-manivelle.drw"; reopening it runs the opening diagnosis on the scaled
            // geometry.
            const QString path = tmp.filePath(QString("x%1-").arg(k) + name);
            ASSERT_TRUE(f.save(*d, path));
            auto doc = open(path);
            ASSERT_TRUE(doc);
            EXPECT_TRUE(host->problems(doc).isEmpty())
                << name << " x" << k << ": " << host->problems(doc).join("; ").toStdString();
        }
}

TEST_F(Solving, SliderCrankFullTurnByAngleMatchesClosedForm)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto theta = dim(doc, "Theta"), xc = dim(doc, "Xc");
    const auto start = coordinates(doc);
    const double theta0 = theta->Value();
    EXPECT_NEAR(theta0, 30, 1e-9);
    double worst = 0;
    for (int k = 1; k <= 360; ++k) {
        const double deg = theta0 + k;
        // drive takes radians while Value reports degrees, hence the conversion.
        ASSERT_EQ(drive(theta, deg * pi / 180), host::setValueOk) << "at " << deg;
        worst = std::max(worst, std::abs(xc->Value() - sliderX(deg, 75, 225)));
        // remainder folds whole turns away: a reported 30 for a driven 390 gives remainder(−360,
        // 360) = 0.
        EXPECT_NEAR(std::remainder(theta->Value() - deg, 360.0), 0, 1e-6);
    }
    EXPECT_LT(worst, 1e-6);
    const auto end = coordinates(doc);
    ASSERT_EQ(start.size(), end.size());
    // After 360 one-degree steps the crank is back at its start, so every coordinate must match
    // within 1e-9, meaning no drift has built up.
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(start[i], end[i], 1e-9);
}

TEST_F(Solving, DrivingTheSliderTurnsTheCrank)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto theta = dim(doc, "Theta"), xc = dim(doc, "Xc");
    const double r = 75, l = 225;
    // From 30 degrees the crank stays on its upper branch while the slider moves in.
    for (double x = xc->Value(); x > 155; x -= 5) {
        // Lengths are written in metres and read back in millimetres.
        ASSERT_EQ(drive(xc, x / 1000), host::setValueOk) << "at " << x;
        EXPECT_NEAR(xc->Value(), x, 1e-9);
        // Law of cosines in the triangle O-A-B: l² = r² + x² − 2rx cos θ. At x = 280 this is
        // (78400 + 5625 − 50625) / 42000 ≈ 0.795, so θ ≈ 37.3°. acos stays within 0..180°, the
        // upper branch. The loop stops above 155 because l − r = 150 is the shortest reach.
        const double expected = std::acos((x * x + r * r - l * l) / (2 * r * x)) * 180 / pi;
        EXPECT_NEAR(theta->Value(), expected, 1e-6) << "at " << x;
    }
}

TEST_F(Solving, UnreachableValueIsRefusedAndChangesNothing)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto xc = dim(doc, "Xc"), theta = dim(doc, "Theta");
    ASSERT_EQ(drive(theta, 100 * pi / 180), host::setValueOk);
    const auto points = coordinates(doc);
    const auto before = values(doc);
    // The rod and the crank cannot reach 320 mm (75 + 225 = 300), nor 140 mm (225 - 75 = 150).
    for (double x : {320.0, 140.0}) {
        // The write is tried only with the driven state set to 2 and restored to 1 afterwards; in
        // state 1 the same call returns setValueDriven, as checked below.
        xc->SetDrivenState(2);
        EXPECT_EQ(xc->SetSystemValue3(x / 1000, 1, {}), host::setValueRefused);
        EXPECT_NEAR(xc->Value(), before[1], 1e-12) << "a refused write keeps the old value";
        xc->SetDrivenState(1);
        // Exact equality: a refused write must leave every coordinate and value untouched, not
        // merely close.
        EXPECT_EQ(coordinates(doc), points);
        EXPECT_EQ(values(doc), before);
    }
    // A reference dimension cannot be written at all.
    EXPECT_EQ(xc->SetSystemValue3(0.09, 1, {}), host::setValueDriven);
    EXPECT_EQ(coordinates(doc), points);
}

TEST_F(Solving, RollingWheelTranslatesWithoutTurning)
{
    auto doc = open(example("roues.drw"));
    auto travel = dim(doc, "RSGA2S02"), angle = dim(doc, "RSGA1C02");
    const double angle0 = angle->Value(), travel0 = travel->Value();
    // Each offset is taken from the starting travel, not added to the previous one.
    for (double d : {10.0, -35.0, 60.0}) {
        ASSERT_EQ(drive(travel, (travel0 + d) / 1000), host::setValueOk);
        EXPECT_NEAR(travel->Value(), travel0 + d, 1e-9);
        EXPECT_NEAR(angle->Value(), angle0, 1e-9) << "the wheel must not turn";
    }
}

TEST_F(Solving, OneWheelTurnsAndNothingElseCreeps)
{
    auto doc = open(example("roues.drw"));
    auto first = dim(doc, "RSGA1E01");
    const auto others = [&] {
        std::vector<double> v;
        for (const char* n : {"RSGA2E01", "RSGA1C02", "RSGA2S02", "RSGR101", "RSGR201", "Course"})
            v.push_back(dim(doc, n)->Value());
        return v;
    };
    const auto before = others();
    const double start = first->Value();
    for (int k = 1; k <= 100; ++k) {
        // 100 steps of 7.3° make 730°, over two turns, so the check below wraps by 360.
        ASSERT_EQ(drive(first, (start + 7.3 * k) * pi / 180), host::setValueOk);
        EXPECT_NEAR(std::remainder(first->Value() - (start + 7.3 * k), 360.0), 0, 1e-7);
    }
    const auto after = others();
    // The other dimensions are compared exactly: any creep at all fails.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], after[i]) << i;
}

} // namespace

namespace {

// Where the slider stands still, the ends of the graphical velocity construction meet the
// slider's point (a projection of zero length): a position like any other.
TEST_F(Solving, ConstructionPointsMayCoincide)
{
    auto doc = open(QString(FIXTURES_DIR) + "/calculs/corpus/bielle-excentree.drw");
    auto theta = dim(doc, "Theta"), vb = dim(doc, "VB");
    const double r = 80, l = 240, e = 30;
    auto projection = [&](double t) {  // the crank pin's velocity along the rod, drawn
        return -std::sin(t) * std::sqrt(l * l - std::pow(r * std::sin(t) - e, 2)) + std::cos(t) * (e - r * std::sin(t));
    };
    double lo = 0, hi = 30 * pi / 180;
    // Bisection for the angle where the drawn projection changes sign between 0 and 30°. The
    // ternary picks which bound takes the midpoint. 200 halvings are far more than double
    // precision needs, so lo ends on the root.
    for (int i = 0; i < 200; ++i) ((projection((lo + hi) / 2) > 0) ? lo : hi) = (lo + hi) / 2;
    // Offsets on both sides of the root, including the root itself, where construction points
    // coincide.
    for (double off : {-1e-4, -1e-9, 0.0, 1e-9, 1e-4}) {
        ASSERT_EQ(drive(theta, lo + off), host::setValueOk) << off;
        EXPECT_NEAR(theta->SystemValue(), lo + off, 1e-12);
        // VB must shrink with the offset; at zero offset it is only allowed 1e-9.
        EXPECT_LT(vb->Value(), std::abs(off) * 1e3 + 1e-9) << off;
    }
}

} // namespace
