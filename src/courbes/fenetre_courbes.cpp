/*
 * Builds the Courbes window and keeps its plot in step with its controls: checking a series,
 * choosing the abscissa or toggling the equal-scale box each rebuild the whole chart through
 * retrace(). charge() replaces the series from a set of results, keeping the checked keys that
 * still exist; positionMontree() only moves the cursor on the current chart. The export buttons
 * ask for a file and pass a freshly built chart of the same choices to the plot module's
 * exporte().
 */
#include "fenetre_courbes.h"
#include "commun.h"
#include "services.h"
#include "trace_courbes.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace courbes {

FenetreCourbes::FenetreCourbes(const Acces& acces) : QWidget(nullptr, Qt::Window), acces_(acces)
{
    setObjectName("Courbes");
    setWindowTitle("Courbes");
    auto* g = new QGridLayout(this);
    Series = new QListWidget;
    Series->setObjectName("Series");
    Abscisse = new QComboBox;
    Abscisse->setObjectName("Abscisse");
    MemeEchelle = new QCheckBox("Même échelle sur les deux axes");
    MemeEchelle->setObjectName("MemeEchelle");
    MemeEchelle->setToolTip("Quand les séries ont l'unité de l'abscisse (une trajectoire : A.y en fonction de A.x), "
                            "une unité a la même longueur sur les deux axes.");
    MemeEchelle->setChecked(true);
    Vue = new QChartView;
    Vue->setObjectName("Vue");
    Vue->setRenderHint(QPainter::Antialiasing);
    Vue->setMinimumSize(480, 320);
    ExportePng = new QPushButton("Exporter en PNG…");
    ExportePng->setObjectName("ExportePng");
    ExporteSvg = new QPushButton("Exporter en SVG…");
    ExporteSvg->setObjectName("ExporteSvg");
    g->addWidget(new QLabel("Séries :"), 0, 0);
    g->addWidget(Series, 1, 0);
    g->addWidget(new QLabel("En fonction de :"), 2, 0);
    g->addWidget(Abscisse, 3, 0);
    g->addWidget(MemeEchelle, 4, 0);
    g->addWidget(ExportePng, 5, 0);
    g->addWidget(ExporteSvg, 6, 0);
    g->addWidget(Vue, 0, 1, 7, 1);
    g->setColumnStretch(1, 1);
    connect(Series, &QListWidget::itemChanged, this, [this] { retrace(); });
    connect(Abscisse, &QComboBox::currentIndexChanged, this, [this] { retrace(); });
    connect(MemeEchelle, &QCheckBox::toggled, this, [this] { retrace(); });
    connect(ExportePng, &QPushButton::clicked, this, [this] { exporte(".png"); });
    connect(ExporteSvg, &QPushButton::clicked, this, [this] { exporte(".svg"); });
    resize(900, 520);
}

void FenetreCourbes::charge(const app::Etat& resultats)
{
    series_ = seriesDe(resultats);
    pilote_ = resultats.NomCourtPilote;
    // The speed the velocities and accelerations were worked out at, when there are some.
    bool cinematique = false;
    // Any point with velocities or any part with an angular speed makes the title name the driving
    // speed.
    for (const auto& p : resultats.ReperesPoints) cinematique |= !p.vx.empty();
    for (const auto& p : resultats.ReperesPieces) cinematique |= !p.omega.empty();
    setWindowTitle(cinematique && !resultats.VitessePilote.isEmpty()
                       ? "Courbes — vitesse de la cote pilote : " + app::texteVisible(resultats.VitessePilote)
                       : QString("Courbes"));
    // These are the keys checked before the reload, so the same series stay chosen when the new
    // results still have them.
    const QStringList avant = choisies();
    // Signals are held while the lists are refilled, so each new item does not start its own
    // retrace; the single retrace comes at the end.
    QSignalBlocker b1(Series), b2(Abscisse);
    Series->clear();
    Abscisse->clear();
    Abscisse->addItem("Numéro de position", QString(kPosition));
    for (const auto& s : series_) {
        auto* item = new QListWidgetItem(s.nom + " (" + s.unite + ")", Series);
        item->setData(Qt::UserRole, s.cle);
        item->setForeground(s.couleur);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(avant.contains(s.cle) ? Qt::Checked : Qt::Unchecked);
        Abscisse->addItem(s.nom + " (" + s.unite + ")", s.cle);
    }
    // The driving dimension along the horizontal axis when it was recorded.
    const int i = Abscisse->findData(pilote_);
    // findData gives -1 when the driving key is absent and 0 only for the position entry, so both
    // cases fall back to the position number.
    Abscisse->setCurrentIndex(i > 0 ? i : 0);
    // With nothing checked, the first series that is not the driving one is checked, so a fresh
    // window shows a curve against it.
    if (choisies().isEmpty())
        for (int k = 0; k < Series->count(); ++k)
            if (Series->item(k)->data(Qt::UserRole).toString() != pilote_) {
                Series->item(k)->setCheckState(Qt::Checked);
                break;
            }
    retrace();
}

