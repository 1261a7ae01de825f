// Positions shown per second by the player on the example slider-crank, unpaced ("Au plus
// vite"): drive, relations, notes, rebuild and repaint of the host window's view at its
// default size; and the shares of that time spent writing the driving dimension (the
// host's solver), painting every window (the updates, flushes to the screen included) and,
// of that, painting the sheet. Run it under a real display server (xvfb-run -a) to count
// what the screen costs; by default it paints off screen.
#include "animation.h"
#include "form1.h"
#include "host_window.h"
#include "sheet_view.h"
#include "sketch_engine.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <cstdio>

namespace {

// Times the events that paint: a window's update (its paints and the flush), and the
// sheet's own paints.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    double peinture = 0, feuille = 0;
    long peinturesFeuille = 0;

    bool notify(QObject* o, QEvent* e) override
    {
        const bool maj = e->type() == QEvent::UpdateRequest && profondeur_ == 0;
        const bool feuille = e->type() == QEvent::Paint && qobject_cast<drawing::SheetView*>(o);
        if (!maj && !feuille) return QApplication::notify(o, e);
        ++profondeur_;
        const auto t0 = std::chrono::steady_clock::now();
        const bool r = QApplication::notify(o, e);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        --profondeur_;
        if (maj) peinture += t;
        if (feuille) this->feuille += t, ++peinturesFeuille;
        return r;
    }

private:
    int profondeur_ = 0;
};

double positionsParSeconde = 0, partSolveur = 0, partPeinture = 0, partFeuille = 0, peinturesParPosition = 0;

void BM_PlayerFullTurn(benchmark::State& state)
{
    auto& appli = *static_cast<Application*>(QCoreApplication::instance());
    auto host = drawing::DrawingHost::create();
    drawing::HostWindow fenetre(host, {});
    fenetre.show();
    fenetre.openFile(EXAMPLES_DIR "/bielle-manivelle.drw");
    app::Etat etat;
    app::MessagesEnregistres messages;
    app::ChoisisseurEnregistre choisisseur;
    app::PlateformeEnregistree plateforme;
    modele::Modele leModele(etat, messages);  // outlives the window bound to it
    app::Form1 form(etat, {messages, choisisseur, plateforme}, [&] { return host; }, "/tmp/");
    auto anim = new animation::Animation(form, leModele);
    form.demarre();
    anim->choisitDansListe(form.ListCotpar->findText("Theta"));
    anim->fixeVariation("0", "360", "360", modele::Saisie::ValeurFinale);
    form.Vitesse->setCurrentIndex(form.Vitesse->findData(0));  // "Au plus vite"
    if (form.Vitesse->currentText() != "Au plus vite") state.SkipWithError("no unpaced play");
    QApplication::processEvents();
    long positions = 0, peintures = 0;
    double solveur = 0, total = 0, peinture = 0, feuille = 0;
    for (auto _ : state) {
        form.Curs->setValue(0);
        QApplication::processEvents();
        const double s0 = drawing::writeSeconds(), p0 = appli.peinture, f0 = appli.feuille;
        const long n0 = appli.peinturesFeuille;
        const auto t0 = std::chrono::steady_clock::now();
        form.touche("Joue")->trigger();
        QApplication::processEvents();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        solveur += drawing::writeSeconds() - s0;
        peinture += appli.peinture - p0;
        feuille += appli.feuille - f0;
        peintures += appli.peinturesFeuille - n0;
        positions += 361;
    }
    positionsParSeconde = positions / total;
    partSolveur = solveur / total;
    partPeinture = peinture / total;
    partFeuille = feuille / total;
    peinturesParPosition = double(peintures) / positions;
    state.counters["positions_per_s"] = positionsParSeconde;
    state.counters["solver_share"] = partSolveur;
    state.counters["painting_share"] = partPeinture;
}
BENCHMARK(BM_PlayerFullTurn)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("player (%s): %.0f positions shown per second; time in the solver %.1f %%, painting %.1f %% "
                "(the sheet %.1f %%, %.2f paints of it a position)\n",
                qPrintable(QGuiApplication::platformName()), positionsParSeconde, 100 * partSolveur,
                100 * partPeinture, 100 * partFeuille, peinturesParPosition);
    return 0;
}
