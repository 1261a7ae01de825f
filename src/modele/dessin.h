// The working drawing read as a run needs it, without any window: the host's references,
// the parameter dimensions' catalogue, and the pick of the driving dimension.
#pragma once

#include "variation.h"

#include <optional>

namespace modele {

// The sheet's display dimensions (CotesAffichees) and, among them, the parameter ones
// (CotesParam): driven, on the layer "Cotes_param". False when the active document is no
// drawing.
bool litCatalogue(app::Etat& e);

// Whether the drawing is one the program animates: a drawing with the schema's scale.
enum class Acceptation { Accepte, SansDessin, PasUnDessin, NonPrepare };
Acceptation accepte(const app::Etat& e);

// The driving dimension's unit kind, from the ratio of its document value to its system
// value (from the document's units when it stands at 0); none when the ratio is another.
std::optional<Genre> genreDe(app::Etat& e, host::Dimension& d, host::DisplayDimension& affichee);

// D (shown as `affichee`) becomes the driving dimension: its name and unit kind, the
// variation emptied but for its ten divisions. False, the state unchanged, when D is not a
// parameter dimension (driven, on the layer "Cotes_param").
bool choisitCote(Variation& v, const host::Ptr<host::Dimension>& d, const host::Ptr<host::DisplayDimension>& affichee);

// The parameter dimension of the catalogue's entry `index` (from 0), and its display.
host::Ptr<host::DisplayDimension> afficheeDe(const app::Etat& e, int index);

} // namespace modele
