// One open document of the drawing host: the model, its solved sketches, the selection,
// the editing state, the undo stack and the geometry operations. The interface objects
// are thin handles onto it.
#pragma once

#include "history.h"
#include "model.h"
#include "sketch_engine.h"

#include <QColor>
#include <QHash>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace drawing {

// Value writes received through the interface, newest last, kept as they came and
// written out ("SetSystemValue3 Theta 0.5") only when read: the last thousand.
class Journal {
public:
    void add(const char* how, const QString& name, double value)
    {
        entries_.push_back({how, name, value});
        if (entries_.size() > 1000) entries_.pop_front();
    }
    void clear() { entries_.clear(); }
    int size() const { return int(entries_.size()); }
    QString operator[](int i) const
    {
        const Entry& e = entries_.at(i);
        return QString("%1 %2 %3").arg(e.how, e.name).arg(e.value, 0, 'g', 15);
    }
    QString back() const { return (*this)[size() - 1]; }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < size(); ++i) out << (*this)[i];
        return out;
    }

private:
    struct Entry {
        const char* how;
        QString name;
        double value;
    };
    std::deque<Entry> entries_;
};

enum class EntityKind { Point, Segment, Dimension, Note };

struct Located {
    Sketch* sketch = nullptr;
    int view = -1;  // -1: the sheet
    EntityKind kind = EntityKind::Point;
    int index = -1;
    Point* point() const { return kind == EntityKind::Point ? &sketch->points[index] : nullptr; }
    Segment* segment() const { return kind == EntityKind::Segment ? &sketch->segments[index] : nullptr; }
    Dimension* dimension() const { return kind == EntityKind::Dimension ? &sketch->dimensions[index] : nullptr; }
    Note* note() const { return kind == EntityKind::Note ? &sketch->notes[index] : nullptr; }
};

// Select type of a relation (the window's own: the interface never reports one).
constexpr int selRelationType = 50;

struct Selected {
    int type = 0;             // host select type code
    std::uint64_t serial = 0; // entity, or 0 for the sheet and views
    int view = -1;            // drawing view (type 12)
};

class DrawingDoc {
public:
    DrawingDoc(Document doc, QString path);

    Document& model() { return doc_; }
    const Document& model() const { return doc_; }
    const QString& path() const { return path_; }
    void setPath(const QString& p) { path_ = p; }
    QString title() const;
    bool modified() const { return modified_; }
    // Not modified: saved or opened as it stands, which the undo stack remembers too.
    void setModified(bool m = true, bool clean = true)
    {
        modified_ = m;
        if (!m && clean) history_.markClean();
    }
    // Counts the changes made through the editor and the structure's changes: what was
    // worked out from the drawing at one count holds while it stays.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }
    History& history() { return history_; }
    const History& history() const { return history_; }
    // The whole drawing as it stands, and back to one taken before.
    Snapshot snapshot() const { return {doc_, offsets_, editedView_}; }
    void restore(const Snapshot& s);
    const QStringList& problems() const { return problems_; }
    // Value writes received through the interface ("SetSystemValue3 Theta 0.5"), newest
    // last: what a caller asked of the host, for those who need to know how it was driven.
    Journal& journal() { return journal_; }
    // The part of the sheet a window shows (mm); empty: the whole sheet.
    QRectF visibleArea() const { return visibleArea_; }
    void setVisibleArea(const QRectF& r) { visibleArea_ = r; }
    // Frames what shows the drawing on a part of the sheet (mm), with a margin around it;
    // an empty rectangle: the whole sheet. The windows showing it follow; without any, the
    // images rendered from it do.
    void frame(const QRectF& area)
    {
        QRectF a = area;
        if (!a.isEmpty()) {
            const double margin = std::max(2.0, 0.05 * std::max(a.width(), a.height()));
            a.adjust(-margin, -margin, margin, margin);
        }
        if (frame_.empty()) visibleArea_ = a;
        for (const auto& [k, f] : frame_) f(a);
        framedArea_ = a;
    }
    // The part of the sheet the drawing was last framed on (mm, margin included), until a
    // window shows another; empty: none.
    QRectF framedArea() const { return framedArea_; }
    void unframe() { framedArea_ = QRectF(); }
    int onFrame(std::function<void(const QRectF&)> f)
    {
        frame_[++tokens_] = std::move(f);
        return tokens_;
    }
    void removeFrame(int t) { frame_.erase(t); }

    // Sketches: -1 the sheet, otherwise a view index.
    Sketch& sketch(int view) { return view < 0 ? doc_.sheet : doc_.views[view].sketch; }
    SketchEngine& engine(int view);
    void setReferenceSolver(bool on);
    QPointF sketchToSheet(int view, QPointF p) const;  // mm
    QPointF sheetToSketch(int view, QPointF p) const;
    int viewIndex(const QString& name) const;

    // Entities by identity; null when deleted.
    const Located* find(std::uint64_t serial);
    // The point named id in a view's sketch (-1: the sheet's); null when there is none.
    const Located* findPoint(int view, const QString& id);
    void structureChanged(int view);

