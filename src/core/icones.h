// The tool window's pictures: SVG files of the program's resources, read and drawn only
// when first painted, so that a window never shown (the command line) reads none.
#pragma once

#include <QIcon>

namespace app {

// The resource ":/icones/NOM.svg" as an icon.
QIcon icone(const QString& nom);

} // namespace app
