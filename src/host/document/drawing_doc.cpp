/*
 * Holds one open document with its sketches (the sheet as view -1, then each drawing view) and
 * keeps per-view solver engines, a serial-to-entity index and annotation placement in step with
 * edits. Engines are made lazily by engine(), and the index is rebuilt lazily by find() after
 * structureChanged() or restore() clears it. Structural edits go through newPoint() and
 * newSegment() or the delete and fix operations, and must end with structureChanged() on the view.
 * rebuild() then places notes and dimension texts from the engines' solved parameters, using each
 * one's remembered offset in offsets_.
 */
#include "drawing_doc.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace drawing {

DrawingDoc::DrawingDoc(Document doc, QString path) : doc_(std::move(doc)), path_(std::move(path))
{
    // Only drawings are settled. Each sketch's engine reports what it cannot satisfy, and each
    // message is prefixed with the sheet or view name.
    if (doc_.type != DocType::Drawing) return;
    for (int v = -1; v < int(doc_.views.size()); ++v) {
        const QStringList bad = engine(v).settle();
        const QString where = v < 0 ? doc_.sheetName : doc_.views[v].name;
        for (const auto& b : bad) problems_ << where + " : " + b;
    }
    rebuild();
    // A freshly opened document counts as unmodified, whatever settling and placement did.
    modified_ = false;
}

void DrawingDoc::restore(const Snapshot& s)
{
    doc_ = s.model;
    offsets_ = s.offsets;
    // An edited view that no longer exists falls back to the sheet.
    editedView_ = s.editedView < int(doc_.views.size()) ? s.editedView : -1;
    // The engines and the index point into the old sketches.
    engines_.clear();
    ++version_;
    indexed_ = false;
    // Prunes the selection after the model is swapped. Entries with no serial stay. Relations stay
    // if any view still has a relation with that serial. Anything else must still be found by
    // serial, which rebuilds the index here.
    std::erase_if(selection_, [&](const Selected& x) {
        if (!x.serial) return false;
        if (x.type != selRelationType) return !find(x.serial);
        for (int v = -1; v < int(doc_.views.size()); ++v)
            for (const auto& r : sketch(v).relations)
                if (r.serial == x.serial) return false;
        return true;
    });
    rebuild();
}

QString DrawingDoc::title() const
{
    return path_.isEmpty() ? QString("Sans titre") : QFileInfo(path_).fileName();
}

// Each view's engine is created on first use over that view's sketch and takes the current
// reference-solver setting; restore() drops them all.
SketchEngine& DrawingDoc::engine(int view)
{
    auto& e = engines_[view];
    if (!e) {
        e = std::make_unique<SketchEngine>(sketch(view));
        e->setReferenceSolver(referenceSolver_);
    }
    return *e;
}

void DrawingDoc::setReferenceSolver(bool on)
{
    referenceSolver_ = on;
    for (auto& [view, e] : engines_)
        if (e) e->setReferenceSolver(on);
}

// The sheet's sketch is shifted by sketchOffset and each view's sketch by the view's position;
// sheetToSketch() is the exact inverse.
QPointF DrawingDoc::sketchToSheet(int view, QPointF p) const
{
    return view < 0 ? p - doc_.sketchOffset : p + doc_.views[view].position;
}

QPointF DrawingDoc::sheetToSketch(int view, QPointF p) const
{
    return view < 0 ? p + doc_.sketchOffset : p - doc_.views[view].position;
}

// Names match ignoring surrounding spaces, and the first match wins.
int DrawingDoc::viewIndex(const QString& name) const
{
    for (size_t i = 0; i < doc_.views.size(); ++i)
        if (doc_.views[i].name.trimmed() == name.trimmed()) return int(i);
    return -1;
}

