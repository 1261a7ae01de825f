#include "preferences.h"

#include <QSettings>

namespace settings {

namespace {
QSettings utilisateur() { return QSettings("animacalc", "animacalc"); }
} // namespace

int vitesseLecteur() { return utilisateur().value("vitesseLecteur", 10).toInt(); }

void setVitesseLecteur(int positionsParSeconde) { utilisateur().setValue("vitesseLecteur", positionsParSeconde); }

} // namespace settings
