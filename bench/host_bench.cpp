// Driving a slider-crank through 360 positions through the host interface, against the
// same mechanism solved directly with the solver library, and against the limit: its
// equations solved by a hand-written Newton, and its closed form.
#include "drawing_host.h"
#include "hand_slider_crank.h"
#include "raw_slvs.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Filled by Reporter and read by main once every benchmark has run; keys are the run names as the
// library reports them, such as "BM_HostCore/repeats:7", and values are microseconds per position.
std::map<std::string, double> perPosition;  // microseconds

// Returns the first dimension named "Theta" among the first view's display dimensions, or null
// when none has that name.
host::Ptr<host::Dimension> theta(const host::Ptr<host::Document>& doc)
{
    for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
        if (d->GetDimension()->Name() == "Theta") return d->GetDimension();
    return nullptr;
}

// Each iteration writes the same 360 one-degree steps after the dimension's starting value; that
// value is treated as degrees and converted to radians for the write.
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
    // kIsRate divides the count by the elapsed time, and kInvert turns the result into seconds per
    // position; for example, 36000 positions in 0.18 s gives 5e-6, which Reporter stores as 5 us.
    state.counters["per_position"] =
        benchmark::Counter(double(positions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rawTurn(benchmark::State& state, RawSliderCrank::Kind kind, double r, double l, int count)
{
    // The solver starts at 30 degrees, so each call of solveAt(30 + k) moves one degree past the
    // previous position.
    RawSliderCrank raw(kind, r, l, 30);
    long positions = 0;
    for (auto _ : state) {
        for (int k = 1; k <= count; ++k)
            if (!raw.solveAt(30 + k)) state.SkipWithError("the solver did not converge");
        positions += count;
    }
    // Reading the slider's position keeps the solves from being treated as unused work.
    benchmark::DoNotOptimize(raw.sliderX());
    state.counters["per_position"] =
        benchmark::Counter(double(positions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Newton carries bx and by over from call to call, so each step starts from the previous degree's
// answer; 30 + 360 is the same angle as 30, so every iteration after the first also starts next to
// its answer. The closed forms are summed into a value kept by DoNotOptimize.
void handTurn(benchmark::State& state, bool closed)
{
    // These are the same r and l as BM_RawCore and the interleaved run use.
    HandSliderCrank hand(25, 75, 30);
    long positions = 0;
    double sum = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 360; ++k) {
            if (closed) sum += hand.closedForm(30 + k);
            else if (!hand.newtonAt(30 + k)) state.SkipWithError("Newton did not converge");
        }
        positions += 360;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(hand.bx);
    state.counters["per_position"] =
        benchmark::Counter(double(positions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HostCore(benchmark::State& s) { hostTurn(s, BENCH_DIR "/bielle-simple.drw"); }
void BM_RawCore(benchmark::State& s) { rawTurn(s, RawSliderCrank::Kind::Core, 25, 75, 360); }
void BM_HandNewtonCore(benchmark::State& s) { handTurn(s, false); }
void BM_ClosedFormCore(benchmark::State& s) { handTurn(s, true); }
void BM_HostExample(benchmark::State& s)
{
    hostTurn(s, EXAMPLES_DIR "/bielle-manivelle.drw");
}
void BM_RawExample(benchmark::State& s) { rawTurn(s, RawSliderCrank::Kind::Full, 75, 225, 360); }

// Seven repetitions with aggregates only make the run's name end in "/repeats:7", which main looks
// up.
BENCHMARK(BM_HostCore)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawCore)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HandNewtonCore)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClosedFormCore)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HostExample)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
// The full system is slow, so it runs once, and its name ends in "/iterations:1".
BENCHMARK(BM_RawExample)->Unit(benchmark::kMillisecond)->Iterations(1);

// Collects the per-position figures to print the ratios at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    // Console output comes first; then, of the runs carrying the counter, only median aggregates
    // and non-aggregate runs are stored, so a repeated benchmark's mean and standard deviation
    // never overwrite its median.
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

// The thread's processor time: what another process does on the machine counts less.
double cpuSeconds()
{
    // Only the calling thread's CPU time counts, so time the scheduler gives other threads or
    // processes is left out.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// For an even count this takes the upper middle element, and it gives 0 when the vector is empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The slider-crank alone, solved by each contender in turn (A, B, C, A, B, C...), so that
// what happens on the machine meanwhile falls on all of them alike; each figure is the
// median of the rounds' ratios.
void interleaved()
{
    auto host = drawing::DrawingHost::create();
    auto doc = host->open(BENCH_DIR "/bielle-simple.drw");
    if (!doc) return;
    auto t = theta(doc);
    const double start = t->Value();
    RawSliderCrank raw(RawSliderCrank::Kind::Core, 25, 75, 30);
    HandSliderCrank hand(25, 75, 30);
    double sink = 0;
    constexpr int kTurns = 10;
    // The raw library gets one turn while the others get ten; the positions array below divides
    // each contender's time by its own count.
    const std::vector<std::function<void()>> contenders = {
        [&] {
            for (int turn = 0; turn < kTurns; ++turn)
                for (int k = 1; k <= 360; ++k) {
                    t->SetDrivenState(2);
                    t->SetSystemValue3((start + k) * std::numbers::pi / 180, 1, {});
                    t->SetDrivenState(1);
                }
        },
        [&] {
            for (int k = 1; k <= 360; ++k) raw.solveAt(30 + k);  // one turn: it is slow
        },
        [&] {
            for (int turn = 0; turn < kTurns; ++turn)
                for (int k = 1; k <= 360; ++k) hand.newtonAt(30 + k);
        },
        [&] {
            for (int turn = 0; turn < kTurns; ++turn)
                for (int k = 1; k <= 360; ++k) sink += hand.closedForm(30 + k);
        }};
    // In order: host 3600, raw 360, hand-written Newton 3600, closed form 3600.
    const double positions[] = {360.0 * kTurns, 360.0, 360.0 * kTurns, 360.0 * kTurns};
    std::vector<double> hostVsHand, rawVsHost, hostVsClosed, perHost;
    for (int round = 0; round < 15; ++round) {
        double us[4];
        for (int c = 0; c < 4; ++c) {
            const double t0 = cpuSeconds();
            contenders[c]();
            // Each figure is microseconds per position, so the ratios below compare equal units
            // even though the counts differ.
            us[c] = (cpuSeconds() - t0) * 1e6 / positions[c];
        }
        perHost.push_back(us[0]);
        hostVsHand.push_back(us[0] / us[2]);
        // This ratio is inverted against the others: above 1 means the raw library is slower than
        // the host.
        rawVsHost.push_back(us[1] / us[0]);
        hostVsClosed.push_back(us[0] / us[3]);
    }
    benchmark::DoNotOptimize(sink);
    std::printf("slider-crank alone, interleaved, medians of 15 rounds' ratios (thread CPU time):\n"
                "  host write %.3f us; %.1fx the hand-written Newton, %.1fx the closed form; "
                "raw solver library %.1fx slower than the host\n",
                median(perHost), median(hostVsHand), median(hostVsClosed), median(rawVsHost));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The custom reporter has to be passed here, or perPosition stays empty and every ratio below
    // is skipped.
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ratio = [](const char* host, const char* raw, const char* what) {
        // A benchmark left out by a filter on the command line has no entry, so its line is not
        // printed.
        if (!perPosition.count(host) || !perPosition.count(raw)) return;
        const double h = perPosition[host], r = perPosition[raw];
        std::printf("%s: host %.2f us per position, raw solver %.1f us: host %.1fx faster\n", what, h, r, r / h);
    };
    std::printf("medians over 7 repetitions (the raw example: one run)\n");
    ratio("BM_HostCore/repeats:7", "BM_RawCore/repeats:7", "slider-crank alone");
    ratio("BM_HostExample/repeats:7", "BM_RawExample/iterations:1", "example drawing");
    // This runs after the benchmarks whatever filter was given, and it opens its own document and
    // solvers.
    interleaved();
    return 0;
}
