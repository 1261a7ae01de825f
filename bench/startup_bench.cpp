// Start-up against a Qt-only application: `animacalc --version`, `animacalc calcul` of the
// example slider-crank in one division, and the anchor (startup_anchor), run interleaved
// (anchor, version, calcul, anchor, ...) so that the machine's drift touches all three
// alike. Prints each one's median wall time and peak resident memory, and the medians of
// each run's ratio to the anchor run beside it.
//   startup_bench [RUNS]   (21 by default)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Mesure {
    double secondes = 0;
    double mio = 0;  // peak resident set, MiB
};

// One run of argv, its output thrown away; exits the bench when it fails.
Mesure lance(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage ru = {};
    wait4(pid, &status, 0, &ru);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    return {s, ru.ru_maxrss / 1024.0};
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The results file goes beside the drawing: a copy in a folder of the bench's own.
    char modele[] = "/tmp/startup_bench-XXXXXX";
    const std::filesystem::path dossier = mkdtemp(modele);
    const std::string dessin = (dossier / "bielle-manivelle.drw").string();
    std::filesystem::copy_file(EXAMPLES_DIR "/bielle-manivelle.drw", dessin);

    const std::vector<std::vector<std::string>> commandes = {
        {STARTUP_ANCHOR},
        {ANIMACALC_EXE, "--version"},
        {ANIMACALC_EXE, "calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "1"},
    };
    const char* const noms[] = {"Qt-only anchor", "animacalc --version", "animacalc calcul --div 1"};
    for (const auto& c : commandes) lance(c);  // caches warm
    std::vector<std::vector<double>> temps(3), memoire(3), rapports(3), rapportsMemoire(3);
    for (int i = 0; i < runs; ++i) {
        Mesure m[3];
        for (int k = 0; k < 3; ++k) m[k] = lance(commandes[size_t(k)]);
        for (int k = 0; k < 3; ++k) {
            temps[size_t(k)].push_back(m[k].secondes);
            memoire[size_t(k)].push_back(m[k].mio);
            rapports[size_t(k)].push_back(m[k].secondes / m[0].secondes);
            rapportsMemoire[size_t(k)].push_back(m[k].mio / m[0].mio);
        }
    }
    std::filesystem::remove_all(dossier);
    std::printf("%d interleaved runs of each\n", runs);
    std::printf("%-26s %10s %10s %12s %12s\n", "", "wall (ms)", "peak MiB", "time/anchor", "RSS/anchor");
    for (int k = 0; k < 3; ++k)
        std::printf("%-26s %10.1f %10.1f %11.2fx %11.2fx\n", noms[k], 1000 * mediane(temps[size_t(k)]),
                    mediane(memoire[size_t(k)]), mediane(rapports[size_t(k)]), mediane(rapportsMemoire[size_t(k)]));
    std::printf("goals: --version <= 1.5x, calcul --div 1 <= 2x the anchor's time\n");
    return 0;
}
