// The program's run model: the driving dimension and its variation, the drive, the rolling
// relations and the calculation run over one drawing, without any window. The tool window
// binds to it; the command line and the tests use it directly.
#pragma once

#include "course.h"
#include "dessin.h"
#include "entrainement.h"
#include "relations.h"

namespace modele {

class Modele {
public:
    Modele(app::Etat& e, app::Messages& messages);
    Modele(const Modele&) = delete;
    Modele& operator=(const Modele&) = delete;

    app::Etat& etat;
    app::Messages& messages;
    relations::Relations relations;
    Variation variation;
    Entrainement entrainement;
    Course course;

    // What the run drives and asks through: this model's drive and relations.
    Branchements branchements();

    // The drawing the host shows read as a run needs it: the catalogue of parameter
    // dimensions, the origin, the driving speed the drawing keeps, the rolling relations,
    // the layers. Accepte, or why the drawing cannot be animated.
    Acceptation ouvre(host::Ptr<host::Application> application);
    // The catalogue's parameter dimension named `nom` becomes the driving one; false when
    // there is none of that name.
    bool choisit(const QString& nom);
    // Position k for a picture of it: driven, the markers and the dimensions' texts following.
    bool amenePourImage(int k);
    // The relations read (the catalogue of their dimensions first), the ones left out told.
    void litRelations();
    void signaleIgnorees();  // the relations the last reading left out, told
};

// The drawing's results file into e.FichierCalculs; false when the drawing has no path yet.
bool cheminFichierCalculs(app::Etat& e);

} // namespace modele
