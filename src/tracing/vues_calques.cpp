/*
 * Finds the mode views by name with trailing spaces dropped, lists the layer names sorted and
 * filtered by a case-insensitive prefix, and writes the drawing's custom properties. calquesTries
 * refreshes e.swCalques from the drawing on each call; rendCourant reuses it, taking the manager
 * itself only when none is held. retourFeuille makes the stored default layer current, then the
 * sheet active.
 */
#include "vues_calques.h"
#include "commun.h"

#include <algorithm>

namespace tracing {

const char* const kVueTrajectoires = "Trajectoires";
const char* const kVuePositions = "Positions";
const char* const kPrefixeTrajectoire = "Traject_";
const char* const kPrefixePositions = "Position_";

namespace {

// Only spaces are chopped, not tabs; an all-space name becomes empty.
QString sansBlancsFinaux(QString s)
{
    while (s.endsWith(' ')) s.chop(1);
    return s;
}

} // namespace

host::Ptr<host::View> trouveVue(app::Etat& e, const QString& nom)
{
    if (!e.swDessin) return nullptr;
    const QString voulu = sansBlancsFinaux(nom);
    for (auto v = e.swDessin->GetFirstView(); v; v = v->GetNextView())
        if (sansBlancsFinaux(v->Name()) == voulu) return v;
    return nullptr;
}

host::Ptr<host::View> activeVue(app::Etat& e, app::Messages& messages, const QString& nom)
{
    auto vue = trouveVue(e, nom);
    if (!vue) {
        messages.affiche("vue inexistante", app::Icone::Critique);
        return nullptr;
    }
    // Hosts up to 12 are not asked to activate it (the embedded host is newer: tests only).
    if (app::VersionMajeure(e) > 12) vue->SetActivated(true);
    return vue;
}

QStringList calquesTries(app::Etat& e)
{
    // Kept in the state for a later rendCourant; with no drawing it is null and the list empty.
    e.swCalques = e.swDessin ? e.swDessin->GetLayerManager() : nullptr;
    QStringList noms = e.swCalques ? e.swCalques->GetLayerList() : QStringList();
    std::sort(noms.begin(), noms.end());  // by character code
    return noms;
}

bool aPrefixe(const QString& nom, const QString& prefixe)
{
    // A name shorter than the prefix is compared whole, so it never matches; an empty prefix
    // matches every name.
    return nom.left(prefixe.size()).toUpper() == prefixe.toUpper();
}

QStringList calquesDuMode(app::Etat& e, const QString& prefixe)
{
    QStringList out;
    for (const QString& n : calquesTries(e))
        if (aPrefixe(n, prefixe)) out << n;
    return out;
}

void ecritPropriete(app::Etat& e, const QString& cle, const QString& valeur)
{
    if (!e.swDessin) return;
    // Deleting first lets the add replace an earlier value of the key.
    e.swDessin->DeleteCustomInfo(cle);
    e.swDessin->AddCustomInfo2(cle, host::customInfoText, valeur);
}

bool rendCourant(app::Etat& e, const QString& nom)
{
    if (!e.swCalques && e.swDessin) e.swCalques = e.swDessin->GetLayerManager();
    return e.swCalques && e.swCalques->SetCurrentLayer(nom);
}

void retourFeuille(app::Etat& e)
{
    if (!e.swDessin) return;
    rendCourant(e, e.swDessin->CustomInfo("CALSCHEMDEFAUT"));
    app::ActiveFeuille(e);
}

QPointF positionVue(host::View& vue)
{
    const std::vector<double> p = vue.Position();
    // Fewer than two coordinates give the origin.
    return p.size() >= 2 ? QPointF(p[0], p[1]) : QPointF();
}

} // namespace tracing
