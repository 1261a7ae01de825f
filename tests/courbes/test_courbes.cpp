// Plots of the results: a series rendered offscreen against a reference image, the window
// following the player, and the command-line words that write a workbook and a plot.
#include "../app/programme_fixture.h"
#include "../comparaison_images.h"
#include "animation.h"
#include "calcul.h"
#include "courbes.h"
#include "fenetre_courbes.h"
#include "ecriture_sure.h"
#include "ligne_commande.h"
#include "trace_courbes.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QXmlStreamReader>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <cmath>

namespace {

// Stricter than the default of 48: a pixel counts as different only when its red, green and blue
// gaps add up to more than 24 levels, so (10, 10, 5) = 25 counts and (8, 8, 8) = 24 does not.
double difference(const QImage& a, const QImage& b) { return differenceImages(a, b, 24); }

// Results of a crank turning a full turn in 36 steps, the slider's velocity a sine.
app::Etat resultats()
{
    app::Etat e;
    e.NomCourtPilote = "Theta";
    app::CoteCalcul theta, v;
    theta.nom = "Theta", theta.unite = "°", theta.couleur = 255 * 65536;
    v.nom = "VB", v.unite = "m/s", v.couleur = 128 * 256;
    // k runs from 0 to 36 inclusive, giving 37 positions for 36 divisions. The last angle is
    // fmod(360, 360) = 0, which is why the plot test checks that the series carries it on to 360.
    // VB starts at 0 and peaks at 0.5 for k = 9.
    for (int k = 0; k <= 36; ++k) {
        theta.valeurs.push_back(std::fmod(10.0 * k, 360));
        v.valeurs.push_back(0.5 * std::sin(10.0 * k * M_PI / 180));
    }
    e.CotesCalcul = {theta, v};
    // Both counts are 36 so that they match the 37 values pushed above; results whose count
    // disagrees with NbPos are refused elsewhere.
    e.NbPos = e.NbDivCalcul = 36;
    e.ResultatsEnMemoire = true;
    return e;
}

TEST(Courbes, ASeriesAgainstTheDrivingAngleMatchesTheReference)
{
    // seriesDe turns the state into keyed series. construit then picks the ordinates by key and
    // the abscissa by key.
    const auto series = courbes::seriesDe(resultats());
    QChart* chart = courbes::construit(series, {"VB"}, "Theta");
    // This is an ASSERT and not an EXPECT because the chart is dereferenced just below.
    ASSERT_TRUE(chart);
    // The angle keeps turning to 360 rather than jumping back to 0.
    auto* ligne = static_cast<QLineSeries*>(chart->series().first());
    EXPECT_EQ(ligne->count(), 37);
    EXPECT_DOUBLE_EQ(ligne->at(36).x(), 360);
    // The artefacts folder is created first; otherwise exporte would fail on a missing folder
    // rather than on the plot.
    QDir().mkpath(ARTEFACTS_DIR);
    const QString png = QString(ARTEFACTS_DIR) + "/courbe.png", svg = QString(ARTEFACTS_DIR) + "/courbe.svg";
    QString pourquoi;
    // exporte picks PNG or SVG from the extension and fills `pourquoi` on failure, which is then
    // printed with the assertion.
    ASSERT_TRUE(courbes::exporte(chart, png, QSize(640, 400), &pourquoi)) << pourquoi.toStdString();
    ASSERT_TRUE(courbes::exporte(chart, svg, QSize(640, 400), &pourquoi)) << pourquoi.toStdString();
    // The caller owns the chart that construit returns. Exporting does not take it over (the
    // unwritable-plot test checks this too).
    delete chart;
    // In update mode this writes the new picture as the reference and returns a null image, so the
    // assertion below stops the test instead of comparing a picture with itself.
    const QImage reference = imageDeReference(QImage(png), QString(FIXTURES_DIR) + "/courbes/fixtures/courbe.png");
    ASSERT_FALSE(reference.isNull()) << "the new picture is " << png.toStdString();
    // At most 1 % of pixels may differ; for 640 × 400 that is 2 560 pixels.
    EXPECT_LT(difference(QImage(png), reference), 0.01);
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<svg"));
    // An extension other than .png or .svg is refused. The name ends in ".png.jpg", so only the
    // last suffix counts.
    EXPECT_FALSE(courbes::exporte(courbes::construit(series, {"VB"}, "position"), png + ".jpg", QSize(640, 400), &pourquoi));
    // An unknown key gives no chart, and the reason quotes the key between French guillemets.
    EXPECT_EQ(courbes::construit(series, {"Nulle"}, "position", &pourquoi), nullptr);
    EXPECT_TRUE(pourquoi.contains("« Nulle »"));
}

TEST(Courbes, PointMarkersAndPartsAreSeries)
{
    app::Etat e = resultats();
    app::ReperePoint a;
    a.libelle = "A", a.unite = "mm", a.x = {1, 2}, a.y = {3, 4};
    app::ReperePiece p;
    p.libelle = "2", p.unite = "°", p.angles = {350, 10};
    e.ReperesPoints = {a};
    e.ReperesPieces = {p};
    QStringList cles;
    for (const auto& s : courbes::seriesDe(e)) cles << s.cle;
    // The order is dimensions first, then each point's x and y, then each part's angle. Point keys
    // are the label with ".x" or ".y", part keys the label with ".angle".
    EXPECT_EQ(cles, QStringList({"Theta", "VB", "A.x", "A.y", "2.angle"}));
    // Two series of one drawing colour are told apart by their stroke.
    app::ReperePiece q = p;
    // The copy keeps the colour of part "2", so the two series can be told apart only by their pen
    // style.
    q.libelle = "3";
    e.ReperesPieces.push_back(q);
    // The unique_ptr owns the chart, so it is freed even when an expectation fails.
    std::unique_ptr<QChart> chart(courbes::construit(courbes::seriesDe(e), {"2.angle", "3.angle"}, "position"));
    const auto lignes = chart->series();
    EXPECT_NE(static_cast<QLineSeries*>(lignes[0])->pen().style(), static_cast<QLineSeries*>(lignes[1])->pen().style());
}

// A path plotted as one coordinate against the other keeps its shape: a unit as long across
// as up whatever the plot's size, unless the scales are released; other units keep theirs.
TEST(Courbes, APathKeepsItsShape)
{
    app::Etat e = resultats();
    app::ReperePoint a;
    a.libelle = "A", a.unite = "mm";
    // This is a circle of radius 50 mm centred on (60, 0), so x spans 10 to 110 and y spans −50 to
    // 50. The bounds are checked inside the lambda.
    for (int k = 0; k <= 36; ++k) a.x.push_back(60 + 50 * std::cos(k * M_PI / 18)), a.y.push_back(50 * std::sin(k * M_PI / 18));
    e.ReperesPoints = {a};
    const auto series = courbes::seriesDe(e);
    EXPECT_TRUE(courbes::memeUnite(series, {"A.y"}, "A.x"));
    // One ordinate in m/s among millimetres is enough to lose the common unit.
    EXPECT_FALSE(courbes::memeUnite(series, {"A.y", "VB"}, "A.x"));
    EXPECT_FALSE(courbes::memeUnite(series, {"A.y"}, "position"));
    // Millimetres per pixel across and up, as a view of that size shows the chart.
    auto echelles = [&](bool libres, QSize taille) {
        // The fifth argument releases the scales, letting each axis fill its own side.
        QChart* chart = courbes::construit(series, {"A.y"}, "A.x", nullptr, libres);
        QChartView vue(chart);
        vue.resize(taille);
        vue.show();
        // plotArea is only laid out once the view has been shown and processed. The wait polls for
        // up to 2 000 ms until it has a real width.
        EXPECT_TRUE(QTest::qWaitFor([&] { return chart->plotArea().width() > 10; }, 2000));
        QApplication::processEvents();
        auto* x = static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
        auto* y = static_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
        const QRectF zone = chart->plotArea();
        // Axis span divided by plot-area size gives units per pixel, first across and then up.
        const std::pair<double, double> r{(x->max() - x->min()) / zone.width(), (y->max() - y->min()) / zone.height()};
        // The whole path stays in view.
        EXPECT_LE(x->min(), 10 + 1e-9);
        EXPECT_GE(x->max(), 110 - 1e-9);
        EXPECT_LE(y->min(), -50 + 1e-9);
        EXPECT_GE(y->max(), 50 - 1e-9);
        // QChartView owns the chart it shows. Setting a new empty chart releases `chart` back to
        // this code, so the delete below is the only one; the empty chart goes with the view.
        vue.setChart(new QChart);
        delete chart;
        return r;
    };
    for (QSize taille : {QSize(900, 400), QSize(400, 700)}) {
        const auto [ex, ey] = echelles(false, taille);
        // A ratio within 2 % of 1 on both a wide and a tall view shows that a millimetre takes the
        // same number of pixels across as up.
        EXPECT_NEAR(ex / ey, 1, 0.02) << taille.width() << "x" << taille.height();
    }
    const auto [lx, ly] = echelles(true, QSize(900, 400));
    // With free scales at 900 × 400, both axes span about 100 mm, but over roughly twice as many
    // pixels across as up. Millimetres per pixel up are therefore about twice those across.
    EXPECT_GT(ly / lx, 1.5) << "released: each axis fills its side";
}

// Every text the chart shows, as it reads.
QStringList textes(QChart* chart, QSize taille)
{
    QChartView vue(chart);
    vue.resize(taille);
    // The chart is resized along with the view so that its axis titles and labels are laid out
    // before the scene is read.
    chart->resize(taille);
    QStringList out;
    for (QGraphicsItem* i : vue.scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(i)) out << t->toPlainText();
    // This hands the chart back to the caller's unique_ptr, in the same way as in
    // APathKeepsItsShape.
    vue.setChart(new QChart);
    return out;
}

// Names from a drawing are plain text in a plot: an image they name is never read, a mark
// never interpreted, a control character never written raw into an SVG.
TEST(Courbes, NamesAreShownAsTheyAreWritten)
{
    app::Etat e = resultats();
    // `piege` holds markup and an entity, and `controle` holds an escape and a bell character. The
    // literal is split before "B" because a \x escape takes every following hex digit: "\x07B"
    // would become the single character 0x7B.
    const QString piege = "<img src=\"/dev/zero\"><b>VB</b>&amp;", controle = QString("V\x1b]0;titre\x07" "B");
    e.CotesCalcul[1].nom = piege;
    e.CotesCalcul[0].nom = controle;
    e.NomCourtPilote = controle;
    const auto series = courbes::seriesDe(e);
    // The keys are taken from the series rather than typed, because they are built from these
    // names.
    std::unique_ptr<QChart> chart(courbes::construit(series, {series[1].cle}, series[0].cle));
    ASSERT_TRUE(chart);
    const QStringList vus = textes(chart.get(), QSize(640, 400));
    // An axis title is the name followed by its unit in brackets, and the markup is shown as
    // written.
    EXPECT_TRUE(vus.contains(piege + " (m/s)")) << vus.join(" | ").toStdString();
    // Control characters are shown as backslash escapes, not as raw bytes.
    EXPECT_TRUE(vus.contains("V\\x1b]0;titre\\x07B (°)")) << vus.join(" | ").toStdString();
    QTemporaryDir tmp;
    QString pourquoi;
    ASSERT_TRUE(courbes::exporte(chart.get(), tmp.filePath("c.svg"), QSize(640, 400), &pourquoi)) << pourquoi.toStdString();
    QFile f(tmp.filePath("c.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) xml.readNext();
    // Reading the SVG to its end without an XML error shows that the markup and control characters
    // were escaped into well-formed XML.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// A plot that cannot be written is told, exits 1, and leaves the old plot as it was.
TEST(Courbes, APlotThatCannotBeWrittenIsToldAndTheOldOneStays)
{
    QTemporaryDir tmp;
    const auto series = courbes::seriesDe(resultats());
    std::unique_ptr<QChart> chart(courbes::construit(series, {"VB"}, "Theta"));
    for (const char* ext : {".png", ".svg"}) {
        const QString garde = tmp.filePath(QString("garde") + ext);
        QFile ancien(garde);
        ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
        // The old file holds "ancien" so that it can be compared once every failed write over it
        // is done.
        ancien.write("ancien");
        ancien.close();
        QDir(tmp.path()).mkdir(QString("dossier") + ext);
        const struct {
            QString chemin;
            int simule;
            const char* dit;
        } cas[] = {
            {tmp.filePath(QString("absent/c") + ext), 0, "le dossier n'existe pas"},
            {tmp.filePath(QString("dossier") + ext), 0, "c'est un dossier"},
            {garde, ENOSPC, "le disque est plein"},
        };
        for (const auto& c : cas) {
            QString pourquoi;
            // The simulated errno applies to the next write. It is reset right after the call so
            // that only this export sees the failure.
            ecriture::simuleEchec(c.simule);
            EXPECT_FALSE(courbes::exporte(chart.get(), c.chemin, QSize(320, 200), &pourquoi)) << c.dit;
            ecriture::simuleEchec(0);
            EXPECT_TRUE(pourquoi.contains(c.dit)) << pourquoi.toStdString();
        }
        ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
        // Even the disk-full case, which targets `garde` itself, leaves the old content in place.
        EXPECT_EQ(ancien.readAll(), "ancien");
        ancien.close();
    }
    EXPECT_EQ(chart->series().size(), 1) << "the chart is still the caller's";
    // Hidden files are listed too, so any temporary file a failed write left behind would show up
    // here.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"garde.png", "garde.svg"}));
}

// Each test gets its own temporary folder next to the program fixture.
struct Fenetre : ProgrammeFixture {
    QTemporaryDir tmp;
};

TEST_F(Fenetre, TheWindowPlotsTheLastRunAndFollowsThePlayer)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    // The example is copied so that its results file is written in the temporary folder and not
    // beside the shared example.
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    open(dessin);
    auto& f = demarreProgramme().form();
    f.findChild<QToolButton*>("Courbes")->click();
    // With no run yet, the button only reports that there is nothing to plot.
    ASSERT_EQ(messages.vus.size(), 1u) << "nothing to plot yet";
    varie("Theta", "0", "360", "36");
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    f.findChild<QToolButton*>("Courbes")->click();
    auto* w = static_cast<courbes::FenetreCourbes*>(prog->courbes().fenetre());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Abscisse->currentData().toString(), "Theta") << "the driving dimension across";
    EXPECT_EQ(w->choisies().size(), 1);
    w->choisit({"VB", "F1"});
    EXPECT_EQ(w->Vue->chart()->series().size(), 3) << "two series and the cursor";
    // The cursor stands where the player is.
    prog->animation().ModifCote(9);
    QLineSeries* curseur = nullptr;
    for (auto* s : w->Vue->chart()->series())
        if (s->objectName() == "curseur") curseur = static_cast<QLineSeries*>(s);
    ASSERT_TRUE(curseur);
    // The cursor is a vertical segment, drawn with two points at the same abscissa.
    ASSERT_EQ(curseur->count(), 2);
    EXPECT_NEAR(curseur->at(0).x(), 90, 1e-9);
    // From the results file, once the results in memory are stale.
    f.ValNpos->setText("24");
    // Changing the number of positions makes the results in memory stale, so the window has
    // nothing to read and reports it.
    prog->animation().valideBoite(f.ValNpos);  // deletes the results file: nothing to read
    messages.vus.clear();
    f.findChild<QToolButton*>("Courbes")->click();
    EXPECT_EQ(messages.vus.size(), 1u);
    // Exported through the chooser.
    choisisseur.reponses = {tmp.filePath("vitesse")};
    w->ExportePng->click();
    EXPECT_FALSE(QImage(tmp.filePath("vitesse.png")).isNull());
}

TEST_F(Fenetre, CommandLineWorkbookAndPlot)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    // Exit codes used here: 0 for done, 1 for a failure such as no results file, an unknown series
    // or an unwritable output, and 2 for a malformed command.
    EXPECT_EQ(app::commande({"tableur", dessin}), 1) << "no results file yet";
    ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "36"}), 0);
    EXPECT_EQ(app::commande({"tableur", dessin}), 0);
    // With no --sortie, the workbook goes next to the drawing under its name, with ".xlsx".
    EXPECT_TRUE(QFile::exists(tmp.filePath("bielle-manivelle.xlsx")));
    EXPECT_EQ(app::commande({"tableur", dessin, "--sortie", tmp.filePath("autre.xlsx")}), 0);
    EXPECT_TRUE(QFile::exists(tmp.filePath("autre.xlsx")));
    EXPECT_EQ(app::commande({"courbe", dessin, "--serie", "VB", "--serie", "F1", "--en-fonction-de", "Theta",
                             "--sortie", tmp.filePath("v.svg")}),
              0);
    EXPECT_EQ(app::commande({"courbe", dessin, "--serie", "A.y", "--en-fonction-de", "A.x", "--sortie",
                             tmp.filePath("a.png"), "--taille", "400x400"}),
              0);
    // --taille takes width x height in pixels, and the picture keeps exactly that size.
    EXPECT_EQ(QImage(tmp.filePath("a.png")).size(), QSize(400, 400));
    EXPECT_EQ(app::commande({"courbe", dessin, "--serie", "Nulle", "--sortie", tmp.filePath("n.png")}), 1);
    // A plot that cannot be written is refused (it used to crash).
    QDir(tmp.path()).mkdir("d.png");
    for (const QString& impossible : {tmp.filePath("absent/n.png"), tmp.filePath("d.png")})
        EXPECT_EQ(app::commande({"courbe", dessin, "--serie", "VB", "--sortie", impossible}), 1);
    // Each of these returns 2: a plot without --serie, a .gif output, --serie given to tableur,
    // tableur without a drawing, and an unknown word.
    for (const QStringList& faux : {QStringList{"courbe", dessin, "--sortie", tmp.filePath("n.png")},
                                    {"courbe", dessin, "--serie", "VB", "--sortie", tmp.filePath("n.gif")},
                                    {"tableur", dessin, "--serie", "VB"}, {"tableur"}, {"inconnu", dessin}})
        EXPECT_EQ(app::commande(faux), 2) << faux.join(' ').toStdString();
}

} // namespace
