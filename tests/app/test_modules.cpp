// The libraries only some words need are modules loaded on demand: the real program makes
// a workbook, a plot and a film through them, and without them (missing, or not libraries)
// it says which one is missing, exits with status 1 and writes nothing, its calculation
// working without any.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct Sortie {
    // Set to -1 when the process did not end normally, for example when it crashed or was killed.
    int status;
    QString erreur;
};

Sortie lance(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    // Waits up to 120 seconds; a run that outlasts this is read as it stands.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

struct Modules : ::testing::Test {
    QTemporaryDir tmp;
    QString dessin;
    void SetUp() override
    {
        dessin = tmp.filePath("meca.drw");
        ASSERT_TRUE(QFile::copy(QString(EXAMPLES_DIR) + "/bielle-manivelle.drw", dessin));
    }
    QStringList calcul() const { return {"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "4"}; }
    QStringList tableur() const { return {"tableur", dessin, "--sortie", tmp.filePath("c.xlsx")}; }
    QStringList courbe() const { return {"courbe", dessin, "--serie", "VB", "--sortie", tmp.filePath("c.png")}; }
    QStringList film() const
    {
        return {"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "1", "--taille", "64x48",
                "--sortie", tmp.filePath("c.gif")};
    }
    // Hidden files are listed too, so a hidden leftover also counts as something written.
    QStringList fichiers() const { return QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Modules, TheProgramLoadsThemWhenAWordNeedsThem)
{
    // The calculation runs first, on the same drawing, before the three words that use modules.
    ASSERT_EQ(lance(ANIMACALC_EXE, calcul()).status, 0);
    for (const QStringList& mot : {tableur(), courbe(), film()}) {
        const Sortie s = lance(ANIMACALC_EXE, mot);
        EXPECT_EQ(s.status, 0) << mot.first().toStdString() << ": " << s.erreur.toStdString();
        // The last argument of each word is its --sortie path.
        EXPECT_GT(QFileInfo(mot.last()).size(), 0) << mot.first().toStdString();
    }
}

TEST_F(Modules, WithoutThemTheProgramSaysWhichOneAndWritesNothing)
{
    // The program alone, as installed (bin/ and lib/animacalc/), without its modules, then
    // with files in their place that are no libraries.
    QTemporaryDir installe(QFileInfo(ANIMACALC_EXE).absolutePath() + "/modules-XXXXXX");
    ASSERT_TRUE(installe.isValid());
    ASSERT_TRUE(QDir(installe.path()).mkpath("bin") && QDir(installe.path()).mkpath("lib/animacalc"));
    const QString programme = installe.filePath("bin/animacalc");
    // A hard link is tried first; a plain copy is used when linking fails, for example across file
    // systems.
    ASSERT_TRUE(::link(ANIMACALC_EXE, programme.toLocal8Bit().constData()) == 0 ||
                QFile::copy(ANIMACALC_EXE, programme));
    ASSERT_EQ(lance(programme, calcul()).status, 0) << "a calculation needs no module";
    const QStringList avant = fichiers();
    // The film's frame folders in the system temporary folder are counted before, so any new one
    // left behind shows up.
    const QStringList tmpAvant = QDir(QDir::tempPath()).entryList({"animacalc-film-*"}, QDir::Dirs);
    const struct {
        QStringList mot;
        const char* module;
        const char* libelle;
    } mots[] = {{tableur(), "classeur", "des classeurs"}, {courbe(), "courbes", "des courbes"}, {film(), "film", "des films"}};
    // The first pass has no module files; the second writes a non-library file in each place
    // before running its word.
    for (const bool present : {false, true}) {
        for (const auto& m : mots) {
            const QString bibliotheque = installe.filePath(QString("lib/animacalc/libanimacalc_%1.so").arg(m.module));
            if (present) {
                QFile f(bibliotheque);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("pas une bibliothèque");
            }
            const Sortie s = lance(programme, m.mot);
            EXPECT_EQ(s.status, 1) << m.module;
            const QString attendu =
                QString("Le module ") + m.libelle + (present ? " ne peut pas être chargé" : " est introuvable");
            EXPECT_TRUE(s.erreur.contains(attendu)) << s.erreur.toStdString();
            // When the file exists its full path is expected; when it is missing, only the
            // library's file name.
            EXPECT_TRUE(s.erreur.contains(present ? bibliotheque : "libanimacalc_" + QString(m.module) + ".so"))
                << "the file named";
        }
    }
    EXPECT_EQ(fichiers(), avant) << "nothing written beside the drawing";
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"animacalc-film-*"}, QDir::Dirs), tmpAvant) << "no frames folder";
}

} // namespace
