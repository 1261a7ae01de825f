// The program assembled: the run model, and the tool window bound to it with every module
// wired into its commands and refresh. Used by the program itself and by the tests of the whole.
#pragma once

#include "form1.h"
#include "modele.h"

#include <memory>

namespace animation {
class Animation;
}
namespace calculs {
class Calcul;
}
namespace recording {
class Enregistrement;
}
namespace exportation {
class Sequences;
}
namespace sizing {
class Dimensionnement;
}
namespace sortie {
class Sortie;
}
namespace courbes {
class Courbes;
}
namespace tracing {
class Tracage;
}

namespace app {

class Programme {
public:
    Programme(Etat& etat, Services services, Form1::Connexion connexion, QString cheminProduit);
    ~Programme();
    Form1& form() { return *form_; }
    animation::Animation& animation() { return *animation_; }
    relations::Relations& relations() { return modele_->relations; }
    modele::Modele& modele() { return *modele_; }
    calculs::Calcul& calcul() { return *calcul_; }
    recording::Enregistrement& enregistrement() { return *enregistrement_; }
    exportation::Sequences& sequences() { return *sequences_; }
    sizing::Dimensionnement& dimensionnement() { return *dimensionnement_; }
    courbes::Courbes& courbes() { return *courbes_; }
    tracing::Tracage& tracage() { return *tracage_; }
    sortie::Sortie& sortie() { return *sortie_; }

private:
    std::unique_ptr<modele::Modele> modele_;
    std::unique_ptr<Form1> form_;
    animation::Animation* animation_;  // owned by the window
    std::unique_ptr<calculs::Calcul> calcul_;
    // Owned by the window.
    recording::Enregistrement* enregistrement_;
    exportation::Sequences* sequences_;
    sizing::Dimensionnement* dimensionnement_;
    courbes::Courbes* courbes_;
    tracing::Tracage* tracage_;
    std::unique_ptr<sortie::Sortie> sortie_;
};

} // namespace app
