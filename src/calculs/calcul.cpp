#include "calcul.h"
#include "cinematique.h"
#include "commun.h"
#include "fichier_resultats.h"
#include "mesures.h"
#include "notes.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace calculs {

namespace {
constexpr qint64 kIntervalle = 33;  // ms between two looks of the window during a run
}

Calcul::Calcul(app::Form1& form, Branchements b) : f_(form), e_(form.etat()), b_(std::move(b))
{
    QObject::connect(f_.LanceCalculs, &QToolButton::clicked, &f_, [this] { lance(); });
}

int Calcul::NbAnnotationsFeuille()
{
    auto feuille = e_.swDessin ? e_.swDessin->GetFirstView() : nullptr;
    if (!feuille) return 0;
    int n = feuille->GetDimensionCount3();
    for (auto note = feuille->GetFirstNote(); note; note = note->GetNext()) ++n;
    return n;
}

void Calcul::termine(int position)
{
    if (positionAvant_ < 0 && b_.remetValeur) {
        b_.remetValeur(valeurAvant_);
        if (retablitRoues_) retablitRoues_();
        f_.Curs->setValue(0);
        f_.Deroul->setValue(0);
        SetTextAllcot(e_);
        RegenNotes(e_);
        return;
    }
    if (position != refusee_) b_.modifCote(position);  // a refused one was told once
    if (retablitRoues_) retablitRoues_();
    if (b_.montre) b_.montre(position);
    f_.Curs->setValue(position);
    f_.Deroul->setValue(0);
    SetTextAllcot(e_);
    RegenNotes(e_);
}

void Calcul::rend()
{
    f_.occupe(false);
    enCours_ = false;
}

