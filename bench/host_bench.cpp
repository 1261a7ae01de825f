// Driving a slider-crank through 360 positions through the host interface, against the
// same mechanism solved directly with the solver library.
#include "drawing_host.h"
#include "raw_slvs.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

namespace {

std::map<std::string, double> perPosition;  // microseconds

host::Ptr<host::Dimension> theta(const host::Ptr<host::Document>& doc)
{
    for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
        if (d->GetDimension()->Name() == "Theta") return d->GetDimension();
    return nullptr;
}

void hostTurn(benchmark::State& state, const char* drawing)
{
    auto host = drawing::DrawingHost::create();
    auto doc = host->open(drawing);
    if (!doc) {
        state.SkipWithError("drawing not found");
        return;
    }
    auto t = theta(doc);
    const double start = t->Value();
    long positions = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 360; ++k) {
            // As the program's drive does it: driving, write, driven again.
            t->SetDrivenState(2);
            if (t->SetSystemValue3((start + k) * std::numbers::pi / 180, 1, {}) != host::setValueOk)
                state.SkipWithError("position refused");
            t->SetDrivenState(1);
        }
        positions += 360;
    }
    state.counters["per_position"] =
        benchmark::Counter(double(positions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rawTurn(benchmark::State& state, RawSliderCrank::Kind kind, double r, double l, int count)
{
    RawSliderCrank raw(kind, r, l, 30);
    long positions = 0;
    for (auto _ : state) {
        for (int k = 1; k <= count; ++k)
            if (!raw.solveAt(30 + k)) state.SkipWithError("the solver did not converge");
        positions += count;
    }
    benchmark::DoNotOptimize(raw.sliderX());
    state.counters["per_position"] =
        benchmark::Counter(double(positions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HostCore(benchmark::State& s) { hostTurn(s, BENCH_DIR "/bielle-simple.drw"); }
void BM_RawCore(benchmark::State& s) { rawTurn(s, RawSliderCrank::Kind::Core, 25, 75, 360); }
void BM_HostExample(benchmark::State& s)
{
    hostTurn(s, EXAMPLES_DIR "/bielle-manivelle.drw");
}
void BM_RawExample(benchmark::State& s) { rawTurn(s, RawSliderCrank::Kind::Full, 75, 225, 360); }

BENCHMARK(BM_HostCore)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawCore)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HostExample)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawExample)->Unit(benchmark::kMillisecond)->Iterations(1);

// Collects the per-position figures to print the ratios at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The medians of the repeated ones, the single run of the others.
        for (const auto& r : runs) {
            auto it = r.counters.find("per_position");
            if (it == r.counters.end()) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            perPosition[r.run_name.str()] = it->second.value * 1e6;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ratio = [](const char* host, const char* raw, const char* what) {
        if (!perPosition.count(host) || !perPosition.count(raw)) return;
        const double h = perPosition[host], r = perPosition[raw];
        std::printf("%s: host %.2f us per position, raw solver %.1f us: host %.1fx faster\n", what, h, r, r / h);
    };
    std::printf("medians over 7 repetitions (the raw example: one run)\n");
    ratio("BM_HostCore/repeats:7", "BM_RawCore/repeats:7", "slider-crank alone");
    ratio("BM_HostExample/repeats:7", "BM_RawExample/iterations:1", "example drawing");
    return 0;
}
