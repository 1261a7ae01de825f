// The results file, byte for byte, and the measures of a position.
#include "../host/fixture.h"
#include "ecriture_sure.h"
#include "fichier_resultats.h"
#include "mesures.h"

#include <QProcess>
#include <QThread>

#include <cmath>
#include <iomanip>
#include <random>

#include <signal.h>
#include <unistd.h>

namespace {

app::Etat exemple()
{
    app::Etat e;
    e.NbDivCalcul = 1;
    e.NomCourtPilote = "D1";
    app::CoteCalcul d;
    d.nom = "D1";
    d.calque = "Cotes_param";
    d.couleur = 0;
    d.echelle = 0.5;
    d.unite = "mm";
    d.police = "Arial";
    d.valeurs = {40, 50};
    e.CotesCalcul.push_back(d);
    app::ReperePoint p;
    p.libelle = "A";
    p.calque = "Rep_points";
    p.couleur = 255;
    p.echelle = 0.5;
    p.unite = "mm";
    p.x = {10, 12.5};
    p.y = {20, 20};
    e.ReperesPoints.push_back(p);
    return e;
}

QByteArray lignes(std::initializer_list<const char*> l)
{
    QByteArray out;
    for (const char* s : l) out += QByteArray(s) + "\r\n";
    return out;
}

TEST(Resultats, WorkedExampleByteForByteAndBack)
{
    const app::Etat e = exemple();
    const QByteArray attendu =
        lignes({" 1 ", " 1 ", " 0 ", " 1 ", "D1", " 4 ", "Faux", " 1 ", "D1", "Cotes_param", " 0 ", "0.5", "mm", " 0 ",
                "Faux", "Faux", "Arial", "40", "50", "A", "Rep_points", " 255 ", "0.5", "mm", "Faux", "", "10", "20",
                "12.5", "20"});
    EXPECT_EQ(calculs::texteResultats(e), attendu);
    app::Etat lu;
    ASSERT_EQ(calculs::litTexteResultats(lu, attendu, nullptr), 0);
    EXPECT_EQ(calculs::texteResultats(lu), attendu);
    EXPECT_EQ(lu.ReperesPoints[0].x[1], 12.5);
    EXPECT_EQ(lu.NomCourtPilote, "D1");
}

TEST(Resultats, EdgeCases)
{
    // Nothing to record: eight lines.
    app::Etat vide;
    vide.NomCourtPilote = "T";
    EXPECT_EQ(calculs::texteResultats(vide).count("\r\n"), 8);
    // n = 0: one value each; reals keep 15 significant digits; a label with a comma.
    app::Etat e = exemple();
    e.NbDivCalcul = 0;
    e.CotesCalcul[0].valeurs = {1.0 / 3};
    e.ReperesPoints[0].x = {-0.000123456789012345};
    e.ReperesPoints[0].y = {1e21};
    e.ReperesPoints[0].libelle = "A, bis";
    app::ReperePiece piece;
    piece.libelle = "2";
    piece.calque = "Rep_pièces";
    piece.unite = "°";
    piece.genreEntite = "arc";
    piece.angles = {-90};
    e.ReperesPieces.push_back(piece);
    const QByteArray texte = calculs::texteResultats(e);
    EXPECT_EQ(texte.count("\r\n"), 8 + 10 + 9 + 10);
    app::Etat lu;
    ASSERT_EQ(calculs::litTexteResultats(lu, texte, nullptr), 0);
    EXPECT_EQ(lu.CotesCalcul[0].valeurs[0], std::stod("0.333333333333333"));
    EXPECT_EQ(lu.ReperesPoints[0].x[0], -0.000123456789012345);
    EXPECT_EQ(lu.ReperesPoints[0].y[0], 1e21);
    EXPECT_EQ(lu.ReperesPoints[0].libelle, "A, bis");
    EXPECT_EQ(lu.ReperesPieces[0].genreEntite, "arc");
    EXPECT_EQ(lu.ReperesPieces[0].angles[0], -90);
    // A flag other than "Faux" reads as true.
    QByteArray vrai = texte;
    vrai.replace("\r\nFaux\r\n", "\r\nOui\r\n");
    ASSERT_EQ(calculs::litTexteResultats(lu, vrai, nullptr), 0);
    EXPECT_TRUE(lu.EnteteDrapeau);
}

// Every real is written as the reference formatting writes it to 15 digits, down to the
// numbers that fall exactly half-way (rounded away from zero there), the huge, the tiny
// and the sub-normal.
TEST(Resultats, RealsWrittenAsTheReferenceWritesThem)
{
    std::vector<double> valeurs = {10.00006103515625, -10.00006103515625, 87418719413218.25, 371938554817.0625,
                                   1354242864551205, -8918458198990145, 0.1, 1e-5, 1e-7, 123456789012345.0,
                                   1e15, 1e16, 1e21, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                   -1e-300, 0.5, 2.25, -90, 1.0 / 3};
    std::mt19937_64 hasard(7);
    std::uniform_real_distribution<double> u(-1000, 1000);
    for (int i = 0; i < 100000; ++i) {
        valeurs.push_back(u(hasard));
        valeurs.push_back(std::ldexp(u(hasard), int(hasard() % 200) - 100));
        // Few significant bits: where the half-way numbers are.
        valeurs.push_back(std::ldexp(double(hasard() % (1u << 24)), -int(hasard() % 30)));
        valeurs.push_back(std::ldexp(double(hasard() % (1ull << 40)), -int(hasard() % 30)));
    }
    app::Etat e = exemple();
    e.NbDivCalcul = int(valeurs.size()) - 1;
    e.CotesCalcul[0].valeurs = valeurs;
    e.ReperesPoints.clear();
    const QList<QByteArray> lignes = calculs::texteResultats(e).split('\n');
    const int premiere = 8 + 9;  // the header and the dimension's own fields
    int ecarts = 0;
    for (size_t i = 0; i < valeurs.size() && ecarts < 5; ++i) {
        const QByteArray attendu = QByteArray::number(valeurs[i], 'g', 15) + "\r";
        if (lignes.value(premiere + qsizetype(i)) != attendu) {
            ++ecarts;
            ADD_FAILURE() << std::setprecision(17) << valeurs[i] << ": " << lignes.value(premiere + qsizetype(i)).constData();
        }
    }
}

TEST(Resultats, CutOrMalformedFilesChangeNothing)
{
    const QByteArray bon = calculs::texteResultats(exemple());
    app::Etat e = exemple();
    e.CotesCalcul[0].nom = "gardé";
    const QList<QByteArray> mauvais = {
        bon.left(bon.size() - 10),            // cut short
        bon + "99\r\n",                        // one line too many
        QByteArray(bon).replace("12.5", "x"),  // not a number
        // Numbers that are not finite: a trajectory through them would be a drawing that
        // can never be opened again.
        QByteArray(bon).replace("12.5", "nan"),
        QByteArray(bon).replace("12.5", "inf"),
        QByteArray(bon).replace("12.5", "-Infinity"),
        QByteArray(bon).replace("12.5", "1e999"),
        QByteArray(bon).replace("Rep_points\r\n 255 \r\n0.5", "Rep_points\r\n 255 \r\nnan"),
        QByteArray(bon).replace(" 1 \r\n 1 \r\n 0 ", " 1 \r\n-1 \r\n 0 "),  // negative count
        "",
        // A count past 16 bits whose size check would overflow, with 33 lines.
        " 1 \r\n 0 \r\n 0 \r\n 2147483647 \r\n" + QByteArray("x\r\n").repeated(29),
        " 40000 \r\n 0 \r\n 0 \r\n 1 \r\n",
    };
    for (const auto& m : mauvais) {
        QString erreur;
        EXPECT_EQ(calculs::litTexteResultats(e, m, &erreur), -2);
        EXPECT_TRUE(erreur.contains("incomplet ou mal formé")) << erreur.toStdString();
        EXPECT_EQ(e.CotesCalcul[0].nom, "gardé");
        EXPECT_EQ(e.NbDivCalcul, 1);
    }
    // A whole file followed by blank lines (an editor's doing) reads as the file.
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\r\n\r\n"), QByteArray("\n"), QByteArray("  \r\n\t\n")}) {
        app::Etat lu;
        EXPECT_EQ(calculs::litTexteResultats(lu, bon + fin, nullptr), 0) << fin.toStdString();
        EXPECT_EQ(calculs::texteResultats(lu), bon);
    }
    // A cut file stays cut when blank lines follow.
    EXPECT_EQ(calculs::litTexteResultats(e, bon.left(bon.size() - 10) + "\r\n\r\n", nullptr), -2);
    e.FichierCalculs = "/nonexistent/x.pdx";
    EXPECT_EQ(calculs::LitFichierCalculs(e), -1);
}

