// Rolling-without-slipping relations kept in step by the drive, and the drive-module watch.
#include "../app/form1_fixture.h"
#include "../app/programme_fixture.h"
#include "animation.h"
#include "calcul.h"
#include "cinematique.h"
#include "module_rsg.h"
#include "programme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QAction>
#include <QMenu>
#include "drawing_doc.h"

#include <cmath>
#include <map>

namespace {

QString rsg(const char* name) { return QString(FIXTURES_DIR) + "/relations/fixtures/" + name; }

struct Relations : ProgrammeFixture {
    app::Programme& lance() { return demarreProgramme(); }
    // Drives a parameter dimension from ini to fin in n steps, as the player would.
    bool pilote(const char* cote, const QString& ini, const QString& fin, int n, bool tout = true)
    {
        auto& f = prog->form();
        auto& a = prog->animation();
        a.choisitDansListe(f.ListCotpar->findText(cote));
        a.fixeVariation(ini, fin, QString::number(n), modele::Saisie::ValeurFinale);
        for (int k = tout ? 0 : n; k <= n; ++k)
            if (!a.ModifCote(k)) return false;
        return true;
    }
    double v(const char* nom) { return dim(host->ActiveDoc(), nom)->Value(); }
};

TEST(Regles, AngleDifferenceNormalisationAndRounding)
{
    EXPECT_DOUBLE_EQ(relations::differenceAngle(1, 359), 2);
    EXPECT_DOUBLE_EQ(relations::differenceAngle(359, 1), -2);
    EXPECT_DOUBLE_EQ(relations::differenceAngle(10, 350), 20);
    EXPECT_DOUBLE_EQ(relations::normalise(365.5), 5.5);
    EXPECT_DOUBLE_EQ(relations::normalise(-10), 350);
    EXPECT_DOUBLE_EQ(relations::normalise(360), 360);
    EXPECT_DOUBLE_EQ(relations::normalise(720), 360);
    EXPECT_DOUBLE_EQ(relations::normalise(-360), 0);
    // Any number of turns at once: a radius of 1e-20 made 1e21 degrees and a loop without end.
    const double tours = relations::normalise(1e21);
    EXPECT_TRUE(tours >= 0 && tours <= 360);
    EXPECT_FALSE(std::isfinite(relations::normalise(HUGE_VAL)));
    EXPECT_FALSE(relations::differe(1.0000000004, 1.0000000001));
    EXPECT_TRUE(relations::differe(1.000000004, 1.000000001));
}

TEST_F(Relations, WorkedExampleBothKinds)
{
    open(rsg("paires.drw"));
    lance();
    ASSERT_EQ(prog->relations().liste().size(), 2u);
    EXPECT_EQ(prog->relations().liste()[0].genre, 1);
    EXPECT_EQ(prog->relations().liste()[1].genre, 2);
    EXPECT_NEAR(v("RSGA2E01"), 100, 1e-9);
    // The first wheel from 30 to 40: the second, twice as large, turns 5 the other way.
    ASSERT_TRUE(pilote("A1", "30", "40", 1));
    EXPECT_NEAR(v("RSGA2E01"), 95, 1e-3);
    EXPECT_NEAR(v("RSGA2E02"), 100, 1e-9) << "the other pair did not move";
    ASSERT_TRUE(pilote("B1", "30", "40", 1));
    EXPECT_NEAR(v("RSGA2E02"), 105, 1e-3);
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Relations, ReversedKindOneTurnsTheSameWay)
{
    auto doc = open(rsg("paires.drw"));
    doc->SetCustomInfo("RSGSENS-01", "1");
    lance();
    ASSERT_TRUE(pilote("A1", "30", "40", 1));
    EXPECT_NEAR(v("RSGA2E01"), 105, 1e-3);
}

TEST_F(Relations, BothAnglesMovedTakesTheFirst)
{
    open(rsg("paires.drw"));
    lance();
    drive(dim(host->ActiveDoc(), "RSGA1E01"), 40 * M_PI / 180);
    drive(dim(host->ActiveDoc(), "RSGA2E01"), 200 * M_PI / 180);
    prog->relations().PropageRSG();
    EXPECT_NEAR(v("RSGA2E01"), 95, 1e-9) << "the second angle is overwritten";
}

TEST_F(Relations, RollingOnALineInDegreesAndRadians)
{
    for (const char* f : {"rail-degres.drw", "rail-radians.drw"}) {
        auto doc = open(rsg(f));
        lance();
        ASSERT_EQ(prog->relations().liste().size(), 1u) << f;
        EXPECT_EQ(prog->relations().liste()[0].genre, 5);
        const double travel = v("RSGA2S05");
        const bool radians = QString(f).contains("radians");
        // Half a radian on a radius of 10 moves the wheel by 5.
        const QString fin = radians ? "2.0707963267949" : QString::number(90 + 0.5 * 180 / M_PI, 'g', 15);
        ASSERT_TRUE(pilote("T", radians ? "1.5707963267949" : "90", fin, 1)) << f;
        EXPECT_NEAR(v("RSGA2S05") - travel, 5, radians ? 1e-6 : 1e-4) << f;
        host->close(doc);
    }
}

TEST_F(Relations, CatalogueSortedAndIncompleteRelationsReported)
{
    open(rsg("tri.drw"));
    lance();
    const auto& l = prog->relations().liste();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].numero, 3);
    EXPECT_EQ(l[1].numero, 7);
    EXPECT_EQ(l[2].numero, 12);
    EXPECT_EQ(prog->relations().cotes().size(), 3u) << "the layer in other letter case is not taken";
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("n° 3, 7, 12")) << messages.vus[0].texte.toStdString();
    // Incomplete relations are left out: nothing is written, nothing more is told.
    std::map<QString, double> avant;
    for (const char* nom : {"RSGA1E12", "RSGA1E03", "RSGA1E07", "X"}) avant[nom] = v(nom);
    prog->relations().PropageRSG();
    for (const auto& [nom, valeur] : avant) EXPECT_EQ(v(nom.toUtf8().constData()), valeur) << nom.toStdString();
    EXPECT_EQ(messages.vus.size(), 1u);
}

