// The response of the sketch editor to one edit on the largest drawing of the corpus and
// the examples: the edit solved, the degrees of freedom and the movable points worked out
// again (the status bar and the overlay), and the sheet painted at the window's size.
// Goal: under 16 ms an edit, under 8 ms a drag step.
#include "drawing_file.h"
#include "editor.h"
#include "render.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace drawing;

QString largestDrawing()
{
    QFileInfo best;
    for (const char* dir : {EXAMPLES_DIR, CORPUS_DIR})
        for (const QFileInfo& f : QDir(dir).entryInfoList({"*.drw"}, QDir::Files))
            if (f.size() > best.size()) best = f;
    return best.absoluteFilePath();
}

std::unique_ptr<DrawingDoc> open()
{
    auto model = DrawingFile().load(largestDrawing());
    return model ? std::make_unique<DrawingDoc>(std::move(*model), largestDrawing()) : nullptr;
}

// What the window does after an edit: the status bar's degrees of freedom, the overlay's
// movable points, the sheet painted.
void respond(Editor& e, QImage& image)
{
    benchmark::DoNotOptimize(e.freedom().degrees);
    benchmark::DoNotOptimize(e.movablePoints().size());
    QPainter p(&image);
    paintSheet(p, e.document(), sheetTransform(QRectF(0, 0, 420, 297), QRectF(image.rect())));
}

void ChangeADimensionValue(benchmark::State& state)
{
    auto doc = open();
    if (!doc) return state.SkipWithError("no drawing");
    Editor e(*doc);
    std::uint64_t dim = 0;
    double value = 0;
    for (const auto& d : doc->model().sheet.dimensions)
        if (d.driving && d.kind == DimKind::Linear) {
            dim = d.serial;
            value = d.value;
            break;
        }
    if (!dim) return state.SkipWithError("no driving length");
    QImage image(1000, 700, QImage::Format_RGB32);
    int k = 0;
    for (auto _ : state) {
        // A few tenths of a millimetre either way, as a user types a new length.
        if (!e.setValue(dim, value * (1 + 0.002 * ((k++ % 2) ? 1 : -1))))
            return state.SkipWithError(e.message().toStdString().c_str());
        respond(e, image);
    }
    state.SetLabel(QFileInfo(largestDrawing()).fileName().toStdString());
}

void AddARelation(benchmark::State& state)
{
    auto doc = open();
    if (!doc) return state.SkipWithError("no drawing");
    Editor e(*doc);
    QImage image(1000, 700, QImage::Format_RGB32);
    // A free line off the mechanism, then a relation on it, undone after each measure.
    const std::uint64_t line = e.addLine({10, 10}, {}, {40, 25}, {});
    if (!line) return state.SkipWithError("line refused");
    for (auto _ : state) {
        if (!e.addRelation("horizontal", {line})) return state.SkipWithError(e.message().toStdString().c_str());
        respond(e, image);
        state.PauseTiming();
        e.undo();
        state.ResumeTiming();
    }
    state.SetLabel(QFileInfo(largestDrawing()).fileName().toStdString());
}

// One step of a drag, as the window takes it at each mouse move: the mechanism solved to the
// pointer, the sheet painted. The pointer goes round a small circle about a point that can
// move. Goal: under 8 ms a step.
void DragAStep(benchmark::State& state)
{
    auto doc = open();
    if (!doc) return state.SkipWithError("no drawing");
    Editor e(*doc);
    QImage image(1000, 700, QImage::Format_RGB32);
    const std::vector<QString> movable = e.movablePoints();
    std::uint64_t point = 0;
    QPointF at;
    for (const auto& p : doc->model().sheet.points)
        if (!point && std::find(movable.begin(), movable.end(), p.id) != movable.end())
            point = p.serial, at = QPointF(p.x, p.y);
    if (!point || !e.beginDrag(point, at)) return state.SkipWithError("no point to drag");
    int k = 0;
    long moved = 0;
    for (auto _ : state) {
        const double a = 0.2 * k++;
        moved += e.dragTo(at + 3 * QPointF(std::cos(a), std::sin(a)));
        QPainter p(&image);
        paintSheet(p, e.document(), sheetTransform(QRectF(0, 0, 420, 297), QRectF(image.rect())));
    }
    e.endDrag();
    state.counters["moved"] = double(moved) / std::max(1, k);
    state.SetLabel(QFileInfo(largestDrawing()).fileName().toStdString());
}

} // namespace

BENCHMARK(ChangeADimensionValue)->Unit(benchmark::kMillisecond);
BENCHMARK(AddARelation)->Unit(benchmark::kMillisecond);
BENCHMARK(DragAStep)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
