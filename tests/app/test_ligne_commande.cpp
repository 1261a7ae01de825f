// The command line's words as the user reads them: a wrong argument told in three lines
// (what is wrong, the word's usage, where the help is), a format taken from the file's
// extension or refused when they disagree, an unknown dimension told with the drawing's.
#include "ligne_commande.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// EXAMPLES_DIR comes from the build, so the examples are found wherever the tests run from.
QString example(const char* name) { return QString(EXAMPLES_DIR) + "/" + name; }

// The whole outcome of one in-process run: its exit status and everything it wrote to standard
// error.
struct Dit {
    int status;
    QString erreur;  // the standard error
};

Dit lance(const QStringList& arguments)
{
    // Capture starts before app::commande runs and GetCapturedStderr ends it, so every line the
    // command prints is collected without starting a child process.
    testing::internal::CaptureStderr();
    const int r = app::commande(arguments);
    return {r, QString::fromStdString(testing::internal::GetCapturedStderr())};
}

QByteArray debut(const QString& chemin, int n)
{
    QFile f(chemin);
    // A file that cannot be opened gives an empty array, so a missing output compares unequal to
    // its signature instead of failing the read.
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Each test works on a copy in a fresh temporary folder, so anything a command writes lands there
// and can be listed.
struct LigneCommande : ::testing::Test {
    QTemporaryDir tmp;
    QString dessin;
    void SetUp() override
    {
        dessin = tmp.filePath("meca.drw");
        ASSERT_TRUE(QFile::copy(example("bielle-manivelle.drw"), dessin));
    }
    QStringList film(const QStringList& plus) const
    {
        // A complete, valid film command: 0 to 90 in one division at 64x48. Cases append their own
        // options, which are checked against it.
        return QStringList{"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "1",
                           "--taille", "64x48"} +
               plus;
    }
};

TEST_F(LigneCommande, AWrongArgumentIsToldWithOneUsageLine)
{
    const struct {
        QStringList arguments;
        const char* dit;
        const char* usage;  // the start of the usage line
    } cas[] = {
        {{"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "9"}, "L'option « --div » manque.",
         "Usage : animacalc calcul DESSIN"},
        {{"calcul", dessin, "--cote"}, "L'option « --cote » attend une valeur.", "Usage : animacalc calcul DESSIN"},
        {{"tableur", dessin, "--serie", "VB"}, "Argument inattendu : « --serie ».", "Usage : animacalc tableur DESSIN"},
        {{"tableur", dessin, "--sortie", tmp.filePath("c.ods")}, "attend un classeur .xlsx ou un fichier .csv",
         "Usage : animacalc tableur DESSIN"},
        {{"trace", dessin, "--point", "M", "--style", "9"}, "« --style » attend un entier de 0 à 4",
         "Usage : animacalc trace DESSIN"},
        {{"courbe", dessin, "--serie", "VB", "--sortie", tmp.filePath("c.png"), "--taille", "9x9"},
         "« --taille » attend deux entiers de 100 à 8192", "Usage : animacalc courbe DESSIN"},
        {film({"--format", "mp4", "--sortie", tmp.filePath("f.avi")}), "« --format mp4 » écrit un film .mp4",
         "Usage : animacalc film DESSIN"},
        {film({"--format", "avi-brut", "--sortie", tmp.filePath("f.gif")}), "écrit un film .avi",
         "Usage : animacalc film DESSIN"},
        {film({"--sortie", tmp.filePath("f.mov")}), "« --sortie » attend un film .avi, .mp4 ou .gif",
         "Usage : animacalc film DESSIN"},
        {film({"--format", "mov"}), "Format inconnu : « mov »", "Usage : animacalc film DESSIN"},
        {film({"--ips", "0"}), "« --ips » attend", "Usage : animacalc film DESSIN"},
        {{"filmer", dessin}, "Commande inconnue : « filmer ».", "Usage : animacalc [DESSIN.drw ...]"},
    };
    for (const auto& c : cas) {
        const Dit d = lance(c.arguments);
        const std::string quoi = c.arguments.join(' ').toStdString();
        EXPECT_EQ(d.status, 2) << quoi;
        // trimmed() drops the final newline; without it split() would count a fourth, empty line.
        const QStringList lignes = d.erreur.trimmed().split('\n');
        // A failed ASSERT ends the whole test, since the next checks index three lines.
        ASSERT_EQ(lignes.size(), 3) << quoi << "\n" << d.erreur.toStdString();
        EXPECT_TRUE(lignes[0].contains(c.dit)) << quoi << "\n" << d.erreur.toStdString();
        EXPECT_TRUE(lignes[1].startsWith(c.usage)) << quoi << "\n" << d.erreur.toStdString();
        EXPECT_EQ(lignes[2], "Aide complète : animacalc --help") << quoi;
    }
    // No refused case may leave any file but the drawing copy.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"meca.drw"}) << "nothing written";
}

// Without "--format" the film's format is its name's; with both, they agree.
TEST_F(LigneCommande, TheFilmsFormatFollowsItsExtension)
{
    const struct {
        QStringList plus;
        const char* fichier;
        QByteArray signature;
        int position;
    } cas[] = {
        {{"--sortie", tmp.filePath("f.mp4")}, "f.mp4", "ftyp", 4},
        {{"--sortie", tmp.filePath("f.GIF")}, "f.GIF", "GIF89a", 0},
        {{"--sortie", tmp.filePath("f.avi")}, "f.avi", "AVI ", 8},
        {{"--format", "avi-brut", "--sortie", tmp.filePath("g.avi")}, "g.avi", "AVI ", 8},
    };
    for (const auto& c : cas) {
        const Dit d = lance(film(c.plus));
        EXPECT_EQ(d.status, 0) << c.fichier << ": " << d.erreur.toStdString();
        // debut reads position plus signature bytes and mid() keeps the tail: for f.avi it reads
        // 12 bytes and compares bytes 8 to 11 with "AVI ".
        EXPECT_EQ(debut(tmp.filePath(c.fichier), c.position + int(c.signature.size())).mid(c.position), c.signature)
            << c.fichier;
    }
}

TEST_F(LigneCommande, AnUnknownDimensionIsToldWithTheDrawingsOwn)
{
    const Dit d = lance({"calcul", dessin, "--cote", "Thêta", "--ini", "0", "--fin", "90", "--div", "3"});
    // An unknown dimension ends with status 1, not the usage status 2, and the message then lists
    // the drawing's own parameter dimensions.
    EXPECT_EQ(d.status, 1);
    EXPECT_TRUE(d.erreur.contains("La cote « Thêta » n'est pas une cote paramètre du dessin (cotes paramètres : "))
        << d.erreur.toStdString();
    EXPECT_TRUE(d.erreur.contains("Theta") && d.erreur.contains("Xc")) << d.erreur.toStdString();
}

} // namespace
