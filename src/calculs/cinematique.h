// Velocities and accelerations of the markers, worked out from the drawing's own equations
// (the driving dimension's rates, exact) at the speed the user gives the driving dimension,
// constant over the run.
#pragma once

#include "etat.h"

#include <functional>
#include <vector>

namespace calculs {

// The speed as the user types it: "60tr/min", "90°/s", "1,5rad/s" for an angle; "100mm/s",
// "0,1m/s" for a length (of the real mechanism). In the driving dimension's system units
// per second: radians, or metres of the sheet (`schema`, the schema's scale, applied).
// False, with the French reason, when it is not a positive speed of the dimension's kind.
bool litVitesse(const QString& texte, bool angle, double schema, double& parSeconde, QString* erreur);

// The rates of the drawing where it stands: each sheet point's first and second derivatives
// with the driving dimension (which drives while they are read). False at a dead point.
bool litTaux(app::Etat& e, std::vector<double>& d1, std::vector<double>& d2);
// The sheet's points, in the order of the rates (whatever view is being edited).
std::vector<host::Ptr<host::SketchPoint>> pointsFeuille(app::Etat& e);
// Where p is among points; -1 when it is none of them.
int indexDe(const std::vector<host::Ptr<host::SketchPoint>>& points, const host::Ptr<host::SketchPoint>& p);

// The instant centre of rotation of a part through the points a and b moving at va and vb
// (any consistent units): false when the part only slides (its centre at infinity).
bool centreInstantane(double ax, double ay, double bx, double by, double vax, double vay, double vbx, double vby,
                      double& cx, double& cy);

class Cinematique {
public:
    // For the markers of e (as InitCalculs collected them), the driving dimension moving
    // at `parSeconde` the way the variation goes (`sens`: 1 or -1): their series sized,
    // the points of each part marker found.
    bool prepare(app::Etat& e, double parSeconde, int sens, QString* erreur);
    // Position i, the drawing standing there: false where the motion is not determined
    // there (a dead point of the driving dimension), told in *erreur.
    bool releve(app::Etat& e, int i, QString* erreur);

private:
    double vitesse_ = 0, schema_ = 1;
    struct Piece {
        int a = -1, b = -1;  // 0-based in PointsEsquisse
    };
    std::vector<Piece> pieces_;
    std::vector<double> d1_, d2_;
};

// For results read from a file: the drawing (open in e, its driving dimension picked) taken
// through the recorded positions by `amene` (a value in system units; false when
// refused), the kinematics of e's markers worked out there, matched by name. False, with
// the French reason, when they cannot be.
bool cinematiqueDesResultats(app::Etat& e, const QString& vitesse, const std::function<bool(double)>& amene,
                             QString* erreur);

// Whether e holds kinematics for every position of its results.
bool aCinematique(const app::Etat& e);

} // namespace calculs
