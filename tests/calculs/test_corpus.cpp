// A corpus of mechanisms driven through the command-line run, every recorded value
// compared with the mechanism's closed form at every position, with the host's own
// solver and with the solver library as the reference.
#include "../host/fixture.h"
#include "etat.h"
#include "fichier_resultats.h"
#include "ligne_commande.h"
#include "mesures.h"

#include <QFileInfo>
#include <QPointF>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

using std::numbers::pi;

namespace {

QString corpus(const char* name)
{
    return QFileInfo(name).isAbsolute() ? QString(name) : QString(FIXTURES_DIR) + "/calculs/corpus/" + name;
}

double rad(double deg) { return deg * pi / 180; }
double deg(double rad) { return rad * 180 / pi; }
QPointF polar(QPointF c, double r, double a) { return c + r * QPointF(std::cos(a), std::sin(a)); }
double along(QPointF from, QPointF to) { return deg(std::atan2(to.y() - from.y(), to.x() - from.x())); }
double dist(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Intersection of two circles, on the left of c0 -> c1 for sign 1, on the right for -1.
QPointF circles(QPointF c0, double r0, QPointF c1, double r1, int sign)
{
    const QPointF v = c1 - c0;
    const double d = std::hypot(v.x(), v.y());
    const double a = (r0 * r0 - r1 * r1 + d * d) / (2 * d);
    const double h = std::sqrt(r0 * r0 - a * a);
    const QPointF m = c0 + a / d * v;
    return {m.x() - sign * h * v.y() / d, m.y() + sign * h * v.x() / d};
}

// What the run must record at one position: dimensions in real units, point markers in
// real millimetres from the origin point, part markers in degrees.
struct Expected {
    std::map<QString, double> dims, parts;
    std::map<QString, QPointF> points;
};
using ClosedForm = std::function<Expected(double)>;

// Points are given in sketch millimetres; the origin and the schema scale make them real.
struct Frame {
    QPointF origin;
    double scale = 1;
    void point(Expected& e, const char* name, QPointF p) const { e.points[name] = (p - origin) / scale; }
};

// --- the mechanisms, with the lengths of generate.py ---------------------------------

Expected offsetSliderCrank(double thetaDeg)
{
    const double r = 80, l = 240, e = 30, va = 40, fp = 50;
    const QPointF O(80, 120);
    const Frame f{O, 2};
    const double t = rad(thetaDeg);
    const QPointF A = polar(O, r, t);
    const QPointF B(O.x() + r * std::cos(t) + std::sqrt(l * l - std::pow(r * std::sin(t) - e, 2)), O.y() + e);
    const QPointF u = (B - A) / l;
    const QPointF vA = va * QPointF(-std::sin(t), std::cos(t));
    const double w = (vA.x() * u.x() + vA.y() * u.y()) / u.x();  // the slider's velocity, drawn
    Expected x;
    x.dims["Theta"] = thetaDeg;
    x.dims["Xb"] = dist(O, B) / 2;
    x.dims["VB"] = std::abs(w) / 40;   // 40 mm per m/s
    x.dims["F1"] = fp / std::abs(u.x()) / 0.1;  // 0.1 mm per newton
    f.point(x, "A", A);
    f.point(x, "B", B);
    x.parts["1"] = thetaDeg;
    x.parts["2"] = along(A, B);
    return x;
}

// The slotted lever, by the crank's angle or by the slider's place along the lever.
Expected slottedLever(double thetaDeg)
{
    const double r = 40, d = 70, L = 150;
    const QPointF O(150, 150), C(150, 80);
    const QPointF A = polar(O, r, rad(thetaDeg));
    const double s = dist(A, C);
    const QPointF E = C + L / s * (A - C);
    Expected x;
    x.dims["Theta"] = thetaDeg;
    x.dims["S"] = s;
    Frame{O, 1}.point(x, "E", E);
    x.parts["3"] = along(C, E);
    (void)d;
    return x;
}
Expected slottedLeverBySlider(double s)
{
    const double r = 40, d = 70;
    const double sinT = (s * s - r * r - d * d) / (2 * r * d);
    return slottedLever(deg(std::atan2(sinT, std::sqrt(1 - sinT * sinT))));
}

Expected scotchYoke(double thetaDeg)
{
    const double r = 50, g = 60, h = 90;
    const QPointF O(200, 150);
    const QPointF A = polar(O, r, rad(thetaDeg));
    Expected x;
    x.dims["Theta"] = thetaDeg;
    x.dims["X"] = A.x() - (O.x() - 100);
    Frame{O, 1}.point(x, "Y2", QPointF(A.x(), O.y() - g + h));
    x.parts["1"] = thetaDeg;
    return x;
}

Expected trammel(double phiDeg)
{
    const double L = 100, a = 30;
    const QPointF O(200, 150);
    const double p = rad(phiDeg);
    const QPointF P(O.x() - L * std::cos(p), O.y()), Q(O.x(), O.y() + L * std::sin(p));
    const QPointF M = P + a * QPointF(std::cos(p), std::sin(p));
    Expected x;
    x.dims["Phi"] = phiDeg;
    x.dims["OM"] = dist(O, M);
    const Frame f{O, 1};
    f.point(x, "P", P);
    f.point(x, "Q", Q);
    f.point(x, "M", M);
    x.parts["2"] = phiDeg;
    return x;
}

struct FourBar {
    double a, b, c, d;
    QPointF O2{100, 120};
    QPointF O4() const { return O2 + QPointF(d, 0); }
    QPointF A(double t) const { return polar(O2, a, rad(t)); }
    QPointF B(double t) const { return circles(A(t), b, O4(), c, 1); }
    Expected expected(double t) const
    {
        Expected x;
        x.dims["Theta"] = t;
        x.dims["Psi"] = along(O4(), B(t));
        Frame{O2, 1}.point(x, "B", B(t));
        x.parts["3"] = along(O4(), B(t));
        return x;
    }
};

Expected crankRocker(double t)
{
    const FourBar m{30, 90, 70, 80};
    Expected x = m.expected(t);
    Frame{m.O2, 1}.point(x, "P", circles(m.A(t), 60, m.B(t), 50, 1));
    return x;
}

const FourBar doubleRocker{50, 90, 30, 100};
Expected doubleRockerAt(double t) { return doubleRocker.expected(t); }

// Ground and coupler 110, crank and rocker 40, in their parallelogram assembly: the coupler
// keeps the ground's direction, the rocker the crank's.
Expected parallelogram(double t)
{
    const QPointF O2(100, 120);
    const QPointF B = polar(O2, 40, rad(t)) + QPointF(110, 0);
    Expected x;
    x.dims = {{"Theta", t}, {"Psi", t}};
    Frame{O2, 1}.point(x, "B", B);
    x.parts = {{"2", 0}, {"3", t}};
    return x;
}

// The rhombus O P R Q of side 50 on the crank O P, R on the horizontal through O.
Expected rhombus(double t)
{
    const double s = 50;
    const QPointF O(150, 150);
    const QPointF R = O + QPointF(2 * s * std::cos(rad(t)), 0), Q = polar(O, s, rad(-t));
    Expected x;
    x.dims = {{"Theta", t}, {"Xr", dist(O, R)}};
    const Frame f{O, 1};
    f.point(x, "R", R);
    f.point(x, "Q", Q);
    x.parts["4"] = -t;
    return x;
}

Expected wattSixBar(double t)
{
    const FourBar m{30, 90, 70, 80};
    Expected x = m.expected(t);
    const QPointF O6 = m.O4() + QPointF(40, 10);
    const QPointF C = circles(m.O4(), 60, m.B(t), 40, 1);
    const QPointF D = circles(C, 80, O6, 70, 1);
    Frame{m.O2, 1}.point(x, "C", C);
    Frame{m.O2, 1}.point(x, "D", D);
    x.parts["5"] = along(O6, D);
    return x;
}

// Gears 01, rack and pinion 02, wheel on a rail 03, each through its rolling relation.
struct Rolling {
    double alpha = 10, beta = 60, course = 130;
    Expected expected() const
    {
        const QPointF C1(80, 200), C2(145, 200), C4(20 + course, 75);
        const double a2 = 200 - (alpha - 10) * 40 / 25;                  // opposite, by the radii
        const double travel = 70 + rad(beta - 60) * 20;                  // the rack follows the pinion
        const double a4 = 90 - deg((course - 130) / 15);                 // reversed: rolls clockwise
        Expected x;
        x.dims = {{"Alpha", alpha}, {"Beta", beta}, {"Course", course}};
        const Frame f{C1, 1};
        f.point(x, "P2", polar(C2, 25, rad(a2)));
        f.point(x, "K1", QPointF(140 + travel, 180));
        f.point(x, "P4", polar(C4, 15, rad(a4)));
        x.parts = {{"1", alpha}, {"2", a2}, {"4", a4}};
        return x;
    }
};
Expected gears(double v) { Rolling r; r.alpha = v; return r.expected(); }
Expected rack(double v) { Rolling r; r.beta = v; return r.expected(); }
Expected wheel(double v) { Rolling r; r.course = v; return r.expected(); }

// --- the examples, with the lengths of examples/generate.py ---------------------------

Expected exampleSliderCrank(double thetaDeg)
{
    const double r = 75, l = 225, va = 25, fp = 50;
    const QPointF O(88, 130);
    const Frame f{O, 1.5};
    const double t = rad(thetaDeg);
    const QPointF A = polar(O, r, t);
    const QPointF B(O.x() + r * std::cos(t) + std::sqrt(l * l - std::pow(r * std::sin(t), 2)), O.y());
    const QPointF u = (B - A) / l;
    const QPointF vA = va * QPointF(-std::sin(t), std::cos(t));
    const double w = (vA.x() * u.x() + vA.y() * u.y()) / u.x();
    Expected x;
    x.dims = {{"Theta", thetaDeg}, {"Xc", dist(O, B) / 1.5}, {"VA", va / 50}, {"VB", std::abs(w) / 50},
              {"F1", fp / std::abs(u.x()) / 0.1}};
    f.point(x, "A", A);
    f.point(x, "B", B);
    f.point(x, "M", (A + B) / 2);
    x.parts = {{"1", thetaDeg}, {"2", along(A, B)}};
    return x;
}

Expected exampleFourBar(double t)
{
    const QPointF O2(120, 110), O4(200, 110);
    const QPointF A = polar(O2, 30, rad(t));
    const QPointF B = circles(A, 100, O4, 70, 1);
    const QPointF C = circles(A, 50, B, 70, 1);
    Expected x;
    x.dims = {{"Theta", t}, {"Phi", along(O4, B)}};
    const Frame f{O2, 1};
    f.point(x, "A", A);
    f.point(x, "B", B);
    f.point(x, "C", C);
    x.parts = {{"3", along(A, B)}, {"4", along(O4, B)}};
    return x;
}

// Gears 01 driven by the first wheel; wheel 3 rolling on the rail, its travel measured
// from a point of the rail's end.
struct ExampleWheels {
    double alpha = 30, course = 180;
    Expected expected() const
    {
        const QPointF C1(110, 170), C2(175, 170), C3(380 - course, 80);
        const double a2 = 200 - (alpha - 30) * 40 / 25;
        const double a3 = 90 + deg((course - 180) / 20);
        Expected x;
        x.dims = {{"Alpha", alpha}, {"Course", course}, {"Beta", a3}};
        Frame{C1, 1}.point(x, "P3", polar(C3, 20, rad(a3)));
        x.parts = {{"1", alpha}, {"2", a2}, {"3", a3}};
        (void)C2;
        return x;
    }
};
Expected exampleGears(double v) { ExampleWheels w; w.alpha = v; return w.expected(); }
Expected exampleRail(double v) { ExampleWheels w; w.course = v; return w.expected(); }

// --- the run and the comparison ------------------------------------------------------

struct Case {
    const char* drawing;
    const char* dimension;
    double from, to;
    ClosedForm form;
    bool hostOnly = false;  // not run with the solver library
};

const Case cases[] = {
    {"bielle-excentree.drw", "Theta", 30, 390, offsetSliderCrank},
    {"coulisse.drw", "Theta", 20, 380, slottedLever},
    {"coulisse.drw", "S", 90, 50, slottedLeverBySlider},
    {"scotch-yoke.drw", "Theta", 40, 400, scotchYoke},
    {"trusquin.drw", "Phi", 30, 390, trammel},
    {"manivelle-balancier.drw", "Theta", 50, 410, crankRocker},
    {"double-balancier.drw", "Theta", 28, 100, doubleRockerAt},
    {"watt.drw", "Theta", 50, 410, wattSixBar},
    // Linkages that lie flat where their two assemblies meet, followed through. The steps
    // land a twentieth of a degree off the flat positions: exactly on one, the assemblies
    // are a double root that double precision places only to some micrometres. The
    // rhombus stays short of 90 degrees, where R comes onto O and Q is left free.
    {"parallelogramme.drw", "Theta", 30.05, 750.05, parallelogram, true},
    {"losange.drw", "Theta", 70.05, -69.95, rhombus, true},
    {"roulement.drw", "Alpha", 10, 370, gears},
    {"roulement.drw", "Beta", 60, 420, rack},
    {"roulement.drw", "Course", 130, 230, wheel},
    {EXAMPLES_DIR "/bielle-manivelle.drw", "Theta", 30, 390, exampleSliderCrank},
    {EXAMPLES_DIR "/quatre-barres.drw", "Theta", 60, 420, exampleFourBar},
    {EXAMPLES_DIR "/roues.drw", "Alpha", 30, 390, exampleGears},
    {EXAMPLES_DIR "/roues.drw", "Course", 180, 100, exampleRail},
};

double angleGap(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

struct Corpus : HostFixture {
    QTemporaryDir tmp;

    // Runs the command line on a copy of the drawing; the results as the file holds them.
    app::Etat run(const Case& c, int divisions, bool reference)
    {
        const QString copy = tmp.filePath(QFileInfo(c.drawing).fileName());
        QFile::remove(copy);
        QFile::copy(corpus(c.drawing), copy);
        if (reference) qputenv("ANIMACALC_SOLVEUR", "libslvs");
        const int status = app::commandeCalcul({copy, "--cote", c.dimension, "--ini",
                                                QString::number(c.from, 'g', 17), "--fin",
                                                QString::number(c.to, 'g', 17), "--div", QString::number(divisions)});
        qunsetenv("ANIMACALC_SOLVEUR");
        EXPECT_EQ(status, 0) << c.drawing << " " << c.dimension;
        app::Etat e;
        e.FichierCalculs = QString(copy).replace(".drw", ".pdx");
        QString error;
        EXPECT_EQ(calculs::LitFichierCalculs(e, &error), 0) << error.toStdString();
        return e;
    }

    // Every value the closed form gives is recorded, at every position: a run that left a
    // series out, or stopped short, fails here before the values are compared.
    bool recordsEverything(const Case& c, const app::Etat& e, int divisions)
    {
        const Expected x = c.form(c.from);
        const size_t n = size_t(divisions) + 1;
        bool ok = e.NbDivCalcul == divisions;
        EXPECT_EQ(e.NbDivCalcul, divisions) << c.drawing;
        auto found = [&](const auto& recorded, const QString& name, auto sizes) {
            for (const auto& r : recorded)
                if (sizes(r).first == name) {
                    if (sizes(r).second == n) return;
                    ADD_FAILURE() << c.drawing << " " << c.dimension << ": " << name.toStdString() << " has "
                                  << sizes(r).second << " values, not " << n;
                    ok = false;
                    return;
                }
            ADD_FAILURE() << c.drawing << " " << c.dimension << ": " << name.toStdString() << " not recorded";
            ok = false;
        };
        for (const auto& d : x.dims)
            found(e.CotesCalcul, d.first, [](const app::CoteCalcul& r) { return std::pair{r.nom, r.valeurs.size()}; });
        for (const auto& p : x.points)
            found(e.ReperesPoints, p.first, [](const app::ReperePoint& r) {
                return std::pair{r.libelle, std::min(r.x.size(), r.y.size())};
            });
        for (const auto& p : x.parts)
            found(e.ReperesPieces, p.first,
                  [](const app::ReperePiece& r) { return std::pair{r.libelle, r.angles.size()}; });
        return ok;
    }

    // The largest gap between the run and the closed form, every series checked both ways.
    double worstGap(const Case& c, const app::Etat& e, int divisions, double bound = 1e-9)
    {
        if (!recordsEverything(c, e, divisions)) return HUGE_VAL;
        double worst = 0;
        for (int k = 0; k <= divisions; ++k) {
            const double v = c.from + k * ((c.to - c.from) / divisions);
            const Expected x = c.form(v);
            auto gap = [&](double g, const QString& what) {
                if (!(g <= worst)) worst = g;
                if (!(g <= bound)) ADD_FAILURE() << c.drawing << " " << c.dimension << " position " << k << " ("
                                                << v << "): " << what.toStdString() << " off by " << g;
                return g <= bound;
            };
            bool ok = true;
            for (const auto& d : e.CotesCalcul) {
                if (!x.dims.count(d.nom)) {
                    ADD_FAILURE() << "no closed form for " << d.nom.toStdString();
                    return HUGE_VAL;
                }
                const double want = x.dims.at(d.nom);
                ok &= gap(d.unite == "°" ? angleGap(d.valeurs[k], want) : std::abs(d.valeurs[k] - want), d.nom);
            }
            for (const auto& p : e.ReperesPoints) {
                if (!x.points.count(p.libelle)) {
                    ADD_FAILURE() << "no closed form for point " << p.libelle.toStdString();
                    return HUGE_VAL;
                }
                const QPointF want = x.points.at(p.libelle);
                ok &= gap(std::max(std::abs(p.x[k] - want.x()), std::abs(p.y[k] - want.y())), p.libelle);
            }
            for (const auto& p : e.ReperesPieces) {
                if (!x.parts.count(p.libelle)) {
                    ADD_FAILURE() << "no closed form for part " << p.libelle.toStdString();
                    return HUGE_VAL;
                }
                ok &= gap(angleGap(p.angles[k], x.parts.at(p.libelle)), "part " + p.libelle);
            }
            if (!ok) return worst;  // one position told is enough
        }
        return worst;
    }
};

TEST_F(Corpus, DrawingsOpenSound)
{
    for (const char* name : {"bielle-excentree.drw", "coulisse.drw", "scotch-yoke.drw", "trusquin.drw",
                             "manivelle-balancier.drw", "double-balancier.drw", "watt.drw", "roulement.drw",
                             "parallelogramme.drw", "losange.drw"}) {
        auto doc = open(corpus(name));
        ASSERT_TRUE(doc);
        EXPECT_TRUE(host->problems(doc).isEmpty()) << name << ": " << host->problems(doc).join("; ").toStdString();
    }
}

TEST_F(Corpus, EveryValueAtEveryPositionMatchesTheClosedForm)
{
    for (const Case& c : cases) {
        // 1 degree (or 1 mm) steps and ten times finer.
        const int coarse = int(std::round(std::abs(c.to - c.from)));
        for (int divisions : {coarse, 10 * coarse}) {
            const app::Etat e = run(c, divisions, false);
            ASSERT_FALSE(e.CotesCalcul.empty()) << c.drawing;
            worstGap(c, e, divisions);
        }
    }
}

// The solver library stops at its own convergence tolerance (about 1e-8 mm here): it
// agrees within the tolerance every solve must meet.
TEST_F(Corpus, TheSolverLibraryAgreesWithinItsTolerance)
{
    for (const Case& c : cases) {
        // It keeps the Jacobian's sign, and so crosses over where two assemblies meet.
        if (c.hostOnly) continue;
        const int divisions = int(std::round(std::abs(c.to - c.from)));
        const app::Etat e = run(c, divisions, true);
        worstGap(c, e, divisions, 1e-7);
    }
}

} // namespace
