// Trajectory tracing: the path a point marker follows over every position of the
// calculation, drawn as sketch geometry into the drawing view "Trajectoires".
#pragma once

#include "etat.h"
#include "services.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace tracing {

// The five styles, as the option buttons Optraj(0) to Optraj(4).
enum Style { Points = 0, Segments = 1, SegmentsFermes = 2, Spline = 3, SplineFermee = 4 };

// The point markers of the drawing: texts of the sheet's notes on the layer "Rep_points".
QStringList reperesDuDessin(app::Etat& e);

// A part marker's fixed centrode is traced as a point marker's path is, under this name
// followed by the marker's ("CIR 2"), when the calculation worked out its instant centres
// (with a driving speed).
inline const QString kPrefixeCentrode = QStringLiteral("CIR ");
QStringList centrodesDuCalcul(const app::Etat& e);

// Why the results just read from the file are not those of this drawing (the driving
// dimension is another one or no longer exists, the number of divisions differs from the
// variation, a point marker is no longer in the drawing); empty when they are. `pilote`
// is the driving dimension chosen in the window (empty: none), `divisions` its variation's
// (-1: none).
QString resultatsInadaptes(app::Etat& e, const QString& pilote, int divisions);

// The points of the marker's path in the sketch of a view placed at `vue` (metres), for
// positions 0 to NbDivCalcul: the marker's sheet millimetres (its recorded values times
// the scale they were divided by), from the drawing origin, moved into the view.
std::vector<QPointF> cheminDansVue(const app::Etat& e, const app::ReperePoint& p, QPointF vue);

// Whether a path's two ends coincide to a tenth of a millimetre (coordinates in metres
// rounded to four places, halves to even).
bool extremitesConfondues(QPointF a, QPointF b);

// Draws the trajectory of the marker named `point` (or a centrode) on the layer `calque` in the style,
// and leaves the drawing as it found it apart from the new entities: default layer
// current, sheet being edited, automatic solving and preference toggle 9 restored.
// False when nothing was drawn (the user was told).
bool traceTrajectoire(app::Etat& e, app::Messages& m, const QString& calque, const QString& point, int style);

} // namespace tracing
