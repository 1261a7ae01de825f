/*
 * Turns a speed typed by the user into system units per second, then reads the driving dimension's
 * first and second derivatives of every sheet point and turns them into velocities and
 * accelerations of point markers, and angular rates and instant centres of part markers.
 * Cinematique::prepare sizes every marker series and finds each part's two points.
 * Cinematique::releve is then called once per position, with the drawing standing there, and fills
 * index i of those series. litTaux puts the dimension in driving state while reading, and it
 * brings in rolling relations through a fixed-point loop. cinematiqueDesResultats replays a
 * results file's recorded values on a scratch state and copies the series back by label.
 */
#include "cinematique.h"
#include "commun.h"
#include "mesures.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace calculs {

bool litVitesse(const QString& texte, bool angle, double schema, double& parSeconde, QString* erreur)
{
    auto refus = [&](const QString& pourquoi) {
        if (erreur) *erreur = pourquoi;
        return false;
    };
    const QString unites = angle ? "tr/min, °/s ou rad/s" : "mm/s ou m/s";
    // A number, then its unit (which starts with no digit).
    static const QRegularExpression forme(
        QStringLiteral(R"(^\s*([-+]?(?:[0-9]+[.,]?[0-9]*|[.,][0-9]+)(?:[eE][-+]?[0-9]+)?)\s*([^\s0-9.,+-]\S*)?\s*$)"));
    const auto m = forme.match(texte);
    // A match with an empty unit group means the text was only a number. It is tested before the
    // no-match case so that a bare number gets its own message.
    if (m.hasMatch() && m.captured(2).isEmpty())
        return refus("La vitesse « " + app::texteVisible(texte) + " » n'a pas d'unité : donnez-la en " + unites +
                     ", par exemple « " + (angle ? "60tr/min" : "100mm/s") + " ».");
    if (!m.hasMatch())
        return refus("La vitesse « " + app::texteVisible(texte) + " » n'est pas un nombre suivi de son unité (" + unites +
                     ") : par exemple « " + (angle ? "60tr/min" : "100mm/s") + " ».");
    bool ok = false;
    // A comma is taken as the decimal separator, so "1,5" reads as 1.5. `ok` is only tested at the
    // sign check, so unit errors are reported first.
    const double v = m.captured(1).replace(',', '.').toDouble(&ok);
    const QString unite = m.captured(2).toLower();
    double facteur = 0;
    bool angulaire = false;
    if (unite == "tr/min" || unite == "trs/min" || unite == "tr.min-1") facteur = 2 * std::numbers::pi / 60, angulaire = true;
    else if (unite == "°/s" || unite == "deg/s") facteur = std::numbers::pi / 180, angulaire = true;
    else if (unite == "rad/s") facteur = 1, angulaire = true;
    else if (unite == "mm/s") facteur = schema / 1000;
    else if (unite == "m/s") facteur = schema;
    else
        return refus("L'unité de vitesse « " + app::texteVisible(m.captured(2)) + " » est inconnue : donnez la vitesse en " +
                     unites + ".");
    // The unit's kind must agree with the driving dimension's kind, even when the unit itself is
    // known.
    if (angulaire != angle)
        return refus(angle ? "La cote pilote est angulaire : donnez sa vitesse en tr/min, °/s ou rad/s."
                           : "La cote pilote est linéaire : donnez sa vitesse en mm/s ou m/s.");
    // `!(x > 0)` also rejects NaN. The product is checked as well, because a tiny or huge schema
    // could make it zero or infinite.
    if (!ok || !std::isfinite(v) || !(v > 0) || !std::isfinite(v * facteur) || !(v * facteur > 0))
        return refus("La vitesse « " + app::texteVisible(texte) + " » doit être un nombre positif.");
    parSeconde = v * facteur;
    return true;
}

