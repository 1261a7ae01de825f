// The calculation run from the tool window and from the command line.
#include "../app/form1_fixture.h"
#include "../app/programme_fixture.h"
#include "lance.h"
#include "animation.h"
#include "calcul.h"
#include "commun.h"
#include "fichier_resultats.h"
#include "programme.h"

#include <QComboBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace {

struct Calcul : ProgrammeFixture {
    QTemporaryDir tmp;

    // A copy of an example, so that its results file lands in a scratch folder.
    QString copie(const QString& source)
    {
        const QString dest = tmp.filePath(QFileInfo(source).fileName());
        QFile::remove(dest);
        QFile::copy(source, dest);
        return dest;
    }
    app::Form1& lance(const QString& dessin, const char* cote, const char* ini, const char* fin, const char* div)
    {
        open(dessin);
        demarreProgramme();
        return varie(cote, ini, fin, div);
    }
    bool calcule()
    {
        prog->form().LanceCalculs->setChecked(true);
        return prog->calcul().lance();
    }
    const app::CoteCalcul& cote(const char* nom)
    {
        for (const auto& c : etat.CotesCalcul)
            if (c.nom == nom) return c;
        static app::CoteCalcul vide;
        ADD_FAILURE() << nom;
        return vide;
    }
};

TEST_F(Calcul, SliderCrankFullTurnAgainstTheClosedForm)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Theta", "0", "360", "72");
    f.Curs->setValue(5);
    ASSERT_TRUE(prog->animation().ModifCote(5));  // the user looks at position 5
    const double xAvant = dim(host->ActiveDoc(), "Xc")->Value();
    ASSERT_TRUE(calcule());
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "L'opération de calcul s'est déroulée avec succès.");
    EXPECT_EQ(messages.vus[0].titre, "Calcul terminé");
    EXPECT_TRUE(QFile::exists(etat.FichierCalculs));
    EXPECT_TRUE(etat.FichierCalculs.endsWith("bielle-manivelle.pdx"));
    // Real millimetres: crank 50, rod 150; crank pin at 0.5 m/s; 500 N on the piston.
    const double r = 50, l = 150;
    const auto& theta = cote("Theta");
    const auto& x = cote("Xc");
    const auto& vb = cote("VB");
    const auto& f1 = cote("F1");
    EXPECT_EQ(x.unite, "mm");
    EXPECT_EQ(vb.unite, "m/s");
    EXPECT_EQ(f1.unite, "N");
    for (int i = 0; i <= 72; ++i) {
        const double t = theta.valeurs[i] * M_PI / 180, s = std::sin(t), c = std::cos(t);
        const double racine = std::sqrt(l * l - r * r * s * s);
        EXPECT_NEAR(std::remainder(theta.valeurs[i] - 5 * i, 360), 0, 1e-9) << i;
        EXPECT_NEAR(x.valeurs[i], r * c + racine, 1e-9) << i;
        EXPECT_NEAR(vb.valeurs[i], 0.5 * std::abs(s + r * s * c / racine), 1e-9) << i;
        EXPECT_NEAR(f1.valeurs[i], 500 * l / racine, 1e-9) << i;
    }
    // Point markers relative to the crank pivot, in real millimetres.
    ASSERT_EQ(etat.ReperesPoints.size(), 3u);
    EXPECT_EQ(etat.ReperesPoints[1].libelle, "B");
    EXPECT_NEAR(etat.ReperesPoints[1].x[0], x.valeurs[0], 1e-6);
    EXPECT_NEAR(etat.ReperesPoints[1].y[0], 0, 1e-9);
    // Back where the slider was, and the modes that use results open.
    EXPECT_EQ(f.Curs->value(), 5);
    EXPECT_NEAR(dim(host->ActiveDoc(), "Xc")->Value(), xAvant, 1e-6);
    EXPECT_FALSE(f.LanceCalculs->isChecked());
    EXPECT_EQ(f.Deroul->value(), 0);
    EXPECT_EQ(f.imageOnglet("TRAJ"), "TRAJON");
    EXPECT_TRUE(f.SauveSeq->isEnabled());
    EXPECT_TRUE(f.SauveSeqXL->isEnabled());
    EXPECT_TRUE(etat.ResultatsEnMemoire);
    // The file reads back the same.
    app::Etat lu;
    lu.FichierCalculs = etat.FichierCalculs;
    ASSERT_EQ(calculs::LitFichierCalculs(lu), 0);
    EXPECT_EQ(calculs::texteResultats(lu), calculs::texteResultats(etat));
}

