// Velocities and accelerations of driven mechanisms, from the sketch's own equations,
// against their closed forms at every position of a full turn.
#include "fixture.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using std::numbers::pi;

struct Kinematics : HostFixture {
    host::Ptr<host::Document> doc;
    std::vector<host::Ptr<host::SketchPoint>> points;
    std::vector<double> first, second;

    void load(const char* corpus)
    {
        doc = open(QString(FIXTURES_DIR) + "/calculs/corpus/" + corpus);
        ASSERT_TRUE(doc);
        points = doc->GetFirstView()->GetSketch()->GetSketchPoints2();
    }
    // Where point i is (mm), and its rates (mm per radian of the driving angle).
    double x(int i) { return points[i]->X() * 1000; }
    double y(int i) { return points[i]->Y() * 1000; }
    double vx(int i) { return first[2 * i] * 1000; }
    double vy(int i) { return first[2 * i + 1] * 1000; }
    double ax(int i) { return second[2 * i] * 1000; }
    double ay(int i) { return second[2 * i + 1] * 1000; }
    // Theta driven round a turn by steps of 5°, the rates read at each one.
    void enTour(const std::function<void(int deg, double t)>& f)
    {
        auto theta = dim(doc, "Theta");
        theta->SetDrivenState(2);
        for (int deg = 0; deg < 360; deg += 5) {
            const double t = deg * pi / 180;
            ASSERT_TRUE(theta->SetSystemValue(t)) << deg;
            ASSERT_TRUE(theta->Rates(first, second)) << deg;
            f(deg, t);
        }
    }
};

// 1e-9 relative, 1e-9 absolute near zero.
void near(double got, double want, const char* what, double deg)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what << " at " << deg << "°";
}

} // namespace

TEST_F(Kinematics, OffsetSliderCrankAgainstItsClosedForm)
{
    load("bielle-excentree.drw");
    // The drawing's point order, as the file gives it.
    const int O = 0, A = 4, B = 5;
    const double r = 80, l = 240, e = 30;
    enTour([&](int deg, double t) {
        ASSERT_EQ(first.size(), 2 * points.size());
        // x = r cos t + S, S = sqrt(l² - u²), u = r sin t - e
        const double u = r * std::sin(t) - e, du = r * std::cos(t), ddu = -r * std::sin(t);
        const double S = std::sqrt(l * l - u * u), dS = -u * du / S;
        const double ddS = -((du * du + u * ddu) * S - u * du * dS) / (S * S);
        near(x(B) - x(O), r * std::cos(t) + S, "B.x", deg);
        near(vx(B), -r * std::sin(t) + dS, "B.vx", deg);
        near(ax(B), -r * std::cos(t) + ddS, "B.ax", deg);
        near(vy(B), 0, "B.vy", deg);
        near(ay(B), 0, "B.ay", deg);
        near(vx(A), -r * std::sin(t), "A.vx", deg);
        near(vy(A), r * std::cos(t), "A.vy", deg);
        near(ax(A), -r * std::cos(t), "A.ax", deg);
        near(ay(A), -r * std::sin(t), "A.ay", deg);
        // The rod's angular velocity: phi = atan2(yB - yA, xB - xA).
        const double dx = x(B) - x(A), dy = y(B) - y(A);
        const double omega = (dx * (vy(B) - vy(A)) - dy * (vx(B) - vx(A))) / (dx * dx + dy * dy);
        near(omega, -du / S, "rod omega", deg);  // sin phi = -u/l, cos phi = S/l
        EXPECT_EQ(second.size(), first.size());
    });
    // A driven dimension has no motion of its own to give.
    auto xb = dim(doc, "Xb");
    EXPECT_FALSE(xb->Rates(first, second));
}

