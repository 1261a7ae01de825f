// The drive: a position of the variation written to the driving dimension by the means the
// host's version offers, then the rolling relations brought into line. It knows the
// position the drawing last reached, which is where the player stands. No widget.
#pragma once

#include "services.h"
#include "variation.h"

#include <functional>
#include <vector>

namespace modele {

class Entrainement {
public:
    Entrainement(Variation& v, app::Messages& messages) : v_(v), e_(v.etat()), messages_(messages) {}

    // Position k driven. False when the host refused the value (the user was told) or there
    // is no driving dimension; the drawing then stays where it was.
    bool amene(int k);
    // The drawing brought back to a value of the driving dimension that is not one of the
    // table's (metres or radians): the value it had before a run, say.
    bool remetValeur(double systeme);
    // The position the drive last reached; -1: none of the table's.
    int position() const { return derniere_; }
    // The drawing moved by other means: it now stands at position k, or none (-1).
    void placeA(int k) { derniere_ = k; }

    // The sheet's box (metres: xmin, ymin, xmax, ymax) covered by what the drawing shows at
    // every position of the variation, the drawing left where it was; empty without one.
    std::vector<double> boiteMouvement();

    // Told before a value is written (the value shown first), after a position was reached
    // (the wheels of the rolling relations followed), and when a value was refused.
    std::function<void(int k)> avantEcriture;
    std::function<void(int k)> positionEcrite;
    std::function<void()> refusee;
    // The rolling relations, filled by their module: the propagation, a pass, what puts the
    // wheels back where they stand now, and the wait for the external drive module.
    std::function<void()> propage, passe;
    std::function<std::function<void()>()> memoriseRoues;
    std::function<void(int passes, int depuis)> attendModule;

private:
    enum Ecriture { Ecrite, Refusee, Inexistante };
    Ecriture ecritValeur(double systeme);  // by the means the host version offers
    bool aligneRelations();
    bool ecritEtAligne(double systeme);  // quietly; false when refused

    Variation& v_;
    app::Etat& e_;
    app::Messages& messages_;
    int derniere_ = -1;
};

} // namespace modele