// A malformed file is told by its line: the first line that is not what its place in the
// layout wants, or where the counts say the file ends when it holds another number of lines.
TEST(Resultats, MalformedFileNamesItsLine)
{
    const QByteArray bon = calculs::texteResultats(exemple());
    const struct { int ligne; const char* par; int dite; } cas[] = {
        {8, "x", 8},          // the header's real
        {12, "x", 12},        // a dimension's scale
        {14, "1.5", 14},      // a dimension's whole number
        {19, "nan", 19},      // its last value
        {23, "inf", 23},      // a point marker's scale
        {30, "x", 30},        // the last y
        // Counts that do not match the lines held: the line where the file should end, or
        // the fifth after the last when it is short.
        {4, " 0 ", 27},       // no division: 27 lines wanted of the 30
        {2, " 0 ", 19},       // no point marker: 19
        {4, " 2 ", 31},       // one division more: 33
    };
    for (const auto& c : cas) {
        QList<QByteArray> lignes = bon.split('\n');
        lignes[c.ligne - 1] = QByteArray(c.par) + "\r";
        app::Etat e;
        QString erreur;
        EXPECT_EQ(calculs::litTexteResultats(e, lignes.join('\n'), &erreur), -2) << c.ligne;
        EXPECT_TRUE(erreur.contains(QString("(ligne %1)").arg(c.dite))) << c.ligne << " " << erreur.toStdString();
    }
}

