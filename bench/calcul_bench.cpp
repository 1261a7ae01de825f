// A calculation run of 3600 positions on the example slider-crank through the command
// line, with the host's own solver and with the solver library block by block (the path
// the host had before), in one run; medians over repetitions. The two results files are
// compared value by value.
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
#include <vector>

namespace {

constexpr int kDivisions = 3600;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds for one run; the results file's text in *results.
double run(const QString& drawing, bool reference, QByteArray* results)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    if (reference) env.insert("ANIMACALC_SOLVEUR", "libslvs");
    else env.remove("ANIMACALC_SOLVEUR");
    p.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(ANIMACALC_EXE, {"calcul", drawing, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div",
                            QString::number(kDivisions)});
    p.waitForFinished(-1);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "the run failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    QFile f(QString(drawing).replace(".drw", ".pdx"));
    f.open(QIODevice::ReadOnly);
    *results = f.readAll();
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString drawing = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(EXAMPLES_DIR "/bielle-manivelle.drw", drawing);

    QByteArray own, reference;
    std::vector<double> ownTimes, referenceTimes;
    for (int i = 0; i < 7; ++i) ownTimes.push_back(run(drawing, false, &own));
    for (int i = 0; i < 3; ++i) referenceTimes.push_back(run(drawing, true, &reference));
    const double positions = kDivisions + 1;
    const double ownRate = positions / median(ownTimes), referenceRate = positions / median(referenceTimes);
    std::printf("command-line run, %d positions (start-up, file and every measure included), medians:\n",
                kDivisions + 1);
    std::printf("  host's own solver:               %8.0f positions per second (7 runs)\n", ownRate);
    std::printf("  solver library, block by block:  %8.0f positions per second (3 runs)\n", referenceRate);
    std::printf("  speed-up: %.1fx; largest difference between the two results files: %.2g\n",
                ownRate / referenceRate, largestGap(own, reference));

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
    return ownRate >= 10000 && ownRate >= 10 * referenceRate ? 0 : 3;
}
