// Films of 1000 frames at 640 x 480, MPEG-4 (DivX) in an AVI and H.264 in an MP4, written
// by the program from the host's frames, against the ffmpeg command line on the same
// frames in the same run; and the host's capture of one frame.
//
// The program and the command line take turns (program first, then the command line first,
// and so on), each pair of runs giving a ratio, in wall time and in processor time (every
// thread of the program; the command line's, counted when it has finished). The figures
// are the medians of those ratios, so that a slow moment of the machine weighs on one pair
// and not on one side; the processor time's ratio is the one held against the goal.
#include "drawing_host.h"
#include "capture.h"
#include "film.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFrames = 1000, kWidth = 640, kHeight = 480;
constexpr int kPairs = 5;
constexpr double kEcartAdmis = 1.05;  // a ratio this far above 1 is within the pairs' scatter

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time (user and system) of this process's threads, or of its finished children.
double processorSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return s(u.ru_utime) + s(u.ru_stime);
}

struct Duree {
    double mur = 0, processeur = 0;
};

Duree mesure(int who, const std::function<void()>& f)
{
    const double c0 = processorSeconds(who);
    const double mur = seconds(f);
    return {mur, processorSeconds(who) - c0};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";

    // The frames, captured by the host as the player would have them.
    auto host = drawing::DrawingHost::create();
    auto doc = host->open(EXAMPLES_DIR "/bielle-manivelle.drw");
    host::Ptr<host::Dimension> theta;
    for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
        if (d->GetDimension()->Name() == "Theta") theta = d->GetDimension();
    std::vector<double> capture;
    QStringList frames;
    for (int i = 1; i <= kFrames; ++i) {
        theta->SetDrivenState(2);
        theta->SetSystemValue3(2 * M_PI * i / kFrames, 1, {});
        theta->SetDrivenState(1);
        frames << recording::NomImage(dir, i);
        capture.push_back(seconds([&] { doc->saveBMP(frames.back(), kWidth, kHeight); }));
    }
    std::printf("capture of a %d x %d frame by the host: %.2f ms (median of %d)\n", kWidth, kHeight,
                1e3 * median(capture), kFrames);

    struct Cas {
        const char* what;
        recording::FormatFilm format;
        const char* file;
        QStringList ffmpeg;
    };
    const Cas cases[] = {
        {"MPEG-4 (DivX) AVI", recording::FormatFilm::AviDivx, "film.avi",
         {"-c:v", "mpeg4", "-vtag", "DIVX", "-q:v", "3", "-pix_fmt", "yuv420p"}},
        {"H.264 MP4", recording::FormatFilm::Mp4, "film.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
    };
    QProcess version;
    version.start("ffmpeg", {"-version"});
    const bool cli = version.waitForFinished() && version.exitStatus() == QProcess::NormalExit && version.exitCode() == 0;
    bool good = true;
    for (const auto& c : cases) {
        auto programme = [&] {
            recording::ParametresFilm p;
            p.images = frames;
            p.chemin = dir + c.file;
            p.ips = 24;
            p.format = c.format;
            QString why;
            return mesure(RUSAGE_SELF, [&] {
                if (!recording::ecritFilm(p, {}, &why)) std::fprintf(stderr, "%s\n", qPrintable(why));
            });
        };
        auto commande = [&] {
            QStringList args = {"-y", "-loglevel", "error", "-framerate", "24", "-start_number", "1",
                                "-i", dir + "Image_%03d.bmp"};
            args << c.ffmpeg << dir + "cli-" + c.file;
            return mesure(RUSAGE_CHILDREN, [&] { QProcess::execute("ffmpeg", args); });
        };
        std::vector<double> own, ownCpu, ratios, ratiosCpu;
        for (int r = 0; r < (cli ? kPairs : 1); ++r) {
            Duree a, b;
            if (!cli) a = programme();
            else if (r % 2 == 0) a = programme(), b = commande();
            else b = commande(), a = programme();
            own.push_back(a.mur);
            ownCpu.push_back(a.processeur);
            if (!cli) continue;
            ratios.push_back(a.mur / b.mur);
            ratiosCpu.push_back(a.processeur / b.processeur);
        }
        std::printf("%s, %d frames: program %.2f s (processor %.2f s)", c.what, kFrames, median(own),
                    median(ownCpu));
        if (cli) {
            const double ratio = median(ratios), ratioCpu = median(ratiosCpu);
            const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
            const auto [loCpu, hiCpu] = std::minmax_element(ratiosCpu.begin(), ratiosCpu.end());
            std::printf(", against the ffmpeg command line: ratio %.2f in wall time (pairs %.2f to %.2f), %.2f in "
                        "processor time (pairs %.2f to %.2f), medians of %d pairs\n",
                        ratio, *lo, *hi, ratioCpu, *loCpu, *hiCpu, kPairs);
            // The work, the processor time, no more than the command line's but for the pairs'
            // scatter; the wall time is shown: the command line reads the next frames while
            // it encodes, and how much that gains depends on the machine's spare cores.
            good = good && ratioCpu <= kEcartAdmis;
        } else {
            std::printf(" (no ffmpeg command line to compare with)\n");
        }
    }
    return good && median(capture) <= 0.005 ? 0 : 3;
}