// At 0 degrees the crank pin A lies on another point of the velocity construction: its
// marker still follows A, the point its note is attached to.
TEST_F(Calcul, PointMarkersFollowTheirAttachedPoint)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Theta", "0", "360", "36");
    ASSERT_TRUE(prog->animation().ModifCote(0));
    f.Curs->setValue(0);
    ASSERT_TRUE(calcule());
    ASSERT_FALSE(etat.ReperesPoints.empty());
    const auto& a = etat.ReperesPoints[0];
    ASSERT_EQ(a.libelle, "A");
    for (int i = 0; i <= 36; ++i) {
        EXPECT_NEAR(std::hypot(a.x[i], a.y[i]), 50, 1e-9) << i;
        EXPECT_NEAR(std::remainder(std::atan2(a.y[i], a.x[i]) * 180 / M_PI - 10 * i, 360), 0, 1e-9) << i;
    }
}

// The window follows a run at most about 30 times a second, and not at all unseen.
TEST_F(Calcul, TheWindowFollowsTheRunAtAPace)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Theta", "0", "360", "3600");
    int vus = 0;
    QObject::connect(f.ValSel, &QLineEdit::textChanged, [&] { ++vus; });
    QObject::connect(f.Deroul, &QProgressBar::valueChanged, [&] { ++vus; });
    f.hide();
    ASSERT_TRUE(calcule());
    EXPECT_LE(vus, 3) << "unseen: only the return to the remembered position";
    f.show();
    vus = 0;
    QElapsedTimer horloge;
    horloge.start();
    ASSERT_TRUE(calcule());
    const double permis = 3 * (2 + horloge.elapsed() / 33.0);  // three controls a look
    EXPECT_GE(vus, 4);
    EXPECT_LE(vus, permis);
}

// A run owns the window: the number of divisions cannot change under it, nor can a play
// start; everything is given back after.
TEST_F(Calcul, ARunOwnsTheWindow)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Theta", "0", "360", "12");
    int libres = 0, vues = 0;
    calculs::Calcul suivi(f, prog->modele().variation,
                          {[this] { return prog->animation().CheminFichierCalculs() == 0; },
                              [&](int k) {
                                  ++vues;
                                  libres += f.ValNpos->isEnabled() + f.touche("Joue")->isEnabled() + f.Curs->isEnabled() +
                                            f.ChoixCOtpil->isEnabled();
                                  return prog->animation().ModifCote(k, false);
                              },
                              [] { return false; }, {}, {}, {}, {}});
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(suivi.lance());
    EXPECT_EQ(vues, 14);
    EXPECT_EQ(libres, 0);
    EXPECT_TRUE(f.ValNpos->isEnabled());
    EXPECT_TRUE(f.touche("Joue")->isEnabled());
    EXPECT_TRUE(f.Curs->isEnabled());
}

// The drawing closed, or a part shown, during a run: the run stops, writes nothing, and
// leaves the window as the refresh decided.
TEST_F(Calcul, ARunEndsOnTheStateTheRefreshDecided)
{
    for (const bool ferme : {true, false}) {
        SCOPED_TRACE(ferme ? "last drawing closed" : "a part shown");
        prog.reset();
        host = drawing::DrawingHost::create();
        const QString dessin = copie(example("bielle-manivelle.drw"));
        auto& f = lance(dessin, "Theta", "0", "360", "12");
        QObject::connect(&prog->animation(), &animation::Animation::positionEcrite, [this, ferme](int k) {
            if (k != 3) return;
            if (ferme) host->close(host->ActiveDoc());
            else open(example("piece.drw"));
        });
        messages.vus.clear();
        EXPECT_FALSE(calcule());
        EXPECT_FALSE(prog->calcul().enCours());
        EXPECT_FALSE(f.LanceCalculs->isChecked());
        EXPECT_FALSE(QFile::exists(app::cheminResultats(dessin)));
        verifieFenetreSansDessin(f);
        EXPECT_TRUE(messages.vus.empty());
    }
}

