// The interface objects of the drawing host below the document: thin handles onto a
// DrawingDoc and its entities, views, layers and selection.
#include "handles.h"
#include "drawing_doc.h"
#include "render.h"

#include <cmath>
#include <numbers>

namespace drawing {

using namespace host;

namespace {

// Gives the host interface its objects below the document: each handle keeps the shared document
// pointer plus an entity serial, a view index or a layer index, and resolves its target afresh on
// every call, so a handle whose target is gone answers zero, empty, null or false. Lengths cross
// the interface divided by 1000, turning the document's millimetres into metres, and dimension
// values pass between file, document and system units through per-handle factors. Entity handles
// compare equal by document and serial, and GetNext chains walk the sketch's vectors from the
// located index. The handles namespace at the end holds the only factories the other files can
// reach.
double mmPerUnit(int unit)
{
    static const double f[] = {1, 10, 1000, 25.4, 304.8};
    return unit >= 0 && unit <= 4 ? f[unit] : 1;
}


class PointHandle;
class SegmentHandle;

// Declared ahead so SelectionHandle can build a handle of the right class for any serial; the
// definition is at the end of the anonymous namespace.
Ptr<host::Object> entityHandle(const DocPtr& doc, std::uint64_t serial);

// Shared by every entity handle: it holds a serial, never a pointer into the document's
// containers, and loc() returns null once the entity is gone, which each caller checks first.
class EntityBase {
public:
    EntityBase(DocPtr d, std::uint64_t s) : doc(std::move(d)), serial(s) {}
    virtual ~EntityBase() = default;
    const Located* loc() const { return doc->find(serial); }
    // Equal only when the other object is also an EntityBase handle on the same document pointer
    // with the same serial; any other host object compares unequal.
    bool same(const Ptr<host::Object>& other) const
    {
        auto o = std::dynamic_pointer_cast<EntityBase>(other);
        return o && o->doc == doc && o->serial == serial;
    }
    DocPtr doc;
    std::uint64_t serial;
};

class PointHandle : public SketchPoint, public EntityBase {
public:
    using EntityBase::EntityBase;
    bool IsSame(const Ptr<host::Object>& other) override { return same(other); }
    // Answers metres from stored millimetres: a point at x = 250 answers 0.25, and a vanished
    // point answers 0.
    double X() override { auto l = loc(); return l ? l->point()->x / 1000 : 0; }
    double Y() override { auto l = loc(); return l ? l->point()->y / 1000 : 0; }
    double Z() override { return 0; }
    QString Layer() override { auto l = loc(); return l ? l->point()->layer : QString(); }
    void SetLayer(const QString& name) override
    {
        // The layer is set and the document marked modified only while the point still exists;
        // otherwise the call does nothing.
        if (auto l = loc()) l->point()->layer = name, doc->setModified();
    }
    // The second argument is ignored; append decides whether the point joins the current selection
    // or replaces it, and false comes back only when the point is gone.
    bool Select4(bool append, int) override
    {
        auto l = loc();
        if (!l) return false;
        doc->select({selSketchPoint, serial, l->view}, append);
        return true;
    }
};

// A point that is no entity of the sketch.
class LoosePoint : public SketchPoint {
public:
    LoosePoint(double x, double y) : x_(x), y_(y) {}
    double X() override { return x_; }
    double Y() override { return y_; }
    double Z() override { return 0; }
    QString Layer() override { return {}; }
    void SetLayer(const QString&) override {}
    bool Select4(bool, int) override { return false; }
    // A loose point is equal only to itself, since it has no serial to compare.
    bool IsSame(const Ptr<host::Object>& other) override { return other.get() == this; }

private:
    double x_, y_;
};

class SegmentHandle : public SketchSegment, public EntityBase {
public:
    using EntityBase::EntityBase;
    bool IsSame(const Ptr<host::Object>& other) override { return same(other); }
    const Segment* seg() const { auto l = loc(); return l ? l->segment() : nullptr; }
    // Circles and arcs share one type, so callers use IsCircle to tell them apart; a vanished
    // segment answers -1.
    int GetType() override
    {
        const Segment* s = seg();
        if (!s) return -1;
        switch (s->kind) {
        case SegmentKind::Line: return segLine;
        case SegmentKind::Circle:
        case SegmentKind::Arc: return segArcOrCircle;
        case SegmentKind::Spline: return segSpline;
        }
        return -1;
    }
    bool IsCircle() override { const Segment* s = seg(); return s && s->kind == SegmentKind::Circle; }
    // Finds the point by id within the segment's own view; an empty id, such as a circle with no
    // start point, or an unknown id gives null.
    Ptr<SketchPoint> pointNamed(const QString& id)
    {
        auto l = loc();
        if (!l || id.isEmpty()) return nullptr;
        const Located* p = doc->findPoint(l->view, id);
        return p ? std::make_shared<PointHandle>(doc, p->point()->serial) : nullptr;
    }
    Ptr<SketchPoint> GetStartPoint2() override
    {
        const Segment* s = seg();
        if (!s) return nullptr;
        // A circle has no distinct ends, so its start and end both come from circlePoint and are
        // the same point.
        if (s->kind == SegmentKind::Circle) return circlePoint();
        return pointNamed(s->clockwise ? s->p2 : s->p1);
    }
    Ptr<SketchPoint> GetEndPoint2() override
    {
        const Segment* s = seg();
        if (!s) return nullptr;
        if (s->kind == SegmentKind::Circle) return circlePoint();
        return pointNamed(s->clockwise ? s->p1 : s->p2);
    }
    Ptr<SketchPoint> GetCenterPoint2() override
    {
        const Segment* s = seg();
        return s ? pointNamed(s->centre) : nullptr;
    }
    // The radius comes from the view's solver parameters, not from stored geometry, so it reflects
    // the last solve; a segment the index has no round slot for (r < 0) answers 0.
    double GetRadius() override
    {
        auto l = loc();
        if (!l) return 0;
        const Segment* s = l->segment();
        SketchEngine& e = doc->engine(l->view);
        const int r = e.index().round(s->id);
        return r < 0 ? 0 : roundRadius(e.index(), r, e.params().data()) / 1000;
    }
    // Start and end are answered counter-clockwise (a clockwise arc from p1 to p2 is the
    // counter-clockwise one from p2 to p1), so that CreateArc2 given them back with this
    // direction makes the same arc.
    int GetRotationDir() override { return 1; }
    QString Layer() override { const Segment* s = seg(); return s ? s->layer : QString(); }
    // The segment's own points (those no other segment shares) go with it.
    void SetLayer(const QString& name) override
    {
        auto l = loc();
        if (!l) return;
        Segment& s = *l->segment();
        s.layer = name;
        for (const QString& id : {s.p1, s.p2, s.centre}) {
            if (id.isEmpty()) continue;
            // A point counts as shared when any other segment names it as p1, p2 or centre; for
            // example a line ending on an arc's start point keeps that point on its old layer.
            const bool shared = std::any_of(l->sketch->segments.begin(), l->sketch->segments.end(), [&](const Segment& o) {
                return o.serial != s.serial && (o.p1 == id || o.p2 == id || o.centre == id);
            });
            if (shared) continue;
            for (auto& p : l->sketch->points)
                if (p.id == id) p.layer = name;
        }
        // Marked modified once, after the segment and all of its own points have changed layer.
        doc->setModified();
    }
    bool Select4(bool append, int) override
    {
        auto l = loc();
        if (!l) return false;
        doc->select({selSketchSegment, serial, l->view}, append);
        return true;
    }

private:
    // A circle starts and ends at its start point when it has one, else at its point of
    // angle 0, which is no entity of the sketch.
    Ptr<SketchPoint> circlePoint()
    {
        const Segment* s = seg();
        // The stored start point is used whatever the arc direction, since a circle has only one.
        if (!s->p1.isEmpty()) return pointNamed(s->p1);
        auto c = GetCenterPoint2();
        if (!c) return nullptr;
        // Both values are already in metres, so a centre at (0.1, 0.2) with radius 0.05 gives the
        // loose point (0.15, 0.2).
        return std::make_shared<LoosePoint>(c->X() + GetRadius(), c->Y());
    }
};

// Holds a copy of the font name taken when the handle was made; later changes to the dimension are
// not seen.
class TextFormatHandle : public TextFormat {
public:
    explicit TextFormatHandle(QString f) : font(std::move(f)) {}
    QString TypeFaceName() override { return font; }
    QString font;
};

// Serves both dimensions and notes under one serial: each member checks for a dimension first and
// otherwise reads the note.
class AnnotationHandle : public Annotation, EntityBase {
public:
    using EntityBase::EntityBase;
    QString layerOf() const
    {
        auto l = loc();
        if (!l) return {};
        return l->dimension() ? l->dimension()->layer : l->note()->layer;
    }
    QString Layer() override { return layerOf(); }
    // Eight zeros with the layer's index in slot 3; an unknown layer name gives a negative index
    // there.
    std::vector<double> GetProperties() override
    {
        std::vector<double> p(8, 0);
        p[3] = doc->model().layerIndex(layerOf());
        return p;
    }
    int Color() override
    {
        auto l = loc();
        if (!l) return 0;
        return colourToInt(l->dimension() ? l->dimension()->colour : l->note()->colour);
    }
    // A note yields its single attached id; a dimension yields its own id when set, else the ids
    // it lies between. Each id is matched against points and then segments, so output follows the
    // id order and an id matching both yields two handles.
    std::vector<Ptr<host::Object>> GetAttachedEntities() override
    {
        std::vector<Ptr<host::Object>> out;
        auto l = loc();
        if (!l) return out;
        QStringList ids;
        if (const Note* n = l->note()) {
            if (!n->attachedTo.isEmpty()) ids << n->attachedTo;
        } else {
            const Dimension* d = l->dimension();
            ids = d->of.isEmpty() ? d->between : QStringList{d->of};
        }
        for (const auto& id : ids) {
            for (const auto& p : l->sketch->points)
                if (p.id == id) out.push_back(std::make_shared<PointHandle>(doc, p.serial));
            for (const auto& s : l->sketch->segments)
                if (s.id == id) out.push_back(std::make_shared<SegmentHandle>(doc, s.serial));
        }
        return out;
    }
    bool Select3(bool append, int) override
    {
        auto l = loc();
        if (!l) return false;
        // The selection type is chosen by what the serial locates, so the same handle class
        // selects either a dimension or a note.
        doc->select({l->dimension() ? selDimension : selNote, serial, l->view}, append);
        return true;
    }
};

class DimensionHandle : public host::Dimension, EntityBase {
public:
    using EntityBase::EntityBase;
    drawing::Dimension* dim() const { auto l = loc(); return l ? l->dimension() : nullptr; }
    bool angular() const { auto d = dim(); return d && d->kind == DimKind::Angular; }
    // Document units per file unit (mm or degrees).
    double docPerFile() const
    {
        if (angular()) return doc->model().angleUnit == 3 ? std::numbers::pi / 180 : 1;
        return 1 / mmPerUnit(doc->model().lengthUnit);
    }
    // Lengths go to metres and angles to radians: 50 stored reads 0.05, and 30 degrees reads about
    // 0.5236.
    double sysPerFile() const { return angular() ? std::numbers::pi / 180 : 0.001; }