// A text with a line break is written on one line, so that the file reads back.
TEST(Resultats, TextsKeepToOneLine)
{
    app::Etat e = exemple();
    e.CotesCalcul[0].nom = "vitesse\nde B";
    e.ReperesPoints[0].libelle = "A\r\n1";
    app::Etat lu;
    QString erreur;
    ASSERT_EQ(calculs::litTexteResultats(lu, calculs::texteResultats(e), &erreur), 0) << erreur.toStdString();
    EXPECT_EQ(lu.CotesCalcul[0].nom, "vitesse de B");
    EXPECT_EQ(lu.ReperesPoints[0].libelle, "A 1");
}

TEST(Resultats, WrittenAtomically)
{
    QTemporaryDir tmp;
    app::Etat e = exemple();
    e.FichierCalculs = tmp.filePath("a.pdx");
    ASSERT_TRUE(calculs::EcritFichierCalculs(e, nullptr));
    QFile f(e.FichierCalculs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray avant = f.readAll();
    f.close();
    QString erreur;
    // A full disk is told as such, and the old file stays.
    const QString garde = e.FichierCalculs;
    e.CotesCalcul[0].valeurs = {1, 2};
    ecriture::simuleEchec(ENOSPC);
    EXPECT_FALSE(calculs::EcritFichierCalculs(e, &erreur));
    ecriture::simuleEchec(0);
    EXPECT_TRUE(erreur.contains("le disque est plein")) << erreur.toStdString();
    e.FichierCalculs = tmp.filePath("absent/a.pdx");
    EXPECT_FALSE(calculs::EcritFichierCalculs(e, &erreur));
    EXPECT_TRUE(erreur.contains("le dossier n'existe pas")) << erreur.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), avant);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.pdx"}) << "no temporary file left";
}