bool Calcul::lance()
{
    auto& messages = f_.services().messages;
    // 1. Checked by the click; a run already going (a click during its pending events)
    // is not started again.
    if (!f_.LanceCalculs->isChecked() || enCours_ || !e_.swDessin) return false;
    // 2.
    if (b_.cheminFichierCalculs() != 0) {
        messages.affiche("Vous devez enregistrer le dessin avant de lancer les calculs.",
                         app::Icone::Information, "Annulation");
        return false;
    }
    enCours_ = true;
    refusee_ = -1;
    // The run owns the window: the variation, the player and the slider wait.
    f_.occupe(true, true);
    // 3, 4, 5.
    const int souvenir = f_.Curs->value();
    positionAvant_ = b_.positionAtteinte ? b_.positionAtteinte() : souvenir;
    valeurAvant_ = e_.CotePilote ? e_.CotePilote->SystemValue() : 0;
    retablitRoues_ = b_.memoriseRoulement ? b_.memoriseRoulement() : nullptr;
    f_.parqueFocus();
    const int n = e_.NbPos;
    if (b_.debutSerie) b_.debutSerie();
    f_.Deroul->setRange(0, 2 * n + 2 + NbAnnotationsFeuille());
    f_.Deroul->setValue(0);
    // The window follows the run at most about 30 times a second, and not at all when it
    // is not shown (the command line).
    const bool visible = f_.isVisible();
    QElapsedTimer horloge;
    horloge.start();
    qint64 montre = -kIntervalle;
    int progression = 0;
    auto avance = [&] { ++progression; };
    auto suit = [&](int i, bool toujours) {
        if (!visible || (!toujours && horloge.elapsed() - montre < kIntervalle)) return;
        montre = horloge.elapsed();
        f_.Deroul->setValue(progression);
        f_.Curs->setValue(i);
        if (b_.montre) b_.montre(i);
        QCoreApplication::processEvents();
    };
    // 6, 7.
    e_.ModuleRSGPresent = b_.processusRSGActif && b_.processusRSGActif();
    e_.NbDivCalcul = n;
    app::ActiveFeuille(e_);
    // 8.
    QString erreur;
    const bool pret = InitCalculs(
        e_, avance, [&](const QString& t, const QString& titre) { messages.affiche(t, app::Icone::Information, titre); },
        &erreur);
    // The drawing closed or another one shown during the run (the window refreshed): the
    // run ends there, and nothing moves the drawing now shown.
    // A refresh of the same drawing (its window activated) goes on with the run.
    const auto dessin = e_.swDessin;
    const QString pilote = e_.CotePilote ? e_.CotePilote->FullName() : QString();
    auto autreDessin = [&] { return e_.swDessin != dessin || !e_.CotePilote || e_.CotePilote->FullName() != pilote; };
    auto abandon = [&](const QString& message) {
        if (!message.isEmpty()) messages.affiche(message, app::Icone::Exclamation, "Calcul interrompu");
        if (autreDessin()) {
            f_.Deroul->setValue(0);
            f_.LanceCalculs->setChecked(false);
            rend();
            return false;
        }
        termine(souvenir);
        app::ActiveFeuille(e_);
        f_.LanceCalculs->setChecked(false);
        rend();
        return false;
    };
    if (!pret) return abandon(erreur);
    // Velocities and accelerations, at the driving speed the user gave.
    Cinematique cinematique;
    bool avecCinematique = false;
    QString sansCinematique;
    const QString vitesse = f_.VitPilote ? f_.VitPilote->text().trimmed() : e_.VitessePilote.trimmed();
    if (!vitesse.isEmpty()) {
        // A speed that does not suit the driving dimension (kept from another one): the run
        // goes on without kinematics, and says so.
        double parSeconde = 0;
        if (litVitesse(vitesse, f_.Option1->isChecked(), litEchelles(e_).schema, parSeconde, &sansCinematique))
            avecCinematique = cinematique.prepare(e_, parSeconde, e_.Increment < 0 ? -1 : 1, &sansCinematique);
        if (avecCinematique) e_.VitessePilote = vitesse;  // what the results were worked out at
    }
    auto sansVitesses = [&] {
        avecCinematique = false;
        for (auto& p : e_.ReperesPoints) p.vx.clear(), p.vy.clear(), p.ax.clear(), p.ay.clear();
        for (auto& p : e_.ReperesPieces) p.omega.clear(), p.alpha.clear(), p.cx.clear(), p.cy.clear();
    };
    if (!avecCinematique) sansVitesses();
    // 9.
    for (int i = 0; i <= n; ++i) {
        avance();
        suit(i, i == 0);
        if (autreDessin()) return abandon({});
        if (!b_.modifCote(i)) {
            refusee_ = i;
            return abandon({});  // the drive named the position already
        }
        avance();
        RelevePosition(e_, i);
        if (avecCinematique && !cinematique.releve(e_, i, &sansCinematique)) sansVitesses();
        // Markers follow their points only where they are seen: without a window, once at
        // the end.
        RegenNotesTempo(e_, visible && f_.SuitRep->isChecked());
    }
    suit(n, true);
    if (autreDessin()) return abandon({});
    // 10, 11, 12.
    SetTextAllcot(e_);
    RegenNotes(e_);
    e_.ResultatsEnMemoire = true;
    if (!EcritFichierCalculs(e_, &erreur)) {
        e_.ResultatsEnMemoire = false;
        return abandon(erreur);
    }
    // 13 to 18.
    if (!sansCinematique.isEmpty())
        messages.affiche(sansCinematique + " Les vitesses et accélérations ne sont pas calculées.",
                         app::Icone::Information, "Vitesses");
    messages.affiche("L'opération de calcul s'est déroulée avec succès.", app::Icone::Information, "Calcul terminé");
    termine(souvenir);
    f_.SauveSeq->setEnabled(f_.modules.exportBranche);
    f_.SauveSeqXL->setEnabled(f_.modules.exportBranche);
    f_.MenuTraj->setEnabled(true);
    f_.setImageOnglet("TRAJ", "TRAJON");
    f_.setImageOnglet("POSI", "POSI");
    app::ActiveFeuille(e_);
    e_.swDessin->ForceRebuild3(false);
    f_.LanceCalculs->setChecked(false);
    rend();
    return true;
}

} // namespace calculs
