/*
 * Reads the rolling relations of a drawing and keeps their angle dimensions in step. LitCotesRSG
 * catalogues the dimensions on layer "RSG_Relations" with their values. LitRelationsRSG then pairs
 * them by name into numbered relations and must run after it. PasseRSG compares that catalogue
 * with the host's current values and writes the partner of the first relation found moved; ecrit
 * records refusals. memorise captures wheel positions that can be put back later.
 */
#include "relations.h"
#include "commun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace relations {

namespace {

constexpr double kPi = std::numbers::pi;

// Rounding to 9 places keeps tiny floating-point noise from reading as a move.
double arrondi9(double v) { return std::nearbyint(v * 1e9) / 1e9; }

int entier(const QString& texte)
{
    bool ok = false;
    const int v = texte.trimmed().toInt(&ok);
    // Text that is not a number counts as 0.
    return ok ? v : 0;
}

} // namespace

bool differe(double catalogue, double courant) { return arrondi9(catalogue) != arrondi9(courant); }

double differenceAngle(double courant, double catalogue)
{
    double d = courant - catalogue;
    // For example, courant 10 and catalogue 350 give -340, which becomes +20. Only one turn is
    // taken off.
    if (std::abs(d) > 180) d += d > 0 ? -360 : 360;
    return d;
}

double normalise(double a)
{
    // As subtracting or adding turns would, exactly 360 kept, in one step whatever the
    // number of turns.
    if (!std::isfinite(a)) return a;
    // For example, 370 → 10, 720 → 0 → 360, and -30 → 330; 0 and 360 are kept as they are.
    if (a > 360) {
        a = std::fmod(a, 360.0);
        if (a == 0) a = 360;
    } else if (a < 0) {
        a = std::fmod(a, 360.0);
        if (a < 0) a += 360;
    }
    return a;
}

void Relations::LitCotesRSG()
{
    // Reads only from a drawing document; otherwise the earlier lists are kept.
    if (!e_.swApp || !e_.swDessin || e_.swDessin->GetType() != host::docDrawing) return;
    // A code outside the tables leaves the text as it was.
    const QString l = app::TexteUniteLongueur(e_.swDessin->GetUnits().at(0));
    const QString a = app::TexteUniteAngle(e_.swDessin->GetAngularUnits().at(0));
    if (!l.isEmpty()) uniteLongueur_ = l;
    if (!a.isEmpty()) uniteAngle_ = a;
    // CotesAffichees gets every display dimension, while cotes_ gets only those on
    // "RSG_Relations". indexAffichage is the 1-based position in CotesAffichees that
    // LitRelationsRSG goes back through.
    e_.CotesAffichees.clear();
    cotes_.clear();
    auto feuille = e_.swDessin->GetFirstView();
    for (auto d = feuille ? feuille->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext()) {
        e_.CotesAffichees.push_back(d);
        auto annotation = d->GetAnnotation();
        auto dim = d->GetDimension();
        if (!annotation || !dim || app::CalqueAnnotation(e_, *annotation) != "RSG_Relations") continue;
        app::FicheCote f;
        f.nom = dim->Name();
        f.nomComplet = dim->FullName();
        f.indexAffichage = int(e_.CotesAffichees.size());
        f.genre = app::TexteGenre(*d);
        f.unite = d->GetType() == host::dimAngular ? uniteAngle_ : uniteLongueur_;
        f.valeur = dim->Value();
        f.pilotee = dim->DrivenState() == host::stateDriven;
        f.geometrie = false;
        f.description = e_.swDessin->CustomInfo("CVAR-" + f.nom);
        cotes_.push_back(f);
    }
}

