/*
 * Gathers, before a calculation run, what each of its positions will record, then records one
 * position at a time. InitCalculs reads the three scales, rebuilds the drawing, and walks the
 * sheet's display dimensions and notes. From them it builds the reference dimensions, point
 * markers and part markers, each with NbDivCalcul + 1 zeroed slots. It stores them in the state
 * only once every scale they need is usable. RelevePosition then fills slot i of each list from
 * the current geometry, so it must follow InitCalculs, whose 1-based point indices it uses against
 * PointsEsquisse.
 */
#include "mesures.h"
#include "commun.h"
#include "notes.h"

#include <cmath>

namespace calculs {

namespace {

// Rounds to nine decimal places so that coordinates reached by different sums compare equal. For
// example, 0.1000000000004 and 0.0999999999998 both give 100000000 after scaling, so both become
// 0.1.
double arrondi9(double v) { return std::nearbyint(v * 1e9) / 1e9; }

// The reference dimensions a run records, on the layers of parameters, of statics and of
// kinematics, each with its scale and unit, n + 1 positions; every display dimension of the
// sheet goes to CotesAffichees. `forces` and `vitesses` tell whether a force or a velocity
// (not an angle) is among them.
std::vector<app::CoteCalcul> cotesCalculees(app::Etat& e, host::View* feuille, const Echelles& s,
                                            const std::function<void()>& avance, bool& forces, bool& vitesses)
{
    const int n = e.NbDivCalcul;
    std::vector<app::CoteCalcul> cotes;
    e.CotesAffichees.clear();
    // Every display dimension goes into CotesAffichees and counts one avance() before any filter,
    // so SetTextAllcot later rewrites the skipped ones too.
    for (auto d = feuille ? feuille->GetFirstDisplayDimension3() : nullptr; d; d = d->GetNext()) {
        avance();
        e.CotesAffichees.push_back(d);
        auto dim = d->GetDimension();
        // Only driven (reference) dimensions are recorded; driving ones and those without a
        // dimension object are dropped here.
        if (!dim || dim->DrivenState() != host::stateDriven) continue;
        auto annotation = d->GetAnnotation();
        const QString L = annotation ? app::CalqueAnnotation(e, *annotation) : QString();
        // Cotes_param must match exactly, while the other two need only a prefix; all three
        // comparisons are case-sensitive.
        const bool param = L == "Cotes_param", statique = L.startsWith("Statique_"),
                   cinematique = L.startsWith("Cinématique_");
        if (!param && !statique && !cinematique) continue;
        app::CoteCalcul c;
        c.nom = dim->Name();
        c.calque = L;
        c.couleur = annotation->Color();
        const bool angle = d->GetType() == host::dimAngular;
        // An angle keeps scale 1 and degrees whatever its layer. A length takes its family's
        // scale: a Statique_ length with forces scale 0.5 records Value()/0.5 N in RelevePosition.
        c.echelle = angle ? 1 : param ? s.schema : statique ? s.forces : s.vitesses;
        c.unite = angle ? "°" : param ? "mm" : statique ? "N" : "m/s";
        // The flags only ever get set here (|=), so the caller passes them false; they decide
        // which scales InitCalculs demands.
        forces |= statique && !angle;
        vitesses |= cinematique && !angle;
        c.cote = d;
        // Slots 0 to n inclusive, one per position index i given to RelevePosition.
        c.valeurs.assign(n + 1, 0);
        auto format = d->GetTextFormat();
        c.police = format ? format->TypeFaceName() : QString();
        cotes.push_back(c);
    }
    return cotes;
}

// The sketch point (1-based in PointsEsquisse) a point marker's note is attached to; a note
// attached to none is matched by its place (the later point there wins). -1 when none.
int pointDuRepere(app::Etat& e, host::Note& note, host::Annotation& annotation)
{
    // The first attached entity that is a sketch point decides; any other attached entities are
    // ignored.
    int indexPoint = -1;
    host::Ptr<host::SketchPoint> accroche;
    for (const auto& a : annotation.GetAttachedEntities())
        if (!accroche) accroche = std::dynamic_pointer_cast<host::SketchPoint>(a);
    if (accroche) {
        // Stops at the first identical point; the stored index is k + 1, which is why
        // RelevePosition subtracts 1.
        for (size_t k = 0; k < e.PointsEsquisse.size() && indexPoint < 0; ++k)
            if (e.PointsEsquisse[k]->IsSame(accroche)) indexPoint = int(k) + 1;
    } else {
        // With no attached point, the note's text point plus the sketch offset is compared with
        // every point after rounding. The loop never stops early, so the last matching point is
        // kept.
        const auto at = note.GetTextPoint();
        const double x = arrondi9(at.at(0) + e.DecalageEsquisse.x());
        const double y = arrondi9(at.at(1) + e.DecalageEsquisse.y());
        for (size_t k = 0; k < e.PointsEsquisse.size(); ++k)
            if (arrondi9(e.PointsEsquisse[k]->X()) == x && arrondi9(e.PointsEsquisse[k]->Y()) == y)
                indexPoint = int(k) + 1;
    }
    return indexPoint;
}

// What a part marker's entity is, as the results file names it.
QString genreEntite(host::SketchSegment* entite)
{
    // A null entity, or any type other than line and arc/circle, gives "autre", which
    // RelevePosition skips.
    const int type = entite ? entite->GetType() : -1;
    if (type == host::segLine) return "segment";
    if (type == host::segArcOrCircle) return entite->IsCircle() ? "cercle" : "arc";
    return "autre";
}

} // namespace

// Fields in Echelles order (schema, forces, vitesses); each is 0 when echelle finds the pair
// unusable.
Echelles litEchelles(app::Etat& e)
{
    return {echelle(e, "ECHSF", "ECHSR"), echelle(e, "ECHFF", "ECHFR"), echelle(e, "ECHVF", "ECHVR")};
}

// Direction from the first point to the second, in degrees. A line rightwards gives [0, 90) or
// (270, 360), and a line leftwards gives (90, 270). For example, (0,0)→(1,−1) gives atan(−1) + 2π,
// i.e. 315°, and (0,0)→(−1,1) gives 180 − 45 = 135°.
double AngleDegres(double x1, double y1, double x2, double y2)
{
    const double pi = 4 * std::atan(1.0);
    // Vertical lines give 90 upwards and −90 downwards; coincident points also give −90.
    if (x2 == x1) return y2 > y1 ? 90 : -90;
    const double a = std::atan((y2 - y1) / (x2 - x1));
    if (x2 > x1) return (a < 0 ? a + 2 * pi : a) * 180 / pi;
    return 180 + a * 180 / pi;
}

// No drawing or no active sketch leaves PointsEsquisse empty and returns 0.
int LitPointsEsquisse(app::Etat& e)
{
    e.PointsEsquisse.clear();
    auto esquisse = e.swDessin ? e.swDessin->GetActiveSketch2() : nullptr;
    if (esquisse) e.PointsEsquisse = esquisse->GetSketchPoints2();
    return int(e.PointsEsquisse.size());
}

bool InitCalculs(app::Etat& e, const std::function<void()>& avance,
                 const std::function<void(const QString&, const QString&)>& informe, QString* erreur)
{
    // Read once: the same values become the markers' scales and are checked at the end.
    const Echelles s = litEchelles(e);
    e.swDessin->ForceRebuild3(false);  // notes on their points, values current
    app::LitOrigine(e);  // and with it the sketch's translation
    const int n = e.NbDivCalcul;
    auto feuille = e.swDessin->GetFirstView();
    bool forces = false, vitesses = false;
    std::vector<app::CoteCalcul> cotes = cotesCalculees(e, feuille.get(), s, avance, forces, vitesses);
    // Sketch points and offset must be current before the notes loop, since pointDuRepere matches
    // markers against them.
    LitPointsEsquisse(e);
    app::LitDecalageEsquisse(e);
    std::vector<app::ReperePoint> points;
    std::vector<app::ReperePiece> pieces;
    e.NotesFeuille.clear();
    // Every note, marker or not, is kept in NotesFeuille; a marker's indexNote is its 1-based
    // place there.
    for (auto note = feuille ? feuille->GetFirstNote() : nullptr; note; note = note->GetNext()) {
        avance();
        e.NotesFeuille.push_back(note);
        auto annotation = note->GetAnnotation();
        const QString L = annotation ? app::CalqueAnnotation(e, *annotation) : QString();
        // A marker is named by its text without the blanks around it, as the results file
        // keeps it and as tracing looks it up in the drawing.
        const QString libelle = note->GetText().trimmed();
        if (L == "Rep_points") {
            app::ReperePoint p;
            p.libelle = libelle;
            p.calque = L;
            p.couleur = annotation->Color();
            p.echelle = s.schema;
            p.unite = "mm";
            p.second = note->GetSecondText();
            p.indexNote = int(e.NotesFeuille.size());
            p.indexPoint = pointDuRepere(e, *note, *annotation);
            // A point marker with no matching sketch point is reported and dropped, so every kept
            // marker indexes PointsEsquisse validly.
            if (p.indexPoint < 0) {
                informe("Repère de point '" + libelle + "' non étudié (pas de point accroché).", "Repère point invalide");
                continue;
            }
            p.x.assign(n + 1, 0);
            p.y.assign(n + 1, 0);
            points.push_back(p);
        } else if (L == "Rep_pièces") {
            // A part marker needs at least one attached entity; its entity is the first sketch
            // segment among them. If none is a segment, the entity stays null and no angle is
            // recorded.
            const auto attaches = annotation->GetAttachedEntities();
            host::Ptr<host::SketchSegment> entite;
            for (const auto& a : attaches)
                if (!entite) entite = std::dynamic_pointer_cast<host::SketchSegment>(a);
            if (attaches.empty()) {
                informe("repère '" + libelle + "' non traité car non attaché à une entité.", "repère non traité");
                continue;
            }
            app::ReperePiece p;
            p.libelle = libelle;
            p.calque = L;
            p.couleur = annotation->Color();
            p.unite = "°";
            p.second = note->GetSecondText();
            p.indexNote = int(e.NotesFeuille.size());
            p.entite = entite;
            p.genreEntite = genreEntite(entite.get());
            p.angles.assign(n + 1, 0);
            pieces.push_back(p);
        }
    }
    // A scale the recorded values need must be usable: no division by zero.
    auto inutilisable = [&](const char* f, const char* r) {
        if (erreur)
            *erreur = QString("L'échelle du dessin (propriétés « %1 » et « %2 ») est absente, n'est pas un nombre "
                              "positif ou sort des limites (1e-9 à 1e9) : le calcul est impossible.").arg(f, r);
        return false;
    };
    // The schema scale is needed for a point marker or a Cotes_param length; angles and part
    // markers need none.
    bool schemaVoulu = !points.empty();
    for (const auto& c : cotes) schemaVoulu |= c.calque == "Cotes_param" && c.unite == "mm";
    // Checked in this order, and the first unusable scale is reported. CotesAffichees,
    // NotesFeuille and PointsEsquisse are already replaced, but the three run lists are not.
    if (schemaVoulu && s.schema == 0) return inutilisable("ECHSF", "ECHSR");
    if (forces && s.forces == 0) return inutilisable("ECHFF", "ECHFR");
    if (vitesses && s.vitesses == 0) return inutilisable("ECHVF", "ECHVR");
    // Moved in only after all checks, so a failed run keeps the previous lists.
    e.CotesCalcul = std::move(cotes);
    e.ReperesPoints = std::move(points);
    e.ReperesPieces = std::move(pieces);
    return true;
}

// i must lie in 0..NbDivCalcul, or at() throws; a dimension that lost its dimension object records
// 0.
void RelevePosition(app::Etat& e, int i)
{
    for (auto& c : e.CotesCalcul) {
        auto dim = c.cote ? c.cote->GetDimension() : nullptr;
        c.valeurs.at(i) = dim ? dim->Value() / c.echelle : 0;
    }
    // The offset is re-read at each position before the points are converted.
    app::LitDecalageEsquisse(e);
    for (auto& p : e.ReperesPoints) {
        const auto& pt = e.PointsEsquisse.at(p.indexPoint - 1);
        // Sketch metres ×1000 give mm, then the origin is removed and the result divided by the
        // schema scale. For example, X 0.05 with no offset or origin and scale 0.5 gives 50/0.5 =
        // 100 mm.
        p.x.at(i) = ((pt->X() + e.DecalageEsquisse.x()) * 1000 - e.OrigineX) / p.echelle;
        p.y.at(i) = ((pt->Y() + e.DecalageEsquisse.y()) * 1000 - e.OrigineY) / p.echelle;
    }
    for (auto& p : e.ReperesPieces) {
        if (p.genreEntite == "autre" || !p.entite) continue;
        host::Ptr<host::SketchPoint> a, b;
        // A line is measured start to end, an arc or circle centre to start point, i.e. the start
        // point's turn about the centre.
        if (p.genreEntite == "segment") a = p.entite->GetStartPoint2(), b = p.entite->GetEndPoint2();
        else a = p.entite->GetCenterPoint2(), b = p.entite->GetStartPoint2();
        // If either point is missing, the slot keeps its current value.
        if (a && b) p.angles.at(i) = AngleDegres(a->X(), a->Y(), b->X(), b->Y());
    }
}

} // namespace calculs
