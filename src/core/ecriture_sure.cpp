/*
 * The library writes into a hidden temporary file made in the target's folder, so that a later
 * rename stays within one file system. Until remplace succeeds, destroying the object removes that
 * file and leaves the target as it was. remplace renames it over the target, then turns off
 * automatic removal.
 */
#include "ecriture_sure.h"

#include <QFileInfo>

#include <cstdio>

namespace app {

EcritureSure::EcritureSure(const QString& cible)
    : cible_(QFileInfo(cible).absoluteFilePath()),
      fichier_(QFileInfo(cible).absolutePath() + "/." + QFileInfo(cible).completeBaseName() + "-XXXXXX.tmp")
{
    prete_ = fichier_.open();
    if (!prete_) return;
    // Closed at once so that the library can open the path itself; only its name is kept.
    fichier_.close();
    nom_ = QFile::encodeName(fichier_.fileName());
}

bool EcritureSure::remplace()
{
    if (!prete_ || std::rename(nom_.constData(), QFile::encodeName(cible_).constData()) != 0) return false;
    fichier_.setAutoRemove(false);
    // As an ordinary file, not the temporary file's owner-only rights.
    QFile::setPermissions(cible_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                      QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace app