namespace {

using Suivi = host::Dimension::Along;

// How one wheel of a rolling relation follows the other: a2' = k12 a1' and a1' = k21 a2'
// (system units), as the relation writes its partner; 0 for a relation of no kind.
void rapports(const app::LienRoulement& l, double& k12, double& k21)
{
    // Zeroed first, so that every early return means a relation of no kind.
    k12 = k21 = 0;
    if (l.genre == 5) {  // a wheel on a line: its travel is the angle times the radius
        const double r = l.r1 ? l.r1->SystemValue() : 0;
        if (r == 0) return;
        const double s = l.inverse ? -1 : 1;
        // Example: r = 0.02 gives k12 = 0.02 and k21 = 50, both negated when the relation is
        // inverse.
        k12 = s * r, k21 = s / r;
        return;
    }
    if (l.genre < 1 || l.genre > 4 || !l.r1 || !l.r2) return;
    // Only the ratio of the two values is used, so any shared unit gives the same result.
    const double r1 = l.r1->Value(), r2 = l.r2->Value();
    if (r1 == 0 || r2 == 0) return;
    // The sign is negative when exactly one of "genre 1" and "inverse" holds. Example: genre 1,
    // not inverse, r1 = 10, r2 = 40 gives k12 = −0.25 and k21 = −4.
    const double s = (l.genre == 1) != l.inverse ? -1 : 1;
    k12 = s * r1 / r2, k21 = s * r2 / r1;
}

// Equal but for rounding, `echelle` being the size of such values in the drawing (under
// it, what is left of a value that is nothing).
bool proches(double a, double b, double echelle)
{
    // Relative tolerance of 1e-12. Example: with echelle = 1, the values 1e-14 and 0 count as
    // equal.
    return std::abs(a - b) <= 1e-12 * std::max({std::abs(a), std::abs(b), echelle});
}

// The rates with the rolling relations carried along. The wheel a relation turns is the
// one that stands still while the mechanism moves the other; it then moves at the ratio,
// which may set another relation's wheel moving: pass after pass until every follower
// moves as its leader says.
bool tauxRoulants(app::Etat& e, std::vector<double>& d1, std::vector<double>& d2)
{
    const std::vector<app::LienRoulement>& liens = e.LiensRSG;
    const size_t n = liens.size();
    std::vector<int> suiveur(n, 0);  // which angle follows (1 or 2); 0 not known yet
    std::vector<Suivi> suivies, mobiles;
    std::vector<int> mobile(n, -1);  // the relation's follower among mobiles
    // Two entries per relation, a1 then a2, so relation i reads its entries at 2i and 2i+1.
    for (const auto& l : liens) suivies.push_back({l.a1}), suivies.push_back({l.a2});
    // At most 2n+2 passes. A loop that has not settled by then ends in false, which callers treat
    // like a dead point.
    for (size_t passe = 0; passe <= 2 * n + 1; ++passe) {
        // Rates imposes the followers' rates gathered in `mobiles` and refills `suivies` with
        // every wheel angle's resulting rates.
        if (!e.CotePilote->Rates(d1, d2, mobiles, suivies)) return false;
        // The sizes of the rates and accelerations; a second derivative is measured against
        // the square of the first too, so that what rounding leaves of a nothing is one.
        double e1 = 0, e2 = 0;
        for (const auto& s : suivies) e1 = std::max(e1, std::abs(s.first)), e2 = std::max(e2, std::abs(s.second));
        e2 = std::max(e2, e1 * e1);
        auto bouge = [&](const Suivi& s) { return std::abs(s.first) > 1e-9 * e1 || std::abs(s.second) > 1e-9 * e2; };
        bool change = false;
        for (size_t i = 0; i < n; ++i) {
            const Suivi &m1 = suivies[2 * i], &m2 = suivies[2 * i + 1];
            if (suiveur[i] == 0) {
                if (bouge(m1) == bouge(m2)) continue;  // neither moves yet (or both: the drawing turns both)
                // The follower is the wheel that stands still: when angle 1 moves, wheel 2
                // follows. Once chosen, a follower is never changed.
                suiveur[i] = bouge(m1) ? 2 : 1;
                mobile[i] = int(mobiles.size());
                mobiles.push_back({suiveur[i] == 2 ? liens[i].a2 : liens[i].a1});
                change = true;
            }
            double k12 = 0, k21 = 0;
            rapports(liens[i], k12, k21);
            const Suivi& meneur = suiveur[i] == 2 ? m1 : m2;
            const double k = suiveur[i] == 2 ? k12 : k21;
            Suivi& m = mobiles[size_t(mobile[i])];
            // The follower is set to k times its leader. A change beyond rounding forces another
            // pass with the new imposed rates.
            if (!proches(m.first, k * meneur.first, e1) || !proches(m.second, k * meneur.second, e2)) {
                m.first = k * meneur.first, m.second = k * meneur.second;
                change = true;
            }
        }
        // Settled: this pass chose no new follower and changed no rate.
        if (!change) return true;
    }
    return false;
}

} // namespace

