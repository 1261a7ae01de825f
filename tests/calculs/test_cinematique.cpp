// Velocities and accelerations through the command line: the results file of a run, the
// driving speed given to « tableur » and « courbe », the CSV read back against the
// mechanism's closed form; and what is refused.
#include "lance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace {

// Each test gets its own temporary directory, so the drawings, CSV files and images one test
// writes never reach another test.
struct Cinematique : ::testing::Test {
    QTemporaryDir tmp;
    static Sortie lance(const QStringList& args) { return lanceProgramme(args); }
    // The offset slider-crank of the corpus (crank 40, rod 120, offset 15, drawn at 2:1),
    // calculated over a turn by steps of 5 degrees.
    QString calcule()
    {
        const QString dessin = tmp.filePath("bielle-excentree.drw");
        // The run works on a copy in the temporary directory, so whatever it writes beside the
        // drawing, such as the workbook checked at the end of the refusals test, stays out of the
        // fixtures.
        QFile::copy(QString(FIXTURES_DIR) + "/calculs/corpus/bielle-excentree.drw", dessin);
        // 72 divisions from 0 to 360 give 73 positions, 5 degrees apart, which is the row count
        // checked after the CSV is read.
        const auto r = lance({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "72"});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function returning QString; a failed run is reported and the caller goes on.
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return dessin;
    }
};

// A CSV file read: each column by its header.
std::map<QString, std::vector<double>> litCSV(const QString& chemin, QStringList& entete)
{
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    entete = QString::fromUtf8(lignes.value(0)).split(',');
    std::map<QString, std::vector<double>> colonnes;
    for (int i = 1; i < lignes.size(); ++i) {
        // Splitting on '\n' leaves an empty last element after the final newline; skipping empty
        // lines keeps it from counting as a row.
        if (lignes[i].isEmpty()) continue;
        const QList<QByteArray> champs = lignes[i].split(',');
        // A ragged row is reported with its index, and the inner loop stops at the shorter of the
        // row and the header, so it never reads past either.
        EXPECT_EQ(champs.size(), entete.size()) << i;
        for (int c = 0; c < champs.size() && c < entete.size(); ++c) {
            bool ok = false;
            colonnes[entete[c]].push_back(champs[c].toDouble(&ok));
            EXPECT_TRUE(ok) << champs[c].toStdString();
        }
    }
    return colonnes;
}

} // namespace

