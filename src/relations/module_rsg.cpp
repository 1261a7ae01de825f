/*
 * Tells whether the external module's process is running by scanning a process table folder, and
 * waits for the module's passes by watching counters it keeps in the drawing's custom properties.
 */
#include "module_rsg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace relations {

namespace {

const QString kModule = "QOR-RSG.EXE";

// Reads at most `max` bytes; it returns an empty text when the file cannot be opened.
QString lit(const QString& chemin, qint64 max = 4096)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.read(max));
}

} // namespace

bool ProcessusRSGActif(const QString& procRoot)
{
    const QDir proc(procRoot);
    if (!proc.exists()) return false;
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        pid.toInt(&nombre);
        // Only numeric folder names are process entries.
        if (!nombre) continue;
        // The kernel's name of the process (at most 15 characters), then the program that
        // was started: its first argument and the executable it runs.
        const QString comm = lit(proc.filePath(pid + "/comm")).trimmed();
        // kModule is already upper case, so upper-casing the read name makes the comparison ignore
        // letter case. At 11 characters, the name fits in comm's 15.
        if (comm.toUpper() == kModule) return true;
        const QString premier = lit(proc.filePath(pid + "/cmdline")).section(QChar('\0'), 0, 0);
        if (!premier.isEmpty() && QFileInfo(premier).fileName().toUpper() == kModule) return true;
        const QString exe = QFileInfo(proc.filePath(pid + "/exe")).symLinkTarget();
        if (!exe.isEmpty() && QFileInfo(exe).fileName().toUpper() == kModule) return true;
    }
    return false;
}

int AttendModule(app::Etat& e, int passes, int depuis)
{
    // Returns 0 at once unless RSGACTIF reads exactly "1".
    if (!e.swDessin || e.swDessin->CustomInfo("RSGACTIF") != "1") return 0;
    int tours = 0;
    int c = depuis;
    // c moves on by one after every pass, whether the counter moved or the 201 rounds ran out. For
    // example, passes=2 and depuis=5 wait for the counter to leave 5, then to leave 6.
    for (int p = 0; p < passes; ++p) {
        int k = 0;
        while (true) {
            bool ok = false;
            const int compteur = e.swDessin->CustomInfo("RSGRUN").trimmed().toInt(&ok);
            if (!ok) return tours;  // no counter to watch: nothing to wait for
            if (compteur != c) break;
            QCoreApplication::processEvents();
            ++tours;
            if (++k > 200) break;
        }
        ++c;
    }
    return tours;
}

} // namespace relations
