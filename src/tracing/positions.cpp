#include "positions.h"
#include "commun.h"
#include "vues_calques.h"

namespace tracing {

namespace {

// Where the sketch holding a segment lies relative to the sheet: the sheet's sketch is
// translated by the sketch offset, a view's sketch by minus the view's position.
QPointF versFeuille(app::Etat& e, const host::Ptr<host::SketchSegment>& s)
{
    for (auto v = e.swDessin->GetFirstView(); v; v = v->GetNextView()) {
        auto esquisse = v->GetSketch();
        if (!esquisse) continue;
        for (const auto& g : esquisse->GetSketchSegments())
            if (g->IsSame(s)) {
                const std::vector<double> t = esquisse->GetTransformData();
                return t.size() > 10 ? -QPointF(t[9], t[10]) : QPointF();
            }
    }
    return -e.DecalageEsquisse;
}

QPointF xy(const host::Ptr<host::SketchPoint>& p) { return p ? QPointF(p->X(), p->Y()) : QPointF(); }

} // namespace

std::vector<SegmentTrace> segmentsSelectionnes(app::Etat& e, int* nombre, bool* seul)
{
    std::vector<SegmentTrace> out;
    auto sel = e.swDessin->SelectionManager();
    const int n = sel ? sel->GetSelectedObjectCount() : 0;
    if (nombre) *nombre = n;
    if (seul) *seul = n == 1 && (sel->GetSelectedObjectType(1) == host::selSheet || sel->GetSelectedObjectType(1) == host::selDrawingView);
    app::LitDecalageEsquisse(e);
    for (int i = 1; i <= n; ++i) {
        if (sel->GetSelectedObjectType(i) != host::selSketchSegment) continue;
        auto s = std::dynamic_pointer_cast<host::SketchSegment>(sel->GetSelectedObject(i));
        if (!s) continue;
        const int genre = s->GetType();
        if (genre != host::segLine && genre != host::segArcOrCircle) continue;
        const QPointF d = versFeuille(e, s);
        SegmentTrace t;
        t.genre = genre;
        t.debut = xy(s->GetStartPoint2()) + d;
        t.fin = xy(s->GetEndPoint2()) + d;
        if (genre == host::segArcOrCircle) {
            t.centre = xy(s->GetCenterPoint2()) + d;
            t.sens = s->GetRotationDir();
            t.cercle = s->IsCircle();
        }
        out.push_back(t);
    }
    return out;
}

bool tracePositions(app::Etat& e, app::Messages& m, const QString& calque)
{
    if (!e.swDessin) return false;
    if (!e.swDessin->SelectionManager()) {
        m.affiche("SelectionManager error : 0");
        return false;
    }
    int nombre = 0;
    bool seul = false;
    // Read before the view is activated: the selection is the sheet's.
    const std::vector<SegmentTrace> segments = segmentsSelectionnes(e, &nombre, &seul);
    if (nombre == 0 || seul) {
        m.affiche("Sélectionnez les objets à tracer");
        return false;
    }
    if (segments.empty()) {
        m.affiche("Aucun segment à tracer.", app::Icone::Information, "Attention");
        return false;
    }
    // A layer that cannot be made current is no layer of the drawing: the copies then stay
    // on the current layer rather than naming one that does not exist.
    bool surCalque = !calque.isEmpty() && rendCourant(e, calque);
    if (calque.isEmpty())
        m.affiche("Aucun calque « Position_ » dans le dessin : les copies sont tracées sur le calque courant.",
                  app::Icone::Information, "Attention");
    else if (!surCalque)
        m.affiche("Activation du calque '" + calque + "' impossible.");
    auto vue = activeVue(e, m, kVuePositions);
    if (!vue) return retourFeuille(e), false;
    const QPointF v = positionVue(*vue);
    // Sheet to the view's sketch.
    auto P = [&](QPointF p) { return p - v; };
    auto& d = *e.swDessin;
    d.SetAddToDB(true);
    for (const auto& s : segments) {
        host::Ptr<host::SketchSegment> copie;
        const QPointF a = P(s.debut), b = P(s.fin), c = P(s.centre);
        if (s.genre == host::segLine) copie = d.CreateLine2(a.x(), a.y(), 0, b.x(), b.y(), 0);
        else if (s.cercle) copie = d.CreateCircle2(c.x(), c.y(), 0, a.x(), a.y(), 0);
        else copie = d.CreateArc2(c.x(), c.y(), 0, a.x(), a.y(), 0, b.x(), b.y(), 0, s.sens);
        if (copie && surCalque) copie->SetLayer(calque);  // a degenerate segment has no copy
    }
    d.SetAddToDB(false);
    retourFeuille(e);
    d.ClearSelection2(true);
    d.GraphicsRedraw();
    return true;
}

} // namespace tracing
