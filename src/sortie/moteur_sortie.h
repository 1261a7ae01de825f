// What the printing module (Qt Print Support, Qt Svg) does for the program: pages written
// as PDF, SVG or PNG, and printed, whatever is painted on them; loaded the first time the
// drawing is printed or exported.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace sortie {

// Paints a page: the whole of what is shown fitted into `cible` (the painter's device units).
using Peinture = std::function<void(QPainter& p, const QRectF& cible)>;

class MoteurSortie {
public:
    // Writes one page by the file's extension: a PDF or an SVG of `pageMm` (lines, arcs and
    // texts as such, at their real size), a PNG of `pixels`. Written beside and then put in
    // place: a file that cannot be written leaves the previous one as it was. False with
    // *erreur (French) saying why.
    virtual bool ecrit(const QString& chemin, QSizeF pageMm, QSize pixels, const Peinture& peinture,
                       QString* erreur) = 0;
    // The print preview, with the printer's dialog, of a page of `pageMm`: at its real size
    // where the paper holds it and the user keeps "Taille réelle", else fitted to the paper.
    // With `essaiPdf`, printed straight into that PDF file instead (no dialog).
    virtual bool imprime(QWidget* parent, QSizeF pageMm, const Peinture& peinture, const QString& essaiPdf = {},
                         bool tailleReelle = true) = 0;

protected:
    ~MoteurSortie() = default;
};

} // namespace sortie
