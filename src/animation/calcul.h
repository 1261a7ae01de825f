// The calculation run in the tool window: LanceCalculs starts the model's run, which owns
// the window while it lasts; the progress bar, the slider and the position's value follow
// it, and the tracing tabs and exports open on its results.
#pragma once

#include "course.h"
#include "form1.h"

namespace calculs {

using Branchements = modele::Branchements;

class Calcul {
public:
    Calcul(app::Form1& form, modele::Variation& variation, Branchements b);
    // The click of LanceCalculs. True when the run completed and the file was written.
    bool lance();
    int NbAnnotationsFeuille() const { return course_.NbAnnotationsFeuille(); }
    bool enCours() const { return course_.enCours(); }
    // Shows position k's value and number (the animation's texts).
    std::function<void(int)> montre;

private:
    app::Form1& f_;
    modele::Course course_;
};

} // namespace calculs
