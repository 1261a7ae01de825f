/*
 * Turns the calculation's point and part-centre positions into view coordinates and draws them as
 * points, segments or splines in the trajectories view, after checking the results file against
 * the drawing. traceTrajectoire runs in order: make the layer current, activate the view, read the
 * origin, find the point marker or centrode, build and split the path, turn off adding relations
 * and automatic solving, draw, then return to the sheet and restore both settings. Each failure
 * reports through the messages and returns to the sheet.
 */
#include "trajectoire.h"
#include "commun.h"
#include "vues_calques.h"
#include "mesures.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tracing {

// Names of the notes on the first view (the sheet) whose annotation is on the "Rep_points" layer.
QStringList reperesDuDessin(app::Etat& e)
{
    QStringList noms;
    auto feuille = e.swDessin ? e.swDessin->GetFirstView() : nullptr;
    for (auto note = feuille ? feuille->GetFirstNote() : nullptr; note; note = note->GetNext()) {
        auto annotation = note->GetAnnotation();
        // Without the blanks around it, as the calculation names the marker.
        if (annotation && app::CalqueAnnotation(e, *annotation) == "Rep_points") noms << note->GetText().trimmed();
    }
    return noms;
}

// Empty when the file fits, else the first failing check's message. With a pilot name it must be
// the file's; without one, the file's pilot must still be a drawing parameter; a negative division
// count skips that test. Example: file markers A and B, drawing notes A only: the single-marker
// sentence names « B ».
QString resultatsInadaptes(app::Etat& e, const QString& pilote, int divisions)
{
    const QString relance = " : relancez le calcul.";
    if (!pilote.isEmpty() && e.NomCourtPilote != pilote)
        return "Le fichier de résultats a été calculé en faisant varier la cote « " + e.NomCourtPilote +
               " », et non la cote pilote « " + pilote + " »" + relance;
    if (pilote.isEmpty() && !(e.swDessin && e.swDessin->Parameter(e.NomCourtPilote)))
        return "La cote pilote « " + e.NomCourtPilote + " » du fichier de résultats n'existe plus dans le dessin" +
               relance;
    if (divisions >= 0 && e.NbDivCalcul != divisions)
        return QString("Le fichier de résultats compte %1 divisions, la variation en demande %2").arg(e.NbDivCalcul).arg(divisions) +
               relance;
    const QStringList dessin = reperesDuDessin(e);
    QStringList absents;
    for (const auto& p : e.ReperesPoints)
        if (!dessin.contains(p.libelle)) absents << "« " + p.libelle + " »";
    if (absents.size() == 1)
        return "Le repère de point " + absents[0] + " du fichier de résultats n'est plus dans le dessin" + relance;
    if (!absents.isEmpty())
        return "Les repères de points " + absents.join(", ") + " du fichier de résultats ne sont plus dans le dessin" +
               relance;
    return {};
}

std::vector<QPointF> cheminDansVue(const app::Etat& e, const app::ReperePoint& p, QPointF vue)
{
    const QPointF t = e.DecalageEsquisse;
    std::vector<QPointF> out;
    // One position per division plus one, fewer when the arrays are short: 36 divisions give 37
    // points.
    const int n = std::min({e.NbDivCalcul + 1, int(p.x.size()), int(p.y.size())});
    for (int i = 0; i < n; ++i)
        out.emplace_back((e.OrigineX + p.x[i] * p.echelle) / 1000 - vue.x() - 2 * t.x(),
                         (e.OrigineY + p.y[i] * p.echelle) / 1000 - vue.y() - 2 * t.y());
    return out;
}

// Compares at a tenth of a millimetre: 0.12341 m and 0.12344 m both round to 1234 and count as one
// point.
bool extremitesConfondues(QPointF a, QPointF b)
{
    auto r = [](double v) { return std::nearbyint(v * 1e4); };  // the default rounding: halves to even
    return r(a.x()) == r(b.x()) && r(a.y()) == r(b.y());
}

