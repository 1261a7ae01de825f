#include "course.h"
#include "cinematique.h"
#include "commun.h"
#include "fichier_resultats.h"
#include "mesures.h"
#include "notes.h"

namespace modele {

int Course::NbAnnotationsFeuille() const
{
    auto feuille = e_.swDessin ? e_.swDessin->GetFirstView() : nullptr;
    if (!feuille) return 0;
    int n = feuille->GetDimensionCount3();
    for (auto note = feuille->GetFirstNote(); note; note = note->GetNext()) ++n;
    return n;
}

void Course::termine(const Suivi& s, int position)
{
    if (positionAvant_ < 0 && b_.remetValeur) {
        b_.remetValeur(valeurAvant_);
        if (retablitRoues_) retablitRoues_();
        position = -1;
    } else {
        if (position != refusee_) b_.modifCote(position);  // a refused one was told once
        if (retablitRoues_) retablitRoues_();
    }
    if (s.ramene) s.ramene(position);
    calculs::SetTextAllcot(e_);
    calculs::RegenNotes(e_);
}

bool Course::autreDessin() const
{
    return e_.swDessin != dessin_ || !e_.CotePilote || e_.CotePilote->FullName() != pilote_;
}

Issue Course::abandon(const Suivi& s, const QString& message)
{
    if (!message.isEmpty()) messages_.affiche(message, app::Icone::Exclamation, "Calcul interrompu");
    // The drawing closed or another one shown during the run (the window refreshed): the run
    // ends there, and nothing moves the drawing now shown.
    if (autreDessin()) return Issue::AutreDessin;
    termine(s, retour_);
    app::ActiveFeuille(e_);
    return Issue::Abandonnee;
}

bool Course::prepareCinematique(const Suivi& s, calculs::Cinematique& cinematique, QString& pourquoi)
{
    const QString vitesse = (s.vitesse.isNull() ? e_.VitessePilote : s.vitesse).trimmed();
    if (vitesse.isEmpty()) return false;
    // A speed that does not suit the driving dimension (kept from another one): the run goes
    // on without kinematics, and says so.
    double parSeconde = 0;
    if (!calculs::litVitesse(vitesse, v_.genre == Genre::Angulaire, calculs::litEchelles(e_).schema, parSeconde,
                             &pourquoi))
        return false;
    if (!cinematique.prepare(e_, parSeconde, e_.Increment < 0 ? -1 : 1, &pourquoi)) return false;
    e_.VitessePilote = vitesse;  // what the results were worked out at
    return true;
}

Issue Course::lance(const Suivi& s)
{
    // A run already going (a click during its pending events) is not started again.
    if (enCours_ || !e_.swDessin) return Issue::NonLancee;
    if (!b_.cheminFichierCalculs()) {
        messages_.affiche("Vous devez enregistrer le dessin avant de lancer les calculs.", app::Icone::Information,
                          "Annulation");
        return Issue::NonLancee;
    }
    enCours_ = true;
    if (s.commence) s.commence();
    const Issue issue = deroule(s);
    enCours_ = false;
    return issue;
}

Issue Course::deroule(const Suivi& s)
{
    refusee_ = -1;
    // Where the drawing stands, to bring it back there after the run: a position of the
    // table, or else the driving dimension's value and the rolling wheels' angles.
    positionAvant_ = b_.positionAtteinte ? b_.positionAtteinte() : s.retour;
    retour_ = s.retour >= 0 ? s.retour : std::max(0, positionAvant_);
    valeurAvant_ = e_.CotePilote ? e_.CotePilote->SystemValue() : 0;
    retablitRoues_ = b_.memoriseRoulement ? b_.memoriseRoulement() : nullptr;
    const int n = e_.NbPos;
    if (b_.debutSerie) b_.debutSerie();
    if (s.debut) s.debut(2 * n + 2 + NbAnnotationsFeuille());
    int progression = 0;
    auto avance = [&] { ++progression; };
    auto suit = [&](int i, bool toujours) {
        if (s.progres) s.progres(progression, i, toujours);
    };
    // An external drive module running at the start takes the rolling relations over.
    e_.ModuleRSGPresent = b_.processusRSGActif && b_.processusRSGActif();
    e_.NbDivCalcul = n;
    app::ActiveFeuille(e_);
    // What is recorded: the calculated dimensions, the point and part markers.
    QString erreur;
    const bool pret = calculs::InitCalculs(
        e_, avance,
        [&](const QString& t, const QString& titre) { messages_.affiche(t, app::Icone::Information, titre); },
        &erreur);
    // A refresh of the same drawing (its window activated) goes on with the run.
    dessin_ = e_.swDessin;
    pilote_ = e_.CotePilote ? e_.CotePilote->FullName() : QString();
    if (!pret) return abandon(s, erreur);
    // Velocities and accelerations, at the driving speed the user gave.
    calculs::Cinematique cinematique;
    QString sansCinematique;
    bool avecCinematique = prepareCinematique(s, cinematique, sansCinematique);
    auto sansVitesses = [&] {
        avecCinematique = false;
        for (auto& p : e_.ReperesPoints) p.vx.clear(), p.vy.clear(), p.ax.clear(), p.ay.clear();
        for (auto& p : e_.ReperesPieces) p.omega.clear(), p.alpha.clear(), p.cx.clear(), p.cy.clear();
    };
    if (!avecCinematique) sansVitesses();
    // Every position driven and recorded; a position the mechanism cannot reach stops the
    // run (the drive named it).
    for (int i = 0; i <= n; ++i) {
        avance();
        suit(i, i == 0);
        if (autreDessin()) return abandon(s, {});
        if (!b_.modifCote(i)) {
            refusee_ = i;
            return abandon(s, {});
        }
        avance();
        calculs::RelevePosition(e_, i);
        if (avecCinematique && !cinematique.releve(e_, i, &sansCinematique)) sansVitesses();
        // Markers follow their points only where they are seen: unseen, once at the end.
        calculs::RegenNotesTempo(e_, s.suitReperes);
    }
    suit(n, true);
    if (autreDessin()) return abandon(s, {});
    // The texts and markers where the last position left them, then the results file.
    calculs::SetTextAllcot(e_);
    calculs::RegenNotes(e_);
    e_.ResultatsEnMemoire = true;
    if (!calculs::EcritFichierCalculs(e_, &erreur)) {
        e_.ResultatsEnMemoire = false;
        return abandon(s, erreur);
    }
    if (!sansCinematique.isEmpty())
        messages_.affiche(sansCinematique + " Les vitesses et accélérations ne sont pas calculées.",
                          app::Icone::Information, "Vitesses");
    messages_.affiche("L'opération de calcul s'est déroulée avec succès.", app::Icone::Information, "Calcul terminé");
    termine(s, retour_);
    app::ActiveFeuille(e_);
    e_.swDessin->ForceRebuild3(false);
    return Issue::Terminee;
}

} // namespace modele
