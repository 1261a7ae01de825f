// The program run as a user runs it from a shell: its exit status and what it printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct Sortie {
    int code;
    QString out, err;
};

inline Sortie lanceProgramme(const QStringList& args)
{
    QProcess p;
    p.start(ANIMACALC_EXE, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
