// The window "Courbes": any recorded series against the position number, the driving
// value or another series, several on one plot with their drawing colours and units, a
// cursor on the player's current position, and the plot exported as PNG or SVG.
#pragma once

#include "series.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
QT_END_NAMESPACE

namespace app {
class Form1;
}

namespace courbes {

class FenetreCourbes : public QWidget {
    Q_OBJECT
public:
    explicit FenetreCourbes(app::Form1& form);

    // The results to plot (those in memory, or read from the results file).
    void charge(const app::Etat& resultats);
    void positionMontree(int k);  // the cursor follows the player
    bool exporteVers(const QString& chemin);
    QStringList choisies() const;
    void choisit(const QStringList& cles);

    QListWidget* Series;
    QComboBox* Abscisse;
    QCheckBox* MemeEchelle;  // one scale on both axes when they share a unit
    QChartView* Vue;
    QPushButton *ExportePng, *ExporteSvg;

private:
    void retrace();
    void exporte(const QString& extension);
    app::Form1& f_;
    std::vector<Serie> series_;
    QString pilote_;
    int position_ = -1;
};

} // namespace courbes
