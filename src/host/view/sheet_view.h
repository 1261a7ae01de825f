// The graphics area of the host window: shows the sheet of one document, zooms with the
// wheel, pans with the middle or right button, and selects with the left button
// (Ctrl adds to the selection, a click on empty paper clears it).
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <memory>

namespace drawing {

class DrawingDoc;

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(std::shared_ptr<DrawingDoc> doc, QWidget* parent = nullptr);
    ~SheetView() override;
    const std::shared_ptr<DrawingDoc>& document() const { return doc_; }
    QTransform transform() const;
    void fitSheet();

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void publishArea();

    std::shared_ptr<DrawingDoc> doc_;
    int redrawToken_ = 0;
    QPointF centre_;      // sheet mm at the middle of the widget
    double scale_ = 0;    // pixels per mm; 0: fit the sheet
    QPoint panFrom_;
    bool panning_ = false;
};

} // namespace drawing
