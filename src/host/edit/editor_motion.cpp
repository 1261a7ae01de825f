// Moving the mechanism by hand: dragging a point or a segment, and turning a part over to
// its other assembly.
#include "editor.h"

#include <QLineF>

#include <algorithm>

namespace drawing {

// Starts a drag only on a point, or a straight line, of the edited view; anything else answers
// false and leaves no drag, because the previous drag and the message are cleared first. The
// offset kept is the cursor's distance from the grabbed spot, so the spot does not jump to the
// cursor when dragTo moves it.
bool Editor::beginDrag(std::uint64_t serial, QPointF at)
{
    message_.clear();
    drag_.reset();
    const Located* l = doc_.find(serial);
    if (!l || l->view != doc_.editedView()) return false;
    Drag d;
    if (const Point* p = l->point()) {
        d.pointA = p->id;
        const int i = engine().index().pointIndex(p->id);
        if (i < 0) return false;
        const std::vector<double>& x = engine().params();
        d.offset = at - QPointF(x[2 * i], x[2 * i + 1]);
    } else if (const Segment* s = l->segment(); s && s->kind == SegmentKind::Line) {
        const SketchIndex& ix = engine().index();
        const int a = ix.pointIndex(s->p1), b = ix.pointIndex(s->p2);
        if (a < 0 || b < 0) return false;
        const std::vector<double>& x = engine().params();
        const QPointF pa(x[2 * a], x[2 * a + 1]), pb(x[2 * b], x[2 * b + 1]);
        const QPointF v = pb - pa;
        const double len2 = QPointF::dotProduct(v, v);
        d.pointA = s->p1;
        d.pointB = s->p2;
        // The grabbed spot as a fraction of the line from p1 to p2, kept within 0 to 1. With p1
        // (0,0), p2 (10,0) and the cursor at (4,3), along is 0.4 and offset is (0,3). A line of
        // zero length takes its first end.
        d.along = len2 > 0 ? std::clamp(QPointF::dotProduct(at - pa, v) / len2, 0.0, 1.0) : 0;
        d.offset = at - (pa + d.along * v);
    } else {
        return false;
    }
    // Taken before the engine starts, so endDrag can record the whole drag as one step and
    // cancelDrag can restore both the drawing and its modified flag.
    d.before = doc_.snapshot();
    d.wasModified = doc_.modified();
    engine().beginDrag();
    drag_ = std::move(d);
    return true;
}

bool Editor::dragTo(QPointF at)
{
    if (!drag_) return false;
    SketchEngine& e = engine();
    const SketchIndex& ix = e.index();
    SketchEngine::Handle h;
    h.a = ix.pointIndex(drag_->pointA);
    h.b = drag_->pointB.isEmpty() ? -1 : ix.pointIndex(drag_->pointB);
    h.t = drag_->along;
    if (h.a < 0) return false;
    const QPointF target = at - drag_->offset;
    // A position the engine refuses leaves the drag unmoved and nothing redrawn.
    if (!e.drag(h, target.x(), target.y())) return false;
    drag_->moved = true;
    doc_.setModified(true, false);
    doc_.rebuild();
    doc_.touch();
    doc_.redraw();
    return true;
}

bool Editor::endDrag()
{
    if (!drag_) return false;
    Drag d = std::move(*drag_);
    drag_.reset();
    // A drag that never moved records no history step.
    if (!d.moved) return false;
    doc_.history().push({"Déplacement", std::move(d.before), doc_.snapshot()});
    doc_.setModified(true);
    doc_.touch();
    return true;
}

void Editor::cancelDrag()
{
    if (!drag_) return;
    Drag d = std::move(*drag_);
    drag_.reset();
    if (!d.moved) return;
    // Saved during the drag, the file holds where the drag had taken the drawing: put back
    // as it was, the drawing differs from its file.
    const bool savedMoved = !doc_.modified();
    doc_.restore(d.before);
    doc_.setModified(d.wasModified || savedMoved, false);
    if (savedMoved) doc_.history().markLost();
    doc_.touch();
    doc_.redraw();
}

bool Editor::invert(std::uint64_t serial)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->point() || l->view != doc_.editedView())
        return refuse("Choisissez un point de la pièce à inverser.");
    const QString id = l->point()->id;
    // The point is looked up again by id inside the step. A point with no index, or one the engine
    // cannot turn over, is refused there.
    return step("Inverser la configuration", [&] {
        SketchEngine& e = engine();
        const int p = e.index().pointIndex(id);
        if (p < 0 || !e.invert(p))
            return refuse("Cette partie du mécanisme n'a pas d'autre configuration : rien n'a bougé.");
        return true;
    });
}

} // namespace drawing
