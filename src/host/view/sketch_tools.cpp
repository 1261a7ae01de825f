/*
 * Turns pointer and key input from the sheet view into edits of the document's edited sketch, and
 * paints the tools' overlay. The current Tool decides what a left press does: selecting with a
 * rubber band or grabbing to drag, collecting clicks and snaps until an entity can be made,
 * placing a dimension from the selection, or naming a marker through an inline line edit. Each
 * edit runs on an Editor over the document, and report() marks the document edited, passes on the
 * Editor's message, emits changed and repaints. Calls share state: the pending clicks_ and snaps_,
 * grab_ becoming drag_ (a drag owns its Editor until release or Escape), the band, and the inline
 * editor with its optional cancel action. paint and paintedArea compute their covered area the
 * same way, so the view can erase stale overlay.
 */
#include "sketch_tools.h"
#include "host.h"
#include "render.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QShortcut>

#include <utility>
#include <QWidget>

#include <cmath>

namespace drawing {

namespace {

// Converted to millimetres in snapAt. Example: at 4 px/mm, snapping reaches 2 mm.
constexpr double kSnapPixels = 8;
const QString kLocked = "Le dessin ne peut pas être modifié pendant l'animation ou le calcul.";
const QColor kPreview(0x20, 0x70, 0xE0);
const QColor kMovable(0x00, 0x99, 0xFF);
const QColor kGlyph(0x00, 0x80, 0x80);
const QColor kSelected(0xFF, 0x66, 0x00);

} // namespace

// Types missing from the table show as "?".
QString relationGlyph(const QString& type)
{
    static const std::map<QString, QString> g = {
        {"coincident", "●"}, {"fixed", "F"},       {"horizontal", "H"},   {"vertical", "V"},
        {"onLine", "∈"},     {"midpoint", "M"},    {"onCircle", "◦"},     {"parallel", "∥"},
        {"perpendicular", "⊥"}, {"equalLength", "="}, {"lengthRatio", "k"}, {"equalRadius", "R="}};
    auto it = g.find(type);
    return it == g.end() ? "?" : it->second;
}

namespace {

// Length of the first column, which equals the scale for the view's (s, 0, 0, -s) transform.
double pixelsPerMm(const QTransform& t) { return std::hypot(t.m11(), t.m12()); }

bool drawingTool(Tool t)
{
    return t == Tool::Point || t == Tool::Line || t == Tool::Construction || t == Tool::Circle || t == Tool::Arc;
}

} // namespace

// The view is the parent, so the tools are deleted with it.
SketchTools::SketchTools(std::shared_ptr<DrawingDoc> doc, QWidget* view)
    : QObject(view), doc_(std::move(doc)), view_(view)
{
}

void SketchTools::setTool(Tool t)
{
    // The inline editor closes without running its cancel action, so a dimension just placed
    // stays.
    cancelDrag();
    closeInline();
    tool_ = t;
    clicks_.clear();
    snaps_.clear();
    banding_ = false;
    // Tracking lets move() update the drawing preview while no button is held.
    view_->setMouseTracking(true);
    view_->setCursor(t == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
    emit toolChanged();
    emit status(prompt());
    view_->update();
}

QString SketchTools::prompt() const
{
    const size_t n = clicks_.size();
    switch (tool_) {
    case Tool::Select:
        return "Cliquez pour sélectionner (Ctrl : ajouter) ; tirez un cadre, ou le mécanisme par un point ; "
               "double-cliquez une cote pour sa valeur.";
    case Tool::Point: return "Point : cliquez où le placer (Maj : sans accrochage). Échap : fin.";
    case Tool::Line:
    case Tool::Construction:
        return n == 0 ? "Ligne : cliquez son premier point (Maj : sans accrochage). Échap : fin."
                      : "Ligne : cliquez son second point. Échap : annuler.";
    case Tool::Circle:
        return n == 0 ? "Cercle : cliquez son centre. Échap : fin." : "Cercle : cliquez un point du cercle. Échap : annuler.";
    case Tool::Arc:
        return n == 0   ? "Arc : cliquez son centre. Échap : fin."
               : n == 1 ? "Arc : cliquez son point de départ."
                        : "Arc : cliquez son point d'arrivée (sens trigonométrique).";
    case Tool::Dimension:
        return "Cotation : cliquez deux points, une ligne, un point et une ligne, deux lignes, un cercle ou un arc, "
               "puis cliquez où placer la cote. Échap : fin.";
    case Tool::PointMarker: return "Repère de point : cliquez un point, puis tapez son nom. Échap : fin.";
    case Tool::PartMarker: return "Repère de pièce : cliquez une ligne, un cercle ou un arc, puis tapez son nom. Échap : fin.";
    }
    return {};
}

QPointF SketchTools::toSketch(QPointF device, const QTransform& t) const
{
    // Device to sheet through the inverse view transform, then sheet to the edited view's sketch
    // coordinates.
    return doc_->sheetToSketch(doc_->editedView(), t.inverted().map(device));
}

QPointF SketchTools::toDevice(QPointF sketch, const QTransform& t) const
{
    return t.map(doc_->sketchToSheet(doc_->editedView(), sketch));
}

Snap SketchTools::snapAt(QPointF device, Qt::KeyboardModifiers m, const QTransform& t, const QStringList& ignore)
{
    // With Shift held, a default Snap is returned and the click stays where the cursor is.
    if (m & Qt::ShiftModifier) return {};
    return editor().snap(toSketch(device, t), kSnapPixels / pixelsPerMm(t), ignore);
}

void SketchTools::report(const Editor& e, bool ok)
{
    // On failure, a message from the Editor goes out as a refusal; on success, as a status.
    // changed is emitted either way.
    if (ok) doc_->edited();
    if (!ok && !e.message().isEmpty()) emit refused(e.message());
    else if (!e.message().isEmpty()) emit status(e.message());
    emit changed();
    view_->update();
}

bool SketchTools::press(QPointF at, Qt::MouseButton b, Qt::KeyboardModifiers m, const QTransform& t)
{
    if (b != Qt::LeftButton) return false;
    closeInline();
    // While locked(), only the selection tool may act.
    if (tool_ != Tool::Select && locked()) {
        emit refused(kLocked);
        return true;
    }
    const QPointF p = toSketch(at, t);
    // Any grab from an earlier press is forgotten before the new one.
    grab_ = {};
    switch (tool_) {
    case Tool::Select:
        pressSelect(at, m, t);
        return true;
    case Tool::Point: {
        Editor e = editor();
        // A zero result from addPoint counts as a failure.
        report(e, e.addPoint(p, snapAt(at, m, t)) != 0);
        return true;
    }
    case Tool::Line:
    case Tool::Construction:
    case Tool::Circle:
    case Tool::Arc:
        pressDrawing(at, p, m, t);
        return true;
    case Tool::Dimension: {
        const Selected hit = hitTest(*doc_, t, at);
        // Clicked geometry is added to the selection, so several clicks build what will be
        // dimensioned. A click anywhere else places the dimension.
        if (hit.type == host::selSketchPoint || hit.type == host::selSketchSegment) {
            // What is dimensioned is geometry: a dimension or a note selected before goes.
            std::erase_if(doc_->selection(), [](const Selected& s) {
                return s.type != host::selSketchPoint && s.type != host::selSketchSegment;
            });
            doc_->select(hit, true);
            emit changed();
            view_->update();
            return true;
        }
        placeDimension(at, t);
        return true;
    }
    case Tool::PointMarker:
    case Tool::PartMarker:
        pressMarker(at, t);
        return true;
    }
    return false;
}

// A click of the selection tool: what is under the cursor selected (a band begun on
// nothing), and a point or a line of the edited sketch grabbed for dragging.
void SketchTools::pressSelect(QPointF at, Qt::KeyboardModifiers m, const QTransform& t)
{
    // The entity under the cursor first, then a relation's glyph beside it.
    const Selected hit = [&] {
        const Selected h = hitTest(*doc_, t, at);
        if (h.type) return h;
        for (const auto& g : glyphs(t))
            if (g.rect.contains(at)) return Selected{selRelationType, g.serial, g.view};
        return h;
    }();
    // A press on nothing starts a band. Without Ctrl, the selection is cleared at once.
    if (hit.type == 0) {
        banding_ = true;
        bandFrom_ = bandTo_ = at;
        if (!(m & Qt::ControlModifier)) doc_->clearSelection();
    } else {
        doc_->select(hit, m & Qt::ControlModifier);
        // A point or a line of the edited sketch, dragged, moves the mechanism: the one
        // under a marker's or a dimension's text too (the click selected the text).
        const bool text = hit.type == host::selNote || hit.type == host::selDimension;
        const Selected g = text ? hitTest(*doc_, t, at, false) : hit;
        const bool movable = g.type == host::selSketchPoint || g.type == host::selSketchSegment;
        // The drag itself begins only in move(), once the pointer has gone far enough. A press
        // with Ctrl only selects.
        if (movable && g.view == doc_->editedView() && !(m & Qt::ControlModifier)) grab_ = g, grabAt_ = at;
    }
    emit changed();
    view_->update();
}

// A click of a drawing tool at p (sketch coordinates): the entity is made once it has all
// its clicks, two or three, each snapped where the cursor was.
void SketchTools::pressDrawing(QPointF at, QPointF p, Qt::KeyboardModifiers m, const QTransform& t)
{
    // clicks_ and snaps_ stay parallel: index i of each belongs to the same click.
    clicks_.push_back(p);
    snaps_.push_back(snapAt(at, m, t));
    const size_t need = tool_ == Tool::Arc ? 3 : 2;
    if (clicks_.size() == need) {
        Editor e = editor();
        bool ok = false;
        if (tool_ == Tool::Circle) {
            // The radius runs from the snapped centre, if any, to the raw second click. Example:
            // centre snapped to (10, 0) and a click at (13, 4) give r = 5.
            const QPointF c = snaps_[0].kind == Snap::None ? clicks_[0] : snaps_[0].at;
            ok = e.addCircle(clicks_[0], snaps_[0], QLineF(c, clicks_[1]).length()) != 0;
        } else if (tool_ == Tool::Arc) {
            ok = e.addArc(clicks_[0], snaps_[0], clicks_[1], snaps_[1], clicks_[2], snaps_[2]) != 0;
        } else {
            // Without Shift, addLine may align the line with an axis; the preview shows the same
            // choice as H or V.
            ok = e.addLine(clicks_[0], snaps_[0], clicks_[1], snaps_[1], tool_ == Tool::Construction,
                           !(m & Qt::ShiftModifier)) != 0;
        }
        // Cleared whether or not the entity was made, so the next click starts a new one.
        clicks_.clear();
        snaps_.clear();
        report(e, ok);
    }
    emit status(prompt());
    view_->update();
}

// A click of a marker tool: on a point or a part's line, the marker's name asked for there.
void SketchTools::pressMarker(QPointF at, const QTransform& t)
{
    const Selected hit = hitTest(*doc_, t, at);
    // A point marker needs a point, a part marker a line, circle or arc.
    const bool wanted = tool_ == Tool::PointMarker ? hit.type == host::selSketchPoint : hit.type == host::selSketchSegment;
    if (!wanted) {
        emit status(tool_ == Tool::PointMarker ? "Cliquez sur un point." : "Cliquez sur une ligne, un cercle ou un arc.");
        return;
    }
    doc_->select(hit, false);
    view_->update();
    const bool point = tool_ == Tool::PointMarker;
    // The part marker is placed 2, 3 mm from the click in sheet coordinates.
    const QPointF sheetAt = t.inverted().map(at);
    askText(at, point ? "Nom du point" : "Nom de la pièce", [this, hit, point, sheetAt](const QString& text) {
        Editor e = editor();
        const bool ok = point ? e.addPointMarker(hit.serial, text) != 0
                              : e.addPartMarker(hit.serial, text, sheetAt + QPointF(2, 3)) != 0;
        report(e, ok);
    });
}

bool SketchTools::move(QPointF at, Qt::KeyboardModifiers m, const QTransform& t)
{
    if (drag_) {
        // The document is marked edited only when dragTo reports a change.
        if (drag_->dragTo(toSketch(at, t))) doc_->edited();
        return true;
    }
    if (grab_.serial) {
        // Moved as far as the desktop's drags start: a drag, not a click.
        if (QLineF(grabAt_, at).length() < QApplication::startDragDistance()) return true;
        // The grab is cleared before the attempt, so a refused or failed start is not retried on
        // every move.
        const Selected g = std::exchange(grab_, {});
        if (locked()) {
            emit refused(kLocked);
            return true;
        }
        // Grabbed where the press was, so that what was under the pointer stays under it.
        auto e = std::make_unique<Editor>(*doc_);
        // Starting at the press point keeps the offset between the pointer and what it grabbed.
        if (!e->beginDrag(g.serial, toSketch(grabAt_, t))) return true;  // a circle, an arc: only selected
        drag_ = std::move(e);
        doc_->select(g, false);  // what moves, rather than a text above it
        emit changed();
        view_->setCursor(Qt::ClosedHandCursor);
        emit status("Glissez pour déplacer le mécanisme ; Échap annule.");
        if (drag_->dragTo(toSketch(at, t))) doc_->edited();
        return true;
    }
    if (banding_) {
        bandTo_ = at;
        view_->update();
        return true;
    }
    // Other tools leave plain moves unhandled.
    if (!drawingTool(tool_)) return false;
    cursor_ = toSketch(at, t);
    cursorSnap_ = snapAt(at, m, t);
    cursorKnown_ = true;
    // With Shift held, the preview shows no H or V hint.
    free_ = m & Qt::ShiftModifier;
    view_->update();
    return true;
}

bool SketchTools::release(QPointF at, const QTransform& t)
{
    // A press released without moving far only selected.
    grab_ = {};
    if (drag_) {
        // drag_ is emptied first, so endDragLook and the signals already see no drag.
        const std::unique_ptr<Editor> e = std::move(drag_);
        const bool moved = e->endDrag();
        endDragLook();
        if (moved) emit changed();  // the undo step's label
        return true;
    }
    if (!banding_) return false;
    banding_ = false;
    const QRectF band = QRectF(bandFrom_, at).normalized();
    // A band under 3 px each way was a click on empty paper; only the clearing done at the press
    // applies.
    if (band.width() > 3 || band.height() > 3) rubberSelect(band, true, t);
    emit changed();
    view_->update();
    return true;
}

void SketchTools::rubberSelect(const QRectF& band, bool add, const QTransform& t)
{
    const int v = doc_->editedView();
    Sketch& sk = doc_->sketch(v);
    // The test is made in device pixels, through the edited view's sketch-to-sheet mapping.
    auto inside = [&](QPointF sketchPt) { return band.contains(toDevice(sketchPt, t)); };
    auto pointAt = [&](const QString& id) -> QPointF {
        for (const auto& p : sk.points)
            if (p.id == id) return {p.x, p.y};
        return {qQNaN(), qQNaN()};
    };
    for (const auto& p : sk.points)
        if (inside({p.x, p.y})) doc_->select({host::selSketchPoint, p.serial, v}, add);
    for (const auto& s : sk.segments) {
        bool all = true;
        // A segment is selected when each of its named points lies in the band; splines are never
        // selected this way.
        for (const QString& id : {s.p1, s.p2, s.centre})
            if (!id.isEmpty()) all &= inside(pointAt(id));
        if (s.kind == SegmentKind::Spline) all = false;
        if (all) doc_->select({host::selSketchSegment, s.serial, v}, add);
    }
    for (const auto& d : sk.dimensions)
        if (band.contains(t.map(d.at))) doc_->select({host::selDimension, d.serial, v}, add);
    for (const auto& n : sk.notes)
        if (band.contains(t.map(n.at))) doc_->select({host::selNote, n.serial, v}, add);
}

bool SketchTools::doubleClick(QPointF at, const QTransform& t)
{
    if (tool_ != Tool::Select) return false;
    const Selected hit = hitTest(*doc_, t, at);
    if (hit.type == host::selDimension) {
        editDimension(hit.serial, t);
        return true;
    }
    if (hit.type == host::selNote) {
        const Located* l = doc_->find(hit.serial);
        if (!l) return true;
        askText(at, l->note()->text, [this, serial = hit.serial](const QString& text) {
            Editor e = editor();
            report(e, e.setNoteText(serial, text));
        });
        // askText only sets the placeholder; the text is then filled and selected, so typing
        // replaces it.
        if (auto* le = qobject_cast<QLineEdit*>(inline_)) le->setText(l->note()->text), le->selectAll();
        return true;
    }
    return false;
}

void SketchTools::cancelDrag()
{
    grab_ = {};
    if (!drag_) return;
    const std::unique_ptr<Editor> e = std::move(drag_);
    e->cancelDrag();
    endDragLook();
    doc_->edited();
    emit changed();
    view_->update();
}

void SketchTools::endDragLook()
{
    view_->setCursor(tool_ == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
    emit status({});
    emit promptChanged();
}

bool SketchTools::key(int k)
{
    if (k != Qt::Key_Escape) return false;
    // Each Escape undoes one level, in order: drag, inline editor, pending clicks, tool (back to
    // Select), selection. It returns false when there was nothing left.
    if (drag_) {  // only the drag is undone: the selection and the tool stay
        cancelDrag();
        return true;
    }
    if (inline_) {
        closeInline(true);
        return true;
    }
    if (!clicks_.empty()) {
        clicks_.clear();
        snaps_.clear();
        emit status(prompt());
        view_->update();
        return true;
    }
    if (tool_ != Tool::Select) {
        setTool(Tool::Select);
        return true;
    }
    if (!doc_->selection().empty()) {
        doc_->clearSelection();
        emit changed();
        view_->update();
        return true;
    }
    return false;
}

void SketchTools::placeDimension(QPointF at, const QTransform& t)
{
    std::vector<std::uint64_t> sel;
    for (const auto& s : doc_->selection())
        if (s.serial) sel.push_back(s.serial);
    Editor e = editor();
    // The first proposed kind is used.
    const auto kinds = e.dimensionKinds(sel);
    if (kinds.empty()) {
        doc_->clearSelection();
        emit status("Sélection impropre à une cote : " + prompt());
        emit changed();
        view_->update();
        return;
    }
    const std::uint64_t d = e.addDimension(sel, kinds.front(), t.inverted().map(at));
    report(e, d != 0);
    if (!d) return;
    doc_->clearSelection();
    doc_->select({host::selDimension, d, doc_->editedView()}, false);
    editDimension(d, t);
    // Set after editDimension, because askText's closeInline clears inlineCancel_. Set earlier, it
    // would be lost.
    inlineCancel_ = [this] {
        Editor undo = editor();
        undo.undo();
        doc_->edited();
        emit changed();
        view_->update();
    };
}

void SketchTools::editDimension(std::uint64_t serial, const QTransform& t)
{
    const Located* l = doc_->find(serial);
    if (!l || !l->dimension()) return;
    if (locked()) {
        emit refused(kLocked);
        return;
    }
    const Dimension& d = *l->dimension();
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Example: name "L1", value 12.5 and 2 decimals give "L1 = 12.50", with no group separators.
    const QString current = d.name + " = " + loc.toString(doc_->value(*l), 'f', d.decimals);
    askText(t.map(d.at), current, [this, serial](const QString& text) {
        const Located* l = doc_->find(serial);
        if (!l || !l->dimension()) return;
        // "name = value", or only a value, or only a name.
        QString name = l->dimension()->name, value = text.trimmed();
        // "L2 = 30" renames and sets 30. "30" keeps the name. "L2 =" renames only, since the value
        // is empty.
        if (const int eq = text.indexOf('='); eq >= 0) {
            name = text.left(eq).trimmed();
            value = text.mid(eq + 1).trimmed();
        }
        QLocale loc;
        bool ok = false;
        double v = loc.toDouble(value, &ok);
        // Falls back to a dot decimal, so "12,5" also parses where the locale expects a dot.
        if (!ok) v = QString(value).replace(',', '.').toDouble(&ok);
        Editor e = editor();
        bool done = true;
        // Rename first; if it is refused, the value is not set and report gets the failure.
        if (name != l->dimension()->name) done = e.rename(serial, name);
        if (done && !value.isEmpty()) {
            if (!ok) {
                emit refused("« " + value + " » n'est pas un nombre (tapez « nom = valeur » pour renommer la cote).");
                return;
            }
            const Located* now = doc_->find(serial);
            // The value is set only when it differs, so pressing Enter unchanged makes no edit.
            if (std::abs(doc_->value(*now) - v) > 1e-12) done = e.setValue(serial, v);
        }
        report(e, done);
    });
    if (auto* le = qobject_cast<QLineEdit*>(inline_)) {
        le->setText(current);
        // The value selected, ready to be typed over.
        const int eq = current.indexOf('=');
        // Selects what follows "= ". Example: "L1 = 12.50" has eq = 3, so the selection starts at
        // 5 and is 10 - 3 - 2 = 5 long, which is "12.50".
        le->setSelection(eq + 2, current.size() - eq - 2);
    }
}

void SketchTools::askText(QPointF at, const QString& placeholder, std::function<void(const QString&)> done)
{
    closeInline();
    auto* le = new QLineEdit(view_);
    le->setObjectName("EditeurSurPlace");
    le->setPlaceholderText(placeholder);
    le->setMinimumWidth(160);
    le->adjustSize();
    // Placed 6 px right of the point and centred on it vertically.
    le->move(QPoint(int(at.x()) + 6, int(at.y()) - le->height() / 2));
    le->show();
    le->setFocus();
    inline_ = le;
    // Enter drops the cancel action, so a confirmed dimension stays. inline_ is cleared only if it
    // still refers to this edit.
    connect(le, &QLineEdit::returnPressed, this, [this, le, done] {
        const QString text = le->text();
        le->deleteLater();
        if (inline_ == le) inline_ = nullptr;
        inlineCancel_ = nullptr;
        view_->setFocus();
        done(text);
        emit promptChanged();
    });
    le->setToolTip("Entrée : valider ; Échap : abandonner");
    // WidgetShortcut catches Escape only while this line edit has focus, and closes it as
    // abandoned.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), le, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, [this] { closeInline(true); });
}

void SketchTools::closeInline(bool abandon)
{
    if (!inline_) return;
    inline_->deleteLater();
    inline_ = nullptr;
    view_->setFocus();
    // A dimension just placed and abandoned with Escape goes away; left otherwise, it
    // keeps the value it measured.
    auto cancel = std::exchange(inlineCancel_, nullptr);
    if (abandon && cancel) cancel();
    emit promptChanged();
}

void SketchTools::updateFreedom()
{
    // The document's version keys a cache, so freedom is computed once per change.
    if (doc_->version() == freedomAt_) return;
    freedomAt_ = doc_->version();
    Editor e = editor();
    const Freedom f = e.freedom();
    degrees_ = f.degrees;
    movable_ = e.movablePoints(f);
}

int SketchTools::degrees()
{
    updateFreedom();
    return degrees_;
}

std::vector<SketchTools::Glyph> SketchTools::glyphs(const QTransform& t)
{
    std::vector<Glyph> out;
    // With relations hidden, the list is empty and nothing is hit or painted.
    if (!showRelations_) return out;
    const Document& m = doc_->model();
    std::map<QString, int> stacked;  // glyphs already beside an entity
    // Index -1 is visited before the views; hidden views are skipped.
    for (int v = -1; v < int(m.views.size()); ++v) {
        if (v >= 0 && m.views[v].hidden) continue;
        Sketch& sk = doc_->sketch(v);
        if (sk.relations.empty()) continue;
        auto pointAt = [&](const QString& id) -> std::optional<QPointF> {
            for (const auto& p : sk.points)
                if (p.id == id) return QPointF(p.x, p.y);
            return std::nullopt;
        };
        auto anchor = [&](const QString& id) -> std::optional<QPointF> {
            if (auto p = pointAt(id)) return p;
            for (const auto& s : sk.segments) {
                if (s.id != id) continue;
                if (s.kind == SegmentKind::Line) {
                    auto a = pointAt(s.p1), b = pointAt(s.p2);
                    if (a && b) return (*a + *b) / 2;
                } else if (auto c = pointAt(s.centre)) {
                    // For an arc, the radius runs from the centre to p1, or is 0 without p1. The
                    // anchor sits at 45° on the curve: r = 10 gives c + (7.07, 7.07).
                    const double r = s.kind == SegmentKind::Circle ? s.radius : (pointAt(s.p1) ? QLineF(*c, *pointAt(s.p1)).length() : 0);
                    return *c + QPointF(r, r) * M_SQRT1_2;
                }
            }
            return std::nullopt;
        };
        for (const auto& r : sk.relations) {
            // Beside the last entity it names (a point snapped onto a line: beside the point).
            const QString on = r.type == "coincident" || r.type == "onLine" || r.type == "onCircle" || r.type == "midpoint"
                                   ? r.refs.value(0)
                                   : r.refs.value(r.refs.size() - 1);
            auto a = anchor(on);
            if (!a) continue;
            // Counted per view and entity, so the k-th glyph on the same entity shifts 15 px
            // right: x + 6, + 21, + 36.
            const int k = stacked[QString::number(v) + on]++;
            const QPointF d = t.map(doc_->sketchToSheet(v, *a));
            out.push_back({r.serial, v, r.type, QRectF(d.x() + 6 + 15 * k, d.y() + 4, 14, 13)});
        }
    }
    return out;
}

QRegion SketchTools::paintedArea(const QTransform& t) { return areaOf(glyphs(t), t); }

QRegion SketchTools::areaOf(const std::vector<Glyph>& glyphs, const QTransform& t)
{
    // A drawing preview or a band may cover any place, so the whole widget counts.
    if ((drawingTool(tool_) && cursorKnown_) || banding_) return QRegion(view_->rect());
    QRegion area;
    // A 2 px margin covers the pen and antialiasing.
    auto add = [&](const QRectF& r) { area += r.toAlignedRect().adjusted(-2, -2, 2, 2); };
    for (const auto& g : glyphs) add(g.rect);
    if (!drag_) updateFreedom();
    for (const QString& id : movable_)
        for (const auto& pt : doc_->sketch(doc_->editedView()).points)
            if (pt.id == id) add(QRectF(toDevice({pt.x, pt.y}, t) - QPointF(5, 5), QSizeF(10, 10)));
    for (const auto& pt : doc_->sketch(doc_->editedView()).points)
        if (pt.fixed) add(QRectF(toDevice({pt.x, pt.y}, t) + QPointF(-8, -1), QSizeF(16, 14)));
    return area;
}

namespace {

// A relation glyph, painted once for each type, look and pixel ratio and then copied (on
// whole pixels): a box of 14 x 13 a pixel inside the picture.
const QImage& glyphPicture(const QString& type, bool on, const QFont& f, double ratio)
{
    static QHash<QString, QImage> pictures;
    // One picture per type, selected look, font and pixel ratio.
    const QString key = type + (on ? "+" : "-") + f.key() + QString::number(ratio);
    const auto it = pictures.constFind(key);
    if (it != pictures.constEnd()) return *it;
    // 16 x 15 logical pixels, so the 14 x 13 box at (1, 1) and its pen fit inside.
    QImage picture((QSizeF(16, 15) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter q(&picture);
    q.setRenderHint(QPainter::Antialiasing);
    q.setFont(f);
    q.setPen(on ? kSelected : kGlyph);
    q.setBrush(QColor(255, 255, 255, 220));
    const QRectF box(1, 1, 14, 13);
    q.drawRoundedRect(box, 2, 2);
    q.drawText(box, Qt::AlignCenter, relationGlyph(type));
    q.end();
    return *pictures.insert(key, picture);
}

} // namespace

void SketchTools::paint(QPainter& p, const QTransform& t)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Relation glyphs.
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1;
    const std::vector<Glyph> shown = glyphs(t);
    // painted_ records what this paint covers, computed as paintedArea computes it.
    painted_ = areaOf(shown, t);
    for (const auto& g : shown) {
        bool on = false;
        for (const auto& s : doc_->selection()) on |= s.type == selRelationType && s.serial == g.serial;
        // Rounded and shifted by 1, so the picture's box at (1, 1) lands on the glyph's rect in
        // whole pixels.
        p.drawImage(QPointF(std::round(g.rect.x()) - 1, std::round(g.rect.y()) - 1), glyphPicture(g.type, on, f, ratio));
    }
    // The points of the edited sketch that can still move (a drag changes none of them).
    if (!drag_) updateFreedom();
    p.setPen(QPen(kMovable, 1.2));
    p.setBrush(Qt::NoBrush);
    for (const QString& id : movable_)
        for (const auto& pt : doc_->sketch(doc_->editedView()).points)
            if (pt.id == id) p.drawEllipse(toDevice({pt.x, pt.y}, t), 4, 4);

    // Fixed points: a small ground mark under them.
    p.setPen(QPen(kGlyph, 1.2));
    for (const auto& pt : doc_->sketch(doc_->editedView()).points) {
        if (!pt.fixed) continue;
        const QPointF c = toDevice({pt.x, pt.y}, t);
        p.drawLine(c, c + QPointF(-5, 8));
        p.drawLine(c, c + QPointF(5, 8));
        p.drawLine(c + QPointF(-7, 8), c + QPointF(7, 8));
        // Four hatch strokes, at k = -6, -3, 0 and 3.
        for (int k = -6; k <= 4; k += 3) p.drawLine(c + QPointF(k, 11), c + QPointF(k + 3, 8));
    }

    // What is being drawn.
    if (drawingTool(tool_) && cursorKnown_) {
        const QPointF c = toDevice(cursorSnap_.kind == Snap::None ? cursor_ : cursorSnap_.at, t);
        p.setPen(QPen(kPreview, 1, Qt::DashLine));
        auto clicked = [&](size_t i) { return toDevice(snaps_[i].kind == Snap::None ? clicks_[i] : snaps_[i].at, t); };
        if (!clicks_.empty()) {
            const QPointF a = clicked(0);
            if (tool_ == Tool::Circle) {
                const double r = QLineF(a, c).length();
                p.drawEllipse(a, r, r);
            } else if (tool_ == Tool::Arc) {
                // Arc preview: the first radius runs to the second click or to the cursor; once
                // two clicks exist, a second radius runs to the cursor.
                p.drawLine(a, clicks_.size() > 1 ? clicked(1) : c);
                if (clicks_.size() > 1) p.drawLine(a, c);
            } else {
                p.drawLine(a, c);
                // Editor::axis gives 1 for horizontal; any other non-zero result shows V.
                const int dir = free_ ? 0 : Editor::axis(clicks_[0], cursor_);
                if (dir) p.drawText(c + QPointF(10, 18), dir == 1 ? "H" : "V");
            }
        }
        // The snap the next click will make.
        p.setPen(QPen(kPreview, 1.5));
        switch (cursorSnap_.kind) {
        case Snap::OnPoint: p.drawRect(QRectF(c - QPointF(5, 5), QSizeF(10, 10))); break;
        case Snap::OnLine:
            p.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
            p.drawText(c + QPointF(8, -6), "∈");
            break;
        case Snap::OnRound:
            p.drawEllipse(c, 6, 6);
            p.drawText(c + QPointF(8, -6), "◦");
            break;
        case Snap::None: p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0)), p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4)); break;
        }
    }
    if (banding_) {
        p.setPen(QPen(kPreview, 1, Qt::DotLine));
        p.setBrush(QColor(0x20, 0x70, 0xE0, 30));
        p.drawRect(QRectF(bandFrom_, bandTo_).normalized());
    }
    p.restore();
}

} // namespace drawing
