// The plot module's engine: its window and the plots of the command line.
#include "fenetre_courbes.h"
#include "modules.h"
#include "trace_courbes.h"

#include <QChart>

#include <memory>

namespace courbes {

namespace {

// Serves the program's plot requests with this module's window and chart code.
class Moteur final : public MoteurCourbes {
public:
    Fenetre* nouvelleFenetre(const Acces& acces) override { return new FenetreCourbes(acces); }
    Trace ecrit(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse,
                bool echellesLibres, const QString& chemin, QSize taille, QString* erreur) override
    {
        // The chart is held only while the image is written, and is deleted on every return.
        std::unique_ptr<QChart> chart(construit(series, choisies, abscisse, erreur, echellesLibres));
        // A null chart means construit() found an unknown key, already named in *erreur.
        if (!chart) return Trace::SerieInconnue;
        return exporte(chart.get(), chemin, taille, erreur) ? Trace::Ecrite : Trace::NonEcrite;
    }
} moteur;

} // namespace

} // namespace courbes

// Registers the single static engine as this module's MoteurCourbes.
ANIMACALC_MODULE(courbes, static_cast<courbes::MoteurCourbes*>(&courbes::moteur))
