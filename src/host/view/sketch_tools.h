// The sketch editor's tools on a sheet view: what a click, a move, a double-click and a
// key do with the current tool, what the status bar asks for next, and what is drawn over
// the sheet while editing (snapping glyphs, the line being drawn, relation glyphs, the
// points that can still move, the rubber band). Every change goes through the Editor.
#pragma once

#include "editor.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;
class QWidget;

namespace drawing {

class DrawingDoc;

// The glyph drawn beside a relation's entities (and on its tool bar button).
QString relationGlyph(const QString& type);

enum class Tool { Select, Point, Line, Construction, Circle, Arc, Dimension, PointMarker, PartMarker };

class SketchTools : public QObject {
    Q_OBJECT
public:
    SketchTools(std::shared_ptr<DrawingDoc> doc, QWidget* view);

    Tool tool() const { return tool_; }
    void setTool(Tool t);
    // What the current tool expects next (French), for the status bar.
    QString prompt() const;
    // Editing refused while the program plays or runs the mechanism.
    void setLocked(std::function<bool()> locked) { locked_ = std::move(locked); }
    bool locked() const { return locked_ && locked_(); }
    // The mechanism moved by hand: a point or a line pressed with the selection tool and
    // dragged beyond a few pixels follows the pointer; released, one undo step; Escape
    // puts it back.
    bool dragging() const { return drag_ != nullptr; }
    void cancelDrag();

    // Mouse and keys, in device pixels with the view's sheet transform. True when used.
    bool press(QPointF at, Qt::MouseButton b, Qt::KeyboardModifiers m, const QTransform& t);
    bool move(QPointF at, Qt::KeyboardModifiers m, const QTransform& t);
    bool release(QPointF at, const QTransform& t);
    bool doubleClick(QPointF at, const QTransform& t);
    bool key(int key);
    void paint(QPainter& p, const QTransform& t);
    // The device pixels paint() may touch as things stand; the whole view while something
    // is drawn or a band is pulled.
    QRegion paintedArea(const QTransform& t);
    // What the last paint() may have touched, worked out as it painted.
    const QRegion& lastPainted() const { return painted_; }

    // The dimension's inline editor (name and value), open on that dimension.
    void editDimension(std::uint64_t serial, const QTransform& t);
    // The edited sketch's degrees of freedom and the points that can still move, worked
    // out once for each state of the drawing (the status bar and the overlay share them).
    int degrees();

    // The relation glyphs drawn beside their entities, as device rectangles.
    struct Glyph {
        std::uint64_t serial;
        int view;
        QString type;
        QRectF rect;
    };
    std::vector<Glyph> glyphs(const QTransform& t);
    void showRelations(bool on)
    {
        showRelations_ = on;
        view_->update();
    }

signals:
    void changed();                          // the drawing or the selection changed
    void status(const QString& text);        // a notice for the status bar
    void refused(const QString& message);    // a refusal for a message box
    void toolChanged();
    void promptChanged();                    // the status bar shows the tool's prompt again

private:
    Editor editor() { return Editor(*doc_); }
    QPointF toSketch(QPointF device, const QTransform& t) const;
    QPointF toDevice(QPointF sketch, const QTransform& t) const;
    Snap snapAt(QPointF device, Qt::KeyboardModifiers m, const QTransform& t, const QStringList& ignore = {});
    void report(const Editor& e, bool ok);
    void clickSelect(QPointF at, Qt::KeyboardModifiers m, const QTransform& t);
    void pressSelect(QPointF at, Qt::KeyboardModifiers m, const QTransform& t);
    void pressDrawing(QPointF at, QPointF p, Qt::KeyboardModifiers m, const QTransform& t);
    void pressMarker(QPointF at, const QTransform& t);
    void placeDimension(QPointF at, const QTransform& t);
    void askText(QPointF at, const QString& placeholder, std::function<void(const QString&)> done);
    void closeInline(bool abandon = false);
    void rubberSelect(const QRectF& device, bool add, const QTransform& t);

    std::shared_ptr<DrawingDoc> doc_;
    QWidget* view_;
    Tool tool_ = Tool::Select;
    std::function<bool()> locked_;
    // The clicks of the entity being drawn (sketch mm) and their snaps.
    std::vector<QPointF> clicks_;
    std::vector<Snap> snaps_;
    QPointF cursor_;          // sketch mm
    Snap cursorSnap_;
    bool cursorKnown_ = false;
    bool free_ = false;       // the modifier that draws without snapping is held
    // A point or a line pressed with the selection tool (device pixels where), and the
    // drag it became once the pointer went far enough.
    Selected grab_;
    QPointF grabAt_;
    std::unique_ptr<Editor> drag_;
    void endDragLook();
    // Rubber band, in device pixels.
    bool banding_ = false;
    QPointF bandFrom_, bandTo_;
    QWidget* inline_ = nullptr;
    std::function<void()> inlineCancel_;  // what Escape in the inline editor undoes
    bool showRelations_ = true;
    void updateFreedom();
    QRegion areaOf(const std::vector<Glyph>& glyphs, const QTransform& t);
    QRegion painted_;
    std::uint64_t freedomAt_ = ~0ull;
    int degrees_ = 0;
    std::vector<QString> movable_;
};

} // namespace drawing
