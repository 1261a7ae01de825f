// Collection of what a calculation run records (calculated dimensions, point markers, part
// markers), and the recording of one position.
#pragma once

#include "etat.h"

#include <functional>

namespace calculs {

struct Echelles {
    double schema = 0, forces = 0, vitesses = 0;  // 0: absent, not a number or zero
};
Echelles litEchelles(app::Etat& e);

// Collects the lists for a run of NbDivCalcul divisions; avance() is called once per
// display dimension and once per note. False, with the French reason, when a scale the
// drawing needs is unusable.
bool InitCalculs(app::Etat& e, const std::function<void()>& avance,
                 const std::function<void(const QString& texte, const QString& titre)>& informe,
                 QString* erreur);
void RelevePosition(app::Etat& e, int i);
int LitPointsEsquisse(app::Etat& e);
double AngleDegres(double x1, double y1, double x2, double y2);

} // namespace calculs
