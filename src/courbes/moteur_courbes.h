// What the plot module (Qt Charts, Qt Svg) does for the program: the window "Courbes" and
// the plots the command line writes, so that Qt Charts is loaded only when a plot is made.
#pragma once

#include "series.h"

#include <QSize>
#include <QStringList>

#include <functional>

class QWidget;

namespace app {
class Messages;
class Choisisseur;
}

namespace courbes {

// What the window asks of the program: the user, and the drawing's path (where exported
// plots are proposed).
struct Acces {
    app::Messages& messages;
    app::Choisisseur& choisisseur;
    std::function<QString()> dessin;
};

// The window as the tool window drives it.
class Fenetre {
public:
    virtual QWidget* widget() = 0;
    // The results to plot (those in memory, or read from the results file).
    virtual void charge(const app::Etat& resultats) = 0;
    virtual void positionMontree(int k) = 0;  // the cursor follows the player
    virtual void choisit(const QStringList& cles) = 0;  // the series plotted, by key

protected:
    ~Fenetre() = default;
};

enum class Trace { Ecrite, SerieInconnue, NonEcrite };

class MoteurCourbes {
public:
    // A new window "Courbes" (a top-level widget of the caller's, deleted with its widget()).
    virtual Fenetre* nouvelleFenetre(const Acces& acces) = 0;
    // The plot of the series `choisies` (keys) against `abscisse` (a key, or "position")
    // written as a PNG or SVG image of that size (by the file's extension); *erreur says
    // what went wrong.
    virtual Trace ecrit(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse,
                        bool echellesLibres, const QString& chemin, QSize taille, QString* erreur) = 0;

protected:
    ~MoteurCourbes() = default;
};

} // namespace courbes
