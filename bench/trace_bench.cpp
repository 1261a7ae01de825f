// Tracing a long calculation into the drawing: the command-line word on the example run
// in 3600 divisions (open, trace, save), and the layer tools' host calls on the traced
// drawing (every entity of the layer selected and deleted; every point selected and fixed).
#include "drawing_host.h"
#include "ligne_commande.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir* dossier = nullptr;
QString dessin() { return dossier->filePath("bielle-manivelle.drw"); }

void prepare()
{
    if (dossier) return;
    dossier = new QTemporaryDir;
    QFile::copy(QString(EXAMPLES_DIR) + "/bielle-manivelle.drw", dessin());
    app::commande({"calcul", dessin(), "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "3600"});
}

void BM_TraceCommand(benchmark::State& state)
{
    prepare();
    const QString style = QString::number(state.range(0)), sortie = dossier->filePath("trace.drw");
    for (auto _ : state)
        if (app::commande({"trace", dessin(), "--point", "M", "--style", style, "--sortie", sortie}) != 0)
            state.SkipWithError("trace refused");
}
BENCHMARK(BM_TraceCommand)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The layer tools' calls on 3601 points or 3600 lines of Traject_M in "Trajectoires".
void BM_EraseOrFixLayer(benchmark::State& state)
{
    prepare();
    const bool fige = state.range(1);
    const QString sortie = dossier->filePath("outils.drw");
    app::commande({"trace", dessin(), "--point", "M", "--style", QString::number(state.range(0)), "--sortie", sortie});
    for (auto _ : state) {
        state.PauseTiming();
        auto host = drawing::DrawingHost::create();
        auto doc = host->open(sortie);
        auto vue = doc->GetFirstView()->GetNextView();
        auto esquisse = vue->GetSketch();
        state.ResumeTiming();
        doc->ActivateView(vue->Name());
        if (fige) {
            for (const auto& p : esquisse->GetSketchPoints2())
                if (p->Layer() == "Traject_M") p->Select4(false, 0), doc->SketchAddConstraints("sgFIXED");
        } else {
            doc->ClearSelection2(true);
            for (const auto& s : esquisse->GetSketchSegments())
                if (s->Layer() == "Traject_M") s->Select4(true, 0);
            doc->EditDelete();
            for (const auto& p : esquisse->GetSketchPoints2())
                if (p->Layer() == "Traject_M") p->Select4(true, 0);
            doc->EditDelete();
        }
        benchmark::DoNotOptimize(esquisse->GetSketchPoints2().size());
    }
}
BENCHMARK(BM_EraseOrFixLayer)
    ->ArgNames({"style", "fige"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    app::silencieux();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete dossier;
    return 0;
}
