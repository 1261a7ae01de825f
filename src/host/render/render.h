// Drawing of the sheet with QPainter, and the 24-bit BMP writer.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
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
// The same, the paper only when `paper`; with `ink` valid, the geometry alone (no
// dimension, no note), every stroke and fill in that colour (a position shown in grey
// beside another).
void paintSheetIn(QPainter& p, DrawingDoc& doc, const QTransform& sheetToDevice, bool paper, const QColor& ink);

// One call of the painter, as paintSheet makes it.
struct SheetOp {
    enum Kind : unsigned char { Line, Ellipse, Arc, Path, Fill, Text };
    Kind kind = Line;
    QPen pen;
    QBrush brush;   // Ellipse, Path; Fill: its colour
    QPointF a, b;   // Line: the ends; Ellipse: the centre and the radii; Text: where it starts
    QRectF rect;    // Arc, with its start and span in sixteenths of a degree
    int start = 0, span = 0;
    QPainterPath path;
    QFont font;
    QString text;
};

// One thing the sheet shows (a segment, a point, a dimension, a note) and the device
// pixels its painting may touch.
struct SheetItem {
    std::vector<SheetOp> ops;
    QRectF bounds;
    // The same calls to the coordinate: painted, the same pixels.
    bool sameAs(const SheetItem& other) const;
};

// The paper, then the sheet's items in the order paintSheet paints them: painted so, the
// same picture as paintSheet's, to the pixel.
void paintPaper(QPainter& p, DrawingDoc& doc, const QTransform& sheetToDevice);
std::vector<SheetItem> sheetItems(DrawingDoc& doc, const QTransform& sheetToDevice);
void paintSheetItem(QPainter& p, const SheetItem& item);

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
