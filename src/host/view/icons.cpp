/*
 * Paints the tool bar and layer icons at run time with QPainter onto small pixmaps, so no image
 * files are needed. paintedIcon chooses a drawing by comparing its argument with a fixed set of
 * keywords. Any other text falls through to the last branch, which draws that text itself in a
 * box, so each relation glyph gets an icon without a branch of its own. swatchIcon stands apart
 * and only frames a colour.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace drawing {

QIcon swatchIcon(const QString& colour)
{
    // A 12 by 12 square filled with the colour; the outline from 0 to 11 lies on its outermost
    // pixels and frames it.
    QPixmap pm(12, 12);
    pm.fill(QColor(colour));
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, 11, 11);
    return QIcon(pm);
}

QIcon paintedIcon(const QString& what)
{
    QPixmap pm(24, 24);
    // Transparent first, so only the strokes show on whatever background the tool bar has.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x30, 0x40);
    QPen pen(ink, 1.6);
    p.setPen(pen);
    // save and restore around the dot keep the caller's pen and brush, for example the dashed pen
    // of a construction line, for the strokes drawn after it.
    auto dot = [&](QPointF c) {
        p.save();
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 2.4, 2.4);
        p.restore();
    };
    // Names are compared exactly; an unknown one, or one with a different case, reaches the
    // relation branch at the end.
    if (what == "select") {
        QPainterPath arrow;
        arrow.moveTo(6, 3);
        arrow.lineTo(6, 19);
        arrow.lineTo(10, 15);
        arrow.lineTo(13, 21);
        arrow.lineTo(15, 20);
        arrow.lineTo(12, 14);
        arrow.lineTo(17, 14);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
    } else if (what == "point") {
        dot({12, 12});
        p.drawLine(QPointF(12, 4), QPointF(12, 8));
        p.drawLine(QPointF(12, 16), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(8, 12));
        p.drawLine(QPointF(16, 12), QPointF(20, 12));
    } else if (what == "line" || what == "construction") {
        // The comma operator puts the dash on the local pen copy and then hands it to the painter;
        // without setPen the painter would keep drawing solid.
        if (what == "construction") pen.setStyle(Qt::DashLine), p.setPen(pen);
        p.drawLine(QPointF(4, 19), QPointF(20, 5));
        dot({4, 19});
        dot({20, 5});
    } else if (what == "circle") {
        p.drawEllipse(QPointF(12, 12), 8, 8);
        dot({12, 12});
    } else if (what == "arc") {
        // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock, so 0
        // to 150*16 draws the upper arc over 150 degrees.
        p.drawArc(QRectF(4, 4, 16, 16), 0, 150 * 16);
        dot({12, 12});
    } else if (what == "dimension") {
        p.drawLine(QPointF(3, 16), QPointF(21, 16));
        p.drawLine(QPointF(3, 12), QPointF(3, 20));
        p.drawLine(QPointF(21, 12), QPointF(21, 20));
        QFont f = p.font();
        f.setPixelSize(9);
        p.setFont(f);
        p.drawText(QRectF(3, 2, 18, 11), Qt::AlignCenter, "12");
    } else if (what == "pointMarker" || what == "partMarker") {
        const QColor c = what == "pointMarker" ? QColor("#FF0000") : QColor("#C000C0");
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 10), 8, 7);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(5, 3, 16, 14), Qt::AlignCenter, what == "pointMarker" ? "A" : "1");
        p.drawLine(QPointF(8, 16), QPointF(4, 21));
    } else if (what == "undo" || what == "redo") {
        // Redo is undo mirrored: translating by 24 then scaling x by -1 maps x to 24 - x, so the
        // arrowhead drawn at x 6 lands at x 18.
        if (what == "redo") p.translate(24, 0), p.scale(-1, 1);
        // Starts at twelve o'clock (90*16); the negative span turns 200 degrees clockwise.
        p.drawArc(QRectF(6, 6, 14, 12), 90 * 16, -200 * 16);
        p.drawLine(QPointF(6, 8), QPointF(12, 5));
        p.drawLine(QPointF(6, 8), QPointF(11, 12));
    } else if (what == "delete") {
        p.setPen(QPen(QColor("#C03030"), 2.2));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (what == "new") {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 14, 18));
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(8, 13), QPointF(16, 13));
    } else {
        // A relation: its glyph in a small box, as drawn on the sheet.
        p.setPen(QPen(QColor(0x00, 0x80, 0x80), 1.4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 3, 3);
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        // The text itself is the glyph, centred in bold at 12 pixels inside the teal rounded box.
        p.drawText(QRectF(2, 3, 20, 18), Qt::AlignCenter, what);
    }
    return QIcon(pm);
}

} // namespace drawing
