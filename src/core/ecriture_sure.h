// A file written by a library that takes a path (FFmpeg, libxlsxwriter): it writes into a
// temporary file beside the target, which takes the target's place only once complete, so
// that a failed or cancelled write leaves what was there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace app {

class EcritureSure {
public:
    explicit EcritureSure(const QString& cible);
    bool prete() const { return prete_; }           // false: the target's folder cannot take a file
    const QByteArray& temporaire() const { return nom_; }  // where the library writes
    bool remplace();  // the temporary file renamed over the target; false when it cannot be

private:
    QString cible_;
    QTemporaryFile fichier_;
    QByteArray nom_;
    bool prete_ = false;
};

} // namespace app
