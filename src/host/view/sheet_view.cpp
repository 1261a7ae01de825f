/*
 * Shows one document's sheet in a widget, mapping sheet millimetres to pixels with a y-flipped
 * transform built from `centre_` and `scale_`, where a scale of 0 means "fit the whole sheet with
 * a 5 mm margin". Each paint asks render for the sheet's items and lets keepStill refresh a cached
 * picture of the paper and of the items that stayed the same. It then copies that picture and
 * paints only the other items and the tools' overlay over it. Redraw notices from the document go
 * to redrawChanged, which repaints only the old and new bounds of the items that changed. Zooming,
 * panning and framing change `centre_` and `scale_`, then publishArea tells the document which
 * part of the sheet is visible. Left-button, double-click and key input go to SketchTools.
 */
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

namespace {

// Fills the kept picture before the paper is painted on it. The widget is opaque, so this copy is
// what lies under everything else.
const QColor kBackground(0xE0, 0xE8, 0xF0);
// Paints after which the things that stopped moving join the kept picture (each time it is
// painted again, it costs a whole paint).
constexpr int kKeepAfter = 8;

// Compares the six affine coefficients and the type exactly. Any zoom, pan or resize that moves
// the origin therefore makes the shown and kept states stale.
bool sameTransform(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           a.dx() == b.dx() && a.dy() == b.dy() && a.type() == b.type();
}

// Returns true when r meets any rectangle in others; an empty list gives false.
bool overlaps(const QRectF& r, const std::vector<QRectF>& others)
{
    for (const QRectF& o : others)
        if (o.intersects(r)) return true;
    return false;
}

} // namespace

SheetView::SheetView(std::shared_ptr<DrawingDoc> doc, QWidget* parent) : QWidget(parent), doc_(std::move(doc))
{
    setMinimumSize(160, 120);
    // Until a tool is chosen, moves arrive only while a button is held; setTool turns tracking on.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole of what it repaints: nothing to fill under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    tools_ = new SketchTools(doc_, this);
    connect(tools_, &SketchTools::changed, this, &SheetView::selectionChanged);
    // Both callbacks capture this. The tokens let the destructor remove them, so the document does
    // not call into a destroyed view.
    redrawToken_ = doc_->onRedraw([this] { redrawChanged(); });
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
    // An empty area, or a widget with no size yet, falls back to fitting the whole sheet instead
    // of dividing by zero. Example: a 400 x 300 px widget and a 100 x 50 mm area give min(4, 6) =
    // 4 px/mm, clamped to [0.05, 200].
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
    // A scale of 0 is resolved by transform() on every call, so the fit follows later resizes.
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
        // Example: a 297 x 210 sheet gives a 307 x 220 area; in a 614 x 440 widget, s = min(2, 2)
        // = 2 px/mm.
        s = std::min(width() / area.width(), height() / area.height());
    }
    // Sheet y points up and device y points down, hence -s. The offsets put centre_ at the
    // widget's middle: s * cx + (w/2 - s * cx) = w/2.
    return QTransform(s, 0, 0, -s, width() / 2.0 - s * centre_.x(), height() / 2.0 + s * centre_.y());
}

void SheetView::publishArea()
{
    bool ok = false;
    const QTransform inv = transform().inverted(&ok);
    // A zero scale makes the matrix singular; in that case no area is published.
    if (ok) doc_->setVisibleArea(inv.mapRect(QRectF(rect())));
}

void SheetView::redrawChanged()
{
    const QTransform t = transform();
    // The whole widget is repainted when nothing has been painted yet, when the widget is hidden,
    // or when the transform differs from the last paint.
    if (!shownValid_ || !isVisible() || !sameTransform(t, shownAt_)) return update();
    const std::vector<SheetItem> items = sheetItems(*doc_, t);
    // A different item count means the items cannot be paired by index with the shown ones.
    if (items.size() != shown_.size()) return update();
    // The tools' overlay, as shown before and as it would be painted now, is included because
    // glyphs and marks follow the geometry.
    QRegion area = toolsShown_ + tools_->paintedArea(t);
    auto add = [&](const QRectF& r) {
        // A one-pixel margin covers antialiased edges and rounding to whole pixels.
        if (!r.isEmpty()) area += r.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].sameAs(shown_[i])) add(shown_[i].bounds), add(items[i].bounds);
    // Only the bounding rectangle of the changed places is requested, as a single rectangle.
    if (!area.isEmpty()) update(area.boundingRect());
}