// Each Located entry keeps a pointer to its sketch and a position in that sketch's vector, so any
// change that adds or removes entities must clear indexed_. If two points in a view share an id,
// pointIds_ keeps the first one.
void DrawingDoc::index()
{
    where_.clear();
    pointIds_.clear();
    for (int v = -1; v < int(doc_.views.size()); ++v) {
        Sketch& sk = sketch(v);
        auto& ids = pointIds_[v];
        for (size_t i = 0; i < sk.points.size(); ++i) {
            where_[sk.points[i].serial] = {&sk, v, EntityKind::Point, int(i)};
            if (!ids.contains(sk.points[i].id)) ids.insert(sk.points[i].id, sk.points[i].serial);
        }
        for (size_t i = 0; i < sk.segments.size(); ++i)
            where_[sk.segments[i].serial] = {&sk, v, EntityKind::Segment, int(i)};
        for (size_t i = 0; i < sk.dimensions.size(); ++i)
            where_[sk.dimensions[i].serial] = {&sk, v, EntityKind::Dimension, int(i)};
        for (size_t i = 0; i < sk.notes.size(); ++i)
            where_[sk.notes[i].serial] = {&sk, v, EntityKind::Note, int(i)};
    }
    indexed_ = true;
}

const Located* DrawingDoc::find(std::uint64_t serial)
{
    if (!indexed_) index();
    auto it = where_.find(serial);
    return it == where_.end() ? nullptr : &it->second;
}

const Located* DrawingDoc::findPoint(int view, const QString& id)
{
    if (!indexed_) index();
    const auto v = pointIds_.find(view);
    if (v == pointIds_.end()) return nullptr;
    const auto it = v->second.constFind(id);
    if (it == v->second.constEnd()) return nullptr;
    // The stored serial is checked against the point's current id; if that fails, the view is
    // searched linearly.
    const Located* l = find(it.value());
    // A point renamed since (no edit does it) is looked for as it is now.
    if (l && l->point() && l->point()->id == id) return l;
    for (auto& p : sketch(view).points)
        if (p.id == id) return find(p.serial);
    return nullptr;
}

// Every structural edit in a view must end here. This drops the index, lets that view's engine
// re-read its sketch, and bumps version_.
void DrawingDoc::structureChanged(int view)
{
    indexed_ = false;
    engine(view).structureChanged();
    modified_ = true;
    ++version_;
}

double DrawingDoc::value(const Located& d)
{
    return engine(d.view).value(*d.dimension());
}

bool DrawingDoc::write(const Located& d, double v)
{
    // A rejected write leaves the document unmodified.
    if (!engine(d.view).write(*d.dimension(), v)) return false;
    modified_ = true;
    return true;
}

void DrawingDoc::setDriving(const Located& d, bool driving)
{
    // Asking for the state the dimension already has does nothing and leaves modified_ as it is.
    if (d.dimension()->driving == driving) return;
    engine(d.view).setDriving(*d.dimension(), driving);
    modified_ = true;
}

QString DrawingDoc::fullName(const Located& d) const
{
    return d.dimension()->name + "@" + (d.view < 0 ? doc_.sheetName : doc_.views[d.view].name);
}

// A bare name matches only dimensions on the sheet. A name containing '@' must match name@view in
// full, as fullName() builds it.
Located* DrawingDoc::dimensionByName(const QString& name)
{
    if (!indexed_) index();
    const int at = name.indexOf('@');
    const QString shortName = at < 0 ? name : name.left(at);
    for (auto& [serial, loc] : where_) {
        if (loc.kind != EntityKind::Dimension || loc.dimension()->name != shortName) continue;
        if (at < 0 ? loc.view < 0 : fullName(loc) == name) return &loc;
    }
    return nullptr;
}

bool DrawingDoc::activateView(const QString& name)
{
    const int v = viewIndex(name);
    if (v < 0) return false;
    editedView_ = v;
    return true;
}

void DrawingDoc::select(const Selected& s, bool append)
{
    // The same type, serial and view are never added twice; without append, the selection is
    // replaced.
    if (!append) selection_.clear();
    for (const auto& e : selection_)
        if (e.type == s.type && e.serial == s.serial && e.view == s.view) return;
    selection_.push_back(s);
}

QString DrawingDoc::newId(const char* prefix)
{
    // Ids reuse the next serial, so with nextSerial at 42 a point gets id p42 and serial 42.
    return QString("%1%2").arg(prefix).arg(doc_.nextSerial);
}

