// The editor's tool bar icons, painted (no image files to ship).
#pragma once

#include <QIcon>
#include <QString>

namespace drawing {

// "select", "point", "line", "construction", "circle", "arc", "dimension", "pointMarker",
// "partMarker", "undo", "redo", "delete", "new", or a relation's glyph text.
QIcon paintedIcon(const QString& what);
// A layer's colour as a small framed square.
QIcon swatchIcon(const QString& colour);

} // namespace drawing