// A victim stopped: the signal sent, and /proc showing it landed.
bool arrete(qint64 pid)
{
    if (::kill(pid_t(pid), SIGSTOP) != 0) return false;
    for (int essai = 0; essai < 20000; ++essai) {
        QFile stat("/proc/" + QString::number(pid) + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray l = stat.readAll();
        const qsizetype fin = l.lastIndexOf(") ");
        if (fin > 0 && l.size() > fin + 2 && l[fin + 2] == 'T') return true;
        ::usleep(50);
    }
    return false;
}

// Whether a process has a file of the folder open: the results file being written, named
// or unnamed ("#123 (deleted)").
bool ecritDans(qint64 pid, const QString& dossier)
{
    const QString fd = "/proc/" + QString::number(pid) + "/fd/";
    for (const QString& n : QDir(fd).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char cible[4096];
        const ssize_t l = ::readlink(QFile::encodeName(fd + n).constData(), cible, sizeof cible);
        if (l > 0 && QString::fromLocal8Bit(cible, l).startsWith(dossier + "/")) return true;
    }
    return false;
}

// Killed inside a write, at a random moment of it, a process that writes results files in
// a loop leaves the whole old file or the whole new one. The victim is stopped again and
// again until it holds the file open, and killed there.
TEST(Resultats, KilledWhileWrittenStaysWhole)
{
    QTemporaryDir tmp;
    const QString cible = tmp.filePath("bielle-manivelle.pdx");
    std::mt19937 hasard(1213);
    for (int essai = 0; essai < 15; ++essai) {
        QProcess p;
        p.start(ECRIT_RESULTATS_EN_BOUCLE, {cible});
        ASSERT_TRUE(p.waitForReadyRead(20000));  // "pret": writing from now on
        QThread::msleep(hasard() % 40);
        bool dedans = false;
        for (int regard = 0; regard < 20000 && !dedans; ++regard) {
            ASSERT_TRUE(arrete(p.processId()));
            dedans = ecritDans(p.processId(), tmp.path());
            if (!dedans) {
                ::kill(pid_t(p.processId()), SIGCONT);
                ::usleep(hasard() % 300);
            }
        }
        p.kill();
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_TRUE(dedans) << "attempt " << essai << ": the victim was never caught writing";
        app::Etat e;
        e.FichierCalculs = cible;
        QString pourquoi;
        EXPECT_EQ(calculs::LitFichierCalculs(e, &pourquoi), 0) << "attempt " << essai << ": " << pourquoi.toStdString();
        EXPECT_TRUE(e.NbDivCalcul == 36 || e.NbDivCalcul == 3600) << e.NbDivCalcul;
    }
}

TEST(Mesures, AngleDegres)
{
    const struct { double x, y, angle; } cas[] = {{1, 1, 45}, {1, -1, 315}, {-1, 1, 135},
                                                  {-1, -1, 225}, {0, 1, 90}, {0, -1, -90}, {0, 0, -90}};
    for (const auto& c : cas) EXPECT_NEAR(calculs::AngleDegres(0, 0, c.x, c.y), c.angle, 1e-12) << c.x << " " << c.y;
}

struct Collecte : HostFixture {};

TEST_F(Collecte, ScalesMarkersAndLayers)
{
    auto doc = open(QString(FIXTURES_DIR) + "/calculs/fixtures/echelle.drw");
    app::Etat e;
    e.swApp = host;
    e.swDessin = doc;
    e.NbDivCalcul = 0;
    QStringList dits;
    int avances = 0;
    ASSERT_TRUE(calculs::InitCalculs(e, [&] { ++avances; }, [&](const QString& t, const QString& titre) {
        dits << titre + " | " + t;
    }, nullptr));
    EXPECT_EQ(avances, 5 + 6);
    QStringList noms;
    for (const auto& c : e.CotesCalcul) noms << c.nom;
    EXPECT_EQ(noms, QStringList({"X", "L", "Ang"})) << "not G (driving), not S1 (other letter case)";
    EXPECT_EQ(dits, QStringList({"Repère point invalide | Repère de point 'Q' non étudié (pas de point accroché).",
                                 "repère non traité | repère 'Z' non traité car non attaché à une entité."}));
    calculs::RelevePosition(e, 0);
    EXPECT_DOUBLE_EQ(e.CotesCalcul[1].valeurs[0], 50) << "25 sheet mm at 1:2";
    EXPECT_DOUBLE_EQ(e.CotesCalcul[2].valeurs[0], 90);
    EXPECT_EQ(e.CotesCalcul[2].unite, "°");
    EXPECT_EQ(e.CotesCalcul[2].echelle, 1);
    ASSERT_EQ(e.ReperesPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(e.ReperesPoints[0].x[0], 20);
    EXPECT_DOUBLE_EQ(e.ReperesPoints[0].y[0], 10);
    ASSERT_EQ(e.ReperesPieces.size(), 3u);
    EXPECT_EQ(e.ReperesPieces[0].genreEntite, "cercle");
    EXPECT_EQ(e.ReperesPieces[1].genreEntite, "arc");
    EXPECT_EQ(e.ReperesPieces[2].genreEntite, "segment");
    EXPECT_DOUBLE_EQ(e.ReperesPieces[1].angles[0], 0) << "from the arc's centre to its start";
    EXPECT_DOUBLE_EQ(e.ReperesPieces[2].angles[0], 0);
}

TEST_F(Collecte, UnusableScaleIsRefused)
{
    auto doc = open(QString(FIXTURES_DIR) + "/calculs/fixtures/echelle.drw");
    app::Etat e;
    e.swApp = host;
    e.swDessin = doc;
    for (const char* v : {"0", "abc", ""}) {
        doc->SetCustomInfo("ECHSR", v);
        QString erreur;
        EXPECT_FALSE(calculs::InitCalculs(e, [] {}, [](const QString&, const QString&) {}, &erreur)) << v;
        EXPECT_TRUE(erreur.contains("ECHSR")) << erreur.toStdString();
    }
}

} // namespace
