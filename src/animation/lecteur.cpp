// The player: forward, backward, once, back and forth or in a loop, one position at a
// time, to either end, and by the slider. Pending events run between steps, so "Stop" and
// the other commands work during a play.
#include "animation.h"
#include "commun.h"
#include "form1.h"
#include "notes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSlider>

namespace animation {

namespace {
// During a play the tool window shows the position (value, number, slider) at most this
// often, in milliseconds: about the screen's rate; the position it stops at, always.
constexpr qint64 kAffichage = 20;
} // namespace

bool Animation::pasAPas(int i, bool montre)
{
    // The slider follows every position; the screen, when it is shown.
    f_.Curs->setUpdatesEnabled(montre);
    if (!ModifCote(i, montre)) {
        f_.Curs->setUpdatesEnabled(true);
        return false;
    }
    f_.Curs->setValue(i);
    calculs::RegenNotesTempo(e_, f_.SuitRep->isChecked());
    if (EnregImage) EnregImage();
    return true;
}

bool Animation::amenePourImage(int k) { return m_.amenePourImage(k); }

void Animation::montrePosition(bool avant)
{
    if (debutSerie) debutSerie();
    if (avant) app::ActiveFeuille(e_);
    if (!ModifCote(f_.Curs->value())) {
        // The slider goes back to the position the drawing shows.
        const QSignalBlocker bloque(f_.Curs);
        f_.Curs->setValue(std::max(0, positionAtteinte()));
    }
    calculs::SetTextAllcot(e_);
    calculs::RegenNotes(e_);
    if (EnregImage) EnregImage();
    app::ActiveFeuille(e_);
}

void Animation::finNormale()
{
    f_.Curs->setUpdatesEnabled(true);
    montreTextes(positionAtteinte());
    calculs::SetTextAllcot(e_);
    calculs::RegenNotes(e_);
    if (EnregImage) EnregImage();
    app::ActiveFeuille(e_);
    f_.touche("Stop")->setChecked(false);
    f_.touche("Joue")->setChecked(false);
}

void Animation::finArret()
{
    f_.Curs->setUpdatesEnabled(true);
    montreTextes(positionAtteinte());
    f_.touche("Stop")->setChecked(false);
    f_.touche("Joue")->setChecked(false);
    calculs::SetTextAllcot(e_);
    calculs::RegenNotes(e_);
    app::ActiveFeuille(e_);
}

void Animation::arrete()
{
    if (enLecture_) f_.touche("Stop")->setChecked(true);
}

void Animation::joue(bool avant)
{
    enLecture_ = true;
    enAvant_ = avant;
    f_.occupe(true);
    if (debutSerie) debutSerie();
    QAction* stop = f_.touche("Stop");
    QAction* alRet = f_.touche("AlRet");
    QAction* boucle = f_.touche("Boucle");
    const int n = e_.NbPos;
    // One pass of positions; false when the play ends there (stop or refusal).
    // At the pace chosen: the pending events run while the next position waits its time.
    QElapsedTimer horloge;
    horloge.start();
    qint64 prochaine = 0;
    auto attend = [&] {
        const int v = f_.Vitesse->currentData().toInt();
        if (v > 0) {
            prochaine += 1000 / v;
            const qint64 reste = prochaine - horloge.elapsed();
            if (reste > 0) {
                QEventLoop boucle;
                QTimer::singleShot(int(reste), &boucle, &QEventLoop::quit);
                connect(stop, &QAction::toggled, &boucle, &QEventLoop::quit);
                boucle.exec();
            } else {
                prochaine = horloge.elapsed();  // the host is slower than the pace
            }
        }
        QCoreApplication::processEvents();
    };
    bool premiere = true;
    QElapsedTimer affichage;
    auto passe = [&](int de, int a, int pas) {
        for (int i = de; pas > 0 ? i <= a : i >= a; i += pas) {
            if (!premiere) attend();
            else QCoreApplication::processEvents();
            if (stop->isChecked()) {
                finArret();
                return false;
            }
            const bool montre = premiere || i == a || affichage.elapsed() >= kAffichage;
            if (montre) affichage.start();
            premiere = false;
            if (!pasAPas(i, montre)) {
                finArret();
                return false;
            }
        }
        return true;
    };
    bool fini = false;
    while (!fini) {
        app::ActiveFeuille(e_);
        if (avant) {
            if (!passe(f_.Curs->value(), n, 1)) break;
            app::ActiveFeuille(e_);
            if (alRet->isChecked() && !passe(n - 1, 0, -1)) break;
        } else {
            if (!passe(f_.Curs->value(), 0, -1)) break;
            if (alRet->isChecked() && !passe(1, n, 1)) break;
        }
        if (!boucle->isChecked()) {
            finNormale();
            fini = true;
        } else if (!pasAPas(avant ? 0 : n)) {
            finArret();
            break;
        }
    }
    f_.occupe(false);
    enLecture_ = false;
}

void Animation::toucheCliquee(const QString& key)
{
    const int v = f_.Curs->value();
    int cible = -1;
    if (key == "Joue" || key == "JoueI") {
        if (enLecture_) {  // one play at a time: "Joue" shows whether the play goes forward
            f_.touche("Joue")->setChecked(enAvant_);
            return;
        }
        if (key == "Joue") f_.touche("Joue")->setChecked(true);
        joue(key == "Joue");
        return;
    }
    if (key == "Avan" && v >= 1) cible = v - 1;
    else if (key == "Apre" && v < f_.Curs->maximum()) cible = v + 1;
    else if (key == "Remb") cible = 0;
    else if (key == "Debo") cible = f_.Curs->maximum();
    if (cible < 0) return;  // "Stop", "AlRet", "Boucle" only hold their state
    f_.Curs->setValue(cible);
    montrePosition(true);
}

} // namespace animation
