#include "trace_courbes.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace courbes {

const char* const kPosition = "position";

namespace {

QString titreAxe(const QStringList& unites)
{
    QStringList u = unites;
    u.removeDuplicates();
    return u.join(", ");
}

double abscisseDe(const Serie* x, int k) { return x ? x->valeurs.at(size_t(k)) : double(k); }

} // namespace

QChart* construit(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse,
                  QString* erreur)
{
    const Serie* x = abscisse == kPosition || abscisse.isEmpty() ? nullptr : trouve(series, abscisse);
    if (!x && abscisse != kPosition && !abscisse.isEmpty()) {
        if (erreur) *erreur = "La série « " + abscisse + " » n'existe pas dans les résultats.";
        return nullptr;
    }
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* axeX = new QValueAxis;
    auto* axeY = new QValueAxis;
    axeX->setTitleText(x ? x->nom + " (" + x->unite + ")" : QString("Position"));
    chart->addAxis(axeX, Qt::AlignBottom);
    chart->addAxis(axeY, Qt::AlignLeft);
    QStringList unites;
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (const QString& cle : choisies) {
        const Serie* s = trouve(series, cle);
        if (!s) {
            delete chart;
            if (erreur) *erreur = "La série « " + cle + " » n'existe pas dans les résultats.";
            return nullptr;
        }
        auto* ligne = new QLineSeries;
        ligne->setName(s->nom + " (" + s->unite + ")");
        ligne->setPen(QPen(s->couleur, 2));
        const int n = int(std::min(s->valeurs.size(), x ? x->valeurs.size() : s->valeurs.size()));
        for (int k = 0; k < n; ++k) {
            const double a = abscisseDe(x, k), b = s->valeurs[size_t(k)];
            ligne->append(a, b);
            xmin = std::min(xmin, a), xmax = std::max(xmax, a), ymin = std::min(ymin, b), ymax = std::max(ymax, b);
        }
        chart->addSeries(ligne);
        ligne->attachAxis(axeX);
        ligne->attachAxis(axeY);
        unites << s->unite;
    }
    axeY->setTitleText(titreAxe(unites));
    auto marge = [](double& lo, double& hi) {
        if (!(lo <= hi)) lo = 0, hi = 1;
        const double m = hi > lo ? 0.05 * (hi - lo) : std::max(1.0, std::abs(lo) * 0.05);
        lo -= m, hi += m;
    };
    marge(ymin, ymax);
    if (!(xmin <= xmax)) xmin = 0, xmax = 1;
    if (xmax == xmin) xmax = xmin + 1;
    axeX->setRange(xmin, xmax);
    axeY->setRange(ymin, ymax);
    axeX->applyNiceNumbers();
    axeY->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void placeCurseur(QChart* chart, const std::vector<Serie>& series, const QString& abscisse, int k)
{
    if (!chart) return;
    QLineSeries* curseur = nullptr;
    for (auto* s : chart->series())
        if (s->objectName() == "curseur") curseur = static_cast<QLineSeries*>(s);
    const auto axes = chart->axes(Qt::Vertical);
    if (axes.isEmpty()) return;
    auto* axeY = static_cast<QValueAxis*>(axes.first());
    if (!curseur) {
        curseur = new QLineSeries;
        curseur->setObjectName("curseur");
        curseur->setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        chart->addSeries(curseur);
        curseur->attachAxis(chart->axes(Qt::Horizontal).first());
        curseur->attachAxis(axeY);
        chart->legend()->markers(curseur).first()->setVisible(false);
    }
    const Serie* x = abscisse == kPosition ? nullptr : trouve(series, abscisse);
    if (k < 0 || (x && size_t(k) >= x->valeurs.size())) {
        curseur->clear();
        return;
    }
    const double a = abscisseDe(x, k);
    curseur->replace(QList<QPointF>{{a, axeY->min()}, {a, axeY->max()}});
}

bool exporte(QChart* chart, const QString& chemin, QSize taille, QString* erreur)
{
    auto echec = [&](const QString& t) {
        if (erreur) *erreur = t;
        return false;
    };
    const QString ext = QFileInfo(chemin).suffix().toLower();
    if (ext != "png" && ext != "svg")
        return echec("Le fichier de la courbe doit se terminer par .png ou .svg (« " + chemin + " »).");
    // Drawn the way a view of that size shows it.
    QChartView vue(chart);
    vue.setRenderHint(QPainter::Antialiasing);
    vue.resize(taille);
    vue.setFrameShape(QFrame::NoFrame);
    chart->resize(taille);
    vue.scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(taille)));
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) return echec("Le fichier « " + chemin + " » ne peut pas être écrit.");
    if (ext == "png") {
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        vue.scene()->render(&p, QRectF(), QRectF(QPointF(0, 0), QSizeF(taille)));
        p.end();
        if (!image.save(&f, "PNG")) return echec("Le fichier « " + chemin + " » ne peut pas être écrit.");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&f);
        svg.setSize(taille);
        svg.setViewBox(QRect(QPoint(0, 0), taille));
        svg.setTitle("Courbes");
        QPainter p(&svg);
        vue.scene()->render(&p, QRectF(), QRectF(QPointF(0, 0), QSizeF(taille)));
        p.end();
    }
    vue.setChart(new QChart);  // the caller keeps its chart
    if (!f.commit()) return echec("Le fichier « " + chemin + " » ne peut pas être écrit.");
    return true;
}

} // namespace courbes
