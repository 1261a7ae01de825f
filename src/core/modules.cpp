/*
 * Finds, loads and checks a module library by name, then hands back the engine its entry returns.
 * charge looks in two folders, loads the library with every symbol resolved and compares its
 * version string with the program's before calling the entry. moteurDuModule keeps each name's
 * outcome, success or failure, so each library is searched for and loaded at most once.
 */
#include "modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>

#include <cstring>

namespace app {

namespace {

struct Charge {
    void* moteur = nullptr;
    QString pourquoi;
};

Charge charge(const char* nom, const QString& libelle)
{
    const QString fichier = QString("libanimacalc_%1.so").arg(QString::fromLatin1(nom));
    const QDir programme(QCoreApplication::applicationDirPath());
    // The order gives precedence: the installed lib/animacalc folder is tried before the
    // executable's own folder.
    const QStringList dossiers = {QDir::cleanPath(programme.filePath("../lib/animacalc")), programme.path()};
    QString chemin;
    for (const QString& d : dossiers)
        if (QFileInfo::exists(d + "/" + fichier)) {
            chemin = d + "/" + fichier;
            break;
        }
    if (chemin.isEmpty())
        return {nullptr, "Le module " + libelle + " est introuvable : « " + fichier + " » n'est ni dans « " +
                             QDir::toNativeSeparators(dossiers[0]) + " » ni dans « " +
                             QDir::toNativeSeparators(dossiers[1]) + " ». Réinstallez animacalc."};
    const QString nomAffiche = "« " + QDir::toNativeSeparators(chemin) + " »";
    // Kept loaded: its engine and the objects it makes live as long as the program. Every
    // symbol bound now: a library it needs that lacks one is told here, not met later.
    QLibrary bibliotheque(chemin);
    bibliotheque.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
    if (!bibliotheque.load())
        return {nullptr, "Le module " + libelle + " ne peut pas être chargé : " + bibliotheque.errorString() +
                             ". Réinstallez animacalc."};
    const QByteArray entreeNom = QByteArray("animacalc_") + nom;
    const auto* version = reinterpret_cast<const char*>(bibliotheque.resolve(entreeNom + "_version"));
    const auto entree = reinterpret_cast<void* (*)()>(bibliotheque.resolve(entreeNom));
    // A missing version symbol, a missing entry and a different version all give the same
    // reinstall message, and in each case the entry is never called.
    if (!version || !entree || std::strcmp(version, ANIMACALC_VERSION) != 0)
        return {nullptr, "Le module " + libelle + " (" + nomAffiche + ") n'est pas celui de cette version d'animacalc ("
                             + ANIMACALC_VERSION + ") : réinstallez animacalc."};
    void* moteur = entree();
    if (!moteur) return {nullptr, "Le module " + libelle + " (" + nomAffiche + ") ne s'est pas initialisé."};
    return {moteur, {}};
}

} // namespace

void* moteurDuModule(const char* nom, void* (*lie)(), const QString& libelle, QString* pourquoi)
{
    // A linked-in entry skips loading and the cache entirely.
    if (lie) return lie();
    // Failures are kept as well: a module that failed once is not looked for again, and each later
    // caller gets the same reason.
    static QMap<QByteArray, Charge> charges;
    auto it = charges.find(nom);
    if (it == charges.end()) it = charges.insert(nom, charge(nom, libelle));
    // pourquoi may be null, and it is written only on failure.
    if (!it->moteur && pourquoi) *pourquoi = it->pourquoi;
    return it->moteur;
}

} // namespace app
