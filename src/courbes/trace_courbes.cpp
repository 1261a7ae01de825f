#include "trace_courbes.h"
#include "commun.h"
#include "ecriture_sure.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QBuffer>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace courbes {

namespace {

QString titreAxe(const QStringList& unites)
{
    QStringList u = unites;
    u.removeDuplicates();
    return u.join(", ");
}


} // namespace

// The values as the plot draws them: an angle keeps turning rather than jumping back by
// a turn from 360 to 0.
std::vector<double> continues(const Serie& s)
{
    std::vector<double> v = s.valeurs;
    if (s.unite != "°") return v;
    double tours = 0;
    for (size_t k = 1; k < v.size(); ++k) {
        const double saut = s.valeurs[k] - s.valeurs[k - 1];
        if (saut > 180) tours -= 360;
        else if (saut < -180) tours += 360;
        v[k] = s.valeurs[k] + tours;
    }
    return v;
}

bool memeUnite(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse)
{
    const Serie* x = abscisse == kPosition || abscisse.isEmpty() ? nullptr : trouve(series, abscisse);
    if (!x || choisies.isEmpty()) return false;
    for (const QString& cle : choisies) {
        const Serie* s = trouve(series, cle);
        if (!s || s->unite != x->unite) return false;
    }
    return true;
}

namespace {

// A step of 1, 2 or 5 times a power of ten, at least `brut`.
double pasRond(double brut)
{
    if (!(brut > 0) || !std::isfinite(brut)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(brut)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= brut * (1 - 1e-9)) return m * p;
    return 10 * p;
}

// Both axes at one scale for that plot area: the data's box widened across or up, around
// its centre, and ticks at the same round step on both.
void egalise(QValueAxis* axeX, QValueAxis* axeY, const QRectF& donnees, const QRectF& zone)
{
    if (zone.width() < 1 || zone.height() < 1) return;
    const double k = std::max(donnees.width() / zone.width(), donnees.height() / zone.height());
    if (!(k > 0) || !std::isfinite(k)) return;
    const QPointF c = donnees.center();
    const double w = k * zone.width() / 2, h = k * zone.height() / 2;
    const double pas = pasRond(k * 80);  // about one tick every 80 pixels
    for (auto [axe, centre, demi] : {std::tuple{axeX, c.x(), w}, std::tuple{axeY, c.y(), h}}) {
        axe->setTickType(QValueAxis::TicksDynamic);
        axe->setTickAnchor(0);
        axe->setTickInterval(pas);
        axe->setRange(centre - demi, centre + demi);
    }
}

} // namespace

