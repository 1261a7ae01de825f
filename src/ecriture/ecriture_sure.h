// The one way every file of the program is written: into a temporary file beside the
// target, which takes the target's place only once complete, so that a failed, cancelled
// or killed write leaves what was there.
//
// One rule for every output:
// - a target that is a symbolic link is written through: its target file is replaced and
//   the link stays;
// - a file that exists keeps its permissions; a new one gets the usual ones less the
//   umask (as any program creating a file);
// - the temporary name fits beside any legal name (a long name is shortened in it);
// - a failure says why in French (a full disk, a folder that refuses, ...).
#pragma once

#include <QByteArray>
#include <QString>

namespace ecriture {

// Why a system call failed, in French, from its errno.
QString raison(int err);

// The file a path really names: a symbolic link's final target, or the path itself.
QString fichierReel(const QString& chemin);

// A file written by a library that takes a path (FFmpeg, libxlsxwriter).
class EcritureSure {
public:
    explicit EcritureSure(const QString& cible);
    ~EcritureSure();  // the temporary file removed unless it took the target's place
    EcritureSure(const EcritureSure&) = delete;
    EcritureSure& operator=(const EcritureSure&) = delete;

    bool prete() const { return prete_; }                  // false: the target's folder cannot take a file
    const QByteArray& temporaire() const { return nom_; }  // where the library writes
    bool remplace();                                       // the temporary file renamed over the target
    const QString& pourquoi() const { return pourquoi_; }  // why prete() or remplace() failed
    // Why the library's write failed, when the system knows better than the library (the
    // disk full): empty otherwise.
    QString raisonDuDossier() const;

private:
    QString cible_;
    QByteArray nom_;
    QString pourquoi_;
    bool prete_ = false;
    bool remplacee_ = false;
};

// The whole content written safely to `cible`. False with *pourquoi (a reason, without
// the file's name) when it could not be; the old file is then untouched.
bool ecrit(const QString& cible, const QByteArray& contenu, QString* pourquoi);

// For tests: every write after this call fails as the system would with `err` (ENOSPC...)
// until it is called with 0.
void simuleEchec(int err);

} // namespace ecriture