void Relations::LitRelationsRSG()
{
    relations_.clear();
    ignorees_.clear();
    auto dimension = [&](int i) { return e_.CotesAffichees[cotes_[i].indexAffichage - 1]->GetDimension(); };
    for (size_t i = 0; i < cotes_.size(); ++i) {
        const QString& nom = cotes_[i].nom;
        // A relation is named by its first angle. For example, "RSGA1E07" gives l1='E' and
        // nn="07". A partner "RSGA2I07" then makes kind 3 with number 7, and "RSGR107" and
        // "RSGR207" are its radii.
        if (!nom.startsWith("RSGA1")) continue;
        RelationRSG r;
        r.a1 = int(i) + 1;
        r.angle1 = dimension(int(i));
        const QString nn = nom.right(2);
        const QChar l1 = nom.size() > 5 ? nom[5] : QChar();
        QChar l2;
        for (size_t j = 0; j < cotes_.size(); ++j) {
            const QString& autre = cotes_[j].nom;
            // When several RSGA2 names end with the same suffix, the last one wins.
            if (autre.startsWith("RSGA2") && autre.endsWith(nn)) {
                r.a2 = int(j) + 1;
                r.angle2 = dimension(int(j));
                l2 = autre.size() > 5 ? autre[5] : QChar();
            }
            if (autre == "RSGR1" + nn) r.r1 = int(j) + 1, r.rayon1 = dimension(int(j));
            if (autre == "RSGR2" + nn) r.r2 = int(j) + 1, r.rayon2 = dimension(int(j));
        }
        r.numero = entier(nn);
        r.fait = false;
        if (l1 == 'E' && l2 == 'E') r.genre = 1;
        if (l1 == 'I' && l2 == 'E') r.genre = 2;
        if (l1 == 'E' && l2 == 'I') r.genre = 3;
        if (l1 == 'P' && l2 == 'P') r.genre = 4;
        if (l1 == 'C' && l2 == 'S') r.genre = 5;
        r.inverse = entier(e_.swDessin->CustomInfo("RSGSENS-" + nn));
        r.texte = e_.swDessin->CustomInfo("RSG-" + nn);
        // Every dimension its kind needs, and radii that can be divided by.
        const bool rayonsVoulus = r.genre != 0;
        // Kind 0 needs only a2, kind 5 needs r1, and the other kinds need both radii.
        r.complete = r.a2 != 0 && (!rayonsVoulus || (r.r1 != 0 && (r.genre == 5 || r.r2 != 0)));
        if (r.complete && rayonsVoulus) {
            // A zero radius is refused because PasseRSG divides by the radii.
            if (cotes_[r.r1 - 1].valeur == 0) r.complete = false;
            if (r.genre != 5 && cotes_[r.r2 - 1].valeur == 0) r.complete = false;
        }
        relations_.push_back(r);
    }
    // Sorts by number, ascending. PasseRSG stops at the first relation it writes, so this order
    // sets which relation is handled first.
    for (size_t i = 0; i < relations_.size(); ++i)
        for (size_t j = i; j < relations_.size(); ++j)
            if (relations_[j].numero < relations_[i].numero) std::swap(relations_[i], relations_[j]);
    e_.LiensRSG.clear();
    for (const auto& r : relations_) {
        // Only complete relations reach LiensRSG; the others are listed by number in ignorees_.
        if (!r.complete) ignorees_ << QString::number(r.numero);
        else e_.LiensRSG.push_back({r.angle1, r.angle2, r.rayon1, r.rayon2, r.genre, r.inverse != 0});
    }
    e_.NbRelationsRSG = int(relations_.size());
}

// The dimension is made driving just for the write, then set back to driven. fait keeps the
// relation from being written again in the same propagation. After a refusal, the catalogue takes
// the value the dimension kept, so the next pass sees no difference. The refusal is reported once
// per relation until nouvelleSerie.
void Relations::ecrit(RelationRSG& r, const host::Ptr<host::Dimension>& d, double& catalogue)
{
    d->SetDrivenState(host::stateDriving);
    const int statut = d->SetValue3(catalogue, 2, {});
    d->SetDrivenState(host::stateDriven);
    r.fait = true;
    if (statut == host::setValueOk) return;
    const double voulue = catalogue;
    catalogue = d->Value();
    if (std::find(signalees_.begin(), signalees_.end(), r.numero) != signalees_.end()) return;
    signalees_.push_back(r.numero);
    if (refusee) refusee(r.numero, d->Name(), voulue);
}

// Copies the catalogue's values and the current angles of complete relations. The closure captures
// this, so the Relations object must outlive it. Only angles that differ are written back, and the
// catalogue is restored only if the number of dimensions has not changed.
std::function<void()> Relations::memorise()
{
    std::vector<double> catalogue;
    for (const auto& c : cotes_) catalogue.push_back(c.valeur);
    std::vector<std::pair<host::Ptr<host::Dimension>, double>> roues;
    for (const auto& r : relations_)
        if (r.complete)
            for (const auto& d : {r.angle1, r.angle2})
                if (d) roues.emplace_back(d, d->Value());
    return [this, catalogue, roues] {
        for (const auto& [d, v] : roues) {
            if (!differe(v, d->Value())) continue;
            d->SetDrivenState(host::stateDriving);
            d->SetValue3(v, 2, {});
            d->SetDrivenState(host::stateDriven);
        }
        if (catalogue.size() == cotes_.size())
            for (size_t i = 0; i < cotes_.size(); ++i) cotes_[i].valeur = catalogue[i];
    };
}

