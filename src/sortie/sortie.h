// Handouts: the drawing printed, or exported as PDF, SVG or PNG, as the drawing window shows
// it; and the sheet of positions, the mechanism at several positions of the variation on
// one page (the chosen one in colour, the others in light grey), exported the same way.
#pragma once

#include "etat.h"
#include "form1.h"
#include "moteur_sortie.h"

#include <functional>
#include <vector>

namespace sortie {

// The printing module's engine, loaded; null with *pourquoi (French) when it cannot be.
MoteurSortie* moteurSortie(QString* pourquoi);

// n positions spread evenly over a variation of nbPos divisions, the first and the last
// included (every position when there are fewer); none when n < 1.
std::vector<int> positionsPlanche(int nbPos, int n);
// An exported picture's default size: the sheet at 150 dpi.
QSize pixelsParDefaut(QSizeF pageMm);

// The drawing written as the file's extension says: a PDF or an SVG of the sheet at its real
// size, a PNG of `pixels`. False with *erreur (French); the previous file kept.
bool exporteDessin(host::Document& doc, const QString& chemin, QSize pixels, QString* erreur);
// The sheet of positions: each of `positions` brought by amene and painted in grey, then
// `choisie` brought and painted in colour over them (the drawing left there). Positions the
// mechanism does not reach are left out and told in *erreur; none reached, nothing written.
bool exportePlanche(host::Document& doc, const QString& chemin, QSize pixels, const std::vector<int>& positions,
                    int choisie, const std::function<bool(int)>& amene, QString* erreur);

// The drawing window's File menu entries, for the drawing the program works on.
class Sortie {
public:
    struct Liens {
        std::function<bool(int)> amene;  // drives position k of the variation, the markers following
        std::function<int()> positionCourante;        // the player's; -1: none
        std::function<bool(double)> remetValeur;      // the driving dimension back to a value
        std::function<std::function<void()>()> memoriseRoues;  // what puts rolling wheels back
    };
    Sortie(app::Etat& e, app::Services services, Liens liens) : e_(e), s_(services), l_(std::move(liens)) {}

    void imprime();  // "Imprimer…"
    void exporte();  // "Exporter…"
    void planche();  // "Planche des positions…"
    // How many positions the sheet shows, asked of the user (the proposal given); 0: cancelled.
    std::function<int(int propose)> demandeNombre;

private:
    host::Ptr<host::Document> dessin();  // the drawing, or null (the user told)

    app::Etat& e_;
    app::Services s_;
    Liens l_;
};

} // namespace sortie