TEST_F(Calcul, SinglePositionAndProgressRange)
{
    auto& f = lance(copie(example("quatre-barres.drw")), "Theta", "60", "60", "0");
    ASSERT_FALSE(f.LanceCalculs->isEnabled()) << "no divisions: incomplete";
    f.ValNpos->setText("1");
    prog->animation().valideBoite(f.ValNpos);
    ASSERT_TRUE(calcule());
    EXPECT_EQ(etat.NbDivCalcul, 1);
    EXPECT_EQ(f.Deroul->maximum(), 2 * 1 + 2 + prog->calcul().NbAnnotationsFeuille());
}

// A drawing just opened stands at none of the table's positions: the run, finished or
// stopped, brings it back to the value its driving dimension had, not to position 0.
TEST_F(Calcul, AFreshDrawingComesBackToItsOwnValue)
{
    struct Cas {
        const char *cote, *ini, *fin;
        bool complet;  // or stopped at a position the mechanism cannot reach
    };
    for (const Cas& c : {Cas{"Theta", "0", "90", true}, Cas{"Xc", "285", "345", false}}) {
        SCOPED_TRACE(c.cote);
        prog.reset();
        auto& f = lance(copie(example("bielle-manivelle.drw")), c.cote, c.ini, c.fin, "3");
        const auto coords = coordinates(host->ActiveDoc());
        const double avant = dim(host->ActiveDoc(), c.cote)->Value();
        EXPECT_EQ(calcule(), c.complet);
        EXPECT_NEAR(dim(host->ActiveDoc(), c.cote)->Value(), avant, 1e-9);
        const auto apres = coordinates(host->ActiveDoc());
        ASSERT_EQ(apres.size(), coords.size());
        for (size_t i = 0; i < coords.size(); ++i) EXPECT_NEAR(apres[i], coords[i], 1e-9) << i;
        EXPECT_EQ(f.Text2->text(), "(-/3)");
        EXPECT_EQ(f.ValSel->text(), app::texteNombre(avant));
    }
}

// A length drawn to the schema's scale (3 for 2) is typed and shown as the sheet measures
// it, its real size beside it; an angle has none.
TEST_F(Calcul, AScaledLengthShowsItsRealSize)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Xc", "285", "295", "2");
    const double xc = dim(host->ActiveDoc(), "Xc")->Value();
    EXPECT_EQ(f.ReelSel->text(), "= " + app::texteNombre(xc / 1.5) + " mm réels");
    ASSERT_TRUE(prog->animation().ModifCote(2));
    EXPECT_EQ(f.ReelSel->text(), "= " + app::texteNombre(295 / 1.5) + " mm réels");
    prog->animation().choisitDansListe(f.ListCotpar->findText("Theta"));
    EXPECT_TRUE(f.ReelSel->text().isEmpty());
}

// The drawing window's "Ajuster" asks the program, which frames the whole motion once a
// variation is set, and leaves the window to frame what it shows before.
TEST_F(Calcul, AjusterFramesTheWholeMotion)
{
    const QString dessin = copie(example("bielle-manivelle.drw"));
    open(dessin);
    demarreProgramme();
    auto doc = host->internal(host->ActiveDoc());
    host->fitActive();
    const QRectF maintenant = doc->framedArea();
    EXPECT_FALSE(maintenant.isEmpty());
    varie("Theta", "0", "360", "12");
    host->fitActive();
    const auto b = prog->animation().boiteMouvement();
    ASSERT_EQ(b.size(), 4u);
    const QRectF mouvement(QPointF(b[0], b[1]) * 1000, QPointF(b[2], b[3]) * 1000);
    EXPECT_TRUE(doc->framedArea().contains(mouvement));
    EXPECT_GT(doc->framedArea().height(), maintenant.height() + 1);
}

