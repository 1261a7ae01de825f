// The pictures of the layer frame's status panels: line styles "STYLE1" to "STYLE7" and
// line thicknesses "EPAIS1" to "EPAIS8", drawn as the drawing window draws its layers.
#include "tracage.h"

#include <QPainter>
#include <QPainterPath>

namespace tracing {

QPixmap imageLigne(const QString& cle, QSize taille)
{
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    if (cle.startsWith("STYLE")) {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::DashLine, Qt::DotLine};
        const int i = std::clamp(cle.mid(5).toInt() - 1, 0, 6);
        pen.setStyle(styles[i]);
        pen.setWidthF(i >= 5 ? 2 : 1);  // the two last styles are the heavy dashes and dots
    } else if (cle.startsWith("EPAIS")) {
        pen.setWidthF(std::clamp(cle.mid(5).toInt(), 1, 8));
    }
    p.setPen(pen);
    const int y = taille.height() / 2;
    p.drawLine(2, y, taille.width() - 2, y);
    return pm;
}

QPixmap imageStyle(int style, QSize taille)
{
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = taille.width(), h = taille.height();
    // Five positions along an arch, drawn as the style draws them.
    const QPointF pts[] = {{0.15 * w, 0.8 * h}, {0.3 * w, 0.3 * h}, {0.55 * w, 0.2 * h}, {0.8 * w, 0.35 * h},
                           {0.85 * w, 0.75 * h}};
    QPen pen(QColor(0, 90, 170));
    pen.setWidthF(1.4);
    p.setPen(pen);
    if (style == 0) {
        p.setBrush(pen.color());
        for (const QPointF& q : pts) p.drawEllipse(q, 1.4, 1.4);
    } else if (style == 1 || style == 2) {
        p.drawPolyline(pts, 5);
        if (style == 2) p.drawLine(pts[4], pts[0]);
    } else {
        QPainterPath c(pts[0]);
        c.cubicTo(QPointF(0.15 * w, 0.1 * h), QPointF(0.85 * w, 0.0), pts[4]);
        if (style == 4) c.cubicTo(QPointF(0.8 * w, 1.0 * h), QPointF(0.3 * w, 1.0 * h), pts[0]);
        p.drawPath(c);
    }
    return pm;
}

} // namespace tracing