namespace {

// Where a centrode is worth drawing: around what the drawing shows, as far again on every
// side as it is large (view coordinates, metres).
QRectF porteeDuDessin(app::Etat& e, QPointF vue)
{
    const std::vector<double> b = e.swDessin->GetVisibleBox();
    // No readable box: a 2 m square around the sheet origin, moved into the view.
    if (b.size() != 4) return QRectF(QPointF(-1, -1), QPointF(1, 1)).translated(-vue);
    // The margin is the larger side, at least 0.1 m: a 0.4 by 0.3 box gives -0.4..0.8 by -0.4..0.7
    // before the move.
    const double l = std::max({b[2] - b[0], b[3] - b[1], 0.1});
    const QPointF t = e.DecalageEsquisse;
    return QRectF(QPointF(b[0] - l, b[1] - l), QPointF(b[2] + l, b[3] + l)).translated(-vue - t);
}

// N is the last index; an empty path draws nothing. Points: one sketch point each; segments: N
// lines, plus last-to-first when closed.
void traceChemin(host::Document& d, const std::vector<QPointF>& c, int style)
{
    const int N = int(c.size()) - 1;
    if (N < 0) return;
    if (style == Points) {
        for (const QPointF& q : c) d.CreatePoint2(q.x(), q.y(), 0);
    } else if (style == Segments || style == SegmentsFermes) {
        for (int p = 1; p <= N; ++p) d.CreateLine2(c[p - 1].x(), c[p - 1].y(), 0, c[p].x(), c[p].y(), 0);
        if (style == SegmentsFermes) d.CreateLine2(c[N].x(), c[N].y(), 0, c[0].x(), c[0].y(), 0);
    } else if (style == Spline || style == SplineFermee) {
        // SketchSpline's first argument counts down to 0 on the last point. With both ends at one
        // place, closed style or not, N=3 gives 3,2,1 on c0..c2 then 0 on c0 again: four points.
        if (extremitesConfondues(c[N], c[0])) {
            // The last position is replaced by the first: the spline closes exactly.
            for (int p = 0; p < N; ++p) d.SketchSpline(N - p, c[p].x(), c[p].y(), 0);
            d.SketchSpline(0, c[0].x(), c[0].y(), 0);
        } else if (style == SplineFermee) {
            // Closed with distinct ends: N+1 down to 1 on every position, then 0 on c0.
            for (int p = 0; p <= N; ++p) d.SketchSpline(N - p + 1, c[p].x(), c[p].y(), 0);
            d.SketchSpline(0, c[0].x(), c[0].y(), 0);
        } else {
            for (int p = 0; p <= N; ++p) d.SketchSpline(N - p, c[p].x(), c[p].y(), 0);
        }
    }
}

} // namespace

QStringList centrodesDuCalcul(const app::Etat& e)
{
    QStringList noms;
    for (const auto& p : e.ReperesPieces)
        if (p.cx.size() == size_t(e.NbDivCalcul) + 1 && p.cy.size() == p.cx.size()) noms << kPrefixeCentrode + p.libelle;
    return noms;
}

