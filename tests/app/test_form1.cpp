// Start-up, refresh and the host's events, through the tool window's widgets.
#include "bouton_image.h"
#include "form1_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

namespace {

// Adds nothing to Form1Fixture; it only gives the start-up tests their own suite name, so every
// test here uses the fixture's form, host, messages and etat as they are.
struct Demarrage : Form1Fixture {};

TEST_F(Demarrage, NoHostEndsTheProgramWithItsMessage)
{
    // The flag has to be set before demarre(), which is where start-up looks for the host.
    hoteAbsent = true;
    demarre();
    // ASSERT rather than EXPECT, so that the [0] reads below are never made on an empty list.
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "La fenêtre de dessin n'est pas disponible.");
    EXPECT_EQ(messages.vus[0].icone, app::Icone::Aucune);
    EXPECT_EQ(messages.vus[0].titre, app::kTitreProgramme);
    EXPECT_TRUE(form->termine());
    EXPECT_FALSE(form->habillageFait()) << "nothing painted, nothing to put back";
}

TEST_F(Demarrage, WindowAtItsSizeTopmostAndWithItsControls)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    EXPECT_EQ(form->windowTitle(), " Animation et calculs");
    // 2685 x 7905 twips, wider when the title needs it: the controls then move to the middle.
    EXPECT_EQ(form->height(), 527);
    EXPECT_EQ(form->width(), std::max(179, app::largeurPourTitre(form->windowTitle())));
    // The shift of every control when the title widens the window past 179: a width of 211 gives d
    // = 16, so ChoixCOtpil then sits at x 32.
    const int d = (form->width() - 179) / 2;
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->Boutonfix->isChecked());
    EXPECT_TRUE(form->Optraj[1]->isChecked());
    EXPECT_TRUE(form->SuitRep->isChecked());
    // Each name is streamed with its check, so a failure names the widget that was not found.
    for (const char* name : {"TabStrip1", "ChoixCOtpil", "LanceCalculs", "SauveSeq", "SauveSeqXL", "Deroul",
                             "Cadrcopil", "Curs", "Toolbar3", "Text2", "Boutonfix", "BoutHelp", "BoutQuit",
                             "ValIni", "ValFin", "ValIncr", "ValNpos", "Option4", "Option5", "ListCotpar",
                             "Nom", "Nomcourt", "ValSel", "bid", "Refresh", "Calculette", "Modifen", "VisuExcel"})
        EXPECT_TRUE(form->findChild<QWidget*>(name)) << name;
    const QStringList keys = {"Joue", "Stop", "JoueI", "Remb", "Avan", "Apre", "Debo", "AlRet", "Boucle", "Camera"};
    // The order counts: touches[i] must be the key named keys[i].
    for (int i = 0; i < 10; ++i) EXPECT_EQ(form->touches[i]->objectName(), keys[i]);
    EXPECT_EQ(form->ChoixCOtpil->geometry(), QRect(16 + d, 40, 21, 21));
    EXPECT_EQ(form->Curs->geometry(), QRect(2 + d, 360, 169, 17));
    EXPECT_EQ(form->ChoixCOtpil->toolTip(), "Choix de la cote paramètre pilote");
}

TEST_F(Demarrage, AcceptsAPreparedDrawingAndReadsItsOrigin)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    EXPECT_TRUE(messages.vus.empty());
    EXPECT_TRUE(travail());
    EXPECT_EQ(form->imageOnglet("ANIME"), "ANIME");
    EXPECT_EQ(form->imageOnglet("POSI"), "POSIOFF");
    EXPECT_EQ(form->imageOnglet("TRAJ"), "TRAJOFF");
    EXPECT_TRUE(form->ValIni->isEnabled());
    EXPECT_TRUE(form->Option5->isChecked());
    EXPECT_TRUE(form->ValIncr->isReadOnly());
    EXPECT_FALSE(form->touche("Joue")->isEnabled()) << "no complete variation yet";
    // The origin mark O lies at (88, 130) in the sketch, whose translation is (10, 5).
    EXPECT_NEAR(etat.OrigineX, 98, 1e-9);
    EXPECT_NEAR(etat.OrigineY, 135, 1e-9);
    EXPECT_EQ(etat.swCalques->GetCurrentLayer(), "Schema");
    // The background colour is taken from the host's integer preference, not fixed by the program.
    EXPECT_EQ(etat.CouleurFond, host->GetUserPreferenceIntegerValue(132));
}