QStringList FenetreCourbes::choisies() const
{
    QStringList out;
    for (int k = 0; k < Series->count(); ++k)
        if (Series->item(k)->checkState() == Qt::Checked) out << Series->item(k)->data(Qt::UserRole).toString();
    return out;
}

void FenetreCourbes::choisit(const QStringList& cles)
{
    // The signals are blocked so that each check change does not retrace on its own; one retrace
    // follows.
    QSignalBlocker b(Series);
    for (int k = 0; k < Series->count(); ++k)
        Series->item(k)->setCheckState(cles.contains(Series->item(k)->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                                         : Qt::Unchecked);
    retrace();
}

void FenetreCourbes::retrace()
{
    // The view gives back its previous chart instead of deleting it, so the old chart is deleted
    // here once the new one is shown.
    QChart* ancien = Vue->chart();
    const QString abscisse = Abscisse->currentData().toString();
    // The box can only be used when every chosen series shares the abscissa's unit.
    MemeEchelle->setEnabled(memeUnite(series_, choisies(), abscisse));
    QChart* chart = construit(series_, choisies(), abscisse, nullptr, !MemeEchelle->isChecked());
    if (!chart) chart = new QChart;
    Vue->setChart(chart);
    delete ancien;
    // The cursor series is not part of a built chart, so it is added again to each new chart at
    // the remembered position; -1 leaves it empty.
    placeCurseur(chart, series_, Abscisse->currentData().toString(), position_);
}

void FenetreCourbes::positionMontree(int k)
{
    position_ = k;
    placeCurseur(Vue->chart(), series_, Abscisse->currentData().toString(), k);
}

bool FenetreCourbes::exporteVers(const QString& chemin)
{
    // A separate chart is built, so resizing it to the export size leaves the shown plot
    // untouched.
    QChart* chart = construit(series_, choisies(), Abscisse->currentData().toString(), nullptr, !MemeEchelle->isChecked());
    if (!chart) return false;
    QString erreur;
    // The export is at least 640 by 400: a 480 by 600 view exports at 640 by 600.
    const bool ok = courbes::exporte(chart, chemin, Vue->size().expandedTo(QSize(640, 400)), &erreur);
    delete chart;
    if (!ok) acces_.messages.affiche(erreur, app::Icone::Critique, "Exportation impossible");
    return ok;
}

void FenetreCourbes::exporte(const QString& extension)
{
    const QString dessin = acces_.dessin();
    const QString propose = dessin.isEmpty() ? QString() : app::cheminVoisin(dessin, "-courbes" + extension);
    QString chemin = acces_.choisisseur.enregistrer(
        "Exporter la courbe", propose, extension == ".png" ? "Images PNG (*.png)" : "Dessins SVG (*.svg)");
    if (chemin.isEmpty()) return;
    // A name typed without a suffix gets the button's suffix; a different suffix is kept, and
    // exporte() then refuses it with its message.
    if (QFileInfo(chemin).suffix().isEmpty()) chemin += extension;
    exporteVers(chemin);
}

} // namespace courbes