TEST_F(Relations, ExampleWheelsTurnInStepAndTheRollingWheelTravels)
{
    open(example("roues.drw"));
    lance();
    ASSERT_EQ(prog->relations().liste().size(), 2u);
    const double a2 = v("RSGA2E01"), travel = v("RSGA2S02");
    // A full turn of the first wheel in 36 steps: the second turns -40/25 of a turn.
    ASSERT_TRUE(pilote("Alpha", "30", "390", 36));
    EXPECT_NEAR(std::remainder(v("RSGA2E01") - (a2 - 360 * 40.0 / 25), 360), 0, 0.01);
    EXPECT_NEAR(v("RSGA2S02"), travel, 1e-9) << "the rolling wheel is not coupled to them";
    // A full turn of the rolling wheel: it travels 2 pi r.
    ASSERT_TRUE(pilote("Beta", "90", "450", 36));
    EXPECT_NEAR(v("RSGA2S02") - travel, 2 * M_PI * 20, 0.01);
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Relations, RatesCarryTheRollingRelations)
{
    // Point indices in the example: wheel 1 C1, P1; wheel 2 C2, P2; wheel 3 C3, P3.
    enum { C1 = 0, P1 = 2, C2 = 3, P2 = 5, C3 = 10, P3 = 11 };
    open(example("roues.drw"));
    lance();
    ASSERT_EQ(etat.LiensRSG.size(), 2u);
    auto pts = calculs::pointsFeuille(etat);
    ASSERT_EQ(pts.size(), 13u);
    std::vector<double> d1, d2;
    auto rel = [&](int p, int c, int k) { return (k ? pts[p]->Y() - pts[c]->Y() : pts[p]->X() - pts[c]->X()); };
    // The angular velocity of the wheel through centre c and rim point p (per unit of the
    // driving dimension).
    auto omega = [&](int p, int c) {
        const double x = rel(p, c, 0), y = rel(p, c, 1);
        return (x * (d1[2 * p + 1] - d1[2 * c + 1]) - y * (d1[2 * p] - d1[2 * c])) / (x * x + y * y);
    };
    auto pres = [](double got, double want, const char* what, int k) {
        EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what << " at position " << k;
    };
    // A gear pair: wheel 2 (radius 25) meshes outside wheel 1 (radius 40) over a turn.
    ASSERT_TRUE(pilote("Alpha", "30", "390", 36, false));
    for (int k = 0; k <= 36; ++k) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        ASSERT_TRUE(calculs::litTaux(etat, d1, d2)) << k;
        const double w1 = omega(P1, C1), w2 = omega(P2, C2);
        pres(std::abs(w1), 1, "wheel 1", k);
        pres(w2 / w1, -40.0 / 25, "speed ratio", k);
        // The rim of wheel 2 turning steadily: velocity across its radius, acceleration to
        // its centre.
        for (int c = 0; c < 2; ++c) {
            pres(d1[2 * P2 + c], w2 * (c ? rel(P2, C2, 0) : -rel(P2, C2, 1)), "rim velocity", k);
            pres(d2[2 * P2 + c], -w2 * w2 * rel(P2, C2, c), "rim acceleration", k);
        }
        pres(d1[2 * C3], 0, "wheel 3 stays", k);
    }
    // A wheel rolling on a line: its centre moves by the radius (20 mm) for each radian.
    ASSERT_TRUE(pilote("Beta", "90", "450", 36, false));
    for (int k = 0; k <= 36; k += 6) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        ASSERT_TRUE(calculs::litTaux(etat, d1, d2)) << k;
        pres(std::abs(d1[2 * C3]), 0.020, "centre travel", k);
        pres(d1[2 * C3 + 1], 0, "centre height", k);
        pres(d2[2 * C3], 0, "centre acceleration", k);
        // The contact point at rest: the centre's velocity is the wheel's turn times its radius.
        pres(d1[2 * C3], -omega(P3, C3) * 0.020, "rolling without slipping", k);
    }
}

