// A plot of recorded series with Qt Charts, against the position number or another
// series, and its export as PNG or SVG (the plot module's).
#pragma once

#include "series.h"

#include <QSize>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
QT_END_NAMESPACE

namespace courbes {

// The chart of the series `choisies` (keys) against `abscisse` (a key, or kPosition);
// *erreur names an unknown key (null chart then). When every series has the abscissa's
// unit (a path: A.y against A.x), a unit is as long across as up unless `echellesLibres`.
QChart* construit(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse,
                  QString* erreur = nullptr, bool echellesLibres = false);
// Whether such a chart keeps one scale on both axes (the choice can be offered).
bool memeUnite(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse);

// The cursor of position k on a chart made by construit() (added when missing).
void placeCurseur(QChart* chart, const std::vector<Serie>& series, const QString& abscisse, int k);

// Writes the chart at that size, PNG or SVG by the file's extension. False with *erreur.
bool exporte(QChart* chart, const QString& chemin, QSize taille, QString* erreur);

} // namespace courbes
