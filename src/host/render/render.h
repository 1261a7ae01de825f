// Drawing of the sheet with QPainter, and the 24-bit BMP writer.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <vector>

class QPainter;
class QPainterPath;

namespace drawing {

class DrawingDoc;

// Sheet millimetres (y up) to device pixels, showing `area` of the sheet in `device`,
// keeping proportions and centring.
QTransform sheetTransform(const QRectF& area, const QRectF& device);

// A spline as the smooth curve through its points (Catmull-Rom, drawn as cubic Béziers):
// each piece's tangents follow the neighbouring points; a closed spline comes back to its
// first point with a continuous tangent, an open one ends straight at its last point.
QPainterPath splinePath(const std::vector<QPointF>& points, bool closed);

// Paints the sheet: paper, visible layers, views that are not hidden, dimensions, notes.
void paintSheet(QPainter& p, DrawingDoc& doc, const QTransform& sheetToDevice);

// The sheet millimetres covered by what the sheet shows beyond its paper (geometry of
// visible layers and shown views, dimensions, notes); empty when nothing is shown.
QRectF contentBox(DrawingDoc& doc);

// The current view of the sheet (the whole sheet unless a window shows less) at that size;
// a drawing framed on a part of its sheet shows that part, and whatever is drawn there whole.
QImage renderSheet(DrawingDoc& doc, QSize size);

// What lies under a point of the device (dimension and note texts first, unless `texts` is
// false, then points, then segments), as a selection entry; type 0 when nothing is there.
struct Selected;
Selected hitTest(DrawingDoc& doc, const QTransform& sheetToDevice, QPointF devicePoint, bool texts = true);

// Writes a 24-bit uncompressed BMP. False, and no file left, when it cannot be written whole.
bool writeBmp(const QImage& image, const QString& path);

} // namespace drawing
