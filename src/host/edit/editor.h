// The sketch editor's commands: every change a user makes to a drawing in the drawing
// window goes through here, as one undoable step, and so do the tests. A command that the
// drawing cannot take is refused with a French message and leaves the drawing as it was.
#pragma once

#include "drawing_doc.h"
#include "freedom.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drawing {

// Layers and settings of a prepared drawing.
namespace prepared {
inline const QString kSchema = "Schema";
inline const QString kOrigin = "Origine";
inline const QString kParameters = "Cotes_param";
inline const QString kGeometry = "cotes_geom";
inline const QString kRelations = "RSG_Relations";
inline const QString kPointMarkers = "Rep_points";
inline const QString kPartMarkers = "Rep_pièces";
inline const QString kStatics = "Statique_efforts";
inline const QString kKinematics = "Cinématique_vitesses";
} // namespace prepared

// Where the cursor snaps while drawing.
struct Snap {
    enum Kind { None, OnPoint, OnLine, OnRound };
    Kind kind = None;
    QString id;   // the point, line, circle or arc
    QPointF at;   // the snapped position (sketch mm)
};

// Drawing properties as the "Propriétés du dessin" dialog edits them.
struct DrawingProperties {
    QString schemaDrawn = "1", schemaReal = "1";    // schema scale: drawn mm for real mm
    QString forceDrawn = "10", forceReal = "100";   // mm for newtons
    QString speedDrawn = "10", speedReal = "1";     // mm for m/s
    QString accelDrawn = "10", accelReal = "1";     // mm for m/s² (the program's acceleration vectors)
    QString defaultLayer = prepared::kSchema;
    std::vector<std::pair<QString, QString>> descriptions;  // parameter dimension, its description
};

// What a dimension shows and where it lives (the properties panel).
struct DimensionLook {
    QString layer;
    QString colour;
    QString prefix;
    int decimals = 2;
    bool showValue = true;
};

class Editor {
public:
    explicit Editor(DrawingDoc& doc) : doc_(doc) {}
    DrawingDoc& document() { return doc_; }

    // A new drawing, prepared for the program: the conventional layers, the scales, the
    // origin mark and the views the program traces into.
    static Document newDrawing();

    // The last refusal, or what the last command wants the user to know (French); empty
    // when there is nothing to say.
    const QString& message() const { return message_; }

    // Undo and redo, one step per command.
    bool canUndo() const { return doc_.history().canUndo(); }
    bool canRedo() const { return doc_.history().canRedo(); }
    bool undo();
    bool redo();

    // What lies near p (sketch mm) within `tolerance` mm: a point first, then a line, a
    // circle or an arc. Entities whose ids are in `ignore` are not snapped to.
    Snap snap(QPointF p, double tolerance, const QStringList& ignore = {});
    // 1 horizontal, 2 vertical, 0 neither: the direction a line from a to b is within a few
    // degrees of.
    static int axis(QPointF a, QPointF b);

    // Entities in the edited sketch, on the current layer; snaps become relations. They
    // return the new entity's serial, 0 when refused.
    std::uint64_t addPoint(QPointF p, const Snap& s = {});
    std::uint64_t addLine(QPointF a, const Snap& sa, QPointF b, const Snap& sb, bool construction = false,
                          bool straighten = true);
    std::uint64_t addCircle(QPointF c, const Snap& sc, double radius);
    std::uint64_t addArc(QPointF c, const Snap& sc, QPointF start, const Snap& ss, QPointF end, const Snap& se);

    // Relations: the file's type names, their French names, which fit a selection.
    static const QStringList& relationTypes();
    static QString relationName(const QString& type);
    bool fits(const QString& type, const std::vector<std::uint64_t>& selection);
    bool addRelation(const QString& type, const std::vector<std::uint64_t>& selection, double ratio = 1);

    // Dimensions. The kinds a selection can be dimensioned with (the first proposed).
    std::vector<DimKind> dimensionKinds(const std::vector<std::uint64_t>& selection);
    QString proposedName(DimKind kind);
    // A dimension of the selection with its text at `at` (sheet mm), on the current layer,
    // at the geometry's measure. On the parameter layer, or when it would over-constrain the
    // sketch, it is a reference dimension (message() says why for the latter).
    std::uint64_t addDimension(const std::vector<std::uint64_t>& selection, DimKind kind, QPointF at,
                               const QString& name = {});
    // A dimension's value: the sketch moves to it, or nothing moves and message() says why.
    bool setValue(std::uint64_t dimension, double value);
    bool rename(std::uint64_t dimension, const QString& name);
    bool setDriving(std::uint64_t dimension, bool driving);
    bool setLook(std::uint64_t dimension, const DimensionLook& look);

