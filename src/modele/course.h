// The calculation run: every position of the variation driven, measured and recorded, then
// the results file written and the drawing brought back to where the user was. No widget:
// the tool window follows it through `Suivi`, the command line runs it bare.
#pragma once

#include "services.h"
#include "variation.h"

#include <functional>

namespace calculs {
class Cinematique;
}

namespace modele {

// What the run drives and asks through: the drive and the rolling relations.
struct Branchements {
    std::function<bool()> cheminFichierCalculs;  // true when a results path is known
    std::function<bool(int)> modifCote;          // drives position k; false when refused
    std::function<bool()> processusRSGActif;
    std::function<void()> debutSerie;            // a run begins
    std::function<int()> positionAtteinte;       // the table's position shown; -1: none
    std::function<bool(double)> remetValeur;     // the drawing back to a value (metres, radians)
    std::function<std::function<void()>()> memoriseRoulement;  // what puts the wheels back
};

// How a run is followed: its progress, the position it stands at, where it brings the
// drawing back. All optional.
struct Suivi {
    std::function<void()> commence;        // the run starts: nothing refused it
    std::function<void(int total)> debut;  // the progress counts up to total
    std::function<void(int fait, int position, bool toujours)> progres;  // `toujours`: the first and last
    std::function<void(int position)> ramene;  // brought back to position; -1: the value it had
    bool suitReperes = false;  // the markers follow their points at every position (seen)
    // The position to bring the drawing back to when it stood at one of the table's; -1:
    // the one the drive last reached.
    int retour = -1;
    // The driving speed for the kinematics; null: the state's.
    QString vitesse;
};

enum class Issue {
    Terminee,    // the file written
    NonLancee,   // refused before anything moved (told)
    Abandonnee,  // stopped, the drawing brought back (told)
    AutreDessin  // the drawing closed or another one shown: nothing moved since
};

class Course {
public:
    Course(Variation& v, app::Messages& messages, Branchements b)
        : v_(v), e_(v.etat()), messages_(messages), b_(std::move(b)) {}

    Issue lance(const Suivi& suivi = {});
    bool enCours() const { return enCours_; }
    // The sheet's dimensions and notes: the run's progress counts each once.
    int NbAnnotationsFeuille() const;

private:
    Issue deroule(const Suivi& s);
    // The drawing brought back to where the user was: a position of the table, or the value
    // the driving dimension had when the drawing stood at none of them.
    void termine(const Suivi& s, int position);
    Issue abandon(const Suivi& s, const QString& message);
    bool autreDessin() const;
    // The kinematics at the driving speed the run was given; false, and why when there was
    // one, when there is none.
    bool prepareCinematique(const Suivi& s, calculs::Cinematique& cinematique, QString& pourquoi);

    Variation& v_;
    app::Etat& e_;
    app::Messages& messages_;
    Branchements b_;
    bool enCours_ = false;
    int refusee_ = -1;  // the position the run could not reach
    int positionAvant_ = -1, retour_ = 0;
    double valeurAvant_ = 0;
    std::function<void()> retablitRoues_;  // the rolling wheels back where they stood
    host::Ptr<host::Document> dessin_;     // the drawing the run moves
    QString pilote_;                       // and its driving dimension
};

} // namespace modele