    QString FullName() override { auto l = loc(); return l ? doc->fullName(*l) : QString(); }
    QString Name() override { auto d = dim(); return d ? d->name : QString(); }
    double Value() override { auto l = loc(); return l ? doc->value(*l) * docPerFile() : 0; }
    double SystemValue() override { auto l = loc(); return l ? doc->value(*l) * sysPerFile() : 0; }
    // The call is journaled with the value as received, then converted to file units; true comes
    // back only for setValueOk.
    bool SetSystemValue(double v) override
    {
        note("SetSystemValue", v);
        return write(v / sysPerFile()) == setValueOk;
    }
    // The plain form asks for this dimension's rates with no other dimension moving and none
    // watched.
    bool Rates(std::vector<double>& first, std::vector<double>& second) override
    {
        std::vector<Along> none;
        return Rates(first, second, {}, none);
    }
    // Fills first and second derivatives of every point's x and y with respect to this dimension,
    // read from the view's engine; a vanished or driven dimension gives false with both vectors
    // empty.
    bool Rates(std::vector<double>& first, std::vector<double>& second, const std::vector<Along>& movers,
               std::vector<Along>& watched) override
    {
        first.clear(), second.clear();
        auto l = loc();
        if (!l || !l->dimension()->driving) return false;
        SketchEngine& e = doc->engine(l->view);
        // Another dimension's system units per this one's, and its own units per its system's.
        const double s = sysPerFile();
        // Resolves another dimension's handle and returns its system factor; at is left null, and
        // 0 returned, when the handle is not a dimension, is gone, or lies in another document or
        // view.
        auto other = [&](const Ptr<host::Dimension>& d, drawing::Dimension*& at) {
            auto h = std::dynamic_pointer_cast<DimensionHandle>(d);
            const Located* o = h ? h->loc() : nullptr;
            at = o && h->doc == doc && o->view == l->view ? o->dimension() : nullptr;
            return at ? h->sysPerFile() : 0.0;
        };
        std::vector<SketchEngine::Along> m, w;
        // Movers that do not drive drive while the rates are read (the drawing unchanged).
        std::vector<drawing::Dimension*> released;
        // Turns back off only the movers this call made driving, so driving states are left as
        // they were on every return path.
        auto restore = [&] {
            for (auto* d : released) e.setDriving(*d, false);
        };
        for (const auto& a : movers) {
            drawing::Dimension* at = nullptr;
            const double ms = other(a.dim, at);
            // One unresolved mover aborts the whole call, after restoring what was already
            // switched.
            if (!at) return restore(), false;
            if (!at->driving) e.setDriving(*at, true), released.push_back(at);
            // d(m mm)/d(s mm) from d(m sys)/d(s sys)
            m.push_back({at, a.first * s / ms, a.second * s * s / ms});
        }
        std::vector<double> wsys;
        for (const auto& a : watched) {
            drawing::Dimension* at = nullptr;
            // An unresolved watched dimension keeps a null entry and a factor of 0, so its rates
            // come back as zero.
            wsys.push_back(other(a.dim, at));
            w.push_back({at, 0, 0});
        }
        std::vector<double> d1, d2;
        // w goes by pointer so the engine writes the watched rates into it, in file units, before
        // they are converted below.
        const bool read = e.rates(*l->dimension(), d1, d2, m, &w);
        restore();
        if (!read) return false;
        for (size_t i = 0; i < watched.size(); ++i)
            watched[i].first = w[i].first * wsys[i] / s, watched[i].second = w[i].second * wsys[i] / (s * s);
        // mm per mm or per degree -> metres per metre or per radian
        const double k = 0.001 / sysPerFile();
        const SketchIndex& ix = e.index();
        // Two entries per point, x then y, in the sketch's point order, so each vector holds twice
        // the point count; points missing from the index get zeros.
        for (const auto& p : doc->sketch(l->view).points) {
            const int i = ix.pointIndex(p.id);
            for (int c = 0; c < 2; ++c) {
                first.push_back(i < 0 ? 0 : d1[2 * i + c] * k);
                second.push_back(i < 0 ? 0 : d2[2 * i + c] * k / sysPerFile());
            }
        }
        return true;
    }
    bool ReadOnly() override { auto d = dim(); return d && d->readOnly; }
    // A vanished dimension answers 0, which is neither state.
    int DrivenState() override
    {
        auto d = dim();
        return d ? (d->driving ? stateDriving : stateDriven) : 0;
    }
    void SetDrivenState(int state) override
    {
        // Any state other than the two known ones is ignored.
        if (auto l = loc(); l && (state == stateDriven || state == stateDriving))
            doc->setDriving(*l, state == stateDriving);
    }
    // Returns the write status itself rather than a bool; the extra arguments are ignored.
    int SetSystemValue2(double v, int) override
    {
        note("SetSystemValue2", v);
        return write(v / sysPerFile());
    }
    int SetSystemValue3(double v, int, const QStringList&) override
    {
        note("SetSystemValue3", v);
        return write(v / sysPerFile());
    }
    // Takes document units: with a factor of 0.1, v = 5 writes 50 in file units.
    int SetValue3(double v, int, const QStringList&) override
    {
        note("SetValue3", v);
        return write(v / docPerFile());
    }

private:
    // Journals the call name, the dimension's name and the value before any unit conversion;
    // nothing is journaled for a vanished dimension.
    void note(const char* how, double v)
    {
        if (auto d = dim()) doc->journal().add(how, d->name, v);
    }
    // Checks run in order, so a driven read-only dimension reports setValueDriven; only a driving,
    // writable, non-arc-length dimension reaches doc->write, which decides between ok and refused.
    int write(double fileValue)
    {
        auto l = loc();
        if (!l) return setValueUnsupported;
        const drawing::Dimension* d = l->dimension();
        if (!d->driving) return setValueDriven;
        if (d->readOnly || d->kind == DimKind::ArcLength) return setValueUnsupported;
        return doc->write(*l, fileValue) ? setValueOk : setValueRefused;
    }
};

// Uses the same serial as DimensionHandle and AnnotationHandle, which is how GetDimension and
// GetAnnotation hand over.
class DisplayDimensionHandle : public DisplayDimension, EntityBase {
public:
    using EntityBase::EntityBase;
    drawing::Dimension* dim() const { auto l = loc(); return l ? l->dimension() : nullptr; }
    Ptr<DisplayDimension> GetNext() override
    {
        auto l = loc();
        // The next dimension is the following entry of the same sketch's vector; the last one, or
        // a vanished one, gives null.
        if (!l || l->index + 1 >= int(l->sketch->dimensions.size())) return nullptr;
        return std::make_shared<DisplayDimensionHandle>(doc, l->sketch->dimensions[l->index + 1].serial);
    }
    Ptr<host::Dimension> GetDimension() override
    {
        return dim() ? std::make_shared<DimensionHandle>(doc, serial) : nullptr;
    }
    Ptr<Annotation> GetAnnotation() override
    {
        return dim() ? std::make_shared<AnnotationHandle>(doc, serial) : nullptr;
    }
    int GetType() override
    {
        auto d = dim();
        if (!d) return 0;
        switch (d->kind) {
        case DimKind::Linear: return dimLinear;
        case DimKind::Angular: return dimAngular;
        case DimKind::ArcLength: return dimArcLength;
        case DimKind::Radial:
        case DimKind::Diameter: return dimRadialOrDiameter;
        }
        return 0;
    }
    bool Diameter() override { auto d = dim(); return d && d->kind == DimKind::Diameter; }
    bool ShowDimensionValue() override { auto d = dim(); return d && d->showValue; }
    void SetShowDimensionValue(bool show) override
    {
        if (auto d = dim(); d && d->showValue != show) d->showValue = show, doc->setModified();
    }
    QString GetText(int part) override
    {
        auto d = dim();
        if (!d) return {};
        // Part 0 is the main text and part 1 the prefix; any other part reads empty.
        return part == 0 ? d->text0 : part == 1 ? d->prefix : QString();
    }
    void SetText(int part, const QString& text) override
    {
        auto d = dim();
        if (!d) return;
        QString& t = part == 0 ? d->text0 : d->prefix;
        // t binds to the prefix for any part but 0, yet only parts 0 and 1 are written, and only
        // when the text changes.
        if ((part == 0 || part == 1) && t != text) t = text, doc->setModified();
    }
    int GetPrecision() override { auto d = dim(); return d ? d->decimals : 0; }
    Ptr<TextFormat> GetTextFormat() override
    {
        auto d = dim();
        return d ? std::make_shared<TextFormatHandle>(d->font) : nullptr;
    }
};

// Walks and reads a note of the sketch by serial; GetNext follows the same index pattern as
// dimensions.
class NoteHandle : public host::Note, EntityBase {
public:
    using EntityBase::EntityBase;
    drawing::Note* note() const { auto l = loc(); return l ? l->note() : nullptr; }
    Ptr<host::Note> GetNext() override
    {
        auto l = loc();
        if (!l || l->index + 1 >= int(l->sketch->notes.size())) return nullptr;
        return std::make_shared<NoteHandle>(doc, l->sketch->notes[l->index + 1].serial);
    }
    QString GetText() override { auto n = note(); return n ? n->text : QString(); }
    QString GetSecondText() override { auto n = note(); return n ? n->second : QString(); }
    std::vector<double> GetTextPoint() override
    {
        auto n = note();
        if (!n) return {};
        // The text point in metres with z always 0; a vanished note gives an empty vector.
        return {n->at.x() / 1000, n->at.y() / 1000, 0};
    }
    Ptr<Annotation> GetAnnotation() override
    {
        return note() ? std::make_shared<AnnotationHandle>(doc, serial) : nullptr;
    }
};

// A negative view stands for the sheet itself; every other value indexes the model's views.
class SketchHandle : public host::Sketch {
public:
    SketchHandle(DocPtr d, int v) : doc(std::move(d)), view(v) {}
    std::vector<Ptr<SketchPoint>> GetSketchPoints2() override
    {
        std::vector<Ptr<SketchPoint>> out;
        for (const auto& p : doc->sketch(view).points)
            out.push_back(std::make_shared<PointHandle>(doc, p.serial));
        return out;
    }
    std::vector<Ptr<SketchSegment>> GetSketchSegments() override
    {
        std::vector<Ptr<SketchSegment>> out;
        for (const auto& s : doc->sketch(view).segments)
            out.push_back(std::make_shared<SegmentHandle>(doc, s.serial));
        return out;
    }
    std::vector<double> GetTransformData() override
    {
        std::vector<double> t(16, 0);
        t[0] = t[4] = t[8] = 1;  // rotation part: identity
        t[12] = 1;               // scale
        // The translation is the sheet's sketch offset, or the view's position negated: a view at
        // (120, 80) gives t[9] = -0.12 and t[10] = -0.08.
        const QPointF o = view < 0 ? doc->model().sketchOffset : -doc->model().views[view].position;
        t[9] = o.x() / 1000;
        t[10] = o.y() / 1000;
        return t;
    }
    bool GetAutomaticSolve() override { return doc->automaticSolve(view); }
    void SetAutomaticSolve(bool on) override { doc->setAutomaticSolve(view, on); }
    DocPtr doc;
    int view;
};

// A view is held by index with -1 as the sheet, so GetNextView from the sheet yields view 0 when
// any views exist.
class ViewHandle : public host::View {
public:
    ViewHandle(DocPtr d, int v) : doc(std::move(d)), view(v) {}
    QString Name() override { return view < 0 ? doc->model().sheetName : doc->model().views[view].name; }
    Ptr<host::View> GetNextView() override
    {
        if (view + 1 >= int(doc->model().views.size())) return nullptr;
        return std::make_shared<ViewHandle>(doc, view + 1);
    }
    Ptr<DisplayDimension> GetFirstDisplayDimension3() override
    {
        const auto& dims = doc->sketch(view).dimensions;
        return dims.empty() ? nullptr : std::make_shared<DisplayDimensionHandle>(doc, dims.front().serial);
    }
    int GetDimensionCount3() override { return int(doc->sketch(view).dimensions.size()); }
    Ptr<host::Note> GetFirstNote() override
    {
        const auto& notes = doc->sketch(view).notes;
        return notes.empty() ? nullptr : std::make_shared<NoteHandle>(doc, notes.front().serial);
    }
    Ptr<host::Sketch> GetSketch() override { return std::make_shared<SketchHandle>(doc, view); }
    std::vector<double> Position() override
    {
        // The sheet sits at the origin.
        const QPointF p = view < 0 ? QPointF() : doc->model().views[view].position;
        return {p.x() / 1000, p.y() / 1000};
    }
    bool Hidden() override { return view >= 0 && doc->model().views[view].hidden; }
    bool Activated() override { return doc->editedView() == view && view >= 0; }
    // Turning on activates by name and does nothing for the sheet; turning off leaves editing for
    // the sheet only when this view is the one edited.
    void SetActivated(bool on) override
    {
        if (on && view >= 0) doc->activateView(Name());
        else if (!on && doc->editedView() == view) doc->editSheet();
    }
    // Builds a flat array of recordSize-double records: lines and circles or arcs in segment
    // order, splines skipped, then every point. Line ends sit at offsets 4 and 7 and a circle's
    // centre at 4 with its radius at 7, read from the solver parameters; points use their stored
    // coordinates, and an unknown id leaves zeros.
    std::vector<double> GetGeometryRecords() override
    {
        std::vector<double> out;
        drawing::Sketch& sk = doc->sketch(view);
        SketchEngine& e = doc->engine(view);
        const auto& x = e.params();
        const SketchIndex& ix = e.index();
        auto item = [&](int kind, const QString& layer) -> double* {
            out.resize(out.size() + recordSize, 0);
            double* r = &out[out.size() - recordSize];
            r[recordKind] = kind;
            r[recordLayer] = doc->model().layerIndex(layer);
            return r;
        };
        auto at = [&](const QString& id, double* r) {
            const int i = ix.pointIndex(id);
            if (i >= 0) r[0] = x[2 * i] / 1000, r[1] = x[2 * i + 1] / 1000;
        };
        for (const auto& s : sk.segments) {
            if (s.kind == SegmentKind::Spline) continue;
            double* r = item(s.kind == SegmentKind::Line ? geomLine : geomCircleOrArc, s.layer);
            if (s.kind == SegmentKind::Line) {
                at(s.p1, r + 4), at(s.p2, r + 7);
            } else {
                at(s.centre, r + 4);
                r[7] = roundRadius(ix, ix.round(s.id), x.data()) / 1000;
            }
        }
        for (const auto& p : sk.points) {
            double* r = item(geomPoint, p.layer);
            r[recordX] = p.x / 1000;
            r[recordY] = p.y / 1000;
        }
        return out;
    }
    // Counting builds the whole array and divides by the record size.
    int GetGeometryRecordCount() override { return int(GetGeometryRecords().size() / recordSize); }
    DocPtr doc;
    int view;
};

class SheetHandle : public Sheet {
public:
    explicit SheetHandle(DocPtr d) : doc(std::move(d)) {}
    QString GetName() override { return doc->model().sheetName; }
    bool Activate(bool) override
    {
        doc->editSheet();
        return true;
    }
    DocPtr doc;
};

// Holds the host weakly; with no host or window it answers the stored 1024 by 724, and the setters
// store their value too, so a size set without a window is kept.
class ModelViewHandle : public ModelView {
public:
    explicit ModelViewHandle(std::weak_ptr<DrawingHost> h) : host(std::move(h)) {}
    WindowLink* window() const
    {
        auto h = host.lock();
        return h ? h->window() : nullptr;
    }
    QWidget* GetViewHWnd() override { return window() ? window()->graphicsArea() : nullptr; }
    int FrameWidth() override { return window() ? window()->graphicsSize().width() : width; }
    int FrameHeight() override { return window() ? window()->graphicsSize().height() : height; }
    void SetFrameWidth(int w) override
    {
        width = w;
        // Only the width changes; the height is read back from the window.
        if (auto win = window()) win->setGraphicsSize(QSize(w, win->graphicsSize().height()));
    }
    void SetFrameHeight(int h) override
    {
        height = h;
        if (auto win = window()) win->setGraphicsSize(QSize(win->graphicsSize().width(), h));
    }
    std::weak_ptr<DrawingHost> host;
    int width = 1024, height = 724;
};

class SelectionHandle : public host::SelectionMgr {
public:
    explicit SelectionHandle(DocPtr d) : doc(std::move(d)) {}
    int GetSelectedObjectCount() override { return int(doc->selection().size()); }
    // Indices are 1-based: 1 is the first selected object, and 0 or past the end answers 0.
    int GetSelectedObjectType(int i) override
    {
        if (i < 1 || i > int(doc->selection().size())) return 0;
        return doc->selection()[i - 1].type;
    }
    Ptr<host::Object> GetSelectedObject(int i) override
    {
        if (i < 1 || i > int(doc->selection().size())) return nullptr;
        const Selected& s = doc->selection()[i - 1];
        // Views and the sheet are built from the view index, everything else from the serial
        // through entityHandle, which also picks the handle class.
        switch (s.type) {
        case selDimension: return std::make_shared<DimensionHandle>(doc, s.serial);
        case selNote: return std::make_shared<NoteHandle>(doc, s.serial);
        case selDrawingView: return std::make_shared<ViewHandle>(doc, s.view);
        case selSheet: return std::make_shared<ViewHandle>(doc, -1);
        default: return entityHandle(doc, s.serial);
        }
    }
    DocPtr doc;
};

// Holds the layer by its position in the model's layer list, which GetID reports.
class LayerHandle : public host::Layer {
public:
    LayerHandle(DocPtr d, int i) : doc(std::move(d)), index(i) {}
    drawing::Layer& l() { return doc->model().layers[index]; }
    QString Name() override { return l().name; }
    QString Description() override { return l().description; }
    int Color() override { return colourToInt(l().colour); }
    int Style() override { return l().style; }
    int Width() override { return l().thickness; }
    bool Visible() override { return l().visible; }
    void SetVisible(bool on) override
    {
        if (l().visible != on) l().visible = on, doc->setModified();
    }
    int GetID() override { return index; }
    DocPtr doc;
    int index;
};

class LayerManagerHandle : public LayerManager {
public:
    explicit LayerManagerHandle(DocPtr d) : doc(std::move(d)) {}
    bool SetCurrentLayer(const QString& name) override
    {
        // Only names the model already knows become current; an unknown name leaves the current
        // layer unchanged and returns false.
        if (doc->model().layerIndex(name) < 0) return false;
        doc->model().currentLayer = name;
        return true;
    }
    QString GetCurrentLayer() override { return doc->model().currentLayer; }
    Ptr<host::Layer> GetLayer(const QString& name) override
    {
        const int i = doc->model().layerIndex(name);
        return i < 0 ? nullptr : std::make_shared<LayerHandle>(doc, i);
    }
    Ptr<host::Layer> GetLayerByIndex(int i) override
    {
        if (i < 0 || i >= int(doc->model().layers.size())) return nullptr;
        return std::make_shared<LayerHandle>(doc, i);
    }
    int GetCount() override { return int(doc->model().layers.size()); }
    QStringList GetLayerList() override
    {
        QStringList out;
        for (const auto& l : doc->model().layers) out << l.name;
        return out;
    }
    DocPtr doc;
};

// The handle class follows the kind found for the serial; an unknown serial gives null.
Ptr<host::Object> entityHandle(const DocPtr& doc, std::uint64_t serial)
{
    const Located* l = doc->find(serial);
    if (!l) return nullptr;
    switch (l->kind) {
    case EntityKind::Point: return std::make_shared<PointHandle>(doc, serial);
    case EntityKind::Segment: return std::make_shared<SegmentHandle>(doc, serial);
    case EntityKind::Dimension: return std::make_shared<DimensionHandle>(doc, serial);
    case EntityKind::Note: return std::make_shared<NoteHandle>(doc, serial);
    }
    return nullptr;
}


} // namespace

namespace handles {

// These factories build handles without checking that the serial or view exists; a handle resolves
// its target only when it is used.
double mmPerUnit(int unit) { return drawing::mmPerUnit(unit); }
Ptr<host::View> view(const DocPtr& doc, int v) { return std::make_shared<ViewHandle>(doc, v); }
Ptr<ModelView> modelView(std::weak_ptr<DrawingHost> host) { return std::make_shared<ModelViewHandle>(std::move(host)); }
Ptr<Sheet> sheet(const DocPtr& doc) { return std::make_shared<SheetHandle>(doc); }
Ptr<host::Sketch> sketch(const DocPtr& doc, int v) { return std::make_shared<SketchHandle>(doc, v); }
Ptr<SketchPoint> point(const DocPtr& doc, std::uint64_t serial) { return std::make_shared<PointHandle>(doc, serial); }
Ptr<SketchSegment> segment(const DocPtr& doc, std::uint64_t serial) { return std::make_shared<SegmentHandle>(doc, serial); }
Ptr<host::Dimension> dimension(const DocPtr& doc, std::uint64_t serial) { return std::make_shared<DimensionHandle>(doc, serial); }
Ptr<SelectionMgr> selection(const DocPtr& doc) { return std::make_shared<SelectionHandle>(doc); }
Ptr<LayerManager> layers(const DocPtr& doc) { return std::make_shared<LayerManagerHandle>(doc); }

} // namespace handles

} // namespace drawing
