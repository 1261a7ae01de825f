/*
 * Reads the active drawing into the state as a run needs it: the catalogue of display dimensions
 * and parameter dimensions, whether the drawing can be animated, a dimension's unit kind and the
 * pick of the driving dimension. litCatalogue fills CotesAffichees and CotesParam; afficheeDe
 * later maps a CotesParam entry back into CotesAffichees through its indexAffichage. choisitCote
 * relies on genreDe and resets the variation once the dimension qualifies.
 */
#include "dessin.h"
#include "commun.h"

#include <cmath>

namespace modele {

bool litCatalogue(app::Etat& e)
{
    if (!e.swDessin || e.swDessin->GetType() != host::docDrawing) return false;
    app::ActiveFeuille(e);
    // Each unit text comes from the first entry of the document's unit list.
    const QString uniteLongueur = app::TexteUniteLongueur(e.swDessin->GetUnits().at(0));
    const QString uniteAngle = app::TexteUniteAngle(e.swDessin->GetAngularUnits().at(0));
    e.swDessin->ForceRebuild3(false);
    e.CotesAffichees.clear();
    e.CotesParam.clear();
    auto feuille = e.swDessin->GetFirstView();
    for (auto d = feuille ? feuille->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext()) {
        e.CotesAffichees.push_back(d);
        auto dim = d->GetDimension();
        if (!dim || dim->DrivenState() != host::stateDriven) continue;
        auto annotation = d->GetAnnotation();
        if (!annotation || app::CalqueAnnotation(e, *annotation) != "Cotes_param") continue;
        app::FicheCote f;
        f.nom = dim->Name();
        f.pilotee = true;
        f.geometrie = false;
        f.description = e.swDessin->CustomInfo("CVAR-" + f.nom);
        f.nomComplet = dim->FullName();
        // Counted after the push, so the first display dimension gets 1; afficheeDe subtracts 1.
        f.indexAffichage = int(e.CotesAffichees.size());
        f.genre = app::TexteGenre(*d);
        f.unite = d->GetType() == host::dimAngular ? uniteAngle : uniteLongueur;
        f.valeur = dim->Value();
        auto format = d->GetTextFormat();
        f.police = format ? format->TypeFaceName() : QString();
        e.CotesParam.push_back(f);
    }
    return true;
}

Acceptation accepte(const app::Etat& e)
{
    if (!e.swDessin || !e.swVue) return Acceptation::SansDessin;
    if (e.swDessin->GetType() != host::docDrawing) return Acceptation::PasUnDessin;
    // NonPrepare when the drawing's ECHSF property converts to no decimal text.
    if (app::ConvDecimal(e.swDessin->CustomInfo("ECHSF")).isEmpty()) return Acceptation::NonPrepare;
    return Acceptation::Accepte;
}

std::optional<Genre> genreDe(app::Etat& e, host::Dimension& d, host::DisplayDimension& affichee)
{
    double systeme = d.SystemValue(), valeur = d.Value();
    if (systeme == 0) {
        // Writing 1 into the dimension would move the mechanism: the ratio comes from the
        // document's units instead.
        systeme = 1;
        const bool angle = affichee.GetType() == host::dimAngular;
        static const double longueurs[] = {1000, 100, 1, 1 / 0.0254, 1 / 0.3048};
        const int code = angle ? e.swDessin->GetAngularUnits().at(0) : e.swDessin->GetUnits().at(0);
        // In degrees, 180/π ≈ 57.2958 truncates to 57 (angular); a length code outside the
        // millimetre to foot range gives 0, so the ratio matches no kind.
        valeur = angle ? (code == host::unitRadian ? 1 : 180 / 3.14159265358979) : (code >= host::unitMillimetre && code <= host::unitFoot ? longueurs[code] : 0);
    }
    const double ratio = valeur / systeme;
    // Angular needs only the integer part to be 57; linear needs 1000 within a relative 1e-9;
    // other needs 1 within 1e-12.
    if (std::trunc(ratio) == 57) return Genre::Angulaire;
    if (std::abs(ratio - 1000) < 1e-9 * 1000) return Genre::Lineaire;
    if (std::abs(ratio - 1) < 1e-12) return Genre::Autre;
    return std::nullopt;
}

bool choisitCote(Variation& v, const host::Ptr<host::Dimension>& d, const host::Ptr<host::DisplayDimension>& affichee)
{
    app::Etat& e = v.etat();
    if (!d || d->DrivenState() != host::stateDriven) return false;
    auto annotation = affichee ? affichee->GetAnnotation() : nullptr;
    if (!annotation || app::CalqueAnnotation(e, *annotation) != "Cotes_param") return false;
    e.CotePilote = d;
    e.NomCourtPilote = d->Name();
    // An unrecognised ratio leaves the variation's previous kind as it was.
    if (const auto genre = genreDe(e, *d, *affichee)) v.genre = *genre;
    v.vide();
    v.divisions.texte = "10";
    v.evalue();
    return true;
}

host::Ptr<host::DisplayDimension> afficheeDe(const app::Etat& e, int index)
{
    if (index < 0 || index >= int(e.CotesParam.size())) return nullptr;
    // indexAffichage counts from 1, hence the shift; a stale or zero index returns null.
    const int i = e.CotesParam[size_t(index)].indexAffichage - 1;
    if (i < 0 || i >= int(e.CotesAffichees.size())) return nullptr;
    return e.CotesAffichees[size_t(i)];
}

} // namespace modele
