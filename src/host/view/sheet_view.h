// The graphics area of the host window: shows the sheet of one document, zooms with the
// wheel, pans with the middle button (or the right button dragged), and hands the left
// button, double-clicks and keys to the sketch editor's tools (selection by default: Ctrl
// adds to the selection, a click on empty paper clears it, a drag draws a rubber band).
//
// What stays where it is from one paint to the next (the paper, and the things whose
// painting has not changed) is kept painted in a picture; a paint copies it and paints
// the rest over it, and a change of the drawing repaints only where what changed was and
// now is.
#pragma once

#include "render.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <vector>

namespace drawing {

class DrawingDoc;
class SketchTools;

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(std::shared_ptr<DrawingDoc> doc, QWidget* parent = nullptr);
    ~SheetView() override;
    const std::shared_ptr<DrawingDoc>& document() const { return doc_; }
    QTransform transform() const;
    void fitSheet();
    // Shows that part of the sheet (mm) whole, centred; an empty one: the whole sheet.
    void frameArea(const QRectF& area);
    SketchTools& tools() const { return *tools_; }

signals:
    void selectionChanged();
    // The right button clicked without a drag: the selection's context menu.
    void contextMenuAt(QPoint global);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void publishArea();
    // The drawing says it changed: the places where its painting changed are repainted.
    void redrawChanged();
    // The kept picture brought up to date with these items, as a paint sees them.
    void keepStill(const std::vector<SheetItem>& items, const QTransform& t);

    std::shared_ptr<DrawingDoc> doc_;
    int redrawToken_ = 0, frameToken_ = 0;
    QPointF centre_;      // sheet mm at the middle of the widget
    double scale_ = 0;    // pixels per mm; 0: fit the sheet
    QPoint panFrom_;
    bool panning_ = false;
    bool panned_ = false;  // the right button moved the sheet: no context menu
    SketchTools* tools_ = nullptr;

    // As last painted: the items, at that transform, and what the tools painted over them.
    std::vector<SheetItem> shown_;
    QTransform shownAt_;
    bool shownValid_ = false;
    QRegion toolsShown_;
    // The picture kept: the background, the paper and the items marked kept, as `kept_`
    // holds them, at that transform, size and pixel ratio.
    QImage still_;
    std::vector<SheetItem> kept_;
    std::vector<char> isKept_;
    QTransform keptAt_;
    double keptRatio_ = 0;
    bool stillValid_ = false;
    int paintsSinceKept_ = 0;
};

} // namespace drawing
