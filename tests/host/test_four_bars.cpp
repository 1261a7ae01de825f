// Four-bar linkages driven by their input angle: every position the geometry allows is
// reached on the branch the linkage started on, every other one is refused with the
// drawing untouched, and the limits are where the closed form puts them.
#include "fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>

#include <cmath>
#include <numbers>
#include <random>

using std::numbers::pi;

namespace {

constexpr double kDeg = pi / 180;

struct Linkage {
    double a, b, c, d;  // input, coupler, output, ground
    int sign;           // B on the left (1) or the right (-1) of A -> O4
    QPointF O2{100, 120};
    QPointF O4() const { return O2 + QPointF(d, 0); }
    QPointF A(double t) const { return O2 + a * QPointF(std::cos(t * kDeg), std::sin(t * kDeg)); }
    QPointF B(double t) const
    {
        const QPointF c0 = A(t), v = O4() - c0;
        const double dd = std::hypot(v.x(), v.y());
        const double m = (b * b - c * c + dd * dd) / (2 * dd);
        const double h = std::sqrt(std::max(0.0, b * b - m * m));
        const QPointF f = c0 + m / dd * v;
        return {f.x() - sign * h * v.y() / dd, f.y() + sign * h * v.x() / dd};
    }
    // The input angles (degrees) the linkage can take, as one interval around `inside`;
    // full turn when both ends are open.
    bool interval(double& lo, double& hi) const
    {
        const double cosLo = (a * a + d * d - (b + c) * (b + c)) / (2 * a * d);
        const double cosHi = (a * a + d * d - (b - c) * (b - c)) / (2 * a * d);
        if (cosLo > 1 || cosHi < -1) return false;
        const bool zero = cosHi >= 1, half = cosLo <= -1;
        if (zero && half) lo = 0, hi = 360;
        else if (zero) hi = std::acos(cosLo) / kDeg, lo = -hi;
        else if (half) lo = std::acos(cosHi) / kDeg, hi = 360 - lo;
        else lo = std::acos(cosHi) / kDeg, hi = std::acos(cosLo) / kDeg;
        return true;
    }
};

// The corpus's double rocker with its lengths and position replaced.
QString write(const Linkage& k, double t, const QString& path)
{
    QFile in(QString(FIXTURES_DIR) + "/calculs/corpus/double-balancier.drw");
    in.open(QIODevice::ReadOnly);
    QJsonObject doc = QJsonDocument::fromJson(in.readAll()).object();
    QJsonObject sheet = doc["sheet"].toObject(), sk = sheet["sketch"].toObject();
    QJsonArray points = sk["points"].toArray(), dims = sk["dimensions"].toArray();
    const std::map<QString, QPointF> at = {{"O4", k.O4()}, {"X4", k.O4() + QPointF(40, 0)}, {"A", k.A(t)}, {"B", k.B(t)}};
    for (auto p : points) {
        QJsonObject o = p.toObject();
        if (at.count(o["id"].toString())) {
            const QPointF q = at.at(o["id"].toString());
            o["at"] = QJsonArray{q.x(), q.y()};
            p = o;
        }
    }
    const std::map<QString, double> lengths = {{"La", k.a}, {"Lb", k.b}, {"Lc", k.c}};
    for (auto v : dims) {
        QJsonObject o = v.toObject();
        if (lengths.count(o["name"].toString())) o["value"] = lengths.at(o["name"].toString()), v = o;
    }
    sk["points"] = points, sk["dimensions"] = dims, sheet["sketch"] = sk, doc["sheet"] = sheet;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(doc).toJson());
    return path;
}

struct FourBars : HostFixture {
    QTemporaryDir tmp;
    host::Ptr<host::Document> doc;
    host::Ptr<host::Dimension> theta;

    void load(const Linkage& k, double t)
    {
        doc = open(write(k, t, tmp.filePath("k.drw")));
        ASSERT_TRUE(doc);
        ASSERT_TRUE(host->problems(doc).isEmpty()) << host->problems(doc).join(";").toStdString();
        theta = dim(doc, "Theta");
    }
    QPointF pointB() const
    {
        const auto p = doc->GetFirstView()->GetSketch()->GetSketchPoints2().at(5);
        return {p->X() * 1000, p->Y() * 1000};
    }
    // Drives to t; on success B must be where the closed form puts it.
    bool reach(const Linkage& k, double t)
    {
        if (drive(theta, t * kDeg) != host::setValueOk) return false;
        const QPointF gap = pointB() - k.B(t);
        EXPECT_LT(std::max(std::abs(gap.x()), std::abs(gap.y())), 1e-9) << "at " << t;
        return true;
    }
    void refused(double t)
    {
        const auto before = coordinates(doc);
        const auto values = HostFixture::values(doc);
        EXPECT_NE(drive(theta, t * kDeg), host::setValueOk) << "at " << t;
        EXPECT_EQ(coordinates(doc), before) << "at " << t;
        EXPECT_EQ(HostFixture::values(doc), values) << "at " << t;
    }
};

TEST_F(FourBars, DoubleRockerStopsAtItsLimits)
{
    const Linkage k{50, 90, 30, 100, 1};
    double lo, hi;
    ASSERT_TRUE(k.interval(lo, hi));
    EXPECT_NEAR(lo, 27.1267, 1e-4);
    EXPECT_NEAR(hi, 100.9528, 1e-4);
    load(k, 60);
    for (double limit : {hi, lo}) {
        const double inward = limit == hi ? -1 : 1;
        EXPECT_TRUE(reach(k, limit + inward * 1e-5)) << limit;
        refused(limit - inward * 1e-5);
        refused(limit - inward * 1);
        EXPECT_TRUE(reach(k, 60));  // back from the dead point on the same branch
    }
}

TEST_F(FourBars, SeededFamilyReachesExactlyTheReachableInterval)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> length(20, 120);
    int tried = 0, limited = 0;
    while (tried < 40) {
        const Linkage k{length(random), length(random), length(random), length(random),
                        random() % 2 ? 1 : -1};
        double lo, hi;
        if (!k.interval(lo, hi) || hi - lo < 10) continue;
        ++tried;
        const bool full = hi - lo >= 360;
        limited += !full;
        const double start = full ? 37 : (lo + hi) / 2;
        load(k, start);
        if (HasFatalFailure()) return;
        const std::string what = "a=" + std::to_string(k.a) + " b=" + std::to_string(k.b) +
                                 " c=" + std::to_string(k.c) + " d=" + std::to_string(k.d);
        // Upwards in whole degrees to the end, then into the gap up to the other end of
        // the interval a turn on; downwards the same way.
        const double gap = lo + 360 - hi;
        double t = std::floor(start) + 1;
        for (; full ? t <= start + 360 : t < hi; ++t) ASSERT_TRUE(reach(k, t)) << what;
        if (!full)
            for (double into : {0.1, 0.5, 0.9}) refused(hi + into * gap);
        for (t = std::ceil(start) - 1 + (full ? 360 : 0); full ? t >= start : t > lo; --t)
            ASSERT_TRUE(reach(k, t)) << what;
        if (!full)
            for (double into : {0.1, 0.5, 0.9}) refused(lo - into * gap);
        host->close(doc);
    }
    EXPECT_GT(limited, 10);  // the family has rockers as well as cranks
}

} // namespace
