/*
 * Wires the run model together and reads a drawing for it. The constructor hands the drive its
 * rolling-relation hooks as lambdas over this model's relations, and branchements gives the run
 * the same drive and relations as a bundle of callbacks, so the run reaches them without holding
 * the model. ouvre clears the driving dimension, the variation and the drive's position before it
 * connects, so a refused drawing keeps nothing from the previous one. amenePourImage drives a
 * position and then refreshes the dimension texts and notes for a picture.
 */
#include "modele.h"
#include "commun.h"
#include "module_rsg.h"
#include "notes.h"

namespace modele {

bool cheminFichierCalculs(app::Etat& e)
{
    const QString chemin = e.swDessin ? e.swDessin->GetPathName() : QString();
    if (chemin.isEmpty()) return false;
    e.FichierCalculs = app::cheminResultats(chemin);
    return true;
}

// branchements() is called while course is built; its lambdas capture this and reach entrainement
// and relations, which are declared before course and so already exist.
Modele::Modele(app::Etat& e, app::Messages& m)
    : etat(e), messages(m), relations(e), variation(e), entrainement(variation, m), course(variation, m, branchements())
{
    entrainement.propage = [this] { relations.PropageRSG(); };
    entrainement.passe = [this] { relations.PasseRSG(); };
    entrainement.memoriseRoues = [this] { return relations.memorise(); };
    entrainement.attendModule = [this](int passes, int depuis) { relations::AttendModule(etat, passes, depuis); };
    relations.refusee = [this](int numero, const QString& cote, double valeur) {
        messages.affiche(QString("La relation de roulement sans glissement n° %1 ne peut pas suivre : la valeur %2 de "
                                 "sa cote « %3 » ne peut pas être atteinte par le mécanisme.")
                             .arg(numero)
                             .arg(app::texteNombre(valeur), cote),
                         app::Icone::Exclamation, "Attention");
    };
}

Branchements Modele::branchements()
{
    // Given in the order of Branchements' members: the results-file path, driving to a position,
    // whether the drive module runs, a new series, the current position, a value put back, and the
    // wheels remembered.
    return {[this] { return cheminFichierCalculs(etat); },
            [this](int k) { return entrainement.amene(k); },
            [] { return relations::ProcessusRSGActif(); },
            [this] { relations.nouvelleSerie(); },
            [this] { return entrainement.position(); },
            [this](double v) { return entrainement.remetValeur(v); },
            [this] { return relations.memorise(); }};
}

void Modele::litRelations()
{
    relations.LitCotesRSG();
    relations.LitRelationsRSG();
    signaleIgnorees();
}

void Modele::signaleIgnorees()
{
    if (!relations.ignorees().isEmpty())
        messages.affiche("Relations de roulement sans glissement ignorées (dimensions incomplètes ou rayon nul) : n° " +
                             relations.ignorees().join(", ") + ".",
                         app::Icone::Exclamation, "Attention");
}

Acceptation Modele::ouvre(host::Ptr<host::Application> application)
{
    // Cleared before connecting, so a drawing that accepte refuses leaves no driving dimension,
    // variation texts or position of the last one.
    etat.CotePilote = nullptr;
    etat.NomCourtPilote.clear();
    etat.ResultatsEnMemoire = false;
    variation.vide();
    entrainement.placeA(-1);
    app::Connecte(etat, std::move(application));
    if (const Acceptation a = accepte(etat); a != Acceptation::Accepte) return a;
    etat.CouleurFond = etat.swApp->GetUserPreferenceIntegerValue(host::prefBackgroundColour);
    app::LitOrigine(etat);
    litCatalogue(etat);
    etat.VitessePilote = etat.swDessin->CustomInfo("CINEVIT");
    litRelations();
    // With rolling relations and a drive module still running, RSGRUN is removed from the
    // drawing's properties and the user told the module was closed; when none runs,
    // ModuleRSGPresent is set false.
    if (etat.NbRelationsRSG > 0) {
        if (relations::ProcessusRSGActif()) {
            etat.swDessin->DeleteCustomInfo("RSGRUN");
            messages.affiche("Le module d'entrainement a été fermé.", app::Icone::Exclamation, "Attention");
        } else {
            etat.ModuleRSGPresent = false;
        }
    }
    etat.swCalques = etat.swDessin->GetLayerManager();
    if (etat.swCalques) etat.swCalques->SetCurrentLayer(etat.swDessin->CustomInfo("CALSCHEMDEFAUT"));
    etat.swDessin->ClearSelection2(true);
    return Acceptation::Accepte;
}

bool Modele::choisit(const QString& nom)
{
    // Linear search by name where the first match decides: a match with no displayed dimension
    // returns false rather than looking further.
    for (int i = 0; i < int(etat.CotesParam.size()); ++i) {
        if (etat.CotesParam[size_t(i)].nom != nom) continue;
        auto affichee = afficheeDe(etat, i);
        return affichee && choisitCote(variation, affichee->GetDimension(), affichee);
    }
    return false;
}

} // namespace modele

namespace modele {

bool Modele::amenePourImage(int k)
{
    const bool amenee = entrainement.amene(k);
    calculs::SetTextAllcot(etat);
    calculs::RegenNotes(etat);
    return amenee;
}

} // namespace modele