TEST_F(Relations, AfterARunOrAFramingTheWheelsAreBackWhereTheyStood)
{
    open(example("roues.drw"));
    lance();
    auto& f = prog->form();
    // The wheel on the rail: a turn of it rolls it a circumference along.
    ASSERT_TRUE(pilote("Beta", "90", "450", 12, false));
    ASSERT_TRUE(prog->animation().ModifCote(0));
    const double course = v("RSGA2S02"), a2 = v("RSGA2E01");
    std::vector<double> premiers;
    for (int run = 0; run < 2; ++run) {
        f.LanceCalculs->setChecked(true);
        ASSERT_TRUE(prog->calcul().lance());
        EXPECT_NEAR(v("Beta"), 90, 1e-9);
        EXPECT_NEAR(v("RSGA2S02"), course, 1e-9) << "run " << run;
        // The same run twice gives the same results.
        std::vector<double> courses;
        for (const auto& c : etat.CotesCalcul)
            if (c.nom == "Course") courses = c.valeurs;
        ASSERT_EQ(courses.size(), 13u);
        if (run == 0) premiers = courses;
        else EXPECT_EQ(courses, premiers);
    }
    // Framing on the whole motion walks through it too.
    ASSERT_TRUE(prog->animation().cadreMecanisme());
    EXPECT_NEAR(v("RSGA2S02"), course, 1e-9);
    EXPECT_NEAR(v("RSGA2E01"), a2, 1e-9);

    // The instant centre shown at a position is that position's: the wheel's contact with
    // the rail, once the relation has rolled it there.
    auto* vecteurs = f.findChild<QToolButton*>("Vecteurs");
    ASSERT_TRUE(vecteurs);
    for (QAction* a : vecteurs->menu()->actions())
        if (a->text() == "Centres instantanés de rotation") a->setChecked(true);
    auto doc = host->internal(host->ActiveDoc());
    for (int k : {3, 4}) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        const auto* c3 = doc->findPoint(-1, "C3");
        const auto& croix = doc->overlays().at("Centres_instantanés").lines;
        ASSERT_FALSE(croix.empty());
        // The cross's first stroke is centred on the centre.
        const QPointF milieu = (croix[0].p1() + croix[0].p2()) / 2;
        bool trouve = false;
        for (const auto& l : croix) {
            const QPointF m = (l.p1() + l.p2()) / 2;
            trouve |= std::abs(m.x() - c3->point()->x) < 1e-6 && std::abs(m.y() - 60) < 1e-6;
        }
        EXPECT_TRUE(trouve) << "position " << k << ": a cross at " << milieu.x() << ", " << milieu.y()
                            << "; the wheel's centre at " << c3->point()->x;
    }
}

