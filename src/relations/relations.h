// Rolling-without-slipping relations: read from the dimensions on "RSG_Relations" and the
// drawing's custom properties, and kept in step after every write of the driving dimension
// by writing the partner dimension through the host.
#pragma once

#include "etat.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace relations {

struct RelationRSG {
    int numero = 0;
    int a1 = 0, a2 = 0, r1 = 0, r2 = 0;  // 1-based indices in CotesRSG; 0 when missing
    host::Ptr<host::Dimension> angle1, angle2, rayon1, rayon2;
    int genre = 0;  // 1 to 5 from the letters; 0 when they match no kind
    int inverse = 0;
    bool fait = false;
    QString texte;
    bool complete = true;  // every dimension of its kind present, radii non-zero
};

// Helpers of the propagation, in the document's units.
bool differe(double catalogue, double courant);      // after rounding both to 9 places
double differenceAngle(double courant, double catalogue);  // reduced by a turn past 180
double normalise(double angle);                       // into 0 to 360, both included

class Relations {
public:
    explicit Relations(app::Etat& e) : e_(e) {}

    void LitCotesRSG();
    void LitRelationsRSG();  // after LitCotesRSG
    void PropageRSG();
    void PasseRSG();
    // The wheels as they stand now: what puts them back there, and the relations' record of
    // them with them, after a walk through the positions has brought the driving dimension
    // back (a wheel rolled on as it went, and does not roll back by itself).
    std::function<void()> memorise();

    // A new play or run: a relation whose partner value the geometry refuses is told once
    // in each, through `refusee` (relation number, the partner dimension's name, the value).
    void nouvelleSerie() { signalees_.clear(); }
    std::function<void(int numero, const QString& cote, double valeur)> refusee;

    const std::vector<app::FicheCote>& cotes() const { return cotes_; }
    std::vector<app::FicheCote>& cotes() { return cotes_; }
    const std::vector<RelationRSG>& liste() const { return relations_; }
    // Relations left out of the propagation at the last reading, by number.
    const QStringList& ignorees() const { return ignorees_; }
    const QString& uniteAngle() const { return uniteAngle_; }

private:
    double valeur(const host::Ptr<host::Dimension>& d) const { return d ? d->Value() : 0; }
    // Writes the partner value; when the geometry refuses it, the catalogue takes back the
    // value the dimension kept.
    void ecrit(RelationRSG& r, const host::Ptr<host::Dimension>& d, double& catalogue);

    app::Etat& e_;
    QString uniteLongueur_ = "mm", uniteAngle_ = "°";
    std::vector<app::FicheCote> cotes_;
    std::vector<RelationRSG> relations_;
    QStringList ignorees_;
    std::vector<int> signalees_;
};

} // namespace relations