// Another dimension moving along with the driving one (the crank lengthening as it turns)
// and measures followed: the crank pin from the product rule, the slider's distance from
// its own motion.
TEST_F(Kinematics, OtherDimensionsMoveAlongAndMeasuresAreFollowed)
{
    load("bielle-excentree.drw");
    const int O = 0, A = 4, B = 5;
    auto theta = dim(doc, "Theta");
    auto l1 = dim(doc, "L1");
    theta->SetDrivenState(2);
    const double c = 2, cc = 3;  // mm per radian, per radian squared
    for (int deg : {0, 35, 120, 250}) {
        const double t = deg * pi / 180;
        ASSERT_TRUE(theta->SetSystemValue(t)) << deg;
        std::vector<host::Dimension::Along> movers{{l1, c / 1000, cc / 1000}}, watched{{dim(doc, "Xb")}, {l1}};
        ASSERT_TRUE(theta->Rates(first, second, movers, watched)) << deg;
        const double r = std::hypot(x(A) - x(O), y(A) - y(O));
        near(vx(A), c * std::cos(t) - r * std::sin(t), "A.vx", deg);
        near(vy(A), c * std::sin(t) + r * std::cos(t), "A.vy", deg);
        near(ax(A), cc * std::cos(t) - 2 * c * std::sin(t) - r * std::cos(t), "A.ax", deg);
        near(ay(A), cc * std::sin(t) + 2 * c * std::cos(t) - r * std::sin(t), "A.ay", deg);
        near(watched[1].first * 1000, c, "L1'", deg);
        near(watched[1].second * 1000, cc, "L1''", deg);
        // |OB|' and |OB|'' from B's motion.
        const double dx = x(B) - x(O), dy = y(B) - y(O), d = std::hypot(dx, dy);
        const double d1 = (dx * vx(B) + dy * vy(B)) / d;
        const double d2 = (vx(B) * vx(B) + vy(B) * vy(B) + dx * ax(B) + dy * ay(B) - d1 * d1) / d;
        near(watched[0].first * 1000, d1, "Xb'", deg);
        near(watched[0].second * 1000, d2, "Xb''", deg);
    }
    EXPECT_NEAR(dim(doc, "L1")->Value(), 80, 1e-12) << "the drawing is left as it was";
}

// Driven by the slider, the crank has no determined motion at the dead centres: no rates
// there (not huge ones), ordinary ones a little way off.
TEST_F(Kinematics, NoRatesAtADeadCentre)
{
    load("bielle-excentree.drw");
    auto theta = dim(doc, "Theta");
    auto xb = dim(doc, "Xb");
    theta->SetDrivenState(2);
    ASSERT_TRUE(theta->SetSystemValue(0.1));  // the pin above the axis: the outer dead centre is ahead
    theta->SetDrivenState(1);
    xb->SetDrivenState(2);
    // Outer dead centre: crank and rod in line, the slider r + l from the pivot.
    const double r = 80, l = 240, mort = r + l;
    ASSERT_TRUE(xb->SetSystemValue((mort - 2) / 1000));
    EXPECT_TRUE(xb->Rates(first, second));
    ASSERT_TRUE(xb->SetSystemValue(mort / 1000));
    EXPECT_FALSE(xb->Rates(first, second));
}

TEST_F(Kinematics, CrankRockerAgainstTheLoopEquations)
{
    load("manivelle-balancier.drw");
    const int O2 = 0, O4 = 2, A = 4, B = 5;
    const double a = 30, b = 90, c = 70;
    enTour([&](int deg, double) {
        const double t2 = std::atan2(y(A) - y(O2), x(A) - x(O2));
        const double t3 = std::atan2(y(B) - y(A), x(B) - x(A));
        const double t4 = std::atan2(y(B) - y(O4), x(B) - x(O4));
        // a e^{i t2} + b e^{i t3} - c e^{i t4} = const, crank at unit speed.
        const double w3 = a * std::sin(t4 - t2) / (b * std::sin(t3 - t4));
        const double w4 = a * std::sin(t2 - t3) / (c * std::sin(t4 - t3));
        near(vx(B), -c * w4 * std::sin(t4), "B.vx", deg);
        near(vy(B), c * w4 * std::cos(t4), "B.vy", deg);
        // Twice: -a e^{i t2} + b (i a3 - w3²) e^{i t3} - c (i a4 - w4²) e^{i t4} = 0.
        const double rx = a * std::cos(t2) + b * w3 * w3 * std::cos(t3) - c * w4 * w4 * std::cos(t4);
        const double ry = a * std::sin(t2) + b * w3 * w3 * std::sin(t3) - c * w4 * w4 * std::sin(t4);
        // b a3 (-sin t3, cos t3) - c a4 (-sin t4, cos t4) = (rx, ry)
        const double m11 = -b * std::sin(t3), m12 = c * std::sin(t4), m21 = b * std::cos(t3), m22 = -c * std::cos(t4);
        const double det = m11 * m22 - m12 * m21;
        const double a4 = (m11 * ry - m21 * rx) / det;
        near(ax(B), -c * a4 * std::sin(t4) - c * w4 * w4 * std::cos(t4), "B.ax", deg);
        near(ay(B), c * a4 * std::cos(t4) - c * w4 * w4 * std::sin(t4), "B.ay", deg);
    });
}
