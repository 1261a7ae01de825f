// The window "Courbes": any recorded series against the position number, the driving
// value or another series, several on one plot with their drawing colours and units, a
// cursor on the player's current position, and the plot exported as PNG or SVG (the plot
// module's).
#pragma once

#include "moteur_courbes.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
QT_END_NAMESPACE

namespace courbes {

class FenetreCourbes : public QWidget, public Fenetre {
    Q_OBJECT
public:
    explicit FenetreCourbes(const Acces& acces);

    QWidget* widget() override { return this; }
    void charge(const app::Etat& resultats) override;
    void positionMontree(int k) override;
    bool exporteVers(const QString& chemin);
    QStringList choisies() const;
    void choisit(const QStringList& cles) override;

    QListWidget* Series;
    QComboBox* Abscisse;
    QCheckBox* MemeEchelle;  // one scale on both axes when they share a unit
    QChartView* Vue;
    QPushButton *ExportePng, *ExporteSvg;

private:
    void retrace();
    void exporte(const QString& extension);
    Acces acces_;
    std::vector<Serie> series_;
    QString pilote_;
    int position_ = -1;
};

} // namespace courbes