void SheetView::keepStill(const std::vector<SheetItem>& items, const QTransform& t)
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The picture must be rebuilt when it is invalid, or when the transform, pixel ratio, pixel
    // size or item count has changed.
    bool again = !stillValid_ || !sameTransform(t, keptAt_) || keptRatio_ != ratio || still_.size() != pixels ||
                 kept_.size() != items.size();
    // The picture holds true while what it keeps is painted as it was, and nothing painted
    // over it lies under a kept thing that paintSheet paints after it.
    std::vector<QRectF> over;
    // Walks in painting order. A non-kept item earlier in the order is painted over the picture at
    // paint time, so a kept item lying above it would show in the wrong order.
    for (size_t i = 0; i < items.size() && !again; ++i) {
        if (!isKept_[i]) over.push_back(items[i].bounds);
        else if (!items[i].sameAs(kept_[i]) || overlaps(items[i].bounds, over)) again = true;
    }
    // A valid picture is re-examined only every kKeepAfter paints. Example: paints 1 to 7 return
    // here, and the 8th recomputes what to keep.
    if (!again && ++paintsSinceKept_ < kKeepAfter) return;
    // What may be kept: what the last paint painted the same, and nothing painted earlier
    // and not kept lies over it.
    const bool sameAsShown = shownValid_ && sameTransform(t, shownAt_) && shown_.size() == items.size();
    std::vector<char> keep(items.size(), 0);
    over.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Example: items A, B, C where B changed. B is not kept, and C is not kept either if its
        // bounds meet B's.
        keep[i] = sameAsShown && items[i].sameAs(shown_[i]) && !overlaps(items[i].bounds, over);
        if (!keep[i]) over.push_back(items[i].bounds);
    }
    paintsSinceKept_ = 0;
    // The counter is already reset, so an unchanged choice waits another kKeepAfter paints without
    // repainting the picture.
    if (!again && keep == isKept_) return;
    // The image has device pixels and carries the ratio, so painting on it uses logical
    // coordinates like the widget.
    still_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    still_.setDevicePixelRatio(ratio);
    still_.fill(kBackground);
    QPainter p(&still_);
    paintPaper(p, *doc_, t);
    for (size_t i = 0; i < items.size(); ++i)
        if (keep[i]) paintSheetItem(p, items[i]);
    kept_ = items;
    isKept_ = std::move(keep);
    keptAt_ = t;
    keptRatio_ = ratio;
    stillValid_ = true;
}

void SheetView::paintEvent(QPaintEvent* e)
{
    const QTransform t = transform();
    std::vector<SheetItem> items = sheetItems(*doc_, t);
    keepStill(items, t);
    QPainter p(this);
    // The picture covers the widget's full size, so the painter's clip to the event region leaves
    // no unpainted pixel.
    p.drawImage(QPointF(0, 0), still_);
    p.setRenderHint(QPainter::Antialiasing);
    // e->rect() is the region's bounding box; items outside it are skipped.
    const QRectF area = e->rect();
    for (size_t i = 0; i < items.size(); ++i)
        if (!isKept_[i] && items[i].bounds.intersects(area)) paintSheetItem(p, items[i]);
    tools_->paint(p, t);
    // What the tools painted before and this paint did not cover is still on screen.
    const QRegion& tools = tools_->lastPainted();
    // After a full repaint, only what the tools just painted is on screen. Otherwise, the old
    // overlay outside the repainted region remains as well. redrawChanged adds this to what it
    // repaints so that stale overlay is erased.
    toolsShown_ = QRegion(rect()).subtracted(e->region()).isEmpty() ? tools : (toolsShown_ - e->region()) + tools;
    shown_ = std::move(items);
    shownAt_ = t;
    shownValid_ = true;
}

void SheetView::wheelEvent(QWheelEvent* e)
{
    const QTransform t = transform();
    // The current scale is read from the transform because scale_ may be 0 (fit).
    const double s = std::hypot(t.m11(), t.m12());
    // One wheel notch (120) gives 1.0015^120 ≈ 1.197. Turning forward zooms in.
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
    // Once panned, the fit scale is frozen, so later resizes no longer refit the sheet.
    if (scale_ <= 0) scale_ = s;
    const QPoint d = e->pos() - panFrom_;
    if (d.manhattanLength() > 0) panned_ = true;
    panFrom_ = e->pos();
    // The sheet follows the pointer. Example: d = (10, -4) at s = 2 shifts centre_ by (-5, -2) mm.
    centre_ -= QPointF(d.x(), -d.y()) / s;
    if (d.manhattanLength() > 0) doc_->unframe();
    publishArea();
    update();
}

void SheetView::mouseReleaseEvent(QMouseEvent* e)
{
    if (panning_) {
        panning_ = false;
        // Only a right click without motion opens the menu; a middle release does nothing more.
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

// The visible area changes with the size. The kept picture is rebuilt at the next paint because
// its pixel size no longer matches.
void SheetView::resizeEvent(QResizeEvent*) { publishArea(); }

} // namespace drawing
