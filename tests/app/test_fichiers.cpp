// Every file the command-line words write, written one way: through a symbolic link to
// its target, an existing file's permissions kept, a new one's from the umask, a name as
// long as the system allows, never over the drawing, nothing left beside it.
#include "commun.h"
#include "ecriture_sure.h"
#include "ligne_commande.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString example(const char* name) { return QString(EXAMPLES_DIR) + "/" + name; }

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrit(const QString& chemin, const QByteArray& texte)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

mode_t mode(const QString& chemin)
{
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0) << chemin.toStdString();
    return st.st_mode & 07777;
}

struct Fichiers : ::testing::Test {
    QTemporaryDir tmp;
    QString dessin;
    mode_t umaskAvant = ::umask(027);
    ~Fichiers() override { ::umask(umaskAvant); }

    void SetUp() override
    {
        dessin = tmp.filePath("meca.drw");
        ASSERT_TRUE(QFile::copy(example("bielle-manivelle.drw"), dessin));
        ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "3"}), 0);
    }
};

// Each word and the file it writes.
struct Sortie {
    const char* nom;
    std::function<QStringList(const QString& dessin, const QString& sortie)> commande;
};

const Sortie kSorties[] = {
    {"meca.pdx",
     [](const QString& d, const QString&) {
         return QStringList{"calcul", d, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "3"};
     }},
    {"c.xlsx", [](const QString& d, const QString& s) { return QStringList{"tableur", d, "--sortie", s}; }},
    {"c.png",
     [](const QString& d, const QString& s) {
         return QStringList{"courbe", d, "--serie", "VB", "--sortie", s, "--taille", "200x120"};
     }},
    {"c.svg", [](const QString& d, const QString& s) { return QStringList{"courbe", d, "--serie", "VB", "--sortie", s}; }},
    {"t.drw", [](const QString& d, const QString& s) { return QStringList{"trace", d, "--point", "M", "--sortie", s}; }},
    {"f.avi",
     [](const QString& d, const QString& s) {
         return QStringList{"film", d,          "--cote",   "Theta",    "--ini",    "0",       "--fin",
                            "90",   "--div",    "2",        "--taille", "64x48",    "--format", "avi-brut",
                            "--sortie", s};
     }},
};

