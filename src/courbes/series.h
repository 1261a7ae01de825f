// The recorded series of a calculation, as plots take them: every dimension, each point
// marker's x and y, each part marker's angle, one value per position.
#pragma once

#include "etat.h"

#include <QColor>
#include <QString>

#include <vector>

namespace courbes {

// The abscissa of the position numbers.
inline constexpr const char* kPosition = "position";

struct Serie {
    QString cle;     // the name a command line gives: "VB", "A.x", "A.y", "2.angle"
    QString nom;     // shown in the legend
    QString unite;
    QColor couleur;
    std::vector<double> valeurs;
};

std::vector<Serie> seriesDe(const app::Etat& e);
const Serie* trouve(const std::vector<Serie>& series, const QString& cle);
// A drawing colour (R + 256 G + 65536 B).
QColor couleurDessin(double couleur);

} // namespace courbes
