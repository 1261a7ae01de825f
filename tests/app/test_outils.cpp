// The tool window's own commands and the settings store.
#include "bouton_image.h"
#include "form1_fixture.h"
#include "settings_store.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Adds nothing to Form1Fixture; it only names the suite of the window's own commands.
struct Outils : Form1Fixture {};

TEST_F(Outils, QuitPictureReleasedOffTheButtonDoesNotQuit)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    // One point past each edge of the button: right, above, below and left.
    for (QPoint away : {QPoint(600, 100), QPoint(100, -30), QPoint(100, 500), QPoint(-10, 200)}) {
        form->boutonImagePresse(form->BoutQuit);
        EXPECT_EQ(form->BoutQuit->image(), "QUITON");
        EXPECT_EQ(form->TBQuit->text(), "ON");
        // (200, 200) counts as still on the button, so the pressed image stays.
        form->boutonImageBouge(form->BoutQuit, QPoint(200, 200));
        EXPECT_EQ(form->BoutQuit->image(), "QUITON") << "still on the button";
        form->boutonImageBouge(form->BoutQuit, away);
        EXPECT_EQ(form->BoutQuit->image(), "QUITOFF");
        form->boutonImageRelache(form->BoutQuit);
        EXPECT_FALSE(form->termine());
        EXPECT_EQ(form->TBQuit->text(), "OFF");
    }
    // Pressed and released without moving off, the picture quits.
    form->boutonImagePresse(form->BoutQuit);
    form->boutonImageRelache(form->BoutQuit);
    EXPECT_TRUE(form->termine());
}

TEST_F(Outils, HelpPictureOpensTheHelpTopic)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    form->boutonImagePresse(form->BoutHelp);
    EXPECT_EQ(form->BoutHelp->image(), "HELPON");
    form->boutonImageRelache(form->BoutHelp);
    EXPECT_EQ(form->BoutHelp->image(), "HELPOFF");
    // The fixture's platform records each path it was asked to open instead of opening it.
    ASSERT_EQ(plateforme.ouverts.size(), 1);
    EXPECT_TRUE(plateforme.ouverts[0].endsWith("/Animacalc.htm"));
    EXPECT_TRUE(QFile::exists(plateforme.ouverts[0]));
    EXPECT_FALSE(form->termine());
    // The desktop's opener starts and then fails: the program's own help window shows the
    // same page, beside the tool window, not under it.
    plateforme.ouvreurEchoue = true;
    form->ouvreAide();
    // Polls for up to 5 seconds, because the help window appears only after the failed opener has
    // reported back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->fenetreAide() && form->fenetreAide()->isVisible(); }, 5000));
    ASSERT_TRUE(form->fenetreAide());
    EXPECT_EQ(form->fenetreAide()->windowTitle(), "Aide d'Animacalc");
    EXPECT_FALSE(form->fenetreAide()->frameGeometry().intersects(form->frameGeometry()))
        << "help at x " << form->fenetreAide()->x() << ", tool window at x " << form->x();
    form->fenetreAide()->close();
    // Lets the close take effect before the next call to ouvreAide.
    QApplication::processEvents();
    // Without a browser at all, the same.
    plateforme.ouvreurEchoue = false;
    plateforme.rienNeDemarre = true;
    form->ouvreAide();
    // The program's own window takes over without showing any message.
    EXPECT_TRUE(messages.vus.empty());
    ASSERT_TRUE(form->fenetreAide());
    EXPECT_TRUE(form->fenetreAide()->isVisible());
    form->close();
    QApplication::processEvents();
    EXPECT_FALSE(form->fenetreAide() && form->fenetreAide()->isVisible()) << "gone with the tool window";
}

TEST_F(Outils, CalculatorAndItsFailure)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    // The focus elsewhere in the active window: the click parks it again.
    ASSERT_TRUE(form->isActiveWindow());
    form->Calculette->setFocus();
    ASSERT_FALSE(form->bid->hasFocus());
    form->Calculette->click();
    // Each calculator start is recorded by the platform rather than carried out.
    EXPECT_EQ(plateforme.lances.size(), 1);
    EXPECT_TRUE(messages.vus.empty());
    EXPECT_TRUE(form->bid->hasFocus());
    // From here no program starts, so the next click must report it.
    plateforme.rienNeDemarre = true;
    form->Calculette->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "Lancement de la calculatrice impossible : aucune calculatrice n'est installée.");
    EXPECT_EQ(messages.vus[0].icone, app::Icone::Aucune);
}

TEST_F(Outils, AlwaysOnTopSwitch)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    // Changing a Qt widget's window flags hides it, so the checks below show it is shown again at
    // the same place.
    const QRect place = form->geometry();
    form->Boutonfix->click();
    EXPECT_FALSE(form->Boutonfix->isChecked());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->isVisible());
    form->Boutonfix->click();
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->geometry(), place);
}

TEST(Reglages, ProductFolderReadingRules)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("reglages.ini");
    // Writes the key under Software/Plandrix; an invalid QVariant removes the key.
    auto store = [&](const QVariant& v) {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup("Software/Plandrix");
        if (v.isValid()) s.setValue("ChemPlandrix", v);
        else s.remove("ChemPlandrix");
    };
    settings::SettingsStore reglages(file);
    // "C:", an empty string and a missing key all read as empty; any other value reads back
    // unchanged.
    const struct { QVariant stored; const char* read; } cases[] = {
        {"C:\\Outils\\", "C:\\Outils\\"}, {"C:", ""}, {"", ""}, {QVariant(), ""}, {"/opt/plandrix/", "/opt/plandrix/"},
        {"abc", "abc"}};
    for (const auto& c : cases) {
        store(c.stored);
        EXPECT_EQ(reglages.LitRegistre("Animacalc", "Startup", "ChemPlandrix"), c.read) << c.read;
    }
    store("/opt/plandrix");
    // A stored path without a final slash is given one: "/opt/plandrix" becomes "/opt/plandrix/".
    EXPECT_EQ(settings::cheminProduit(reglages), "/opt/plandrix/");
    store(QVariant());
    // With no stored key, a default path is still given, ending in a slash.
    const QString defaut = settings::cheminProduit(reglages);
    EXPECT_FALSE(defaut.isEmpty());
    EXPECT_TRUE(defaut.endsWith('/'));
    // A settings file that does not exist reads as empty rather than failing.
    EXPECT_EQ(settings::SettingsStore(tmp.filePath("absent.ini")).LitRegistre("", "", "ChemPlandrix"), "");
}

} // namespace
