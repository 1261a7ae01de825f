// A calculation run of 3600 positions on the example slider-crank through the command
// line, against the raw solver loop of the host benchmark on the same mechanism.
#include "raw_slvs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(EXAMPLES_DIR "/bielle-manivelle.drw", dessin);
    const int n = 3600;

    const auto t0 = std::chrono::steady_clock::now();
    QProcess p;
    p.start(ANIMACALC_EXE, {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div",
                            QString::number(n)});
    p.waitForFinished(-1);
    const double commande = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "the run failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }

    // The same positions solved directly: the example's constraints as one system (a
    // tenth of the positions: it is slow), and the crank, rod and slider alone.
    auto brut = [](RawSliderCrank::Kind kind, double r, double l, int count) {
        RawSliderCrank raw(kind, r, l, 0);
        const auto t = std::chrono::steady_clock::now();
        for (int k = 1; k <= count; ++k) raw.solveAt(360.0 * k / 3600);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / count;
    };
    const double exemple = brut(RawSliderCrank::Kind::Full, 75, 225, n / 10);
    const double coeur = brut(RawSliderCrank::Kind::Core, 75, 225, n);
    const double parPosition = commande / (n + 1);
    std::printf("command-line run: %d positions in %.2f s, %.0f positions per second "
                "(start-up, file and every measure included)\n", n + 1, commande, 1 / parPosition);
    std::printf("raw solver, example's constraints as one system: %.0f positions per second, ratio %.3f\n",
                1 / exemple, parPosition / exemple);
    std::printf("raw solver, crank, rod and slider alone: %.0f positions per second, ratio %.2f\n", 1 / coeur,
                parPosition / coeur);
    return 0;
}
