/*
 * Reads and writes the user's preferences through QSettings under "animacalc", opening a fresh
 * QSettings object on each call.
 */
#include "preferences.h"

#include <QSettings>

namespace settings {

namespace {
QSettings utilisateur() { return QSettings("animacalc", "animacalc"); }
} // namespace

int vitesseLecteur() { return utilisateur().value("vitesseLecteur", 10).toInt(); }

void setVitesseLecteur(int positionsParSeconde) { utilisateur().setValue("vitesseLecteur", positionsParSeconde); }

double toleranceImportDxf()
{
    bool ok = false;
    const double v = utilisateur().value("toleranceImportDxf", 0.5).toDouble(&ok);
    // A stored value that is unreadable or outside 0 to 10 gives 0.5.
    return ok && v >= 0 && v <= 10 ? v : 0.5;
}

void setToleranceImportDxf(double degres) { utilisateur().setValue("toleranceImportDxf", degres); }

} // namespace settings
