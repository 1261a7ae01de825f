#include "programme.h"
#include "animation.h"
#include "calcul.h"
#include "module_rsg.h"

namespace app {

Programme::Programme(Etat& etat, Services services, Form1::Connexion connexion, QString cheminProduit)
    : form_(std::make_unique<Form1>(etat, services, std::move(connexion), std::move(cheminProduit))),
      animation_(new animation::Animation(*form_)), relations_(etat)
{
    Form1& f = *form_;
    f.modules.litCotesRSG = [this] { relations_.LitCotesRSG(); };
    f.modules.litRelationsRSG = [this, &f] {
        relations_.LitRelationsRSG();
        if (!relations_.ignorees().isEmpty())
            f.services().messages.affiche("Relations de roulement sans glissement ignorées (dimensions "
                                          "incomplètes ou rayon nul) : n° " +
                                              relations_.ignorees().join(", ") + ".",
                                          Icone::Exclamation, "Attention");
    };
    f.modules.processusRSGActif = [] { return relations::ProcessusRSGActif(); };
    animation_->PropageRSG = [this] { relations_.PropageRSG(); };
    animation_->PasseRSG = [this] { relations_.PasseRSG(); };
    animation_->attendModule = [&etat](int passes, int depuis) { relations::AttendModule(etat, passes, depuis); };
    calcul_ = std::make_unique<calculs::Calcul>(
        f, calculs::Branchements{[this] { return animation_->CheminFichierCalculs(); },
                                 [this](int k) { return animation_->ModifCote(k); },
                                 [] { return relations::ProcessusRSGActif(); }});
    animation_->calculPossible = true;
}

Programme::~Programme() = default;

} // namespace app
