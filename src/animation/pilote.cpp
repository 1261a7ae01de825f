// The drive as the tool window shows it: the position's value and number, the slider, a
// scaled length's real size; the model writes the value and aligns the relations.
#include "animation.h"
#include "commun.h"
#include "form1.h"
#include "notes.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace animation {

void Animation::montreTextes(int k)
{
    if (k < 0) {  // the drawing stands at none of the table's positions: its own value
        f_.ValSel->setText(e_.CotePilote ? app::texteNombre(e_.CotePilote->Value()) : QString());
        f_.Text2->setText(QString("(-/%1)").arg(e_.NbPos));
        montreReel(e_.CotePilote ? e_.CotePilote->Value() : 0);
        return;
    }
    f_.ValSel->setText(app::texteNombre(e_.ValeurIni + k * e_.Increment));
    f_.Text2->setText(QString("(%1/%2)").arg(k).arg(e_.NbPos));
    montreReel(e_.ValeurIni + k * e_.Increment);
}

void Animation::suitDessin()
{
    // A play, a run or a recording drives the drawing and shows its own positions.
    if (enLecture_ || f_.occupee() || e_.EnregEnCours || !e_.CotePilote) return;
    if (e_.CotePilote->FullName().isEmpty()) return;  // undone with what made it
    const double v = e_.CotePilote->Value();
    const int k = f_.Text2->isHidden() ? -1 : m_.variation.position(v);
    m_.entrainement.placeA(k);
    if (k >= 0) {
        const QSignalBlocker bloque(f_.Curs);
        f_.Curs->setValue(k);
    }
    montreTextes(k);
}

void Animation::montreReel(double valeur)
{
    // A length is typed and shown as the sheet measures it; the results give it real, the
    // schema's scale taken off.
    const double s = calculs::echelle(e_, "ECHSF", "ECHSR");
    if (!e_.CotePilote || m_.variation.genre != modele::Genre::Lineaire || s <= 0 || std::abs(s - 1) < 1e-12) {
        f_.ReelSel->clear();
        return;
    }
    f_.ReelSel->setText("= " + app::texteNombre(valeur / s) + " mm réels");
}

bool Animation::ModifCote(int k, bool montreTexte)
{
    montreEcriture_ = montreTexte;  // the value shown before the drawing moves
    const bool amenee = m_.entrainement.amene(k);
    montreEcriture_ = false;
    return amenee;
}

bool Animation::remetValeur(double systeme)
{
    if (!e_.CotePilote || !e_.swApp) return false;
    const bool amenee = m_.entrainement.remetValeur(systeme);
    montreTextes(-1);
    return amenee;
}

std::vector<double> Animation::boiteMouvement() { return m_.entrainement.boiteMouvement(); }

bool Animation::cadreMecanisme()
{
    const std::vector<double> b = boiteMouvement();
    if (b.empty() || !e_.swDessin) return false;
    e_.swDessin->ZoomToBox(b);
    return true;
}

} // namespace animation
