// The program's command-line mode: the same code as the tool window, driven without
// showing any window.
//   animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N
#pragma once

#include <QStringList>

namespace app {

// Exit status: 0 success, 1 refused or failed, 2 wrong arguments.
int commandeCalcul(const QStringList& arguments);
QString aideCalcul();
// Only the program's own messages reach the standard error (call before the application).
void silencieux();

} // namespace app
