// The pictures of the layer frame's status panels: line styles "STYLE1" to "STYLE7" and
// line thicknesses "EPAIS1" to "EPAIS8", drawn as the drawing window draws its layers.
#include "tracage.h"

#include <QPainter>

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

} // namespace tracing