void Relations::PropageRSG()
{
    // Clears fait so that each relation may be written again.
    for (auto& r : relations_) r.fait = false;
    PasseRSG();
}

void Relations::PasseRSG()
{
    // Returns after the first write it makes; relations already fait or incomplete are skipped.
    for (auto& r : relations_) {
        if (r.fait || !r.complete) continue;
        double& a1 = cotes_[r.a1 - 1].valeur;
        double& a2 = cotes_[r.a2 - 1].valeur;
        // Kind 5 moves the other dimension by arc length. For example, in degrees, A1 going from 0
        // to 90 with r1=10 gives d=π/2 and H≈15.708 added to a2. The other way, a2 moving by
        // 15.708 gives t=900, then G=90.
        if (r.genre == 5) {
            double& r1 = cotes_[r.r1 - 1].valeur;
            const double R1 = valeur(r.rayon1);
            if (differe(r1, R1) && R1 != 0) r1 = R1;  // a new radius alone leaves the travel
            const double A1 = valeur(r.angle1);
            if (differe(a1, A1)) {
                double d = differenceAngle(A1, a1);
                a1 = A1;
                // With "rad" as the unit, the difference is already in radians.
                if (uniteAngle_ != "rad") d = d * kPi / 180;
                const double H = d * r1;
                a2 = r.inverse ? a2 - H : a2 + H;
                ecrit(r, r.angle2, a2);
                return;
            }
            const double A2 = valeur(r.angle2);
            if (differe(a2, A2)) {
                double t = A2 - a2;
                a2 = A2;
                if (uniteAngle_ != "rad") t = t / kPi * 180;
                const double G = t / r1;
                a1 = normalise(r.inverse ? a1 - G : a1 + G);
                ecrit(r, r.angle1, a1);
                return;
            }
            continue;
        }
        bool change = false;
        // New non-zero radii go into the catalogue first; change records that at least one did.
        if (r.r1) {
            const double R1 = valeur(r.rayon1);
            if (differe(cotes_[r.r1 - 1].valeur, R1) && R1 != 0) cotes_[r.r1 - 1].valeur = R1, change = true;
        }
        if (r.r2) {
            const double R2 = valeur(r.rayon2);
            if (differe(cotes_[r.r2 - 1].valeur, R2) && R2 != 0) cotes_[r.r2 - 1].valeur = R2, change = true;
        }
        const double r1 = r.r1 ? cotes_[r.r1 - 1].valeur : 0, r2 = r.r2 ? cotes_[r.r2 - 1].valeur : 0;
        // One side turned: the other follows by the ratio of the radii, the same way or
        // the other way by the kind and the reversed flag (kind 0: unchanged).
        auto suit = [&](double& moteur, double courant, double& partenaire, double rapport,
                        const host::Ptr<host::Dimension>& dimension) {
            if (!differe(moteur, courant)) return false;
            const double d = differenceAngle(courant, moteur);
            moteur = courant;
            // For example, r1=10, r2=20 and a1 turned by 30 give L=15. Kind 1 turns the other way
            // unless inverse is set; kinds 2 to 5 turn the same way unless inverse is set.
            const double L = r.genre == 0 ? 0 : d * rapport;
            const bool oppose = (r.genre == 1) != (r.inverse != 0);
            if (r.genre != 0) partenaire = oppose ? partenaire - L : partenaire + L;
            partenaire = normalise(partenaire);
            ecrit(r, dimension, partenaire);
            return true;
        };
        if (suit(a1, valeur(r.angle1), a2, r1 / r2, r.angle2)) return;
        if (suit(a2, valeur(r.angle2), a1, r2 / r1, r.angle1)) return;
        // Only a radius changed: a2 is written back as it stands, normalised, and the pass starts
        // over. This relation is now fait, so it is skipped.
        if (change) {
            a2 = normalise(a2);
            ecrit(r, r.angle2, a2);
            PasseRSG();
            return;
        }
    }
}

} // namespace relations
