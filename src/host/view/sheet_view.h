// The graphics area of the host window: shows the sheet of one document, zooms with the
// wheel, pans with the middle button (or the right button dragged), and hands the left
// button, double-clicks and keys to the sketch editor's tools (selection by default: Ctrl
// adds to the selection, a click on empty paper clears it, a drag draws a rubber band).
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <memory>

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

    std::shared_ptr<DrawingDoc> doc_;
    int redrawToken_ = 0, frameToken_ = 0;
    QPointF centre_;      // sheet mm at the middle of the widget
    double scale_ = 0;    // pixels per mm; 0: fit the sheet
    QPoint panFrom_;
    bool panning_ = false;
    bool panned_ = false;  // the right button moved the sheet: no context menu
    SketchTools* tools_ = nullptr;
};

} // namespace drawing
