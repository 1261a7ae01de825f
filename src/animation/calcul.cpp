#include "calcul.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace calculs {

namespace {
constexpr qint64 kIntervalle = 33;  // ms between two looks of the window during a run
}

Calcul::Calcul(app::Form1& form, modele::Variation& variation, Branchements b)
    : f_(form), course_(variation, form.services().messages, std::move(b))
{
    QObject::connect(f_.LanceCalculs, &QToolButton::clicked, &f_, [this] { lance(); });
}

bool Calcul::lance()
{
    // Started by the check of its button; a run already going (a click during its pending
    // events) is not started again.
    if (!f_.LanceCalculs->isChecked() || course_.enCours()) return false;
    modele::Suivi s;
    // The run owns the window: the variation, the player and the slider wait.
    s.commence = [this] { f_.occupe(true, true); };
    s.retour = f_.Curs->value();
    s.vitesse = f_.VitPilote ? f_.VitPilote->text() : QString();
    // The window follows the run at most about 30 times a second, and not at all when it
    // is not shown; the markers follow their points only where they are seen.
    const bool visible = f_.isVisible();
    s.suitReperes = visible && f_.SuitRep->isChecked();
    QElapsedTimer horloge;
    horloge.start();
    qint64 vu = -kIntervalle;
    s.debut = [this](int total) {
        f_.parqueFocus();
        f_.Deroul->setRange(0, total);
        f_.Deroul->setValue(0);
    };
    s.progres = [&](int fait, int i, bool toujours) {
        if (!visible || (!toujours && horloge.elapsed() - vu < kIntervalle)) return;
        vu = horloge.elapsed();
        f_.Deroul->setValue(fait);
        f_.Curs->setValue(i);
        if (montre) montre(i);
        QCoreApplication::processEvents();
    };
    s.ramene = [this](int position) {
        if (montre) montre(position);
        f_.Curs->setValue(std::max(0, position));
        f_.Deroul->setValue(0);
    };
    const modele::Issue issue = course_.lance(s);
    if (issue == modele::Issue::NonLancee) return false;
    if (issue == modele::Issue::AutreDessin) f_.Deroul->setValue(0);
    if (issue == modele::Issue::Terminee) {
        f_.SauveSeq->setEnabled(f_.modules.exportBranche);
        f_.SauveSeqXL->setEnabled(f_.modules.exportBranche);
        f_.MenuTraj->setEnabled(true);
        f_.setImageOnglet("TRAJ", "TRAJON");
        f_.setImageOnglet("POSI", "POSI");
    }
    f_.LanceCalculs->setChecked(false);
    f_.occupe(false);
    return issue == modele::Issue::Terminee;
}

} // namespace calculs
