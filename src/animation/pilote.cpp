// The drive: one position's value written to the driving dimension by the means the host
// version offers, then the rolling relations brought into line.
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
#include <numbers>

namespace animation {

double Animation::GetCote(int k) const
{
    const double v = e_.ValeurIni + k * e_.Increment;
    if (f_.Option3->isChecked()) return v;
    if (f_.Option2->isChecked()) return v / 1000;
    if (f_.Option1->isChecked()) return v * std::numbers::pi / 180;
    return 0;
}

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
    int k = -1;
    if (!f_.Text2->isHidden() && e_.Increment != 0 && std::isfinite(v)) {
        const double n = std::round((v - e_.ValeurIni) / e_.Increment);
        const double proche = 1e-9 * std::max({1.0, std::abs(v), std::abs(e_.Increment)});
        if (n >= 0 && n <= e_.NbPos && std::abs(e_.ValeurIni + n * e_.Increment - v) <= proche) k = int(n);
    }
    derniere_ = k;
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
    if (!e_.CotePilote || !f_.Option2->isChecked() || s <= 0 || std::abs(s - 1) < 1e-12) {
        f_.ReelSel->clear();
        return;
    }
    f_.ReelSel->setText("= " + app::texteNombre(valeur / s) + " mm réels");
}

Animation::Ecriture Animation::ecritValeur(double systeme)
{
    // The host's version (major number, minor digit) decides which write it offers.
    const QString rev = e_.swApp->RevisionNumber();
    const bool deuxChiffres = rev.size() > 1 && rev[1] != '.';
    const int majeur = (deuxChiffres ? rev.left(2) : rev.left(1)).toInt();
    const int position = deuxChiffres ? 3 : 2;
    const int mineur = rev.size() > position ? QString(rev[position]).toInt() : 0;
    // Written as a driving dimension, handed back driven by the caller.
    e_.CotePilote->SetDrivenState(host::stateDriving);
    if (majeur >= 15 && mineur >= 2)
        return e_.CotePilote->SetSystemValue3(systeme, 1, {}) == host::setValueOk ? Ecrite : Refusee;
    if (majeur >= 10) return e_.CotePilote->SetSystemValue2(systeme, 0) == host::setValueOk ? Ecrite : Refusee;
    auto parametre = e_.swDessin ? e_.swDessin->Parameter(f_.Nom->text()) : nullptr;
    if (!parametre) return Inexistante;
    if (systeme != 0) return parametre->SetSystemValue(systeme) ? Ecrite : Refusee;
    return parametre->SetSystemValue(0.000001) && parametre->SetSystemValue(0) ? Ecrite : Refusee;
}

bool Animation::aligneRelations()
{
    if (!e_.CotePilote || !e_.swDessin) return false;  // the drawing was closed meanwhile
    // The rolling relations follow, here or through the external module.
    const int passes = e_.NbRelationsRSG + 1;
    if (!e_.ModuleRSGPresent) {
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (PropageRSG) PropageRSG();
        for (int i = 0; i < passes; ++i)
            if (PasseRSG) PasseRSG();
    } else {
        const int depuis = e_.swDessin->CustomInfo("RSGRUN").toInt();
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (e_.swDessin->CustomInfo("RSGACTIF") != "1") return true;
        if (attendModule) attendModule(passes, depuis);
    }
    return true;
}

bool Animation::ModifCote(int k, bool montreTexte)
{
    if (!e_.CotePilote || !e_.swApp) return false;  // nothing may move before a pick
    if (montreTexte) montreTextes(k);  // the value shown before the drawing moves
    const Ecriture ecrit = ecritValeur(GetCote(k));
    if (ecrit == Inexistante) {
        f_.services().messages.affiche("Cote inexistante.", app::Icone::Critique, "Erreur ");
        e_.CotePilote->SetDrivenState(host::stateDriven);
        montreTextes(derniere_);
        return false;
    }
    if (ecrit == Refusee) {
        // The mechanism cannot reach that value: the drawing stays where it was.
        e_.CotePilote->SetDrivenState(host::stateDriven);
        montreTextes(derniere_);
        f_.services().messages.affiche(
            QString("La position %1 (valeur %2) ne peut pas être atteinte par le mécanisme.")
                .arg(k)
                .arg(app::texteNombre(e_.ValeurIni + k * e_.Increment)),
            app::Icone::Exclamation, "Attention");
        return false;
    }
    derniere_ = k;
    // Told once the wheels of the rolling relations have followed.
    const bool alignees = aligneRelations();
    emit positionEcrite(k);
    return alignees;
}

bool Animation::amene(double systeme)
{
    if (ecritValeur(systeme) != Ecrite) {
        e_.CotePilote->SetDrivenState(host::stateDriven);
        return false;
    }
    return aligneRelations();
}

bool Animation::remetValeur(double systeme)
{
    if (!e_.CotePilote || !e_.swApp) return false;
    const bool amenee = amene(systeme);
    derniere_ = -1;
    montreTextes(-1);
    return amenee;
}

std::vector<double> Animation::boiteMouvement()
{
    if (!e_.CotePilote || !e_.swApp || !e_.swDessin || e_.NbPos < 1) return {};
    const int avant = derniere_;
    const double valeurAvant = e_.CotePilote->SystemValue();
    const std::function<void()> retablit = memoriseRSG ? memoriseRSG() : nullptr;
    std::vector<double> boite;
    auto ajoute = [&] {
        const std::vector<double> b = e_.swDessin->GetVisibleBox();
        if (b.size() != 4) return;
        if (boite.empty()) boite = b;
        boite[0] = std::min(boite[0], b[0]), boite[1] = std::min(boite[1], b[1]);
        boite[2] = std::max(boite[2], b[2]), boite[3] = std::max(boite[3], b[3]);
    };
    // Every position is driven, so that the mechanism follows its motion as a play does;
    // the box is measured at most at about 720 of them, and always at the last.
    const int pas = std::max(1, (e_.NbPos + 719) / 720);
    for (int k = 0; k <= e_.NbPos; ++k) {
        if (amene(GetCote(k))) {
            if (k % pas == 0 || k == e_.NbPos) ajoute();
        } else if (!e_.CotePilote || !e_.swDessin) {
            return {};  // the drawing was closed meanwhile
        }  // else a position the mechanism cannot reach: a play would say so
    }
    amene(avant >= 0 ? GetCote(avant) : valeurAvant);  // back where the drawing was
    if (retablit) retablit();
    return boite;
}

bool Animation::cadreMecanisme()
{
    const std::vector<double> b = boiteMouvement();
    if (b.empty() || !e_.swDessin) return false;
    e_.swDessin->ZoomToBox(b);
    return true;
}

} // namespace animation
