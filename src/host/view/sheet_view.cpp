#include "sheet_view.h"
#include "drawing_doc.h"
#include "host.h"
#include "render.h"
#include "sketch_tools.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace drawing {

SheetView::SheetView(std::shared_ptr<DrawingDoc> doc, QWidget* parent) : QWidget(parent), doc_(std::move(doc))
{
    setMinimumSize(160, 120);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    tools_ = new SketchTools(doc_, this);
    connect(tools_, &SketchTools::changed, this, &SheetView::selectionChanged);
    redrawToken_ = doc_->onRedraw([this] { update(); });
    frameToken_ = doc_->onFrame([this](const QRectF& area) { frameArea(area); });
    fitSheet();
}

SheetView::~SheetView()
{
    doc_->removeRedraw(redrawToken_);
    doc_->removeFrame(frameToken_);
}

void SheetView::frameArea(const QRectF& area)
{
    if (area.isEmpty() || width() <= 0 || height() <= 0) return fitSheet();
    centre_ = area.center();
    scale_ = std::clamp(std::min(width() / area.width(), height() / area.height()), 0.05, 200.0);
    publishArea();
    update();
}

void SheetView::fitSheet()
{
    doc_->unframe();
    const auto& m = doc_->model();
    centre_ = QPointF(m.sheetSize.width() / 2, m.sheetSize.height() / 2);
    scale_ = 0;
    publishArea();
    update();
}

QTransform SheetView::transform() const
{
    const auto& m = doc_->model();
    double s = scale_;
    if (s <= 0) {
        const QRectF area(-5, -5, m.sheetSize.width() + 10, m.sheetSize.height() + 10);
        s = std::min(width() / area.width(), height() / area.height());
    }
    return QTransform(s, 0, 0, -s, width() / 2.0 - s * centre_.x(), height() / 2.0 + s * centre_.y());
}

void SheetView::publishArea()
{
    bool ok = false;
    const QTransform inv = transform().inverted(&ok);
    if (ok) doc_->setVisibleArea(inv.mapRect(QRectF(rect())));
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE0, 0xE8, 0xF0));
    paintSheet(p, *doc_, transform());
    tools_->paint(p, transform());
}

void SheetView::wheelEvent(QWheelEvent* e)
{
    const QTransform t = transform();
    const double s = std::hypot(t.m11(), t.m12());
    const double factor = std::pow(1.0015, e->angleDelta().y());
    const QPointF under = t.inverted().map(e->position());
    scale_ = std::clamp(s * factor, 0.05, 200.0);
    doc_->unframe();
    // Keep the point under the cursor where it is.
    centre_ = under - QPointF(e->position().x() - width() / 2.0, -(e->position().y() - height() / 2.0)) / scale_;
    publishArea();
    update();
}

void SheetView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton || e->button() == Qt::RightButton) {
        panning_ = true;
        panned_ = false;
        panFrom_ = e->pos();
        return;
    }
    setFocus();
    tools_->press(e->position(), e->button(), e->modifiers(), transform());
}

void SheetView::mouseMoveEvent(QMouseEvent* e)
{
    if (!panning_) {
        tools_->move(e->position(), e->modifiers(), transform());
        return;
    }
    const QTransform t = transform();
    const double s = std::hypot(t.m11(), t.m12());
    if (scale_ <= 0) scale_ = s;
    const QPoint d = e->pos() - panFrom_;
    if (d.manhattanLength() > 0) panned_ = true;
    panFrom_ = e->pos();
    centre_ -= QPointF(d.x(), -d.y()) / s;
    if (d.manhattanLength() > 0) doc_->unframe();
    publishArea();
    update();
}

void SheetView::mouseReleaseEvent(QMouseEvent* e)
{
    if (panning_) {
        panning_ = false;
        if (e->button() == Qt::RightButton && !panned_) emit contextMenuAt(e->globalPosition().toPoint());
        return;
    }
    tools_->release(e->position(), transform());
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !tools_->doubleClick(e->position(), transform())) QWidget::mouseDoubleClickEvent(e);
}

void SheetView::keyPressEvent(QKeyEvent* e)
{
    if (!tools_->key(e->key())) QWidget::keyPressEvent(e);
}

void SheetView::resizeEvent(QResizeEvent*) { publishArea(); }

} // namespace drawing
