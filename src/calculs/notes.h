// Texts of the dimensions whose value is hidden: their name, or their name and real-size
// value with its unit; and the rebuilds that make the notes follow the geometry.
#pragma once

#include "etat.h"

namespace calculs {

void SetTextCote(app::Etat& e, host::DisplayDimension& d);
void SetTextAllcot(app::Etat& e);
void RegenNotes(app::Etat& e);
void RegenNotesTempo(app::Etat& e, bool suitRep);

// Scale of a family read from the drawing ("ECHSF"/"ECHSR", ...): 0 when a property is
// absent, not a number or zero.
double echelle(app::Etat& e, const char* feuille, const char* reel);

} // namespace calculs
