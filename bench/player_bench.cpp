// Positions shown per second by the player on the example slider-crank: drive, relations,
// notes, rebuild and repaint of the host window's view at its default size; and the share
// of that time spent in the solver.
#include "animation.h"
#include "form1.h"
#include "host_window.h"
#include "solver.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>

namespace {

double positionsParSeconde = 0, partSolveur = 0;

void BM_PlayerFullTurn(benchmark::State& state)
{
    auto host = drawing::DrawingHost::create();
    drawing::HostWindow fenetre(host, {});
    fenetre.show();
    fenetre.openFile(EXAMPLES_DIR "/bielle-manivelle.drw");
    app::Etat etat;
    app::MessagesEnregistres messages;
    app::ChoisisseurEnregistre choisisseur;
    app::PlateformeEnregistree plateforme;
    app::Form1 form(etat, {messages, choisisseur, plateforme}, [&] { return host; }, "/tmp/");
    auto anim = new animation::Animation(form);
    form.demarre();
    anim->choisitDansListe(form.ListCotpar->findText("Theta"));
    for (auto [b, t] : {std::pair{form.ValIni, "0"}, {form.ValFin, "360"}, {form.ValNpos, "360"}}) {
        b->setText(t);
        anim->valideBoite(b);
    }
    long positions = 0;
    double solveur = 0, total = 0;
    for (auto _ : state) {
        form.Curs->setValue(0);
        const double s0 = drawing::solverSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        form.touche("Joue")->trigger();
        QApplication::processEvents();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        solveur += drawing::solverSeconds() - s0;
        positions += 361;
    }
    positionsParSeconde = positions / total;
    partSolveur = solveur / total;
    state.counters["positions_per_s"] = positionsParSeconde;
    state.counters["solver_share"] = partSolveur;
}
BENCHMARK(BM_PlayerFullTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("player: %.0f positions shown per second, %.0f %% of the time in the solver\n", positionsParSeconde,
                100 * partSolveur);
    return 0;
}