TEST_F(Demarrage, RefusesSilentlyWhatIsNoWorkingDrawing)
{
    for (const QString& path : {example("piece.drw"), appFixture("sans-echelle.drw")}) {
        auto doc = open(path);
        demarre();
        EXPECT_TRUE(messages.vus.empty()) << path.toStdString();
        EXPECT_FALSE(travail());
        EXPECT_FALSE(form->ValIni->isEnabled());
        EXPECT_FALSE(form->LanceCalculs->isEnabled());
        EXPECT_EQ(form->imageOnglet("ANIME"), "ANIME");
        EXPECT_FALSE(form->termine());
        // Closing the drawing at the end of each pass lets the next pass start without it, and
        // leaves no document at all for the last start-up below.
        host->close(doc);
    }
    // No document at all.
    demarre();
    EXPECT_FALSE(travail());
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Demarrage, SwitchingDocumentsRefreshesAndSwitchingBackRestores)
{
    auto bielle = open(example("bielle-manivelle.drw"));
    demarre();
    ASSERT_TRUE(travail());
    auto sansOrigine = open(appFixture("sans-origine.drw"));  // becomes active: the event refreshes
    EXPECT_TRUE(travail());
    EXPECT_EQ(etat.swDessin, sansOrigine);
    EXPECT_NEAR(etat.OrigineX, 98, 1e-9) << "a drawing without an origin keeps the previous one";
    auto roues = open(example("roues.drw"));
    // Unlike sans-origine, roues has its own origin, so the stored one changes.
    EXPECT_NEAR(etat.OrigineX, 110, 1e-9);
    auto piece = open(example("piece.drw"));
    EXPECT_FALSE(travail());
    // Switching back reads bielle's origin again, so the value is 98 once more rather than roues'
    // 110.
    host->activate(bielle);
    EXPECT_TRUE(travail());
    EXPECT_EQ(etat.swDessin, bielle);
    EXPECT_NEAR(etat.OrigineX, 98, 1e-9);
    (void)roues;
    (void)piece;
}

TEST_F(Demarrage, ClosingDocuments)
{
    auto a = open(example("bielle-manivelle.drw"));
    auto b = open(example("quatre-barres.drw"));
    demarre();
    // The last document opened is the active one at start-up, so the working drawing is b and not
    // a.
    ASSERT_EQ(etat.swDessin, b);
    form->ValIni->setText("12");
    // Closing the working drawing while another stays: nothing until the change event,
    // which refreshes on the other one.
    int refreshes = 0;
    // The counter is attached after start-up, so it counts only the refresh that closing b causes.
    host->onActiveDocChange([&] { ++refreshes; });
    host->close(b);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(etat.swDessin, a);
    EXPECT_TRUE(travail());
    // Closing an inactive document changes nothing at all.
    auto c = open(example("roues.drw"));
    host->activate(a);
    form->ValIni->setText("7");
    host->close(c);
    // The "7" typed just before is still there, which shows that no refresh ran.
    EXPECT_EQ(form->ValIni->text(), "7");
    EXPECT_TRUE(travail());
    // The last one: the window is emptied and disabled.
    host->close(a);
    EXPECT_FALSE(travail());
    EXPECT_TRUE(form->ValIni->text().isEmpty());
    EXPECT_FALSE(form->ValIni->isEnabled());
    EXPECT_FALSE(form->ListCotpar->isEnabled());
    EXPECT_FALSE(form->Curs->isEnabled());
    EXPECT_EQ(form->imageOnglet("ANIME"), "ANIME");
    EXPECT_FALSE(form->termine());
}

TEST_F(Demarrage, PaintingIsInstalledOnceAndPutBack)
{
    open(example("bielle-manivelle.drw"));
    demarre();
    ASSERT_TRUE(form->habillageFait());
    const QColor fond = form->Curs->palette().color(QPalette::Window);
    EXPECT_EQ(fond, QColor(224, 232, 240));
    // Only the first painting's colour counts; the explicit Rafraichit below must not pick up the
    // new host colour.
    host->setBackgroundColour(0x000080);  // dark red: later refreshes keep the first colour
    form->Rafraichit();
    EXPECT_EQ(form->Curs->palette().color(QPalette::Window), fond);
    form->close();
    EXPECT_TRUE(form->termine());
    // Closing the form restores the widgets' own palette.
    EXPECT_NE(form->Curs->palette().color(QPalette::Window), fond);
}

} // namespace