bool litTaux(app::Etat& e, std::vector<double>& d1, std::vector<double>& d2)
{
    if (!e.CotePilote) return false;
    // The previous state is restored after reading whatever the result, so the caller's dimension
    // keeps its state.
    const int etat = e.CotePilote->DrivenState();
    if (etat != host::stateDriving) e.CotePilote->SetDrivenState(host::stateDriving);
    const bool lus = e.LiensRSG.empty() ? e.CotePilote->Rates(d1, d2) : tauxRoulants(e, d1, d2);
    if (etat != host::stateDriving) e.CotePilote->SetDrivenState(etat);
    return lus;
}

std::vector<host::Ptr<host::SketchPoint>> pointsFeuille(app::Etat& e)
{
    // Empty when the drawing, its first view or that view's sketch is missing.
    auto feuille = e.swDessin ? e.swDessin->GetFirstView() : nullptr;
    auto esquisse = feuille ? feuille->GetSketch() : nullptr;
    return esquisse ? esquisse->GetSketchPoints2() : std::vector<host::Ptr<host::SketchPoint>>{};
}

int indexDe(const std::vector<host::Ptr<host::SketchPoint>>& points, const host::Ptr<host::SketchPoint>& p)
{
    // A null p returns -1 without any comparison. Points are matched with IsSame, not by handle.
    for (size_t k = 0; p && k < points.size(); ++k)
        if (points[k]->IsSame(p)) return int(k);
    return -1;
}

bool centreInstantane(double ax, double ay, double bx, double by, double vax, double vay, double vbx, double vby,
                      double& cx, double& cy)
{
    const double ux = bx - ax, uy = by - ay, l2 = ux * ux + uy * uy;
    // Coincident points give no direction to measure from.
    if (!(l2 > 0)) return false;
    // Angular rate, from the cross product of AB with the relative velocity, divided by |AB|².
    // Example: A = (0,0), B = (1,0), va = 0, vb = (0,2) gives ω = 2 and centre (0,0), which is A
    // itself.
    const double omega = (ux * (vby - vay) - uy * (vbx - vax)) / l2;
    // A part that only slides has its centre at infinity.
    if (!(std::abs(omega) * std::sqrt(l2) > 1e-9 * std::hypot(vax, vay) + 1e-15)) return false;
    cx = ax - vay / omega, cy = ay + vax / omega;
    return true;
}

bool Cinematique::prepare(app::Etat& e, double parSeconde, int sens, QString* erreur)
{
    // The direction is folded into the speed. First derivatives flip sign with it, while
    // accelerations, scaled by its square, do not.
    vitesse_ = sens < 0 ? -parSeconde : parSeconde;
    const double s = litEchelles(e).schema;
    // A non-positive scale falls back to 1, so releve never divides by zero.
    schema_ = s > 0 ? s : 1;
    // NbDivCalcul divisions give n+1 positions; for example, 10 divisions give 11 values.
    const size_t n = size_t(e.NbDivCalcul) + 1;
    for (auto& p : e.ReperesPoints) {
        for (auto* v : {&p.vx, &p.vy, &p.ax, &p.ay}) v->assign(n, 0);
    }
    pieces_.clear();
    for (auto& p : e.ReperesPieces) {
        p.omega.assign(n, 0);
        p.alpha.assign(n, 0);
        // NaN marks "no centre": a position where the part only slides keeps it.
        p.cx.assign(n, std::nan(""));
        p.cy.assign(n, std::nan(""));
        Piece q;
        // Missing or "autre" entities keep a = b = -1, and releve skips them.
        if (p.entite && p.genreEntite != "autre") {
            host::Ptr<host::SketchPoint> a, b;
            if (p.genreEntite == "segment") a = p.entite->GetStartPoint2(), b = p.entite->GetEndPoint2();
            else a = p.entite->GetCenterPoint2(), b = p.entite->GetStartPoint2();
            q.a = indexDe(e.PointsEsquisse, a);
            q.b = indexDe(e.PointsEsquisse, b);
        }
        // Pushed in the same order as ReperesPieces, so index j matches in releve.
        pieces_.push_back(q);
    }
    // Checked after the sizing, so the series are reset even when this fails.
    if (!e.CotePilote) {
        if (erreur) *erreur = "Aucune cote pilote : les vitesses ne peuvent pas être calculées.";
        return false;
    }
    return true;
}