bool traceTrajectoire(app::Etat& e, app::Messages& m, const QString& calque, const QString& point, int style)
{
    if (!e.swDessin) return false;
    // Never on another layer: a trajectory drawn on the mechanism's own would mix with it.
    if (!rendCourant(e, calque)) {
        // The hint about creating the layer is added only when the layer manager is known and
        // lacks that layer.
        const bool absent = e.swCalques && !e.swCalques->GetLayer(calque);
        m.affiche("Activation du calque '" + calque + "' impossible : la trajectoire n'est pas tracée." +
                  (absent ? "\nLe dessin n'a pas ce calque : créez-le dans la fenêtre de dessin (panneau « Calques », "
                            "son nom puis « Nouveau »), puis tracez de nouveau."
                          : ""));
        return retourFeuille(e), false;
    }
    auto vue = activeVue(e, m, kVueTrajectoires);
    if (!vue) return retourFeuille(e), false;
    const QPointF v = positionVue(*vue);
    app::LitOrigine(e);  // the origin and the sketch's translation as they are now

    const app::ReperePoint* repere = nullptr;
    for (const auto& p : e.ReperesPoints)
        if (!repere && p.libelle == point) repere = &p;
    // A fixed centrode: the part marker's instant centres, recorded as a point's positions.
    app::ReperePoint centres;
    // A centrode only when no point marker has the name; a part with no centres recorded is passed
    // over.
    const bool centrode = !repere && point.startsWith(kPrefixeCentrode);
    if (centrode)
        for (const auto& p : e.ReperesPieces)
            if (!repere && kPrefixeCentrode + p.libelle == point && !p.cx.empty()) {
                centres.x = p.cx, centres.y = p.cy;
                const double s = calculs::litEchelles(e).schema;
                centres.echelle = s > 0 ? s : 1;
                repere = &centres;
            }
    if (!repere) {
        m.affiche(centrode ? "Les centres instantanés de la pièce « " + point.mid(kPrefixeCentrode.size()) +
                                 " » ne sont pas dans les résultats : donnez une vitesse à la cote pilote et relancez "
                                 "le calcul."
                           : "Le repère de point « " + point + " » n'est pas dans les résultats du calcul.",
                  app::Icone::Information, "Attention");
        return retourFeuille(e), false;
    }

    const std::vector<QPointF> c = cheminDansVue(e, *repere, v);
    // A path in one piece; a centrode in as many as it has stretches within reach: where a
    // part only slides its centre is at infinity, and near there far off the drawing.
    std::vector<std::vector<QPointF>> morceaux(1);
    if (!centrode) {
        morceaux[0] = c;
        for (const QPointF& q : c)
            if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
                m.affiche("La trajectoire du repère « " + point + " » a des coordonnées infinies ou indéfinies (échelle "
                          "ou valeurs du fichier de résultats hors limites) : elle n'est pas tracée.",
                          app::Icone::Exclamation, "Attention");
                return retourFeuille(e), false;
            }
    } else {
        const QRectF loin = porteeDuDessin(e, v);
        // A point out of reach or non-finite ends the current piece; the next good one starts
        // another. Example: in, in, out, in gives two pieces of 2 and 1.
        for (const QPointF& q : c) {
            if (std::isfinite(q.x()) && std::isfinite(q.y()) && loin.contains(q)) morceaux.back().push_back(q);
            else if (!morceaux.back().empty()) morceaux.emplace_back();
        }
        // A trailing piece left empty by the last point is dropped.
        if (morceaux.back().empty()) morceaux.pop_back();
        if (morceaux.empty()) {
            m.affiche("Le centre instantané de la pièce « " + point.mid(kPrefixeCentrode.size()) +
                          " » est à l'infini ou loin du dessin à toutes les positions : rien n'est tracé.",
                      app::Icone::Information, "Attention");
            return retourFeuille(e), false;
        }
    }

    // Adding relations and automatic solving are saved, turned off for the drawing, and restored
    // after returning to the sheet; earlier returns come before any change.
    const bool bascule = e.swApp && e.swApp->GetUserPreferenceToggle(host::toggleWhileAdding);
    auto esquisse = e.swDessin->GetActiveSketch2();
    const bool resolution = esquisse && esquisse->GetAutomaticSolve();
    if (e.swApp) e.swApp->SetUserPreferenceToggle(host::toggleWhileAdding, false);
    if (esquisse) esquisse->SetAutomaticSolve(false);

    auto& d = *e.swDessin;
    d.SetAddToDB(true);
    for (const auto& morceau : morceaux) {
        // A centrode broken into stretches has each one open.
        const bool entier = morceau.size() == c.size();
        // A whole path keeps its style; a piece has closed segments or a closed spline turned
        // open.
        const int s = entier ? style : style == SegmentsFermes ? Segments : style == SplineFermee ? Spline : style;
        traceChemin(d, morceau, s);
    }
    d.SetAddToDB(false);

    retourFeuille(e);
    if (e.swApp) e.swApp->SetUserPreferenceToggle(host::toggleWhileAdding, bascule);
    if (esquisse) esquisse->SetAutomaticSolve(resolution);
    d.ClearSelection2(true);
    d.GraphicsRedraw();
    return true;
}

} // namespace tracing
