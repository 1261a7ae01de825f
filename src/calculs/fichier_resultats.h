// The results file beside the drawing: one field a line, lines ending with CR LF.
#pragma once

#include "etat.h"

#include <QString>

namespace calculs {

// The file's text for the results held in e.
QByteArray texteResultats(const app::Etat& e);

// Writes to a temporary file beside the target, then renames it over the target: an
// interrupted write never leaves a cut file, and the old file survives a failed one.
bool EcritFichierCalculs(const app::Etat& e, QString* erreur);

// -1 when the file cannot be opened, -2 when it is cut short or malformed (erreur says
// where); in both cases nothing is changed. 0 after reading.
int LitFichierCalculs(app::Etat& e, QString* erreur = nullptr);
int litTexteResultats(app::Etat& e, const QByteArray& texte, QString* erreur);

} // namespace calculs