TEST_F(Calcul, UnreachablePositionStopsWithoutAFile)
{
    auto& f = lance(copie(example("bielle-manivelle.drw")), "Xc", "285", "325", "4");
    f.Curs->setValue(1);
    ASSERT_TRUE(prog->animation().ModifCote(1));
    EXPECT_FALSE(calcule());
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("position 2")) << messages.vus[0].texte.toStdString();
    EXPECT_FALSE(QFile::exists(etat.FichierCalculs));
    EXPECT_NEAR(dim(host->ActiveDoc(), "Xc")->Value(), 295, 1e-6) << "back to the remembered position";
    EXPECT_EQ(f.Curs->value(), 1);
    EXPECT_FALSE(f.LanceCalculs->isChecked());
}

TEST_F(Calcul, RefusedWithoutAResultsPathOrWithABadScale)
{
    const QString dessin = copie(example("bielle-manivelle.drw"));
    lance(dessin, "Theta", "0", "90", "3");
    calculs::Calcul sansChemin(prog->form(), prog->modele().variation,
                               {[] { return false; }, [](int) { return true; }, [] { return false; }, {}, {}, {}, {}});
    prog->form().LanceCalculs->setChecked(true);
    EXPECT_FALSE(sansChemin.lance());
    ASSERT_FALSE(messages.vus.empty());
    EXPECT_EQ(messages.vus.back().texte, "Vous devez enregistrer le dessin avant de lancer les calculs.");
    EXPECT_EQ(messages.vus.back().titre, "Annulation");
    EXPECT_TRUE(prog->form().LanceCalculs->isChecked()) << "the box stays checked";

    // Scales that cannot divide: zero, negative, sub-normal.
    for (auto [cle, valeur] : {std::pair{"ECHVR", "0"}, {"ECHFF", "-10"}, {"ECHSF", "1e-310"}}) {
        auto doc = host->ActiveDoc();
        const QString avant = doc->CustomInfo(cle);
        doc->SetCustomInfo(cle, valeur);
        messages.vus.clear();
        EXPECT_FALSE(calcule()) << cle;
        ASSERT_EQ(messages.vus.size(), 1u);
        EXPECT_TRUE(messages.vus[0].texte.contains(cle)) << messages.vus[0].texte.toStdString();
        EXPECT_FALSE(QFile::exists(etat.FichierCalculs));
        doc->SetCustomInfo(cle, avant);
    }
}

struct LigneDeCommande : ::testing::Test {
    QTemporaryDir tmp;
    static Sortie lance(const QStringList& args) { return lanceProgramme(args); }
    QString copie(const char* nom)
    {
        const QString dest = tmp.filePath(nom);
        QFile::copy(example(nom), dest);
        return dest;
    }
};

