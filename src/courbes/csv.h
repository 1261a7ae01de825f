// Every series of the results as a CSV file, for other tools: UTF-8, one header row
// ("position", then each series' name and unit), "." as the decimal separator, values
// written to their last digit.
#pragma once

#include "etat.h"

#include <QByteArray>
#include <QString>

namespace courbes {

QByteArray texteCSV(const app::Etat& e);
// Written safely (the old file kept when it cannot be): false with the French reason.
bool ecritCSV(const app::Etat& e, const QString& chemin, QString* erreur);

} // namespace courbes
