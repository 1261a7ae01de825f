/*
 * Paints the attached document's sheet into the widget and repaints whenever the document signals
 * a redraw.
 */
#include "sheet_view.h"
#include "drawing_doc.h"
#include "render.h"

#include <QPainter>

namespace drawing {

SheetView::SheetView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 240);
    setAutoFillBackground(false);
}

SheetView::~SheetView()
{
    // The redraw callback captures this, so it is removed before the widget goes away.
    if (doc_) doc_->removeRedraw(redrawToken_);
}

void SheetView::setDocument(std::shared_ptr<DrawingDoc> doc)
{
    if (doc_) doc_->removeRedraw(redrawToken_);
    doc_ = std::move(doc);
    if (doc_) redrawToken_ = doc_->onRedraw([this] { update(); });
    update();
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE0, 0xE8, 0xF0));
    if (!doc_) return;
    const auto& m = doc_->model();
    QRectF area = doc_->visibleArea();
    // With no visible area, the whole sheet is framed with a 5-unit margin: a 200×100 sheet gives
    // (-5, -5, 210, 110).
    if (area.isEmpty()) area = QRectF(-5, -5, m.sheetSize.width() + 10, m.sheetSize.height() + 10);
    paintSheet(p, *doc_, sheetTransform(area, QRectF(rect())));
}

} // namespace drawing
