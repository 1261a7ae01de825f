// Position tracing: copies of the selected sketch lines, arcs and circles, as they stand
// now, into the drawing view "Positions".
#pragma once

#include "etat.h"
#include "services.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace tracing {

// One selected segment as it stands, in sheet coordinates (metres).
struct SegmentTrace {
    int genre = host::segLine;  // host::SegmentType: a line, an arc or a circle
    QPointF debut, fin, centre;
    bool cercle = false;
    int sens = 1;   // rotation direction as the host answers it
};

// The selected lines, arcs and circles (type 10 only; splines and others skipped), with
// their points moved from their own sketch to the sheet.
std::vector<SegmentTrace> segmentsSelectionnes(app::Etat& e, int* nombreSelectionnes, bool* seulementFeuilleOuVue);

// Copies the selection on the layer `calque`; ends with the default layer current and the
// sheet being edited. False when nothing was copied (the user was told).
bool tracePositions(app::Etat& e, app::Messages& m, const QString& calque);

} // namespace tracing
