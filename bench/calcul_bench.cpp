// Calculation runs through the command line (start-up, file and every measure included):
// - the example slider-crank, 3600 positions, with the host's own solver against the solver
//   library block by block (the path the host had before), interleaved; the two results
//   files compared value by value;
// - what a position costs a run beyond start-up (a run of many positions less a run of
//   one), against the same position written in-process through the host interface;
// - the same on drawings of 16 and of 64 four-bars that all move: the cost per position
//   should grow with the drawing, no faster.
// Every comparison runs its contenders in turn (A, B, A, B...) and gives the median of the
// rounds' ratios.
#include "drawing_host.h"
#include "quatre_barres_multiples.h"
#include "raw_slvs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kDivisions = 3600;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds for one run; the results file's text in *results.
double run(const QString& drawing, const QString& cote, int divisions, bool reference, QByteArray* results = nullptr)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    if (reference) env.insert("ANIMACALC_SOLVEUR", "libslvs");
    else env.remove("ANIMACALC_SOLVEUR");
    p.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(ANIMACALC_EXE, {"calcul", drawing, "--cote", cote, "--ini", "0", "--fin", "360", "--div",
                            QString::number(divisions)});
    p.waitForFinished(-1);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "the run failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    QFile f(QString(drawing).replace(".drw", ".pdx"));
    if (results && f.open(QIODevice::ReadOnly)) *results = f.readAll();
    f.remove();  // each run starts without a results file to read
    return s;
}

// The largest difference between two results files, number for number.
double largestGap(const QByteArray& a, const QByteArray& b)
{
    const auto la = a.split('\n'), lb = b.split('\n');
    if (la.size() != lb.size()) return HUGE_VAL;
    double worst = 0;
    for (qsizetype i = 0; i < la.size(); ++i) {
        bool okA, okB;
        const double va = la[i].trimmed().toDouble(&okA), vb = lb[i].trimmed().toDouble(&okB);
        if (okA && okB) worst = std::max(worst, std::abs(va - vb));
        else if (la[i] != lb[i]) return HUGE_VAL;
    }
    return worst;
}

// Microseconds a position costs a run beyond start-up, one figure per round.
std::vector<double> marginal(const QString& drawing, int divisions, int rounds)
{
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        const double one = run(drawing, "Theta", 1, false), many = run(drawing, "Theta", divisions, false);
        us.push_back((many - one) * 1e6 / (divisions - 1));
    }
    return us;
}

// Microseconds per position written in-process through the host interface, as the
// program's drive writes them, `positions` steps of 360 / divisions degrees.
double inProcess(const QString& drawing, int divisions, int positions)
{
    auto host = drawing::DrawingHost::create();
    auto doc = host->open(drawing);
    host::Ptr<host::Dimension> t;
    for (auto d = doc ? doc->GetFirstView()->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext())
        if (d->GetDimension()->Name() == "Theta") t = d->GetDimension();
    if (!t) return 0;
    const double start = t->Value();
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 1; k <= positions; ++k) {
        t->SetDrivenState(2);
        t->SetSystemValue3((start + 360.0 * k / divisions) * std::numbers::pi / 180, 1, {});
        t->SetDrivenState(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e6 / positions;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString drawing = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(EXAMPLES_DIR "/bielle-manivelle.drw", drawing);

    // The host's own solver against the library, interleaved.
    QByteArray own, reference;
    std::vector<double> ownTimes, speedUps;
    for (int i = 0; i < 5; ++i) {
        const double o = run(drawing, "Theta", kDivisions, false, &own);
        const double r = run(drawing, "Theta", kDivisions, true, &reference);
        ownTimes.push_back(o);
        speedUps.push_back(r / o);
    }
    const double positions = kDivisions + 1;
    const double ownRate = positions / median(ownTimes);
    std::printf("command-line run, %d positions (start-up, file and every measure included), 5 rounds:\n",
                kDivisions + 1);
    std::printf("  host's own solver: %.0f positions per second (median); %.1fx the solver library block by "
                "block (median of the rounds' ratios)\n",
                ownRate, median(speedUps));
    std::printf("  largest difference between the two results files: %.2g\n", largestGap(own, reference));

    // What a position costs a run, against the write alone.
    std::vector<double> perPosition, againstWrite;
    for (int i = 0; i < 5; ++i) {
        const double m = marginal(drawing, kDivisions, 1)[0];
        const double w = inProcess(drawing, kDivisions, kDivisions);
        perPosition.push_back(m);
        againstWrite.push_back(m / w);
    }
    std::printf("  a position costs the run %.2f us beyond start-up: %.2fx the write in-process (medians)\n",
                median(perPosition), median(againstWrite));

    // Kinematics on (the drawing keeps a driving speed) against off, interleaved.
    const QString vite = tmp.filePath("bielle-vitesse.drw");
    {
        QFile in(drawing), out(vite);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return 1;
        QByteArray text = in.readAll();
        text.replace("\"properties\": {", "\"properties\": {\"CINEVIT\": \"60tr/min\", ");
        if (!text.contains("CINEVIT") || out.write(text) < 0) return 1;
    }
    std::vector<double> kinematics, withKin, withoutKin;
    for (int i = 0; i < 5; ++i) {
        const double off = run(drawing, "Theta", kDivisions, false), on = run(vite, "Theta", kDivisions, false);
        const double one = run(drawing, "Theta", 1, false), oneOn = run(vite, "Theta", 1, false);
        withoutKin.push_back((off - one) * 1e6 / (kDivisions - 1));
        withKin.push_back((on - oneOn) * 1e6 / (kDivisions - 1));
        kinematics.push_back(on / off - 1);
    }
    std::printf("  kinematics (velocities and accelerations of every marker): %.0f %% of the run (median); "
                "%.2f us a position beyond start-up with them, %.2f us without\n",
                100 * median(kinematics), median(withKin), median(withoutKin));

    // Growing drawings: 16 and 64 four-bars.
    const QString seize = tmp.filePath("seize.drw"), soixanteQuatre = tmp.filePath("soixante-quatre.drw");
    for (auto [path, n] : {std::pair{seize, 16}, {soixanteQuatre, 64}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(quatreBarresMultiples(n)) < 0) return 1;
    }
    std::vector<double> grows, us16, us64;
    for (int i = 0; i < 5; ++i) {
        const double a = marginal(seize, 720, 1)[0], b = marginal(soixanteQuatre, 720, 1)[0];
        us16.push_back(a);
        us64.push_back(b);
        grows.push_back(b / a);
    }
    std::printf("  four-bars: %.1f us per position with 16, %.1f us with 64: %.2fx for 4x the drawing "
                "(median of the rounds' ratios)\n",
                median(us16), median(us64), median(grows));

    // The same positions solved directly with the library: the example's constraints as one
    // system (a tenth of the positions: it is slow), and the crank, rod and slider alone.
    auto raw = [](RawSliderCrank::Kind kind, double r, double l, int count) {
        RawSliderCrank s(kind, r, l, 0);
        const auto t = std::chrono::steady_clock::now();
        for (int k = 1; k <= count; ++k) s.solveAt(360.0 * k / kDivisions);
        return count / std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    std::printf("  raw library, the example's constraints as one system: %.0f positions per second\n",
                raw(RawSliderCrank::Kind::Full, 75, 225, kDivisions / 10));
    std::printf("  raw library, crank, rod and slider alone:             %.0f positions per second\n",
                raw(RawSliderCrank::Kind::Core, 75, 225, kDivisions));
    return ownRate >= 10000 && median(speedUps) >= 10 ? 0 : 3;
}
