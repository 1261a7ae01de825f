// The drawing views and layers that tracing works in: the mode views "Trajectoires" and
// "Positions" found by name, the layers of a mode found by prefix, and the drawing's
// custom properties that remember the choices.
#pragma once

#include "etat.h"
#include "services.h"

#include <QString>
#include <QStringList>

namespace tracing {

extern const char* const kVueTrajectoires;  // "Trajectoires"
extern const char* const kVuePositions;     // "Positions"
extern const char* const kPrefixeTrajectoire;  // "Traject_"
extern const char* const kPrefixePositions;    // "Position_"

// The view whose name, without trailing blanks, is exactly `nom` (the sheet comes first
// and is never a mode view); null when there is none.
host::Ptr<host::View> trouveVue(app::Etat& e, const QString& nom);
// The view found and activated for tracing (on hosts above version 12): "vue inexistante"
// told and null when it is missing.
host::Ptr<host::View> activeVue(app::Etat& e, app::Messages& messages, const QString& nom);

// The drawing's layer names in ascending order of character codes (case-sensitive).
QStringList calquesTries(app::Etat& e);
// Whether a layer name begins with the prefix, letter case ignored.
bool aPrefixe(const QString& nom, const QString& prefixe);
// The layers of a mode, in ascending order.
QStringList calquesDuMode(app::Etat& e, const QString& prefixe);

// A custom property written as the drawing stores them: deleted, then added as text.
void ecritPropriete(app::Etat& e, const QString& cle, const QString& valeur);
// The layer `nom` made current through the layer manager last taken; false when refused.
bool rendCourant(app::Etat& e, const QString& nom);
// The end of every tracing: the default layer (CALSCHEMDEFAUT) current, the sheet edited.
void retourFeuille(app::Etat& e);
// The view's position on the sheet, metres.
QPointF positionVue(host::View& vue);

} // namespace tracing
