// Writes a results file again and again, 36 and 3600 positions in turn, until it is killed:
// the killed-write test's victim. It says "pret" once the file exists, then nothing: the
// test stops it and looks at its open files to know whether it was writing.
// Usage: ecrit_resultats_en_boucle TARGET.pdx
#include "fichier_resultats.h"

#include <cmath>
#include <cstdio>

namespace {

app::Etat resultats(const QString& fichier, int divisions)
{
    app::Etat e;
    e.FichierCalculs = fichier;
    e.NomCourtPilote = "Theta";
    e.NbDivCalcul = divisions;
    for (int s = 0; s < 6; ++s) {
        app::CoteCalcul c;
        c.nom = "D" + QString::number(s);
        c.calque = "Cotes_param";
        c.unite = "mm";
        c.police = "Arial";
        app::ReperePoint p;
        p.libelle = "P" + QString::number(s);
        p.calque = "Rep_points";
        p.unite = "mm";
        for (int k = 0; k <= divisions; ++k) {
            c.valeurs.push_back(std::sin(k + s) * 100);
            p.x.push_back(std::cos(k * 0.1 + s) * 50);
            p.y.push_back(std::sin(k * 0.1 + s) * 50);
        }
        e.CotesCalcul.push_back(c);
        e.ReperesPoints.push_back(p);
    }
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const QString cible = QString::fromLocal8Bit(argv[1]);
    const app::Etat court = resultats(cible, 36), long_ = resultats(cible, 3600);
    if (!calculs::EcritFichierCalculs(court, nullptr)) return 1;
    std::printf("pret\n");
    std::fflush(stdout);
    for (int k = 0;; ++k)
        if (!calculs::EcritFichierCalculs(k % 2 ? court : long_, nullptr)) return 1;
}