// Adds the point to the edited view without calling structureChanged(); the public add functions
// call it once, after all their points and the segment are in.
QString DrawingDoc::newPoint(QPointF p, std::uint64_t* serial)
{
    Point pt;
    pt.id = newId("p");
    pt.x = p.x();
    pt.y = p.y();
    pt.layer = doc_.currentLayer;
    pt.serial = doc_.nextSerial++;
    if (serial) *serial = pt.serial;
    sketch(editedView_).points.push_back(pt);
    return pt.id;
}

std::uint64_t DrawingDoc::newSegment(Segment s)
{
    s.id = newId("s");
    s.layer = doc_.currentLayer;
    s.serial = doc_.nextSerial++;
    sketch(editedView_).segments.push_back(std::move(s));
    structureChanged(editedView_);
    return sketch(editedView_).segments.back().serial;
}

std::uint64_t DrawingDoc::addPoint(QPointF p)
{
    std::uint64_t serial = 0;
    newPoint(p, &serial);
    structureChanged(editedView_);
    return serial;
}

// With nextSerial at 10, the line's ends become p10 and p11 and the line itself s12.
std::uint64_t DrawingDoc::addLine(QPointF a, QPointF b)
{
    Segment s;
    s.kind = SegmentKind::Line;
    s.p1 = newPoint(a);
    s.p2 = newPoint(b);
    return newSegment(std::move(s));
}

std::uint64_t DrawingDoc::addCircle(QPointF c, double r)
{
    Segment s;
    s.kind = SegmentKind::Circle;
    s.centre = newPoint(c);
    s.radius = r;
    return newSegment(std::move(s));
}

std::uint64_t DrawingDoc::addArc(QPointF c, QPointF a, QPointF b, bool clockwise)
{
    Segment s;
    s.kind = SegmentKind::Arc;
    s.centre = newPoint(c);
    s.p1 = newPoint(a);
    s.p2 = newPoint(b);
    s.clockwise = clockwise;
    return newSegment(std::move(s));
}

// Points build up until toCome reaches 0, and then the buffer is emptied whatever happens. Fewer
// than two points make no spline and return false. More than two points whose last equals the
// first make a closed spline without the repeat: A, B, C, A gives a closed A, B, C.
bool DrawingDoc::addSplinePoint(int toCome, QPointF p)
{
    spline_.push_back(p);
    if (toCome > 0) return true;
    std::vector<QPointF> pts;
    pts.swap(spline_);
    if (pts.size() < 2) return false;
    Segment s;
    s.kind = SegmentKind::Spline;
    s.closed = pts.size() > 2 && pts.front() == pts.back();
    if (s.closed) pts.pop_back();
    s.splinePoints = std::move(pts);
    newSegment(std::move(s));
    return true;
}

// Selected points and segments are removed by id, dimensions and notes by serial. Entries with no
// serial, or that can no longer be found, are skipped; if nothing is found, the function returns
// false.
bool DrawingDoc::deleteSelection()
{
    std::set<QString> gone;         // point and segment ids
    std::set<std::uint64_t> serials;  // dimensions and notes
    std::set<int> views;
    for (const auto& s : selection_) {
        const Located* l = s.serial ? find(s.serial) : nullptr;
        if (!l) continue;
        views.insert(l->view);
        if (l->point()) gone.insert(l->point()->id);
        else if (l->segment()) gone.insert(l->segment()->id);
        else serials.insert(s.serial);
    }
    if (gone.empty() && serials.empty()) return false;
    for (int v : views) {
        Sketch& sk = sketch(v);
        // A segment goes with its points; what refers to a gone entity goes too.
        for (const auto& g : sk.segments)
            if (gone.count(g.p1) || gone.count(g.p2) || gone.count(g.centre)) gone.insert(g.id);
        std::set<QString> own;  // points of the segments that go
        for (const auto& g : sk.segments)
            if (gone.count(g.id)) own.insert({g.p1, g.p2, g.centre});
        std::erase_if(sk.segments, [&](const Segment& g) { return gone.count(g.id); });
        // A point goes with its segments when nothing else uses it, as a drawn line's ends
        // go with the line.
        std::set<QString> used;
        // Every remaining id reference counts as a use, including relations and dimensions that
        // are removed just below, so any point they name survives.
        for (const auto& g : sk.segments) used.insert({g.p1, g.p2, g.centre});
        for (const auto& r : sk.relations) used.insert(r.refs.begin(), r.refs.end());
        for (const auto& d : sk.dimensions) {
            used.insert(d.of);
            used.insert(d.between.begin(), d.between.end());
        }
        for (const auto& n : sk.notes) used.insert(n.attachedTo);
        // Circles have no p1 or p2, so empty ids are skipped.
        for (const QString& id : own)
            if (!id.isEmpty() && !used.count(id)) gone.insert(id);
        std::erase_if(sk.points, [&](const Point& p) { return gone.count(p.id); });
        std::erase_if(sk.relations, [&](const Relation& r) {
            return std::any_of(r.refs.begin(), r.refs.end(), [&](const QString& id) { return gone.count(id); });
        });
        std::erase_if(sk.dimensions, [&](const Dimension& d) {
            return serials.count(d.serial) || gone.count(d.of) ||
                   std::any_of(d.between.begin(), d.between.end(), [&](const QString& id) { return gone.count(id); });
        });
        // Notes attached to a removed entity stay, detached; only selected notes are deleted.
        for (auto& n : sk.notes)
            if (gone.count(n.attachedTo)) n.attachedTo.clear();
        std::erase_if(sk.notes, [&](const Note& n) { return serials.count(n.serial); });
        structureChanged(v);
    }
    selection_.clear();
    return true;
}

