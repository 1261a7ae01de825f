/*
 * Checks that the results in memory still match the variation, then gathers them into sheets of
 * series and hands the sheets to the workbook module, which writes the file.
 * resultatsInexportables holds the one precondition, and ecritClasseur applies it again before it
 * builds anything. The Serie and Feuille records only point into the vectors of e and into local
 * vectors. Those vectors therefore have to outlive the single call to the module's ecrit at the
 * end. Sheets are laid out in a fixed order: the driving dimension first, then the other series,
 * with the speed sheets only when every marker has them.
 */
#include "classeur.h"
#include "commun.h"
#include "modules.h"
#include "moteur_classeur.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

ANIMACALC_ENTREE_LIEE(classeur);

namespace exportation {

QString resultatsInexportables(const app::Etat& e)
{
    // Without results in memory there is nothing to compare, so the shorter message comes first.
    if (!e.ResultatsEnMemoire)
        return "Les résultats en mémoire ne correspondent plus aux positions de la variation (elle a changé depuis "
               "le dernier calcul) : relancez le calcul avant d'enregistrer la séquence.";
    // Positions run from 0 to NbPos, so each series needs NbPos + 1 values. For example, NbPos =
    // 36 gives 37 values.
    const size_t n = size_t(e.NbPos) + 1;
    // Every dimension, point and part series must have exactly n values, and the calculated
    // division count must equal NbPos. One mismatch refuses the export.
    bool accord = e.NbDivCalcul == e.NbPos;
    for (const auto& c : e.CotesCalcul) accord &= c.valeurs.size() == n;
    for (const auto& p : e.ReperesPoints) accord &= p.x.size() == n && p.y.size() == n;
    for (const auto& p : e.ReperesPieces) accord &= p.angles.size() == n;
    if (!accord)
        return "Les résultats en mémoire n'ont pas autant de positions que la variation : relancez le calcul avant "
               "d'enregistrer la séquence.";
    return {};
}

bool ecritClasseur(const app::Etat& e, const QString& chemin, QString* erreur)
{
    // Stores the message when the caller asked for one and returns false, so it can be used
    // directly in a return.
    auto echec = [&](const QString& t) {
        if (erreur) *erreur = t;
        return false;
    };
    if (const QString pourquoi = resultatsInexportables(e); !pourquoi.isEmpty()) return echec(pourquoi);
    const QFileInfo cible(chemin);
    // The absolute path in native separators, made visible by texteVisible, is used only as the
    // workbook's name in messages.
    const QString nom = app::texteVisible(QDir::toNativeSeparators(cible.absoluteFilePath()));
    // The system's decimal separator, never a grouping of thousands.
    QLocale systeme;
    systeme.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits with the system's decimal separator. For example, 0.001 gives
    // "0,001" under a French locale.
    auto echelle = [&](double v) { return systeme.toString(v, 'g', 15); };
    // The driving name is the short name when set, else the driving dimension's Name(), else
    // empty. An empty name marks no series as the driver.
    const QString pilote = !e.NomCourtPilote.isEmpty() ? e.NomCourtPilote : e.CotePilote ? e.CotePilote->Name() : QString();

    // "Cotes": the driving dimension, the other parameter dimensions, the forces.
    std::vector<Serie> cotes;
    // Every series bearing the driving name is added first. dernierPilote keeps the last one
    // found, and only that one is left out of the loops below.
    const app::CoteCalcul* dernierPilote = nullptr;
    for (const auto& c : e.CotesCalcul)
        if (!pilote.isEmpty() && c.nom == pilote) {
            cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
            dernierPilote = &c;
        }
    for (const auto& c : e.CotesCalcul)
        if (c.calque == "Cotes_param" && &c != dernierPilote)
            cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
    // Series of any layer starting with "Statique_" follow, in the order of CotesCalcul.
    for (const auto& c : e.CotesCalcul)
        if (c.calque.startsWith("Statique_")) cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
    // "Cinématique": laid out as "Cotes", the driving dimension then the velocities and
    // whatever else the kinematics layers measure.
    std::vector<Serie> cinematique;
    // The same driving series is the first column of "Cinématique", so both sheets share it as
    // their abscissa.
    if (dernierPilote)
        cinematique.push_back({dernierPilote->nom, dernierPilote->unite, echelle(dernierPilote->echelle),
                               dernierPilote->couleur, &dernierPilote->valeurs});
    for (const auto& c : e.CotesCalcul)
        if (c.calque.startsWith(QString::fromUtf8("Cinématique_")) && &c != dernierPilote)
            cinematique.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
    // A point takes two columns (x then y) and keeps its scale. A part has one column of angles
    // and an empty scale, so no comment goes on its unit cell.
    std::vector<Serie> points, pieces;
    for (const auto& p : e.ReperesPoints) points.push_back({p.libelle, p.unite, echelle(p.echelle), p.couleur, &p.x, &p.y});
    for (const auto& p : e.ReperesPieces) pieces.push_back({p.libelle, p.unite, QString(), p.couleur, &p.angles});
    std::vector<Feuille> feuilles = {
        {"Cotes", &cotes}, {"Points", &points}, {"Pièces", &pieces}, {"Cinématique", &cinematique}};
    // "Vitesses" and "Accélérations", laid out as "Points" and "Pièces", when the driving
    // speed was given.
    const size_t n = size_t(e.NbPos) + 1;
    // True only when there is at least one marker and every marker has n velocities and n
    // accelerations. Without markers, or with one short series, the two extra sheets are left out.
    bool cinematiqueCalculee = !e.ReperesPoints.empty() || !e.ReperesPieces.empty();
    for (const auto& p : e.ReperesPoints) cinematiqueCalculee &= p.vx.size() == n && p.ax.size() == n;
    for (const auto& p : e.ReperesPieces) cinematiqueCalculee &= p.omega.size() == n && p.alpha.size() == n;
    std::vector<Serie> vitesses, accelerations;
    if (cinematiqueCalculee) {
        // Each unit's comment says at which driving speed.
        const QString a = e.VitessePilote.isEmpty() ? QString() : "à " + e.VitessePilote.trimmed();
        for (const auto& p : e.ReperesPoints) {
            vitesses.push_back({p.libelle, "m/s", a, p.couleur, &p.vx, &p.vy});
            accelerations.push_back({p.libelle, "m/s²", a, p.couleur, &p.ax, &p.ay});
        }
        for (const auto& p : e.ReperesPieces) {
            vitesses.push_back({p.libelle, "rad/s", a, p.couleur, &p.omega});
            accelerations.push_back({p.libelle, "rad/s²", a, p.couleur, &p.alpha});
        }
        feuilles.push_back({"Vitesses", &vitesses});
        feuilles.push_back({"Accélérations", &accelerations});
    }
    // Written by the workbook module.
    QString pourquoi;
    // The engine is fetched by module name. When none comes back, whatever moteurDuModule left in
    // pourquoi decides the result.
    auto* moteur =
        static_cast<MoteurClasseur*>(app::moteurDuModule("classeur", animacalc_classeur, "des classeurs", &pourquoi));
    if (moteur) pourquoi = moteur->ecrit(chemin, nom, feuilles, e.NbPos);
    // An empty answer means the file was written. Otherwise echec passes the message on and
    // returns false.
    return pourquoi.isEmpty() || echec(pourquoi);
}

} // namespace exportation