TEST(Module, FoundByNameInAnyCase)
{
    QTemporaryDir tmp;
    auto fake = [&](const char* pid, const char* comm, const char* cmdline) {
        QDir(tmp.path()).mkpath(QString("proc/%1").arg(pid));
        QFile c(tmp.filePath(QString("proc/%1/comm").arg(pid)));
        c.open(QIODevice::WriteOnly);
        c.write(QByteArray(comm) + "\n");
        QFile l(tmp.filePath(QString("proc/%1/cmdline").arg(pid)));
        l.open(QIODevice::WriteOnly);
        l.write(QByteArray(cmdline) + '\0');
    };
    const QString proc = tmp.filePath("proc");
    fake("1", "init", "/sbin/init");
    EXPECT_FALSE(relations::ProcessusRSGActif(proc));
    fake("42", "qor-rsg.exe", "/opt/x/qor-rsg.exe");
    EXPECT_TRUE(relations::ProcessusRSGActif(proc));
    EXPECT_FALSE(relations::ProcessusRSGActif(tmp.filePath("absent")));

    // A real process, a harmless copy of a system program under that name.
    QTemporaryDir bin;
    const QString exe = bin.filePath("Qor-RSG.EXE");
    ASSERT_TRUE(QFile::copy("/bin/sleep", exe));
    QFile::setPermissions(exe, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    EXPECT_FALSE(relations::ProcessusRSGActif());
    QProcess p;
    p.start(exe, {"30"});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(relations::ProcessusRSGActif());
    p.kill();
    p.waitForFinished();
    EXPECT_FALSE(relations::ProcessusRSGActif());
}

TEST_F(Relations, WaitForTheModuleIsBounded)
{
    auto doc = open(example("roues.drw"));
    app::Etat e;
    e.swDessin = doc;
    doc->SetCustomInfo("RSGRUN", "5");
    doc->SetCustomInfo("RSGACTIF", "0");
    EXPECT_EQ(relations::AttendModule(e, 3, 5), 0) << "module not active: no wait";
    doc->SetCustomInfo("RSGACTIF", "1");
    // A counter that never moves: the first pass gives up after 201 rounds; the next ones
    // expect it one further and find it behind.
    EXPECT_EQ(relations::AttendModule(e, 3, 5), 201);
    EXPECT_EQ(relations::AttendModule(e, 3, 4), 201) << "already moved for the first pass";
    doc->SetCustomInfo("RSGRUN", "7");
    EXPECT_EQ(relations::AttendModule(e, 3, 4), 0) << "every pass done";
    doc->SetCustomInfo("RSGRUN", "x");
    EXPECT_EQ(relations::AttendModule(e, 3, 5), 0) << "no counter: no wait";
}

TEST_F(Relations, RefreshClosesTheRunningModulesCounter)
{
    QTemporaryDir bin;
    const QString exe = bin.filePath("qor-RSG.exe");
    ASSERT_TRUE(QFile::copy("/bin/sleep", exe));
    QFile::setPermissions(exe, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    QProcess p;
    p.start(exe, {"30"});
    ASSERT_TRUE(p.waitForStarted());
    auto doc = open(example("roues.drw"));
    doc->SetCustomInfo("RSGRUN", "12");
    etat.ModuleRSGPresent = true;
    lance();
    p.kill();
    p.waitForFinished();
    EXPECT_EQ(doc->CustomInfo("RSGRUN"), "");
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "Le module d'entrainement a été fermé.");
    EXPECT_EQ(messages.vus[0].titre, "Attention");
    EXPECT_TRUE(etat.ModuleRSGPresent) << "kept as it was";
    // Without the module the flag falls.
    prog->form().Rafraichit();
    EXPECT_FALSE(etat.ModuleRSGPresent);
}

} // namespace

namespace {

// The wheel's centre is held by a rod: the travel its rolling asks for is refused.
TEST_F(Relations, ARefusedPartnerIsToldOncePerRunOrPlay)
{
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("bloquee.drw");
    QFile::copy(rsg("bloquee.drw"), dessin);
    open(dessin);
    auto& p = lance();
    auto& f = p.form();
    ASSERT_TRUE(pilote("T", "0", "45", 9, false));  // the wheel stands at 90
    auto dites = [&] {
        int n = 0;
        for (const auto& m : messages.vus)
            n += m.texte.startsWith("La relation de roulement sans glissement n° 5 ne peut pas suivre") &&
                 m.texte.contains("« RSGA2S05 »");
        return n;
    };
    EXPECT_EQ(dites(), 1) << "the single position shown";
    messages.vus.clear();
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(p.calcul().lance());
    EXPECT_EQ(dites(), 1);
    EXPECT_EQ(messages.vus.back().texte, "L'opération de calcul s'est déroulée avec succès.");
    EXPECT_NEAR(v("RSGA2S05"), 200, 1e-9) << "the wheel stayed where it was held";
    messages.vus.clear();
    p.animation().toucheCliquee("Joue");
    EXPECT_EQ(dites(), 1);
    EXPECT_NEAR(v("T"), 45, 1e-9) << "the wheel itself turned";
}

} // namespace
