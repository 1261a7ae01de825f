// The workbook of a calculation's results: the sheets "Cotes", "Points" and "Pièces", one
// row per position, written as an .xlsx file.
#pragma once

#include "etat.h"

#include <QString>

namespace exportation {

// Why the results in memory cannot be exported (empty when they can): no calculation, or
// a variation changed since, so that the series no longer match the positions.
QString resultatsInexportables(const app::Etat& e);

// Writes the workbook of the results in e (Part of the driving dimension first), into a
// temporary file beside `chemin` renamed over it once complete: a workbook that cannot be
// written leaves the old one as it was, and *erreur says why in French.
bool ecritClasseur(const app::Etat& e, const QString& chemin, QString* erreur);

} // namespace exportation