TEST_F(Fichiers, EveryOutputKeepsItsModeHonoursTheUmaskAndWritesThroughLinks)
{
    for (const Sortie& s : kSorties) {
        SCOPED_TRACE(s.nom);
        const QString cible = tmp.filePath(s.nom);
        // New: the usual permissions less the umask.
        QFile::remove(cible);
        ASSERT_EQ(app::commande(s.commande(dessin, cible)), 0);
        EXPECT_EQ(mode(cible), mode_t(0640));
        // Existing: its own permissions kept.
        ASSERT_EQ(::chmod(QFile::encodeName(cible).constData(), 0604), 0);
        ASSERT_EQ(app::commande(s.commande(dessin, cible)), 0);
        EXPECT_EQ(mode(cible), mode_t(0604));
        // A link: written through to its target, the link kept.
        QDir(tmp.path()).mkpath("ailleurs");
        const QString vrai = tmp.filePath(QString("ailleurs/") + s.nom);
        QFile::remove(vrai);
        ASSERT_TRUE(QFile::rename(cible, vrai));
        ASSERT_TRUE(QFile::link(vrai, cible));
        ecrit(vrai, "ancien");
        ASSERT_EQ(app::commande(s.commande(dessin, cible)), 0);
        EXPECT_TRUE(QFileInfo(cible).isSymLink());
        EXPECT_NE(contenu(vrai), "ancien");
        EXPECT_EQ(mode(vrai), mode_t(0604)) << "what was there before the link's target";
        QFile::remove(cible);
        QFile::rename(vrai, cible);
    }
    EXPECT_TRUE(QDir(tmp.path()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
}

// A name as long as the system allows (255 bytes): the temporary names beside it fit.
TEST_F(Fichiers, TheLongestNamesAreWritten)
{
    // 250 bytes: with ".xlsx" the longest a name can be.
    for (const QString& base : {QString(250, 'b'), QString(124, QChar(0x00E9)) + "bb"}) {
        const QString long_ = tmp.filePath(base + ".drw");
        ASSERT_TRUE(QFile::copy(example("bielle-manivelle.drw"), long_));
        const QStringList calcul = {"calcul", long_, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "3"};
        EXPECT_EQ(app::commande(calcul), 0);
        EXPECT_EQ(app::commande(calcul), 0) << "over the first results file";
        EXPECT_EQ(app::commande({"trace", long_, "--point", "M"}), 0) << "in place";
        EXPECT_EQ(app::commande({"tableur", long_, "--sortie", tmp.filePath(base + ".xlsx")}), 0);
        EXPECT_EQ(app::commande({"courbe", long_, "--serie", "VB", "--sortie", tmp.filePath(base + ".png")}), 0);
    }
}

// A drawing whose name ends like a default output is never replaced by it.
TEST_F(Fichiers, ADefaultOutputIsNeverTheDrawing)
{
    for (const char* nom : {"meca.xlsx", "meca.avi"}) {
        const QString autre = tmp.filePath(nom);
        ASSERT_TRUE(QFile::copy(dessin, autre));
        ASSERT_EQ(app::commande({"calcul", autre, "--cote", "Theta", "--ini", "0", "--fin", "90", "--div", "2"}), 0);
        const QByteArray avant = contenu(autre);
        const QStringList mot = QString(nom).endsWith(".xlsx")
                                    ? QStringList{"tableur", autre}
                                    : QStringList{"film", autre, "--cote", "Theta", "--ini", "0", "--fin", "90",
                                                  "--div", "2", "--taille", "64x48", "--format", "avi-brut"};
        ASSERT_EQ(app::commande(mot), 0) << nom;
        EXPECT_EQ(contenu(autre), avant) << nom;
        EXPECT_TRUE(QFile::exists(autre + QFileInfo(nom).suffix().prepend('.'))) << nom;
    }
    EXPECT_EQ(app::cheminVoisin("/a/b.xlsx", ".xlsx"), "/a/b.xlsx.xlsx");
    EXPECT_EQ(app::cheminVoisin("/a/b.drw", ".xlsx"), "/a/b.xlsx");
}

// The temporary files of the one safe write, and its reasons.
TEST(EcritureSure, WhatIsLeftAndWhatIsSaid)
{
    QTemporaryDir tmp;
    const QString cible = tmp.filePath("a.txt");
    QString pourquoi;
    ASSERT_TRUE(ecriture::ecrit(cible, "un", &pourquoi));
    ecriture::simuleEchec(ENOSPC);
    EXPECT_FALSE(ecriture::ecrit(cible, "deux", &pourquoi));
    ecriture::simuleEchec(0);
    EXPECT_EQ(pourquoi, "le disque est plein");
    EXPECT_EQ(contenu(cible), "un");
    EXPECT_FALSE(ecriture::ecrit(tmp.filePath("absent/a.txt"), "x", &pourquoi));
    EXPECT_EQ(pourquoi, "le dossier n'existe pas");
    EXPECT_FALSE(ecriture::ecrit(tmp.path(), "x", &pourquoi));
    EXPECT_EQ(pourquoi, "c'est un dossier");
    {
        ecriture::EcritureSure e(cible);
        ASSERT_TRUE(e.prete());
        EXPECT_TRUE(QFile::exists(QFile::decodeName(e.temporaire())));
    }  // abandoned: its temporary file goes
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    // A real full disk, where a small one can be mounted (as root).
    const QString petit = tmp.filePath("petit");
    QDir().mkpath(petit);
    if (::geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", petit}) != 0)
        GTEST_SKIP() << "no small disk to fill";
    ASSERT_TRUE(ecriture::ecrit(petit + "/a.txt", "un", &pourquoi));
    EXPECT_FALSE(ecriture::ecrit(petit + "/a.txt", QByteArray(200000, 'x'), &pourquoi));
    EXPECT_EQ(pourquoi, "le disque est plein");
    EXPECT_EQ(contenu(petit + "/a.txt"), "un");
    EXPECT_EQ(QDir(petit).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    QProcess::execute("umount", {petit});
}

// Control characters of a name are spelt out wherever it is printed or written.
TEST(Textes, ControlCharactersAreSpeltOut)
{
    EXPECT_EQ(app::texteVisible(QString("M\x1b]0;x\x07\tN\nO\x7f") + QChar(0x9b)), "M\\x1b]0;x\\x07\tN\nO\\x7f\\x9b");
    EXPECT_EQ(app::textePlat("<b>&</b>"), "<span style=\"white-space:pre\">&lt;b&gt;&amp;&lt;/b&gt;</span>");
}

} // namespace
