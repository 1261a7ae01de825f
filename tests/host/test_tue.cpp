// The program killed at random moments while it saves a drawing: the drawing on disk is
// always whole, the old or the new.
#include "../app/programme_fixture.h"
#include "drawing_file.h"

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

} // namespace