// Fixing a segment fixes each of its defining points. Returns whether any point was marked, and
// only in that case marks the document modified.
bool DrawingDoc::fixSelection()
{
    std::set<int> views;
    for (const auto& s : selection_) {
        const Located* l = s.serial ? find(s.serial) : nullptr;
        if (!l) continue;
        if (Point* p = l->point()) {
            p->fixed = true;
            views.insert(l->view);
            continue;
        }
        const Segment* g = l->segment();
        if (!g) continue;
        const QString ids[] = {g->p1, g->p2, g->centre};
        for (auto& p : l->sketch->points)
            if (std::find(std::begin(ids), std::end(ids), p.id) != std::end(ids)) p.fixed = true, views.insert(l->view);
    }
    // Entities stay where they are in their sketches: only the solve changes.
    for (int v : views) engine(v).structureChanged();
    if (!views.empty()) modified_ = true;
    return !views.empty();
}

// Gives a position in sketch coordinates from the engine's current parameters: a point itself, a
// line's midpoint, a spline's first stored point, or a circle's or arc's centre. For a dimension
// it averages what its of or between references give. Anything that cannot be resolved yields NaN.
QPointF DrawingDoc::anchor(SketchEngine& e, const QString& id, const Dimension* d)
{
    const SketchIndex& ix = e.index();
    const auto& x = e.params();
    auto pointAt = [&](const QString& pid) -> std::optional<QPointF> {
        const int i = ix.pointIndex(pid);
        if (i < 0) return std::nullopt;
        return QPointF(x[2 * i], x[2 * i + 1]);
    };
    auto of = [&](const QString& eid) -> std::optional<QPointF> {
        if (auto p = pointAt(eid)) return p;
        const Segment* s = ix.segment(eid);
        if (!s) return std::nullopt;
        if (s->kind == SegmentKind::Line) {
            const auto a = pointAt(s->p1), b = pointAt(s->p2);
            if (!a || !b) return std::nullopt;
            return (*a + *b) / 2;
        }
        if (s->kind == SegmentKind::Spline) return s->splinePoints.front();
        return pointAt(s->centre);
    };
    if (!d) {
        auto p = of(id);
        return p ? *p : QPointF(qQNaN(), qQNaN());
    }
    QPointF sum;
    int n = 0;
    for (const auto& r : d->of.isEmpty() ? d->between : QStringList{d->of})
        if (auto p = of(r)) sum += *p, ++n;
    return n ? sum / n : QPointF(qQNaN(), qQNaN());
}