bool Cinematique::releve(app::Etat& e, int i, QString* erreur)
{
    // d1 holds an x,y pair per sketch point, so its size must be twice the number of points.
    if (!litTaux(e, d1_, d2_) || d1_.size() != 2 * e.PointsEsquisse.size()) {
        if (erreur)
            *erreur = QString("Les vitesses sont indéterminées à la position %1 : la cote pilote n'y entraîne pas le "
                              "mécanisme (point mort).")
                          .arg(i);
        return false;
    }
    // Chain rule at constant speed w: dx/dt = x'·w and d²x/dt² = x''·w², with no term from dw/dt.
    const double w = vitesse_, w2 = vitesse_ * vitesse_;
    for (auto& p : e.ReperesPoints) {
        // indexPoint is 1-based. `.at(i)` throws when i is beyond the n+1 slots that prepare
        // sized.
        const size_t k = size_t(p.indexPoint - 1);
        p.vx.at(i) = d1_[2 * k] * w / schema_;
        p.vy.at(i) = d1_[2 * k + 1] * w / schema_;
        p.ax.at(i) = d2_[2 * k] * w2 / schema_;
        p.ay.at(i) = d2_[2 * k + 1] * w2 / schema_;
    }
    for (size_t j = 0; j < e.ReperesPieces.size(); ++j) {
        const Piece& q = pieces_[j];
        if (q.a < 0 || q.b < 0) continue;
        const auto& A = e.PointsEsquisse[size_t(q.a)];
        const auto& B = e.PointsEsquisse[size_t(q.b)];
        // The angle of AB: its derivatives along the motion.
        const double dx = B->X() - A->X(), dy = B->Y() - A->Y();
        const double r2 = dx * dx + dy * dy;
        if (!(r2 > 0)) continue;
        const size_t a = size_t(q.a), b = size_t(q.b);
        const double vx = (d1_[2 * b] - d1_[2 * a]) * w, vy = (d1_[2 * b + 1] - d1_[2 * a + 1]) * w;
        const double ax = (d2_[2 * b] - d2_[2 * a]) * w2, ay = (d2_[2 * b + 1] - d2_[2 * a + 1]) * w2;
        // θ = atan2(dy, dx) gives dθ/dt = (dx·vy − dy·vx)/r². Alpha is the time derivative of that
        // quotient, the vx·vy terms cancelling.
        const double omega = (dx * vy - dy * vx) / r2;
        e.ReperesPieces[j].omega.at(i) = omega;
        e.ReperesPieces[j].alpha.at(i) = (dx * ay - dy * ax) / r2 - 2 * omega * (dx * vx + dy * vy) / r2;
        // Its instant centre, recorded as a point marker's position is.
        double cx = 0, cy = 0;
        // The rates are passed unscaled by w, since the centre is unchanged when both velocities
        // are scaled alike.
        if (centreInstantane(A->X(), A->Y(), B->X(), B->Y(), d1_[2 * a], d1_[2 * a + 1], d1_[2 * b], d1_[2 * b + 1], cx,
                             cy)) {
            // Sketch metres, shifted by the sketch offset, become millimetres from the origin,
            // then are divided by the schema scale.
            e.ReperesPieces[j].cx.at(i) = ((cx + e.DecalageEsquisse.x()) * 1000 - e.OrigineX) / schema_;
            e.ReperesPieces[j].cy.at(i) = ((cy + e.DecalageEsquisse.y()) * 1000 - e.OrigineY) / schema_;
        }
    }
    return true;
}

bool aCinematique(const app::Etat& e)
{
    const size_t n = size_t(e.NbDivCalcul) + 1;
    // Stays false when e has no markers at all, so an empty marker set does not count as having
    // kinematics.
    bool une = false;
    for (const auto& p : e.ReperesPoints) {
        if (p.vx.size() != n || p.vy.size() != n || p.ax.size() != n || p.ay.size() != n) return false;
        une = true;
    }
    for (const auto& p : e.ReperesPieces) {
        if (p.omega.size() != n || p.alpha.size() != n) return false;
        une = true;
    }
    return une;
}