TEST_F(LigneDeCommande, ExitStatuses)
{
    const QString dessin = copie("bielle-manivelle.drw");
    QFile original(dessin);
    original.open(QIODevice::ReadOnly);
    const QByteArray avant = original.readAll();
    original.close();
    auto ok = lance({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "36"});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains("L'opération de calcul s'est déroulée avec succès."));
    EXPECT_TRUE(ok.out.contains(tmp.filePath("bielle-manivelle.pdx")));
    EXPECT_TRUE(ok.err.isEmpty()) << ok.err.toStdString();
    EXPECT_TRUE(QFile::exists(tmp.filePath("bielle-manivelle.pdx")));
    original.open(QIODevice::ReadOnly);
    EXPECT_EQ(original.readAll(), avant) << "the drawing itself is not saved";
    original.close();

    // Increment mode, comma decimals.
    auto incr = lance({"calcul", dessin, "--cote", "Xc", "--ini", "290,5", "--incr", "-2.5", "--div", "4"});
    EXPECT_EQ(incr.code, 0) << incr.err.toStdString();

    auto inconnue = lance({"calcul", dessin, "--cote", "Nulle", "--ini", "0", "--fin", "1", "--div", "2"});
    EXPECT_EQ(inconnue.code, 1);
    EXPECT_TRUE(inconnue.err.contains("« Nulle »"));

    // A run that fails leaves the previous results file as it was.
    QFile resultats(tmp.filePath("bielle-manivelle.pdx"));
    ASSERT_TRUE(resultats.open(QIODevice::ReadOnly));
    const QByteArray precedents = resultats.readAll();
    resultats.close();
    auto loin = lance({"calcul", dessin, "--cote", "Xc", "--ini", "285", "--fin", "325", "--div", "4"});
    EXPECT_EQ(loin.code, 1);
    EXPECT_TRUE(loin.err.contains("ne peut pas être atteinte")) << loin.err.toStdString();
    EXPECT_EQ(lance({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "0"}).code, 1);
    auto depart = lance({"calcul", dessin, "--cote", "Xc", "--ini", "325", "--fin", "285", "--div", "4"});
    EXPECT_EQ(depart.code, 1);
    EXPECT_EQ(depart.err.count("ne peut pas être atteinte"), 1) << "told once: " << depart.err.toStdString();
    ASSERT_TRUE(resultats.open(QIODevice::ReadOnly));
    EXPECT_EQ(resultats.readAll(), precedents);
    resultats.close();

    QFile bad(tmp.filePath("casse.drw"));
    bad.open(QIODevice::WriteOnly);
    bad.write("{ pas un dessin");
    bad.close();
    auto illisible = lance({"calcul", bad.fileName(), "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "2"});
    EXPECT_EQ(illisible.code, 1);
    EXPECT_TRUE(illisible.err.contains("casse.drw"));

    auto piece = lance({"calcul", copie("piece.drw"), "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "2"});
    EXPECT_EQ(piece.code, 1);
    EXPECT_TRUE(piece.err.contains("n'est pas un dessin mais une pièce")) << piece.err.toStdString();
    // A drawing whose constraints contradict each other is refused with the host's report.
    auto contradiction = lance({"calcul", QString(FIXTURES_DIR) + "/host/fixtures/contradiction.drw", "--cote",
                                "Theta", "--ini", "0", "--fin", "1", "--div", "2"});
    EXPECT_EQ(contradiction.code, 1);
    EXPECT_TRUE(contradiction.err.contains("relations contradictoires ou répétées")) << contradiction.err.toStdString();
    // Thousands of turns in one position: one turn shows the crank turns whole.
    auto tours = lance({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360000", "--div", "1"});
    EXPECT_EQ(tours.code, 0) << tours.err.toStdString();
    auto demesure = lance({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1e300", "--div", "1"});
    EXPECT_EQ(demesure.code, 1) << "refused, in bounded time";
    QFile::copy(QString(FIXTURES_DIR) + "/calculs/corpus/double-balancier.drw", tmp.filePath("balancier.drw"));
    auto bloque = lance({"calcul", tmp.filePath("balancier.drw"), "--cote", "Theta", "--ini", "60", "--fin", "3660",
                         "--div", "1"});
    EXPECT_EQ(bloque.code, 1) << "a rocker cannot turn whole";
    EXPECT_TRUE(bloque.err.contains("ne peut pas être atteinte"));
    // Files that are no drawing: a device, a pipe.
    const QString tube = tmp.filePath("tube.drw");
    ASSERT_EQ(QProcess::execute("mkfifo", {tube}), 0);
    for (const QString& rien : {QString("/dev/zero"), tube}) {
        auto r = lance({"calcul", rien, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "2"});
        EXPECT_EQ(r.code, 1) << rien.toStdString();
        EXPECT_TRUE(r.err.contains("n'est pas un fichier ordinaire")) << r.err.toStdString();
    }
    // A mistyped command word is refused, not opened as a drawing.
    auto faute = lance({"calcule", dessin});
    EXPECT_EQ(faute.code, 2);
    EXPECT_TRUE(faute.err.contains("Commande inconnue : « calcule »"));
    // So is a mistyped option, where the windows would have opened.
    auto option = lance({"--bogus", dessin});
    EXPECT_EQ(option.code, 2);
    EXPECT_TRUE(option.err.contains("Option inconnue : « --bogus »")) << option.err.toStdString();

    for (const QStringList& faux : {QStringList{"calcul"}, {"calcul", dessin, "--cote", "Theta"},
                                    {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--incr", "1", "--div", "2"},
                                    {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div"},
                                    {"calcul", dessin, "--vite"}})
        EXPECT_EQ(lance(faux).code, 2) << faux.join(' ').toStdString();

    auto aide = lance({"calcul", "--help"});
    EXPECT_EQ(aide.code, 0);
    EXPECT_TRUE(aide.out.contains("animacalc calcul DESSIN --cote NOM"));
    auto version = lance({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith("animacalc "));
}

} // namespace