// Resolves ids once into parameter terms: a point becomes (index, -1), a line its two end indices,
// and a circle or arc its centre. Unknown ids are skipped. A spline makes the result unresolved
// because its position is not among the parameters.
DrawingDoc::Hanging DrawingDoc::hangingOf(const SketchIndex& ix, const QStringList& ids)
{
    Hanging h;
    h.ids = ids;
    h.resolved = true;
    h.onPoint = ids.size() == 1 && ix.pointIndex(ids[0]) >= 0;
    for (const auto& id : ids) {
        if (const int i = ix.pointIndex(id); i >= 0) {
            h.terms.push_back({i, -1});
            continue;
        }
        const Segment* s = ix.segment(id);
        if (!s) continue;
        if (s->kind == SegmentKind::Spline) {
            h.resolved = false;
            continue;
        }
        const int a = ix.pointIndex(s->kind == SegmentKind::Line ? s->p1 : s->centre);
        const int b = s->kind == SegmentKind::Line ? ix.pointIndex(s->p2) : -1;
        if (a >= 0 && (s->kind != SegmentKind::Line || b >= 0)) h.terms.push_back({a, b});
    }
    return h;
}

// As anchor(), from what was resolved when the structure last changed.
QPointF DrawingDoc::hung(SketchEngine& e, Hanging& h, const QString& id, const Dimension* d)
{
    // The cache is reused only if it was built for the same references; otherwise it is rebuilt.
    const bool same = d ? (d->of.isEmpty() ? h.ids == d->between : h.ids.size() == 1 && h.ids[0] == d->of)
                        : h.ids.size() == 1 && h.ids[0] == id;
    if (!same) h = hangingOf(e.index(), d ? (d->of.isEmpty() ? d->between : QStringList{d->of}) : QStringList{id});
    // An unresolved hanging falls back to the full lookup on every call.
    if (!h.resolved) return anchor(e, id, d);
    const auto& x = e.params();
    QPointF sum;
    for (const auto& [a, b] : h.terms) {
        const QPointF p(x[2 * a], x[2 * a + 1]);
        sum += b < 0 ? p : (p + QPointF(x[2 * b], x[2 * b + 1])) / 2;
    }
    return h.terms.empty() ? QPointF(qQNaN(), qQNaN()) : sum / double(h.terms.size());
}

void DrawingDoc::rebuild()
{
    if (doc_.type != DocType::Drawing) return;
    for (int v = -1; v < int(doc_.views.size()); ++v) {
        Sketch& sk = sketch(v);
        SketchEngine& e = engine(v);
        Hangings& hangings = hangings_[v];
        // The cache is reset whenever the view's engine is a different object or its structure()
        // value has changed, so its terms never index a stale parameter layout.
        if (hangings.engine != &e || hangings.structure != e.structure()) hangings = {&e, e.structure(), {}, {}};
        hangings.notes.resize(sk.notes.size());
        hangings.dimensions.resize(sk.dimensions.size());
        // Notes attached to a point sit on it; other notes and dimension texts keep their
        // offset from what they are attached to.
        for (size_t k = 0; k < sk.notes.size(); ++k) {
            Note& n = sk.notes[k];
            if (n.attachedTo.isEmpty()) continue;
            Hanging& h = hangings.notes[k];
            const QPointF a = hung(e, h, n.attachedTo, nullptr);
            // An anchor that does not resolve leaves the note where it is.
            if (qIsNaN(a.x())) continue;
            if (h.onPoint) {
                n.at = sketchToSheet(v, a);
                continue;
            }
            // The offset is recorded the first time a note is placed and kept afterwards. A note
            // at (50, 20) over an anchor at (40, 20) keeps (10, 0), so when the anchor moves to
            // (45, 30) the note goes to (55, 30). Offsets are part of snapshots, so restore()
            // brings them back.
            auto [it, fresh] = offsets_.try_emplace(n.serial, n.at - sketchToSheet(v, a));
            n.at = sketchToSheet(v, a) + it->second;
        }
        for (size_t k = 0; k < sk.dimensions.size(); ++k) {
            Dimension& d = sk.dimensions[k];
            const QPointF a = hung(e, hangings.dimensions[k], {}, &d);
            if (qIsNaN(a.x())) continue;
            // Dimension texts keep their offset from the averaged anchor in the same way.
            auto [it, fresh] = offsets_.try_emplace(d.serial, d.at - sketchToSheet(v, a));
            d.at = sketchToSheet(v, a) + it->second;
        }
    }
}

} // namespace drawing
