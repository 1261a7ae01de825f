// The driving dimension's variation as the user gives it: the initial value, the final value
// or the increment, the number of divisions, each as typed and read, and the table of
// positions they make. No widget: the tool window shows it, the command line and the tests
// set it directly.
#pragma once

#include "etat.h"

#include <QString>

namespace modele {

// How the driving dimension's values are typed: degrees for an angle, millimetres for a
// length, as the host gives them otherwise.
enum class Genre { Angulaire = 1, Lineaire = 2, Autre = 3 };

// Which of the final value and the increment the user types; the other is worked out.
enum class Saisie { ValeurFinale, Increment };

// One value of the variation: its text as typed and read back, and why the last text was
// refused (the text then emptied; the reason stays until a text is read).
struct Champ {
    QString texte;
    QString refus;
    QString infobulle;  // the whole value, for a box too narrow to show it; or the reason
};

class Variation {
public:
    explicit Variation(app::Etat& e) : e_(e) {}

    Champ ini, fin, increment, divisions;
    Saisie saisie = Saisie::ValeurFinale;
    Genre genre = Genre::Lineaire;

    // The texts read into the state's values (ValeurIni, ValeurFin, Increment, NbPos), the
    // one the input mode leaves out worked out and written back. True when the variation
    // is complete: an initial value, divisions, a final value or an increment, and a driving
    // dimension to move.
    bool evalue();
    bool complete() const { return complete_; }

    // The whole variation typed at once, as the command line gives it: `finOuIncrement` is
    // read as the mode says. True when complete.
    bool fixe(const QString& ini, const QString& finOuIncrement, const QString& divisions, Saisie mode);
    // The four texts emptied (another driving dimension, or none).
    void vide();

    // Position k's value as typed (degrees, millimetres...), and as the host takes it
    // (radians, metres).
    double valeur(int k) const { return e_.ValeurIni + k * e_.Increment; }
    double systeme(int k) const;
    // The table's position at which the driving dimension's value v (as typed) stands;
    // -1 when it stands at none.
    int position(double v) const;

    app::Etat& etat() { return e_; }
    const app::Etat& etat() const { return e_; }

private:
    app::Etat& e_;
    bool complete_ = false;
};

// A number as the variation's boxes write it back: the system's decimal separator, no
// grouping, 15 significant digits.
QString texteValeur(double v);

} // namespace modele