bool cinematiqueDesResultats(app::Etat& e, const QString& vitesse, const std::function<bool(double)>& amene,
                             QString* erreur)
{
    auto refus = [&](const QString& pourquoi) {
        if (erreur) *erreur = pourquoi;
        return false;
    };
    if (!e.CotePilote) return refus("La cote pilote « " + e.NomCourtPilote + " » n'est pas une cote paramètre du dessin.");
    const app::CoteCalcul* pilote = nullptr;
    for (const auto& c : e.CotesCalcul)
        if (c.nom == e.NomCourtPilote) pilote = &c;
    const int n = e.NbDivCalcul;
    if (!pilote || int(pilote->valeurs.size()) != n + 1)
        return refus("Le fichier de résultats n'a pas les valeurs de la cote pilote « " + e.NomCourtPilote + " ».");
    // The markers as the drawing has them, matched with the file's by name.
    app::Etat d;
    // Only the drawing handles and settings are copied. e's own series stay untouched until the
    // copy by label below.
    d.swApp = e.swApp, d.swDessin = e.swDessin, d.swVue = e.swVue, d.swCalques = e.swCalques;
    d.CotePilote = e.CotePilote;
    d.LiensRSG = e.LiensRSG;
    d.OrigineX = e.OrigineX, d.OrigineY = e.OrigineY, d.DecalageEsquisse = e.DecalageEsquisse;
    d.NbDivCalcul = n;
    QString pourquoi;
    // InitCalculs collects d's markers from the drawing; the two callbacks do nothing here.
    if (!InitCalculs(d, [] {}, [](const QString&, const QString&) {}, &pourquoi)) return refus(pourquoi);
    const bool angulaire = pilote->unite == "°";
    // The recorded values, back in system units, each turn taken on from the last.
    std::vector<double> valeurs(size_t(n) + 1);
    for (int k = 0; k <= n; ++k) {
        // Linear values go from millimetres to metres by the division by 1000.
        const double v = pilote->valeurs[size_t(k)] * pilote->echelle;
        if (!angulaire) {
            valeurs[size_t(k)] = v / 1000;
            continue;
        }
        double deg = v;
        if (k > 0) {
            const double avant = valeurs[size_t(k) - 1] * 180 / std::numbers::pi;
            // Unwraps turns so the values are continuous. Example: previous 350°, recorded 10°:
            // remainder(−340, 360) = 20, giving 370°.
            deg = avant + std::remainder(v - avant, 360.0);
        }
        valeurs[size_t(k)] = deg * std::numbers::pi / 180;
    }
    double vitesseSysteme = 0;
    if (!litVitesse(vitesse, angulaire, litEchelles(d).schema, vitesseSysteme, &pourquoi)) return refus(pourquoi);
    // −1 when the last value is below the first; a single position gives 1.
    const int sens = n > 0 && valeurs[size_t(n)] < valeurs[0] ? -1 : 1;
    Cinematique c;
    if (!c.prepare(d, vitesseSysteme, sens, &pourquoi)) return refus(pourquoi);
    for (int k = 0; k <= n; ++k) {
        // Each position must be reached before its rates are read there.
        if (!amene(valeurs[size_t(k)]))
            return refus(QString("La position %1 du fichier de résultats ne peut plus être atteinte par le mécanisme : "
                                 "relancez le calcul.")
                             .arg(k));
        if (!c.releve(d, k, &pourquoi)) return refus(pourquoi);
    }
    for (auto& p : e.ReperesPoints)
        for (const auto& q : d.ReperesPoints)
            if (q.libelle == p.libelle) p.vx = q.vx, p.vy = q.vy, p.ax = q.ax, p.ay = q.ay;
    for (auto& p : e.ReperesPieces)
        for (const auto& q : d.ReperesPieces)
            if (q.libelle == p.libelle) p.omega = q.omega, p.alpha = q.alpha, p.cx = q.cx, p.cy = q.cy;
    if (!aCinematique(e))
        return refus("Les repères du fichier de résultats ne sont plus ceux du dessin : relancez le calcul.");
    // Recorded only once every position has succeeded.
    e.VitessePilote = vitesse.trimmed();
    return true;
}

} // namespace calculs
