/*
 * Adds the "Courbes" key to the tool window and opens the plot window. ouvre takes results from
 * memory, or else reads the results file. montre loads the plot module on its first use, builds
 * its window once and reuses it on every later call.
 */
#include "courbes.h"
#include "fichier_resultats.h"
#include "form1.h"
#include "icones.h"
#include "modules.h"
#include "moteur_courbes.h"

#include <QFileInfo>
#include <QIcon>
#include <QToolButton>

// Weak, so animacalc_courbes is null unless the module's code is linked into the program.
ANIMACALC_ENTREE_LIEE(courbes);

namespace courbes {

MoteurCourbes* moteurCourbes(QString* pourquoi)
{
    return static_cast<MoteurCourbes*>(app::moteurDuModule("courbes", animacalc_courbes, "des courbes", pourquoi));
}

Courbes::Courbes(app::Form1& form) : QObject(&form), f_(form)
{
    // Beside the run's key, between it and the sequence saves.
    bouton_ = new QToolButton(&f_);
    bouton_->setObjectName("Courbes");
    bouton_->setGeometry(f_.geometrieTwips(940, 600, 310, 310));
    bouton_->setIcon(app::icone("Courbes"));
    // The icon is 4 px smaller than the button's side, leaving room for its frame.
    bouton_->setIconSize(QSize(app::px(310) - 4, app::px(310) - 4));
    bouton_->setAutoRaise(true);
    bouton_->setToolTip("Tracer les courbes des résultats");
    connect(bouton_, &QToolButton::clicked, this, [this] {
        ouvre();
        f_.parqueFocus();
    });
}

// Through the QPointer, data() is null once the window has already been destroyed, and deleting
// null does nothing.
Courbes::~Courbes() { delete fenetre_.data(); }

bool Courbes::ouvre()
{
    const app::Etat& e = f_.etat();
    // lu holds results read from the file and lives until montre returns.
    app::Etat lu;
    const app::Etat* resultats = &e;
    if (!e.ResultatsEnMemoire) {
        lu.FichierCalculs = e.FichierCalculs;
        QString erreur;
        // The reader's own error is shown when it set one; otherwise the generic message is shown.
        if (e.FichierCalculs.isEmpty() || !QFileInfo::exists(e.FichierCalculs) ||
            calculs::LitFichierCalculs(lu, &erreur) != 0) {
            f_.services().messages.affiche(
                erreur.isEmpty() ? QString("Aucun résultat de calcul à tracer : lancez le calcul d'abord.") : erreur,
                app::Icone::Information, "Courbes");
            return false;
        }
        resultats = &lu;
    }
    return montre(*resultats, {});
}

bool Courbes::montre(const app::Etat& resultats, const QStringList& choisies)
{
    // Only the first call, or a call after the window has been destroyed, asks for the module. A
    // failed module is not retried, so the same reason is shown again.
    if (!fenetre_) {
        QString pourquoi;
        MoteurCourbes* moteur = moteurCourbes(&pourquoi);
        if (!moteur) {
            f_.services().messages.affiche(pourquoi, app::Icone::Critique, "Courbes");
            return false;
        }
        // The callback reads the drawing's path each time it is called and gives an empty text
        // when there is no drawing.
        vue_ = moteur->nouvelleFenetre({f_.services().messages, f_.services().choisisseur, [this] {
                                            const app::Etat& e = f_.etat();
                                            return e.swDessin ? e.swDessin->GetPathName() : QString();
                                        }});
        fenetre_ = vue_->widget();
    }
    vue_->charge(resultats);
    if (!choisies.isEmpty()) vue_->choisit(choisies);
    fenetre_->show();
    fenetre_->raise();
    return true;
}

void Courbes::positionMontree(int k)
{
    // Ignored until the window exists.
    if (fenetre_) vue_->positionMontree(k);
}

} // namespace courbes