TEST_F(Cinematique, OffsetSliderCrankFromTheCsvAgainstItsClosedForm)
{
    const QString dessin = calcule();
    const QString csv = tmp.filePath("series.csv");
    // 120 tr/min is 2 turns per second, that is 4 pi rad/s, the w the closed form uses below.
    const auto r = lance({"tableur", dessin, "--vitesse", "120tr/min", "--sortie", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Séries enregistrées.")) << r.out.toStdString();
    QStringList entete;
    auto c = litCSV(csv, entete);
    EXPECT_EQ(entete.value(0), "position");
    for (const char* attendue : {"Theta (°)", "B.x (mm)", "B.vx (m/s)", "B.vy (m/s)", "B.v (m/s)", "B.ax (m/s²)",
                                 "B.a (m/s²)", "A.vx (m/s)", "2.omega (rad/s)", "2.alpha (rad/s²)", "1.omega (rad/s)"})
        EXPECT_TRUE(entete.contains(attendue)) << attendue;
    ASSERT_EQ(c["position"].size(), 73u);
    // Real sizes (the drawing is at 2:1), metres; the crank at 4 pi rad/s.
    const double r0 = 0.040, l = 0.120, e = 0.015, w = 4 * std::acos(-1.0);
    // Relative tolerance with a floor: a wanted value of 2.5 allows 2.5e-9, and any value under 1
    // allows 1e-9.
    auto pres = [](double want) { return 1e-9 * std::max(1.0, std::abs(want)); };
    for (int k = 0; k <= 72; ++k) {
        // Positions come from the file's own Theta column, so the closed form is checked at the
        // angles actually recorded.
        const double t = c["Theta (°)"][k] * std::acos(-1.0) / 180;
        // u is the crank pin's height above the slider's line and S the rod's horizontal reach, so
        // B.x = r0 cos t + S. At t = 0: u = -0.015, S ≈ 0.11906, dS ≈ 0.00504, so vx ≈ 4 pi ×
        // 0.00504 ≈ 0.0633 m/s.
        const double u = r0 * std::sin(t) - e, du = r0 * std::cos(t), ddu = -r0 * std::sin(t);
        const double S = std::sqrt(l * l - u * u), dS = -u * du / S;
        // The quotient rule applied to dS = -u du / S; with a constant crank speed, velocity
        // scales by w and acceleration by w².
        const double ddS = -((du * du + u * ddu) * S - u * du * dS) / (S * S);
        const double vx = w * (-r0 * std::sin(t) + dS), ax = w * w * (-r0 * std::cos(t) + ddS);
        EXPECT_NEAR(c["B.vx (m/s)"][k], vx, pres(vx)) << k;
        // The slider runs on a horizontal line, so its vertical velocity stays zero.
        EXPECT_NEAR(c["B.vy (m/s)"][k], 0, 1e-9) << k;
        EXPECT_NEAR(c["B.v (m/s)"][k], std::abs(vx), pres(vx)) << k;
        EXPECT_NEAR(c["B.ax (m/s²)"][k], ax, pres(ax)) << k;
        EXPECT_NEAR(c["1.omega (rad/s)"][k], w, 1e-9) << k;
        EXPECT_NEAR(c["1.alpha (rad/s²)"][k], 0, 1e-9) << k;
        // The rod: sin phi = -u / l, so phi' = -u' / S.
        EXPECT_NEAR(c["2.omega (rad/s)"][k], -w * du / S, 1e-9) << k;
    }

    // The workbook gets its two sheets; « courbe » plots a velocity given the speed.
    const auto x = lance({"tableur", dessin, "--vitesse", "720°/s"});
    // 720°/s is the same 4 pi rad/s; without --sortie the run still has to succeed.
    EXPECT_EQ(x.code, 0) << x.err.toStdString();
    const auto p = lance({"courbe", dessin, "--serie", "B.vx", "--serie", "2.omega", "--vitesse", "4pi", "--sortie",
                          tmp.filePath("v.png")});
    // The speed written as 4pi is refused with status 1.
    EXPECT_EQ(p.code, 1);
    // The same speed written in rad/s is accepted, and the PNG must then exist.
    const auto q = lance({"courbe", dessin, "--serie", "B.vx", "--vitesse", "12.566370614359172rad/s", "--sortie",
                          tmp.filePath("v.png")});
    EXPECT_EQ(q.code, 0) << q.err.toStdString();
    EXPECT_TRUE(QFile::exists(tmp.filePath("v.png")));
}

TEST_F(Cinematique, AGearPairTurnsAtTheRatioOfItsRadii)
{
    // The wheels example: wheel 2 (radius 25) rolls outside wheel 1 (radius 40), kept in
    // step by a rolling relation, not by the sketch's equations.
    const QString dessin = tmp.filePath("roues.drw");
    QFile::copy(QString(EXAMPLES_DIR) + "/roues.drw", dessin);
    // 30 to 390 in 24 divisions gives 15-degree steps and 25 rows.
    const auto r = lance({"calcul", dessin, "--cote", "Alpha", "--ini", "30", "--fin", "390", "--div", "24"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString csv = tmp.filePath("roues.csv");
    // 60 tr/min is 2 pi rad/s, the w below.
    const auto t = lance({"tableur", dessin, "--vitesse", "60tr/min", "--sortie", csv});
    ASSERT_EQ(t.code, 0) << t.err.toStdString();
    QStringList entete;
    auto c = litCSV(csv, entete);
    ASSERT_EQ(c["1.omega (rad/s)"].size(), 25u) << entete.join(' ').toStdString();
    const double w = 2 * std::acos(-1.0);
    for (int k = 0; k <= 24; ++k) {
        EXPECT_NEAR(c["1.omega (rad/s)"][k], w, 1e-9) << k;
        // Wheel 2 turns the other way at 40/25 of wheel 1's speed: -2 pi × 1.6 ≈ -10.05 rad/s.
        EXPECT_NEAR(c["2.omega (rad/s)"][k], -w * 40 / 25, 1e-9) << k;
        EXPECT_NEAR(c["2.alpha (rad/s²)"][k], 0, 1e-9) << k;
        EXPECT_NEAR(c["3.omega (rad/s)"][k], 0, 1e-9) << k;
    }
}

// A missing option value exits with 2; a bad value or a speed the series needs but lacks exits
// with 1.
TEST_F(Cinematique, RefusalsSayWhy)
{
    const QString dessin = calcule();
    const QString png = tmp.filePath("v.png");
    struct Cas {
        QStringList args;
        int code;
        const char* message;
    };
    const std::vector<Cas> cas = {
        {{"courbe", dessin, "--serie", "B.vx", "--sortie", png}, 1, "La série « B.vx » demande la vitesse de la cote pilote"},
        {{"courbe", dessin, "--serie", "2.alpha", "--sortie", png}, 1, "La série « 2.alpha » demande la vitesse"},
        {{"tableur", dessin, "--vitesse", "60tr/s"}, 1, "L'unité de vitesse « tr/s » est inconnue"},
        {{"tableur", dessin, "--vitesse", "100mm/s"}, 1, "La cote pilote est angulaire"},
        {{"tableur", dessin, "--vitesse", "-60tr/min"}, 1, "doit être un nombre positif"},
        {{"tableur", dessin, "--vitesse", "vite"}, 1, "n'est pas un nombre suivi de son unité"},
        {{"tableur", dessin, "--vitesse", "60"}, 1, "La vitesse « 60 » n'a pas d'unité"},
        {{"tableur", dessin, "--vitesse", "1.5"}, 1, "La vitesse « 1.5 » n'a pas d'unité"},
        {{"tableur", dessin, "--vitesse"}, 2, "L'option « --vitesse » attend une valeur."},
    };
    for (const auto& c : cas) {
        const auto r = lance(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        // The message is matched as a substring, so the refusal may carry more text around it.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Checked after every case: no refusal may leave the image behind.
        EXPECT_FALSE(QFile::exists(png));
    }
    // No refused « tableur » run may leave a workbook beside the drawing.
    EXPECT_FALSE(QFile::exists(tmp.filePath("bielle-excentree.xlsx")));
}
