// The calculation run: every position of the variation driven, measured and recorded,
// then the results file written and the drawing brought back to where the user was.
#pragma once

#include "form1.h"

#include <functional>
#include <vector>

namespace calculs {

struct Branchements {
    std::function<int()> cheminFichierCalculs;  // status 0 when a results path is known
    std::function<bool(int)> modifCote;         // drives position k; false when refused
    std::function<bool()> processusRSGActif;
    std::function<void(int)> montre;            // shows position k's value and number
    std::function<void()> debutSerie;           // a run begins
    std::function<int()> positionAtteinte;      // the table's position shown; -1: none
    std::function<bool(double)> remetValeur;    // the drawing back to a value (metres, radians)
    std::function<std::function<void()>()> memoriseRoulement;  // what puts the wheels back
};

class Calcul {
public:
    Calcul(app::Form1& form, Branchements b);
    // The click of LanceCalculs. True when the run completed and the file was written.
    bool lance();
    int NbAnnotationsFeuille();
    bool enCours() const { return enCours_; }

private:
    // The drawing brought back to where the user was: a position of the table, or the value
    // the driving dimension had when the drawing stood at none of them.
    void termine(int position);
    int positionAvant_ = -1;
    double valeurAvant_ = 0;
    std::function<void()> retablitRoues_;  // the rolling wheels back where they stood

    app::Form1& f_;
    app::Etat& e_;
    Branchements b_;
    bool enCours_ = false;
    int refusee_ = -1;  // the position the run could not reach
    void rend();  // the window given back after the run
};

} // namespace calculs
