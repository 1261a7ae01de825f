// What the workbook module (libxlsxwriter) does for the program: write sheets of series,
// so that libxlsxwriter is loaded only when a workbook is written.
#pragma once

#include <QString>

#include <vector>

namespace exportation {

// One series of a sheet: name, colour, unit, scale (shown as a hidden comment when given),
// then one or two columns of values, one value per position.
struct Serie {
    QString nom, unite, echelle;
    double couleur = 0;  // R + 256 G + 65536 B
    const std::vector<double>* x = nullptr;
    const std::vector<double>* y = nullptr;  // the second column of a point marker
};

struct Feuille {
    const char* nom;  // UTF-8
    const std::vector<Serie>* series;
};

class MoteurClasseur {
public:
    // Writes the sheets, positions 0 to nbPos, into a temporary file beside `chemin`
    // renamed over it once complete; what cannot be written is told in French in the
    // answer (`nom` is the workbook's name for the user), empty once written.
    virtual QString ecrit(const QString& chemin, const QString& nom, const std::vector<Feuille>& feuilles,
                          int nbPos) = 0;

protected:
    ~MoteurClasseur() = default;
};

} // namespace exportation
