#include "courbes.h"
#include "fichier_resultats.h"
#include "form1.h"

#include <QFileInfo>
#include <QIcon>
#include <QToolButton>

namespace courbes {

Courbes::Courbes(app::Form1& form) : QObject(&form), f_(form)
{
    // Beside the run's key, between it and the sequence saves.
    bouton_ = new QToolButton(&f_);
    bouton_->setObjectName("Courbes");
    bouton_->setGeometry(f_.geometrieTwips(1140, 600, 310, 310));
    bouton_->setIcon(QIcon(":/icones/Courbes.svg"));
    bouton_->setIconSize(QSize(app::px(310) - 4, app::px(310) - 4));
    bouton_->setAutoRaise(true);
    bouton_->setToolTip("Tracer les courbes des résultats");
    connect(bouton_, &QToolButton::clicked, this, [this] {
        ouvre();
        f_.parqueFocus();
    });
}

Courbes::~Courbes() { delete fenetre_.data(); }

bool Courbes::ouvre()
{
    const app::Etat& e = f_.etat();
    app::Etat lu;
    const app::Etat* resultats = &e;
    if (!e.ResultatsEnMemoire) {
        lu.FichierCalculs = e.FichierCalculs;
        QString erreur;
        if (e.FichierCalculs.isEmpty() || !QFileInfo::exists(e.FichierCalculs) ||
            calculs::LitFichierCalculs(lu, &erreur) != 0) {
            f_.services().messages.affiche(
                erreur.isEmpty() ? QString("Aucun résultat de calcul à tracer : lancez le calcul d'abord.") : erreur,
                app::Icone::Information, "Courbes");
            return false;
        }
        resultats = &lu;
    }
    if (!fenetre_) fenetre_ = new FenetreCourbes(f_);
    fenetre_->charge(*resultats);
    fenetre_->show();
    fenetre_->raise();
    return true;
}

void Courbes::positionMontree(int k)
{
    if (fenetre_) fenetre_->positionMontree(k);
}

} // namespace courbes