QChart* construit(const std::vector<Serie>& series, const QStringList& choisies, const QString& abscisse,
                  QString* erreur, bool echellesLibres)
{
    const Serie* x = abscisse == kPosition || abscisse.isEmpty() ? nullptr : trouve(series, abscisse);
    if (!x && abscisse != kPosition && !abscisse.isEmpty()) {
        if (erreur) *erreur = "La série « " + abscisse + " » n'existe pas dans les résultats.";
        return nullptr;
    }
    for (const QString& cle : choisies)
        if (!trouve(series, cle)) {
            if (erreur) *erreur = "La série « " + cle + " » n'existe pas dans les résultats.";
            return nullptr;
        }
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* axeX = new QValueAxis;
    // Names from the drawing are shown as written, never as rich text.
    axeX->setTitleText(x ? app::textePlat(x->nom + " (" + x->unite + ")") : QString("Position"));
    chart->addAxis(axeX, Qt::AlignBottom);
    const std::vector<double> xs = x ? continues(*x) : std::vector<double>();
    // One vertical axis per unit: the first on the left, the second on the right, any
    // other on the left with the first.
    QStringList unites;
    for (const QString& cle : choisies)
        if (!unites.contains(trouve(series, cle)->unite)) unites << trouve(series, cle)->unite;
    QValueAxis* axes[2] = {new QValueAxis, nullptr};
    chart->addAxis(axes[0], Qt::AlignLeft);
    if (unites.size() > 1) chart->addAxis(axes[1] = new QValueAxis, Qt::AlignRight);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    double xmin = HUGE_VAL, xmax = -HUGE_VAL;
    // Series of one drawing colour (markers of one layer) told apart by their stroke.
    const Qt::PenStyle traits[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    std::vector<QRgb> couleurs;
    for (const QString& cle : choisies) {
        const Serie* s = trouve(series, cle);
        const int a = unites.indexOf(s->unite) == 1 ? 1 : 0;
        auto* ligne = new QLineSeries;
        ligne->setName(app::textePlat(s->nom + " (" + s->unite + ")"));
        const auto deja = std::count(couleurs.begin(), couleurs.end(), s->couleur.rgb());
        couleurs.push_back(s->couleur.rgb());
        ligne->setPen(QPen(s->couleur, 2, traits[deja % 5]));
        const std::vector<double> ys = continues(*s);
        const size_t n = std::min(ys.size(), x ? xs.size() : ys.size());
        for (size_t k = 0; k < n; ++k) {
            const double u = x ? xs[k] : double(k), v = ys[k];
            ligne->append(u, v);
            xmin = std::min(xmin, u), xmax = std::max(xmax, u), lo[a] = std::min(lo[a], v), hi[a] = std::max(hi[a], v);
        }
        chart->addSeries(ligne);
        ligne->attachAxis(axeX);
        ligne->attachAxis(axes[a]);
    }
    QStringList gauche = unites;
    if (unites.size() > 1) gauche.removeAt(1);
    axes[0]->setTitleText(app::textePlat(titreAxe(gauche)));
    if (axes[1]) axes[1]->setTitleText(app::textePlat(unites[1]));
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        if (!(lo[a] <= hi[a])) lo[a] = 0, hi[a] = 1;
        const double m = hi[a] > lo[a] ? 0.05 * (hi[a] - lo[a]) : std::max(1.0, std::abs(lo[a]) * 0.05);
        axes[a]->setRange(lo[a] - m, hi[a] + m);
        axes[a]->applyNiceNumbers();
    }
    if (!(xmin <= xmax)) xmin = 0, xmax = 1;
    if (xmax == xmin) xmax = xmin + 1;
    axeX->setRange(xmin, xmax);
    axeX->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (!echellesLibres && memeUnite(series, choisies, abscisse) && lo[0] <= hi[0]) {
        // A path keeps its shape: a circle stays round, whatever the plot's size.
        const double mx = 0.05 * std::max(xmax - xmin, hi[0] - lo[0]);
        const QRectF donnees(QPointF(xmin - mx, lo[0] - mx), QPointF(xmax + mx, hi[0] + mx));
        QValueAxis* axeY = axes[0];
        QObject::connect(chart, &QChart::plotAreaChanged, chart,
                         [axeX, axeY, donnees](const QRectF& zone) { egalise(axeX, axeY, donnees, zone); });
        chart->setProperty("echellesEgales", true);
    }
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
    const double a = x ? continues(*x)[size_t(k)] : double(k);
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
    // Drawn the way a view of that size shows it. The view gives the chart back to the
    // caller on every way out, a failed write included.
    QChartView vue(chart);
    struct Rend {
        QChartView& vue;
        ~Rend() { vue.setChart(new QChart); }
    } rend{vue};
    vue.setRenderHint(QPainter::Antialiasing);
    vue.resize(taille);
    vue.setFrameShape(QFrame::NoFrame);
    chart->resize(taille);
    vue.scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(taille)));
    // Drawn in memory, then written through the safe write: a failed write leaves the old
    // plot as it was.
    QBuffer f;
    f.open(QIODevice::WriteOnly);
    if (ext == "png") {
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        vue.scene()->render(&p, QRectF(), QRectF(QPointF(0, 0), QSizeF(taille)));
        p.end();
        if (!image.save(&f, "PNG")) return echec("L'image de la courbe n'a pas pu être faite.");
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
    QString pourquoi;
    if (!ecriture::ecrit(chemin, f.data(), &pourquoi))
        return echec("Le fichier « " + app::texteVisible(chemin) + " » ne peut pas être écrit : " + pourquoi + ".");
    return true;
}

} // namespace courbes
