// Handouts: the example exported as PDF and SVG at its real size and read back, as PNG, the
// sheet of positions against its reference picture, printing, and the command-line word
// with its refusals.
#include "../app/programme_fixture.h"
#include "../calculs/lance.h"
#include "../comparaison_images.h"
#include "drawing_doc.h"
#include "sortie.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

namespace {

struct Export : ProgrammeFixture {
    QTemporaryDir tmp;
    QString copie(const char* nom)
    {
        const QString c = tmp.filePath(nom);
        QFile::copy(example(nom), c);
        return c;
    }
    static QString texte(const QString& programme, const QStringList& args)
    {
        QProcess p;
        p.start(programme, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A PDF's first page as poppler renders it, `largeur` pixels wide.
    QImage page(const QString& pdf, int largeur)
    {
        const QString base = tmp.filePath("page");
        QProcess p;
        p.start("pdftoppm", {"-png", "-singlefile", "-scale-to-x", QString::number(largeur), "-scale-to-y", "-1", pdf,
                             base});
        p.waitForFinished(60000);
        return QImage(base + ".png");
    }
};

} // namespace

TEST_F(Export, PdfAndSvgAtTheSheetsRealSizeWhereTheWindowDrawsIt)
{
    auto doc = open(copie("bielle-manivelle.drw"));
    ASSERT_TRUE(doc);
    const QSizeF feuille = doc->SheetSize();
    ASSERT_EQ(feuille, QSizeF(420, 297));
    QString pourquoi;
    const QString pdf = tmp.filePath("b.pdf"), svg = tmp.filePath("b.svg"), png = tmp.filePath("b.png");
    ASSERT_TRUE(sortie::exporteDessin(*doc, pdf, {}, &pourquoi)) << pourquoi.toStdString();
    ASSERT_TRUE(sortie::exporteDessin(*doc, svg, {}, &pourquoi)) << pourquoi.toStdString();
    ASSERT_TRUE(sortie::exporteDessin(*doc, png, QSize(840, 594), &pourquoi)) << pourquoi.toStdString();

    // The PDF: one page of the sheet's size (points), rendered as the picture is.
    const QString info = texte("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 420 / 25.4 * 72, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 297 / 25.4 * 72, 1);
    // Lines keep a pixel at least in the picture, their true width in the PDF: compared at
    // a millimetre a pixel, where that no longer shows.
    const QImage rendue = page(pdf, 840), image(png);
    ASSERT_EQ(rendue.size(), image.size());
    auto mm = [](const QImage& i) { return i.scaled(420, 297, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
    EXPECT_LT(differenceImages(mm(rendue), mm(image), 96), 0.02);
    // (Drawn a few millimetres off, it would differ more than that.)
    EXPECT_GT(differenceImages(mm(rendue), mm(image).copy(4, 0, 420, 297), 96), 0.02);

    // The SVG: the sheet in hundredths of a millimetre, y down; each line of the mechanism
    // a polyline between its ends, within 0.01 mm; the texts as texts.
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    std::vector<QLineF> traits;
    QStringList textes;
    QString largeur;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"svg") largeur = x.attributes().value("width").toString();
        if (x.name() == u"text") textes << x.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        if (x.name() != u"polyline") continue;
        const QStringList p = x.attributes().value("points").toString().simplified().split(' ');
        for (int i = 1; i < p.size(); ++i)
            traits.emplace_back(QPointF(p[i - 1].section(',', 0, 0).toDouble(), p[i - 1].section(',', 1, 1).toDouble()),
                                QPointF(p[i].section(',', 0, 0).toDouble(), p[i].section(',', 1, 1).toDouble()));
    }
    EXPECT_EQ(largeur, "420mm");
    auto& d = *host->internal(doc);
    auto surFeuille = [&](const char* id) {
        const auto* p = d.findPoint(-1, id);
        const QPointF s = d.sketchToSheet(-1, QPointF(p->point()->x, p->point()->y));
        return QPointF(s.x() * 100, (297 - s.y()) * 100);
    };
    for (auto [a, b] : {std::pair{"O", "A"}, {"A", "B"}}) {
        const QPointF pa = surFeuille(a), pb = surFeuille(b);
        bool trouve = false;
        for (const QLineF& l : traits)
            trouve |= (QLineF(l.p1(), pa).length() < 1 && QLineF(l.p2(), pb).length() < 1) ||
                      (QLineF(l.p1(), pb).length() < 1 && QLineF(l.p2(), pa).length() < 1);
        EXPECT_TRUE(trouve) << a << b;
    }
    EXPECT_TRUE(textes.contains("A") && textes.contains("M")) << textes.join('|').toStdString();

    // A file that cannot be written is told; a refused one leaves the previous one as it was.
    EXPECT_FALSE(sortie::exporteDessin(*doc, png + "/dans-un-fichier.pdf", {}, &pourquoi));
    EXPECT_TRUE(pourquoi.contains("ne peut pas être écrit")) << pourquoi.toStdString();
    auto contenu = [](const QString& chemin) {
        QFile g(chemin);
        g.open(QIODevice::ReadOnly);
        return g.readAll();
    };
    const QByteArray avant = contenu(png);
    EXPECT_FALSE(sortie::exporteDessin(*doc, png, QSize(20000, 10), &pourquoi));
    EXPECT_TRUE(pourquoi.contains("entre 1 et 16384 pixels")) << pourquoi.toStdString();
    EXPECT_EQ(contenu(png), avant);
}

TEST_F(Export, TheSheetOfTwelvePositionsAndPrinting)
{
    open(copie("bielle-manivelle.drw"));
    demarreProgramme(tmp.path() + "/produit/");
    varie("Theta", "0", "360", "36");
    ASSERT_TRUE(prog->animation().ModifCote(3, false));
    EXPECT_EQ(sortie::positionsPlanche(36, 12), (std::vector<int>{0, 3, 7, 10, 13, 16, 20, 23, 26, 29, 33, 36}));
    EXPECT_EQ(sortie::positionsPlanche(4, 12), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(sortie::positionsPlanche(36, 1), (std::vector<int>{0}));

    // From the drawing window's menu: the number asked, the file chosen.
    int propose = 0;
    prog->sortie().demandeNombre = [&](int p) { return propose = p, 12; };
    const QString planche = tmp.filePath("planche.png");
    choisisseur.reponses = {planche};
    prog->sortie().planche();
    EXPECT_EQ(propose, 12);
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    EXPECT_EQ(prog->animation().positionAtteinte(), 3) << "the drawing is back at the player's position";
    const QImage image(planche);
    ASSERT_EQ(image.size(), sortie::pixelsParDefaut(QSizeF(420, 297)));
    const QImage petite = image.scaled(840, 594, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage reference = imageDeReference(petite, QString(FIXTURES_DIR) + "/sortie/fixtures/planche-12.png");
    if (!reference.isNull()) {
        EXPECT_LT(differenceImages(petite, reference), 0.01);
    }

    // Printed: the A3 sheet does not hold on the printer's A4 paper at its real size, and is
    // fitted to it.
    QString pourquoi;
    sortie::MoteurSortie* m = sortie::moteurSortie(&pourquoi);
    ASSERT_TRUE(m) << pourquoi.toStdString();
    auto doc = host->ActiveDoc();
    const QString imprime = tmp.filePath("imprime.pdf");
    ASSERT_TRUE(m->imprime(nullptr, doc->SheetSize(),
                           [doc](QPainter& p, const QRectF& c) { doc->PaintSheet(p, c, {}, false, {}); }, imprime));
    const QString info = texte("pdfinfo", {imprime});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+(842|841\\.89) x (595|595\\.276) pts"))) << info.toStdString();
}

TEST_F(Export, TheCommandLineWordAndItsRefusals)
{
    const QString dessin = copie("bielle-manivelle.drw");
    const QString pdf = tmp.filePath("planche.pdf");
    auto r = lanceProgramme({"export", dessin, "--sortie", pdf, "--positions", "6", "--cote", "Theta", "--ini", "0",
                             "--fin", "360", "--div", "36"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Planche des positions enregistrée.")) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    // Nothing is selected on a sheet made from the command line: the driving dimension is
    // drawn in its own colour, not in the selection's.
    const QString svg = tmp.filePath("planche.svg");
    r = lanceProgramme({"export", dessin, "--sortie", svg, "--positions", "4", "--cote", "Theta", "--ini", "0", "--fin",
                        "360", "--div", "12"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile planche(svg);
    ASSERT_TRUE(planche.open(QIODevice::ReadOnly));
    const QByteArray contenu = planche.readAll();
    EXPECT_TRUE(contenu.contains("#0000ff")) << "the dimensions' own colour";
    EXPECT_FALSE(contenu.contains("#ff6600")) << "the selection's";
    for (const char* f : {"d.svg", "d.dxf"}) {
        r = lanceProgramme({"export", dessin, "--sortie", tmp.filePath(f)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(tmp.filePath(f))) << f;
    }
    struct Cas {
        QStringList args;
        int code;
        const char* message;
    };
    const QString png = tmp.filePath("x.png");
    const std::vector<Cas> cas = {
        {{"export", dessin, "--sortie", tmp.filePath("x.doc")}, 2, "attend un fichier .pdf, .svg, .png ou .dxf"},
        {{"export", dessin}, 2, "L'option « --sortie » manque."},
        {{"export", dessin, "--sortie", png, "--positions", "6"}, 2, "L'option « --cote » manque"},
        {{"export", dessin, "--sortie", png, "--cote", "Theta"}, 2, "« --cote » ne sert qu'avec « --positions »"},
        {{"export", dessin, "--sortie", png, "--positions", "0", "--cote", "Theta", "--ini", "0", "--div", "3"}, 2,
         "« --positions » attend un nombre"},
        {{"export", dessin, "--sortie", png, "--taille", "10x10"}, 2, "« --taille » attend"},
        {{"export", dessin, "--sortie", tmp.filePath("x.dxf"), "--taille", "100x100"}, 2, "Un fichier DXF reçoit"},
        {{"export", tmp.filePath("absent.drw"), "--sortie", png}, 1, ""},
        {{"export", copie("piece.drw"), "--sortie", png}, 1, "n'est pas un dessin"},
        {{"export", dessin, "--sortie", png, "--positions", "3", "--cote", "Nulle", "--ini", "0", "--fin", "1", "--div",
          "3"},
         1, "La cote « Nulle » n'est pas une cote paramètre"},
        {{"export", dessin, "--sortie", png, "--positions", "3", "--cote", "Xc", "--ini", "1000", "--fin", "2000",
          "--div", "4"},
         1, "Aucune position de la planche ne peut être atteinte par le mécanisme : rien n'est écrit."},
    };
    for (const auto& c : cas) {
        const auto s = lanceProgramme(c.args);
        EXPECT_EQ(s.code, c.code) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.message))) << s.err.toStdString();
        EXPECT_FALSE(QFile::exists(png));
    }
    // The help names the word.
    EXPECT_TRUE(lanceProgramme({"--help"}).out.contains("animacalc export DESSIN --sortie"));
}
