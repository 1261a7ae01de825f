// The drive: one position's value written to the driving dimension by the means the host
// version offers, then the rolling relations brought into line.
#include "animation.h"
#include "commun.h"
#include "form1.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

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
        return;
    }
    f_.ValSel->setText(app::texteNombre(e_.ValeurIni + k * e_.Increment));
    f_.Text2->setText(QString("(%1/%2)").arg(k).arg(e_.NbPos));
}

bool Animation::ModifCote(int k, bool montreTexte)
{
    if (!e_.CotePilote || !e_.swApp) return false;  // nothing may move before a pick
    auto montre = [&](int i) {
        if (montreTexte) montreTextes(i);
    };
    // 1.
    montre(k);
    // 2. Major number and minor digit of the host's version.
    const QString rev = e_.swApp->RevisionNumber();
    const bool deuxChiffres = rev.size() > 1 && rev[1] != '.';
    const int majeur = (deuxChiffres ? rev.left(2) : rev.left(1)).toInt();
    const int position = deuxChiffres ? 3 : 2;
    const int mineur = rev.size() > position ? QString(rev[position]).toInt() : 0;
    // 3, 4.
    e_.CotePilote->SetDrivenState(2);
    bool ecrit = true;
    if (majeur >= 15 && mineur >= 2) {
        ecrit = e_.CotePilote->SetSystemValue3(GetCote(k), 1, {}) == host::setValueOk;
    } else if (majeur >= 10) {
        ecrit = e_.CotePilote->SetSystemValue2(GetCote(k), 0) == host::setValueOk;
    } else {
        const double s = GetCote(k);
        auto parametre = e_.swDessin ? e_.swDessin->Parameter(f_.Nom->text()) : nullptr;
        ecrit = parametre != nullptr;
        if (ecrit && s != 0) ecrit = parametre->SetSystemValue(s);
        else if (ecrit) ecrit = parametre->SetSystemValue(0.000001) && parametre->SetSystemValue(0);
        if (!ecrit) {
            f_.services().messages.affiche("Cote inexistante.", app::Icone::Critique, "Erreur ");
            e_.CotePilote->SetDrivenState(1);
            montreTextes(derniere_);
            return false;
        }
    }
    if (!ecrit) {
        // The mechanism cannot reach that value: the drawing stays where it was.
        e_.CotePilote->SetDrivenState(1);
        montreTextes(derniere_);
        f_.services().messages.affiche(
            QString("La position %1 (valeur %2) ne peut pas être atteinte par le mécanisme.")
                .arg(k)
                .arg(app::texteNombre(e_.ValeurIni + k * e_.Increment)),
            app::Icone::Exclamation, "Attention");
        return false;
    }
    derniere_ = k;
    emit positionEcrite(k);
    if (!e_.CotePilote || !e_.swDessin) return false;  // the drawing was closed meanwhile
    // 5, 6. Relations.
    const int passes = e_.NbRelationsRSG + 1;
    if (!e_.ModuleRSGPresent) {
        e_.CotePilote->SetDrivenState(1);
        if (PropageRSG) PropageRSG();
        for (int i = 0; i < passes; ++i)
            if (PasseRSG) PasseRSG();
    } else {
        const int depuis = e_.swDessin->CustomInfo("RSGRUN").toInt();
        e_.CotePilote->SetDrivenState(1);
        if (e_.swDessin->CustomInfo("RSGACTIF") != "1") return true;
        if (attendModule) attendModule(passes, depuis);
    }
    return true;
}

} // namespace animation
