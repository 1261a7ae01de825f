// The external drive module: whether its process runs, and the wait for its passes.
#pragma once

#include "etat.h"

#include <QString>

namespace relations {

// True when a running process has the executable name "Qor-RSG.EXE", letter case ignored.
// procRoot: the process table's folder (another one for tests).
bool ProcessusRSGActif(const QString& procRoot = "/proc");

// Waits for the module's passes after a write: the counter "RSGRUN" must move past
// `depuis` once per pass, pending events running meanwhile; each pass gives up after 201
// rounds. Returns the rounds spent.
int AttendModule(app::Etat& e, int passes, int depuis);

} // namespace relations