    // Dimensions.
    double value(const Located& d);  // mm or degrees
    bool write(const Located& d, double mmOrDeg);
    void setDriving(const Located& d, bool driving);
    QString fullName(const Located& d) const;
    Located* dimensionByName(const QString& name);  // full or short name

    // Whether a sketch solves as it is edited (kept per sketch, -1 the sheet).
    bool automaticSolve(int view) const { return !manualSolve_.count(view); }
    void setAutomaticSolve(int view, bool on)
    {
        if (on) manualSolve_.erase(view);
        else manualSolve_.insert(view);
    }

    // Editing state.
    int editedView() const { return editedView_; }  // -1: the sheet
    void editSheet() { editedView_ = -1; }
    bool activateView(const QString& name);

    // Selection.
    std::vector<Selected>& selection() { return selection_; }
    void select(const Selected& s, bool append);
    void clearSelection() { selection_.clear(); }
    bool deleteSelection();
    bool fixSelection();

    // Geometry created in the edited sketch (mm, sketch coordinates), on the current layer.
    std::uint64_t addPoint(QPointF p);
    std::uint64_t addLine(QPointF a, QPointF b);
    std::uint64_t addCircle(QPointF c, double r);
    std::uint64_t addArc(QPointF c, QPointF s, QPointF e, bool clockwise);
    bool addSplinePoint(int toCome, QPointF p);
    // A point or a segment added to the edited sketch on the current layer.
    QString newPoint(QPointF p, std::uint64_t* serial = nullptr);
    std::uint64_t newSegment(Segment s);

    // Marks shown over the sheet's sketch that are not part of the drawing (never saved,
    // nothing to undo): segments in sketch millimetres, with an arrow head at their second
    // end or not, in the colour of a layer (`colour` without it) and shown while it is
    // visible.
    struct Overlay {
        QString layer;
        QColor colour;
        std::vector<QLineF> lines;
        bool arrows = false;
    };
    void setOverlay(const QString& name, Overlay o)
    {
        if (o.lines.empty()) overlays_.erase(name);
        else overlays_[name] = std::move(o);
    }
    const std::map<QString, Overlay>& overlays() const { return overlays_; }

    // Re-solves where needed and moves attached notes and dimension texts.
    void rebuild();
    void redraw() const
    {
        for (const auto& [k, f] : redraw_) f();
    }
    int onRedraw(std::function<void()> f)
    {
        redraw_[++tokens_] = std::move(f);
        return tokens_;
    }
    void removeRedraw(int t) { redraw_.erase(t); }
    // The user changed the drawing in the drawing window (an edit, undo or redo, a step
    // of a drag, a drag cancelled): what shows values measured on it follows. The
    // program's own writes through the interface do not count.
    void edited() const
    {
        const auto handlers = edited_;
        for (const auto& [k, f] : handlers) f();
    }
    int onEdited(std::function<void()> f)
    {
        edited_[++tokens_] = std::move(f);
        return tokens_;
    }
    void removeEdited(int t) { edited_.erase(t); }

private:
    void index();
    QString newId(const char* prefix);
    QPointF anchor(SketchEngine& e, const QString& id, const Dimension* d);
    // What a note or a dimension text hangs from, resolved once per structure to points of
    // the sketch: each term a point, or the middle of a line (second >= 0).
    struct Hanging {
        QStringList ids;  // what it was resolved from
        std::vector<std::pair<int, int>> terms;
        bool resolved = false;  // false: looked for by name each time (a spline)
        bool onPoint = false;
    };
    struct Hangings {
        const SketchEngine* engine = nullptr;
        long structure = -1;
        std::vector<Hanging> notes, dimensions;
    };
    static Hanging hangingOf(const SketchIndex& ix, const QStringList& ids);
    QPointF hung(SketchEngine& e, Hanging& h, const QString& id, const Dimension* d);

    Document doc_;
    QString path_;
    bool modified_ = false;
    QStringList problems_;
    Journal journal_;
    QRectF visibleArea_, framedArea_;
    std::map<int, std::unique_ptr<SketchEngine>> engines_;
    bool referenceSolver_ = false;
    std::unordered_map<std::uint64_t, Located> where_;
    std::map<int, QHash<QString, std::uint64_t>> pointIds_;  // per view: the first point of each name
    std::map<int, Hangings> hangings_;  // per view
    bool indexed_ = false;
    int editedView_ = -1;
    std::vector<Selected> selection_;
    std::set<int> manualSolve_;
    std::vector<QPointF> spline_;
    std::map<std::uint64_t, QPointF> offsets_;  // note and dimension text offsets from their anchor
    std::map<int, std::function<void()>> redraw_, edited_;
    std::map<int, std::function<void(const QRectF&)>> frame_;
    std::map<QString, Overlay> overlays_;
    History history_;
    std::uint64_t version_ = 0;
    int tokens_ = 0;
};

} // namespace drawing
