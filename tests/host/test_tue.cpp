// The program killed at random moments while it saves a drawing or writes a results file:
// the drawing and the results file on disk are always whole, the old or the new.
#include "../app/programme_fixture.h"
#include "drawing_file.h"
#include "fichier_resultats.h"

#include <QProcess>
#include <QThread>

#include <random>

namespace {

void tueApres(QProcess& p, int ms)
{
    QThread::msleep(ms);
    p.kill();
    p.waitForFinished(5000);
}

TEST(Tue, ADrawingKilledWhileSavingStaysWhole)
{
    QTemporaryDir tmp;
    const QString cible = tmp.filePath("cible.drw");
    QFile::copy(example("bielle-manivelle.drw"), cible);
    std::mt19937 hasard(20261213);
    for (int essai = 0; essai < 15; ++essai) {
        QProcess p;
        p.start(SAUVE_EN_BOUCLE, {example("bielle-manivelle.drw"), cible});
        ASSERT_TRUE(p.waitForReadyRead(20000));  // "pret": saving from now on
        tueApres(p, int(hasard() % 200));
        drawing::DrawingFile f;
        EXPECT_TRUE(f.load(cible)) << "attempt " << essai << ": " << f.lastError().toStdString();
    }
}

TEST(Tue, AResultsFileKilledWhileWrittenStaysWhole)
{
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    QProcess premier;
    premier.start(ANIMACALC_EXE, {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "36"});
    ASSERT_TRUE(premier.waitForFinished(60000));
    ASSERT_EQ(premier.exitCode(), 0);
    std::mt19937 hasard(1213);
    for (int essai = 0; essai < 15; ++essai) {
        QProcess p;
        p.start(ANIMACALC_EXE, {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "3600"});
        ASSERT_TRUE(p.waitForStarted());
        tueApres(p, int(hasard() % 400));
        app::Etat e;
        e.FichierCalculs = tmp.filePath("bielle-manivelle.pdx");
        QString pourquoi;
        EXPECT_EQ(calculs::LitFichierCalculs(e, &pourquoi), 0) << "attempt " << essai << ": " << pourquoi.toStdString();
        EXPECT_TRUE(e.NbDivCalcul == 36 || e.NbDivCalcul == 3600);
    }
}

} // namespace
