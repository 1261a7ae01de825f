// "Vérifier la construction": the velocities a student built graphically on the drawing's
// "Cinématique_" layers compared, at every position of the variation, with the velocities
// worked out from the drawing's own equations, at the driving speed the construction
// itself implies through its input vector (the vector drawn from a moving point of the
// mechanism whose length a driving dimension fixes).
#pragma once

#include "etat.h"

#include <functional>
#include <vector>

namespace calculs {

struct CoteVerifiee {
    QString nom;     // the dimension's name
    QString raison;  // why it cannot be compared (empty when it is)
    bool entree = false;  // it measures the input vector itself
    // At each position (m/s): what the construction measures, what the equations give.
    std::vector<double> construction, calculee;
    double ecart = 0, pourcent = 0;  // the largest gap and its share of the value there
    int position = -1;               // where it is
    bool juste() const { return raison.isEmpty() && (ecart <= 1e-9 || pourcent <= 1e-4); }
};

struct RapportConstruction {
    QString erreur;          // the check could not be made at all: why
    QString entree;          // the name of the dimension fixing the input vector's length
    double vitesse = 0;      // the driving speed the input vector implies at position 0 (system units/s)
    bool angle = true;       // the driving dimension is an angle
    QString pilote, unitePilote;  // the driving dimension's name, unit and value at each position
    std::vector<double> valeursPilote;
    std::vector<CoteVerifiee> cotes;
};

// The check over positions 0 to nbPos, each one brought by amene(k) (false: unreachable).
RapportConstruction verifieConstruction(app::Etat& e, int nbPos, const std::function<bool(int)>& amene);
// The report as the user reads it (French).
QString texteRapport(const RapportConstruction& r);
// What the construction measures and what the equations give, side by side, as results the
// plot window takes: for each dimension compared, "VB" and "VB calculée" (m/s) against the
// driving dimension; `choisies` their keys. Empty when nothing was compared.
app::Etat seriesDeLaVerification(const RapportConstruction& r, QStringList& choisies);

} // namespace calculs