    // Markers: a point's name, a part's number or name.
    std::uint64_t addPointMarker(std::uint64_t point, const QString& text);
    std::uint64_t addPartMarker(std::uint64_t segment, const QString& text, QPointF at);
    bool setNoteText(std::uint64_t note, const QString& text);

    // The selection: deleted with what depends on it; points fixed or freed; moved to a layer.
    bool deleteSelection();
    bool setFixed(std::uint64_t point, bool fixed);
    bool moveToLayer(const std::vector<std::uint64_t>& selection, const QString& layer);

    // Layers.
    bool addLayer(const QString& name, const QString& colour = "#000000");
    bool renameLayer(const QString& from, const QString& to);
    bool removeLayer(const QString& name);
    bool setLayerLook(const QString& name, const QString& colour, int style, int thickness);
    bool setLayerVisible(const QString& name, bool visible);
    bool setCurrentLayer(const QString& name);

    // The drawing's properties.
    DrawingProperties properties() const;
    bool setProperties(const DrawingProperties& p);

    // The mechanism moved by hand with the selection tool: the point, or the segment grabbed
    // at `at` (sketch mm), follows the pointer as far as the relations and driving
    // dimensions let it, on the assembly it stands on; reference dimensions follow. The
    // whole drag is one undo step when it ends; cancelled, the drawing is back as it was.
    bool beginDrag(std::uint64_t serial, QPointF at);
    bool dragTo(QPointF at);  // false when nothing moved (the edge of the reachable range)
    bool endDrag();           // false when nothing had moved: no undo step
    void cancelDrag();
    bool dragging() const { return drag_.has_value(); }
    // "Inverser la configuration": the part the point belongs to goes to its other
    // assembly (the crossed four-bar, the rod on the other side); refused with a French
    // message when it has none, nothing moved.
    bool invert(std::uint64_t point);

    // The degrees of freedom of the edited sketch and the points that can still move.
    Freedom freedom();
    std::vector<QString> movablePoints();
    std::vector<QString> movablePoints(const Freedom& f);  // of the freedom worked out already

    // Serials of the edited sketch's entities by id, and back.
    std::uint64_t serialOf(const QString& id);
    QString idOf(std::uint64_t serial);

private:
    // One step of the undo stack: run `change`; when it returns false the drawing comes
    // back as it was.
    bool step(const QString& label, const std::function<bool()>& change);
    bool refuse(const QString& why)
    {
        message_ = why;
        return false;
    }
    Sketch& sketch() { return doc_.sketch(doc_.editedView()); }
    SketchEngine& engine() { return doc_.engine(doc_.editedView()); }
    // Adds a relation (in a step already begun): refused when it repeats or contradicts
    // the sketch; the geometry moved by the least to satisfy it.
    // An optional relation that the sketch already holds or cannot take is left out.
    bool relate(const QString& type, const QStringList& refs, double ratio = 1, bool optional = false);
    bool fixPoint(const QString& id);
    // What the user knows an entity by: its marker's text, or its id.
    QString displayName(const QString& id);
    // The sketch's equations, labelled with French names.
    std::vector<Constraint> namedConstraints(const SketchIndex& ix, const double* x);
    // Every relation and driving dimension holds again, the geometry moved by the least;
    // refused when it cannot, `what` naming the change in the message.
    bool satisfy(const QString& what = {});
    QString snapPoint(QPointF p, const Snap& s);
    std::uint64_t newSegment(SegmentKind kind, const QString& centre, const QString& p1, const QString& p2,
                             double radius = 0, bool construction = false);
    // A marker: a note on its layer, attached to a point or a segment.
    std::uint64_t addMarker(const QString& layer, const QString& text, const QString& attachedTo, QPointF at,
                            const QString& pathLayer = {});  // a new point, related to what it snapped to
    bool ensureLayer(const QString& name);
    int redundancy();  // equations of the edited sketch that repeat others
    void widenDeletion();
    // Points tied together by coincident relations (groups of three or more), and the ties
    // made again between those still there when a point of the group went.
    static std::vector<std::vector<QString>> coincidentGroups(const Sketch& sk);
    void relink(int view, const std::vector<std::vector<QString>>& before);
    QString conflictNames(const std::vector<int>& which, const std::vector<Constraint>& cons) const;

    struct Drag {
        Snapshot before;
        bool wasModified = false;
        QString pointA, pointB;  // the point, or the segment's ends
        double along = 0;        // where the segment was grabbed, from its first end
        QPointF offset;          // from the grabbed place to the pointer
        bool moved = false;
    };
    std::optional<Drag> drag_;

    DrawingDoc& doc_;
    QString message_;
};

} // namespace drawing
