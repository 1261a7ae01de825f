#include "entrainement.h"
#include "commun.h"

#include <algorithm>

namespace modele {

Entrainement::Ecriture Entrainement::ecritValeur(double systeme)
{
    // The host's version decides which write it offers; the embedded host always takes the
    // first, the others run in tests that set an older version.
    const app::VersionHote version = app::versionHote(e_);
    // Written as a driving dimension, handed back driven by the caller.
    e_.CotePilote->SetDrivenState(host::stateDriving);
    if (version.majeure >= 15 && version.mineure >= 2)
        return e_.CotePilote->SetSystemValue3(systeme, 1, {}) == host::setValueOk ? Ecrite : Refusee;
    if (version.majeure >= 10) return e_.CotePilote->SetSystemValue2(systeme, 0) == host::setValueOk ? Ecrite : Refusee;
    auto parametre = e_.swDessin ? e_.swDessin->Parameter(e_.CotePilote->FullName()) : nullptr;
    if (!parametre) return Inexistante;
    if (systeme != 0) return parametre->SetSystemValue(systeme) ? Ecrite : Refusee;
    return parametre->SetSystemValue(0.000001) && parametre->SetSystemValue(0) ? Ecrite : Refusee;
}

bool Entrainement::aligneRelations()
{
    if (!e_.CotePilote || !e_.swDessin) return false;  // the drawing was closed meanwhile
    // The rolling relations follow, here or through the external module.
    const int passes = e_.NbRelationsRSG + 1;
    if (!e_.ModuleRSGPresent) {
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (propage) propage();
        for (int i = 0; i < passes; ++i)
            if (passe) passe();
    } else {
        const int depuis = e_.swDessin->CustomInfo("RSGRUN").toInt();
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (e_.swDessin->CustomInfo("RSGACTIF") != "1") return true;
        if (attendModule) attendModule(passes, depuis);
    }
    return true;
}

bool Entrainement::amene(int k)
{
    if (!e_.CotePilote || !e_.swApp) return false;  // nothing may move before a pick
    if (avantEcriture) avantEcriture(k);
    const Ecriture ecrit = ecritValeur(v_.systeme(k));
    if (ecrit == Inexistante) {
        messages_.affiche("Cote inexistante.", app::Icone::Critique, "Erreur ");
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (refusee) refusee();
        return false;
    }
    if (ecrit == Refusee) {
        // The mechanism cannot reach that value: the drawing stays where it was.
        e_.CotePilote->SetDrivenState(host::stateDriven);
        if (refusee) refusee();
        messages_.affiche(QString("La position %1 (valeur %2) ne peut pas être atteinte par le mécanisme.")
                              .arg(k)
                              .arg(app::texteNombre(v_.valeur(k))),
                          app::Icone::Exclamation, "Attention");
        return false;
    }
    derniere_ = k;
    // Told once the wheels of the rolling relations have followed.
    const bool alignees = aligneRelations();
    if (positionEcrite) positionEcrite(k);
    return alignees;
}

bool Entrainement::ecritEtAligne(double systeme)
{
    if (ecritValeur(systeme) != Ecrite) {
        e_.CotePilote->SetDrivenState(host::stateDriven);
        return false;
    }
    return aligneRelations();
}

bool Entrainement::remetValeur(double systeme)
{
    if (!e_.CotePilote || !e_.swApp) return false;
    const bool amenee = ecritEtAligne(systeme);
    derniere_ = -1;
    return amenee;
}

std::vector<double> Entrainement::boiteMouvement()
{
    if (!e_.CotePilote || !e_.swApp || !e_.swDessin || e_.NbPos < 1) return {};
    const int avant = derniere_;
    const double valeurAvant = e_.CotePilote->SystemValue();
    const std::function<void()> retablit = memoriseRoues ? memoriseRoues() : nullptr;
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
        if (ecritEtAligne(v_.systeme(k))) {
            if (k % pas == 0 || k == e_.NbPos) ajoute();
        } else if (!e_.CotePilote || !e_.swDessin) {
            return {};  // the drawing was closed meanwhile
        }  // else a position the mechanism cannot reach: a play would say so
    }
    ecritEtAligne(avant >= 0 ? v_.systeme(avant) : valeurAvant);  // back where the drawing was
    if (retablit) retablit();
    return boite;
}

} // namespace modele
