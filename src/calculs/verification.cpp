#include "verification.h"
#include "cinematique.h"
#include "commun.h"
#include "mesures.h"

#include <QLocale>

#include <cmath>
#include <numbers>

namespace calculs {

namespace {

bool construction(const QString& calque) { return calque.startsWith(QString::fromUtf8("Cinématique_")); }

// A vector of the construction: the dimension that measures it, from which point of the
// mechanism it is drawn (index into PointsEsquisse) to which point of the construction.
struct Vecteur {
    int origine = -1, extremite = -1;
};

// The vector a linear dimension measures: a segment, or two points, one of the mechanism
// and one of a construction layer. Empty reason when it is one.
QString vecteurDe(app::Etat& e, host::DisplayDimension& d, Vecteur& v)
{
    if (d.GetType() != host::dimLinear) return "elle ne mesure pas une longueur";
    auto annotation = d.GetAnnotation();
    std::vector<host::Ptr<host::SketchPoint>> bouts;
    for (const auto& o : annotation ? annotation->GetAttachedEntities() : std::vector<host::Ptr<host::Object>>{}) {
        if (auto s = std::dynamic_pointer_cast<host::SketchSegment>(o)) {
            if (s->GetType() != host::segLine) return "elle ne mesure pas un segment";
            bouts = {s->GetStartPoint2(), s->GetEndPoint2()};
            break;
        }
        if (auto p = std::dynamic_pointer_cast<host::SketchPoint>(o)) bouts.push_back(p);
    }
    if (bouts.size() != 2 || !bouts[0] || !bouts[1]) return "elle ne mesure pas la distance de deux points";
    const bool c0 = construction(bouts[0]->Layer()), c1 = construction(bouts[1]->Layer());
    if (c0 == c1)
        return c0 ? "ses deux extrémités sont des points de la construction, aucune n'est un point du mécanisme"
                  : "aucune de ses extrémités n'est un point de la construction (calque « Cinématique_ »)";
    v.origine = indexDe(e.PointsEsquisse, c0 ? bouts[1] : bouts[0]);
    v.extremite = indexDe(e.PointsEsquisse, c0 ? bouts[0] : bouts[1]);
    if (v.origine < 0 || v.extremite < 0) return "ses points ne sont pas dans l'esquisse du dessin";
    return {};
}

// A dimension of the construction to check, and the vector it measures.
struct Verifiee {
    host::Ptr<host::Dimension> cote;
    Vecteur v;
};

// The sheet's dimensions to check: those of the construction, each in r.cotes with the
// reason it cannot be checked, if any. On the way, whether the driving dimension is an angle,
// and the input vector: the first driving length on a segment of the construction.
std::vector<Verifiee> cotesAVerifier(app::Etat& e, RapportConstruction& r, Vecteur& entree)
{
    std::vector<Verifiee> verifiees;
    auto feuille = e.swDessin->GetFirstView();
    for (auto d = feuille ? feuille->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext()) {
        auto dim = d->GetDimension();
        auto annotation = d->GetAnnotation();
        if (!dim || !annotation) continue;
        const QString calque = app::CalqueAnnotation(e, *annotation);
        if (dim->Name() == e.CotePilote->Name()) r.angle = d->GetType() == host::dimAngular;
        if (dim->DrivenState() == host::stateDriving && entree.origine < 0 &&
            d->GetType() == host::dimLinear) {
            // A driving length on a segment of the construction: the input vector's.
            for (const auto& o : annotation->GetAttachedEntities())
                if (auto seg = std::dynamic_pointer_cast<host::SketchSegment>(o); seg && construction(seg->Layer())) {
                    Vecteur v;
                    if (vecteurDe(e, *d, v).isEmpty()) {
                        entree = v;
                        r.entree = dim->Name();
                    }
                }
            continue;
        }
        if (!construction(calque) || dim->DrivenState() != host::stateDriven) continue;
        CoteVerifiee c;
        c.nom = dim->Name();
        Verifiee v{dim, {}};
        c.raison = vecteurDe(e, *d, v.v);
        r.cotes.push_back(c);
        verifiees.push_back(v);
    }
    return verifiees;
}

// The construction's measures at position k against the velocities the motion gives there
// (d1: the points' rates, `vitesse`: the driving speed); each dimension's largest gap kept.
void comparePosition(RapportConstruction& r, const std::vector<Verifiee>& verifiees, const Vecteur& entree,
                     double vitesse, const std::vector<double>& d1, const Echelles& s, int k)
{
    for (size_t j = 0; j < r.cotes.size(); ++j) {
        CoteVerifiee& c = r.cotes[j];
        if (!c.raison.isEmpty()) continue;
        const size_t p = size_t(verifiees[j].v.origine);
        c.entree = verifiees[j].v.origine == entree.origine && verifiees[j].v.extremite == entree.extremite;
        const double mesure = verifiees[j].cote->Value() / s.vitesses;
        const double calcul = std::abs(vitesse) * std::hypot(d1[2 * p], d1[2 * p + 1]) / s.schema;
        c.construction[size_t(k)] = mesure;
        c.calculee[size_t(k)] = calcul;
        const double ecart = std::abs(mesure - calcul);
        if (c.position < 0 || ecart > c.ecart) {
            c.ecart = ecart;
            c.pourcent = calcul > 0 ? 100 * ecart / calcul : (ecart > 0 ? 100 : 0);
            c.position = k;
        }
    }
}

} // namespace

RapportConstruction verifieConstruction(app::Etat& e, int nbPos, const std::function<bool(int)>& amene)
{
    RapportConstruction r;
    if (!e.swDessin || !e.CotePilote) {
        r.erreur = "Choisissez d'abord la cote pilote et sa variation.";
        return r;
    }
    e.PointsEsquisse = pointsFeuille(e);
    Vecteur entree;
    const std::vector<Verifiee> verifiees = cotesAVerifier(e, r, entree);
    if (entree.origine < 0 && r.cotes.empty()) {
        r.erreur = "Le dessin n'a aucune construction des vitesses (aucune cote sur un calque « Cinématique_ ») : "
                   "rien à vérifier.";
        return r;
    }
    const Echelles s = litEchelles(e);
    if (s.vitesses == 0 || s.schema == 0) {
        r.erreur = "L'échelle des vitesses (propriétés « ECHVF » et « ECHVR ») ou celle du schéma est absente : la "
                   "construction ne peut pas être vérifiée.";
        return r;
    }
    if (entree.origine < 0) {
        r.erreur = "Aucun vecteur d'entrée : la construction doit partir d'un vecteur tracé sur un calque "
                   "« Cinématique_ » depuis un point du mécanisme, sa longueur fixée par une cote pilotante.";
        return r;
    }
    const int n = std::max(0, nbPos);
    for (auto& c : r.cotes)
        if (c.raison.isEmpty()) {
            c.construction.assign(size_t(n) + 1, 0);
            c.calculee.assign(size_t(n) + 1, 0);
        }
    std::vector<double> d1, d2;
    r.pilote = e.CotePilote->Name();
    r.unitePilote = r.angle ? "°" : app::TexteUniteLongueur(e.swDessin->GetUnits().at(0));
    r.valeursPilote.assign(size_t(n) + 1, 0);
    for (int k = 0; k <= n; ++k) {
        if (!amene(k)) {
            r.erreur = QString("La position %1 ne peut pas être atteinte par le mécanisme.").arg(k);
            return r;
        }
        if (!litTaux(e, d1, d2) || d1.size() != 2 * e.PointsEsquisse.size()) {
            r.erreur = QString("À la position %1, la cote pilote n'entraîne pas le mécanisme (point mort) : la "
                               "construction ne peut pas y être vérifiée.")
                           .arg(k);
            return r;
        }
        r.valeursPilote[size_t(k)] = e.CotePilote->Value();
        auto point = [&](int i) { return std::pair{e.PointsEsquisse[size_t(i)]->X(), e.PointsEsquisse[size_t(i)]->Y()}; };
        // The input vector in m/s of the real mechanism, and the point's velocity per unit of
        // the driving dimension's motion: their ratio is the driving speed.
        const auto [px, py] = point(entree.origine);
        const auto [qx, qy] = point(entree.extremite);
        const double vx = (qx - px) * 1000 / s.vitesses, vy = (qy - py) * 1000 / s.vitesses;
        const size_t o = size_t(entree.origine);
        const double rx = d1[2 * o] / s.schema, ry = d1[2 * o + 1] / s.schema;
        const double r2 = rx * rx + ry * ry;
        if (!(r2 > 0)) {
            r.erreur = "Le vecteur d'entrée est tracé depuis un point que la cote pilote ne fait pas bouger.";
            return r;
        }
        const double vitesse = (vx * rx + vy * ry) / r2;
        if (k == 0) r.vitesse = r.angle ? vitesse : vitesse / s.schema;  // real m/s for a length
        comparePosition(r, verifiees, entree, vitesse, d1, s, k);
    }
    return r;
}

QString texteRapport(const RapportConstruction& r)
{
    if (!r.erreur.isEmpty()) return r.erreur;
    QString t = "Vecteur d'entrée : celui dont la cote « " + r.entree + " » fixe la longueur.\nVitesse de la cote "
                "pilote qu'il implique : " +
                (r.angle ? app::texteNombre(std::abs(r.vitesse), 4) + "\u00a0rad/s, soit " +
                               app::texteNombre(std::abs(r.vitesse) * 30 / std::numbers::pi, 3) + "\u00a0tr/min"
                         : app::texteNombre(std::abs(r.vitesse), 4) + "\u00a0m/s") +
                " (position 0).\n";
    if (r.cotes.empty()) t += "\nAucune cote d'un calque « Cinématique_ » à vérifier.";
    for (const auto& c : r.cotes) {
        t += "\n" + c.nom + " : ";
        if (!c.raison.isEmpty()) {
            t += "non vérifiée, " + c.raison + ".";
            continue;
        }
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // Right, the gap is what rounding leaves: not worth its digits.
        if (c.juste()) t += "juste, à la précision du calcul";
        else
            t += QString("FAUSSE — écart maximal %1 m/s (%2 %) à la position %3")
                     .arg(l.toString(c.ecart, 'g', 3), l.toString(c.pourcent, 'g', 3))
                     .arg(c.position);
        if (c.entree) t += " (c'est le vecteur d'entrée)";
        t += ".";
    }
    return t;
}

app::Etat seriesDeLaVerification(const RapportConstruction& r, QStringList& choisies)
{
    app::Etat e;
    choisies.clear();
    if (!r.erreur.isEmpty()) return e;
    const int n = int(r.valeursPilote.size()) - 1;
    for (const auto& c : r.cotes) {
        if (!c.raison.isEmpty() || int(c.construction.size()) != n + 1) continue;
        app::CoteCalcul construite, calculee;
        construite.nom = c.nom;
        construite.couleur = 0x0000C0;  // red
        construite.valeurs = c.construction;
        calculee.nom = c.nom + " calculée";
        calculee.couleur = 0x008000;  // green
        calculee.valeurs = c.calculee;
        for (auto* s : {&construite, &calculee}) {
            s->unite = "m/s";
            choisies << s->nom;
            e.CotesCalcul.push_back(*s);
        }
    }
    if (e.CotesCalcul.empty()) return e;
    app::CoteCalcul pilote;
    pilote.nom = r.pilote;
    pilote.unite = r.unitePilote;
    pilote.valeurs = r.valeursPilote;
    e.CotesCalcul.insert(e.CotesCalcul.begin(), pilote);
    e.NomCourtPilote = r.pilote;
    e.NbDivCalcul = n;
    return e;
}

} // namespace calculs
