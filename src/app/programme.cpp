/*
 * Assembles the program: the model, the tool window and the animation first, then each module,
 * joined by callbacks that the window, the animation and the output call back into. The
 * calculation module is built after the animation so that its display hook can reach it. The
 * output module gets links to the animation's positioning and to the relations' memorise. A button
 * is also added that checks the velocity construction at each position of the driving dimension
 * and then puts the drawing back.
 */
#include "programme.h"
#include "animation.h"
#include "commun.h"
#include "calcul.h"
#include "courbes.h"
#include "sortie.h"
#include "dimensionnement.h"
#include "enregistrement.h"
#include "sequences.h"
#include "module_rsg.h"
#include "tracage.h"
#include "verification.h"
#include "vecteurs.h"
#include "icones.h"

#include <QLineEdit>
#include <QToolButton>

#include <QLocale>

namespace app {

// The members are built in their declared order: the animation takes the window and the model, so
// both must already exist when it is made.
Programme::Programme(Etat& etat, Services services, Form1::Connexion connexion, QString cheminProduit)
    : modele_(std::make_unique<modele::Modele>(etat, services.messages)),
      form_(std::make_unique<Form1>(etat, services, std::move(connexion), std::move(cheminProduit))),
      animation_(new animation::Animation(*form_, *modele_))
{
    Form1& f = *form_;
    f.modules.litCotesRSG = [this] { modele_->relations.LitCotesRSG(); };
    // Reading the relations also reports the ones that were ignored, right after the read.
    f.modules.litRelationsRSG = [this] {
        modele_->relations.LitRelationsRSG();
        modele_->signaleIgnorees();
    };
    f.modules.processusRSGActif = [] { return relations::ProcessusRSGActif(); };
    animation_->debutSerie = [this] { modele_->relations.nouvelleSerie(); };
    // The calculation drives the drawing through the model's variation and branchements. Its
    // display hook shows the animation's texts at position k.
    calcul_ = std::make_unique<calculs::Calcul>(f, modele_->variation, modele_->branchements());
    calcul_->montre = [this](int k) { animation_->montreTextes(k); };
    animation_->calculPossible = true;
    // Framed on the whole motion, but not while a play or a run drives the drawing.
    f.modules.cadreMecanisme = [this] {
        return !animation_->enLecture() && !calcul_->enCours() && animation_->cadreMecanisme();
    };
    enregistrement_ = new recording::Enregistrement(f);
    animation_->EnregImage = [this] { enregistrement_->EnregImage(); };
    sequences_ = new exportation::Sequences(f);
    dimensionnement_ = new sizing::Dimensionnement(f);
    courbes_ = new courbes::Courbes(f);
    sortie_ = std::make_unique<sortie::Sortie>(
        etat, f.services(),
        sortie::Sortie::Liens{[this](int k) { return animation_->amenePourImage(k); },
                              [this] { return animation_->positionAtteinte(); },
                              [this](double v) { return animation_->remetValeur(v); },
                              [this] { return modele_->relations.memorise(); }});
    tracage_ = new tracing::Tracage(f);
    // Each position the animation writes is passed on to the curves, and the vectors follow the
    // drawing too.
    QObject::connect(animation_, &animation::Animation::positionEcrite, courbes_,
                     [this](int k) { courbes_->positionMontree(k); });
    // Velocity and acceleration vectors, instant centres, following the drawing.
    auto* vecteurs = new calculs::Vecteurs(f);
    QObject::connect(animation_, &animation::Animation::positionEcrite, vecteurs, [vecteurs] { vecteurs->suit(); });
    // The velocity construction checked against the drawing's equations over the
    // variation, the drawing brought back where it stood.
    auto* verifie = new QToolButton(&f);
    verifie->setObjectName("VerifConstruction");
    verifie->setGeometry(f.geometrieTwips(1300, 600, 310, 310));
    verifie->setIcon(icone("VerifConstruction"));
    verifie->setIconSize(QSize(px(310) - 4, px(310) - 4));
    verifie->setAutoRaise(true);
    verifie->setToolTip("Vérifier la construction des vitesses");
    QObject::connect(verifie, &QToolButton::clicked, &f, [this, &etat] {
        Form1& f = *form_;
        if (f.occupee()) return;
        auto& messages = f.services().messages;
        // The check needs a driving dimension, at least one position and an enabled position
        // count. Otherwise it only explains this and stops.
        if (!etat.CotePilote || etat.NbPos < 1 || !f.ValNpos->isEnabled()) {
            messages.affiche("Choisissez d'abord la cote pilote et sa variation : la construction est vérifiée à "
                             "chacune de ses positions.",
                             Icone::Information, "Vérifier la construction");
            return;
        }
        // The reached position, the driving value and the relations' memorised state are all taken
        // before the check moves the drawing.
        const int avant = animation_->positionAtteinte();
        const double valeurAvant = etat.CotePilote->SystemValue();
        const std::function<void()> retablit = modele_->relations.memorise();
        f.occupe(true, true);
        const calculs::RapportConstruction r =
            calculs::verifieConstruction(etat, etat.NbPos, [this](int k) { return animation_->ModifCote(k, false); });
        // The drawing is restored only if a driving dimension is still there. With no reached
        // position (avant < 0), only the saved value is put back.
        if (etat.CotePilote) {
            if (avant >= 0) animation_->ModifCote(avant, false);
            else animation_->remetValeur(valeurAvant);
            retablit();
        }
        f.occupe(false);
        QStringList choisies;
        const Etat series = calculs::seriesDeLaVerification(r, choisies);
        // With no series chosen, only the report is shown, with an exclamation icon when it holds
        // an error. Otherwise the user is offered the curves.
        if (choisies.isEmpty()) {
            messages.affiche(calculs::texteRapport(r), r.erreur.isEmpty() ? Icone::Information : Icone::Exclamation,
                             "Vérifier la construction");
        } else if (messages.affiche(calculs::texteRapport(r) +
                                        "\n\nVoir les valeurs de la construction et les valeurs calculées dans les "
                                        "courbes ?",
                                    Icone::Question, "Vérifier la construction", Boutons::OuiNon) == Reponse::Oui) {
            courbes_->montre(series, choisies);
        }
        f.parqueFocus();
    });
}

Programme::~Programme() = default;

} // namespace app
