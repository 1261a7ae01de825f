// The parameter catalogue and the choice of the driving dimension.
#include "animation_fixture.h"

#include "bouton_image.h"
#include "commun.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds nothing to the fixture: each test opens its own drawing before lance(), so the window
// starts on that drawing's catalogue.
struct Choix : AnimationFixture {};

TEST_F(Choix, CatalogueOfTheSheetsParameterDimensions)
{
    open(animFixture("cotes.drw"));
    lance();
    QStringList noms;
    for (const auto& f : etat.CotesParam) noms << f.nom;
    // Not "G" (driving), not "L" (layer in other letter case), not "V" (in a view).
    EXPECT_EQ(noms, QStringList({"P1", "P2", "Rr", "Dd", "Zero"}));
    EXPECT_EQ(etat.CotesAffichees.size(), 15u) << "every sheet dimension, driving ones too";
    const auto& p1 = etat.CotesParam[0];
    EXPECT_EQ(p1.genre, "linéaire");
    EXPECT_EQ(p1.unite, "mm");
    EXPECT_EQ(p1.description, "Longueur du bras");
    EXPECT_EQ(p1.indexAffichage, 1);
    EXPECT_EQ(p1.police, "QorFontGrec");
    EXPECT_EQ(etat.CotesParam[1].genre, "angulaire");
    EXPECT_EQ(etat.CotesParam[1].unite, "°");
    EXPECT_EQ(etat.CotesParam[1].description, "");
    EXPECT_EQ(etat.CotesParam[1].indexAffichage, 3);
    EXPECT_EQ(etat.CotesParam[2].genre, "rayon");
    EXPECT_EQ(etat.CotesParam[3].genre, "diamètre");
    // The hidden list holds one entry per catalogued dimension, the first of them selected.
    EXPECT_EQ(form->ListCotpar->count(), 5);
    EXPECT_EQ(form->ListCotpar->currentIndex(), 0);
    EXPECT_TRUE(anim->catalogueCharge());
    EXPECT_TRUE(form->Nom->text().isEmpty()) << "selecting the first entry picks nothing";
}

TEST_F(Choix, GridPointerAndClickRules)
{
    open(example("bielle-manivelle.drw"));
    lance();
    form->ChoixCOtpil->click();
    auto* d = anim->choix();
    ASSERT_TRUE(d);
    // The window stays disabled for as long as the grid is open.
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(d->windowTitle(), "Choix cote paramètre");
    EXPECT_GE(d->width(), app::largeurPourTitre(d->windowTitle())) << "wide enough for its title";
    EXPECT_GE(form->width(), app::largeurPourTitre(form->windowTitle()));
    EXPECT_EQ(d->FG->rowCount(), 3);
    EXPECT_EQ(d->FG->item(0, 0)->text(), "Nom");
    EXPECT_EQ(d->FG->item(1, 1)->text(), "Angle de la manivelle");
    d->clic();  // no move yet: nothing
    EXPECT_TRUE(form->Nom->text().isEmpty());
    // Grid positions are in twips: the header row is 240, each data row 285, so 100 lies in the
    // header and a click there picks nothing.
    d->pointeur(100);  // the header row
    d->clic();
    EXPECT_TRUE(form->Nom->text().isEmpty());
    // 240 + 285 × 5 = 1665 lies past the grid's three rows (header and two data rows end at 810):
    // no row highlighted.
    d->pointeur(240 + 285 * 5);  // below the last row
    EXPECT_EQ(d->ligneSurlignee(), 0);
    d->clic();
    EXPECT_TRUE(form->Nom->text().isEmpty());
    // 240 + 285 + 100 = 625 is past the header and the first data row (240 to 525), inside the
    // second (525 to 810).
    d->pointeur(240 + 285 + 100);  // second data row: Xc
    EXPECT_EQ(d->ligneSurlignee(), 2);
    d->clic();
    // A pick fills Nom with the full name and Nomcourt with the name before the @, re-enables the
    // window and hides the grid.
    EXPECT_EQ(form->Nom->text(), "Xc@Feuille1");
    EXPECT_EQ(form->Nomcourt->text(), "Xc");
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Choix, GridPickedWithTheMouse)
{
    open(example("bielle-manivelle.drw"));
    lance();
    form->ChoixCOtpil->click();
    auto* d = anim->choix();
    ASSERT_TRUE(d);
    d->show();
    QWidget* grille = d->FG->viewport();
    // At the default scale the 240-twip header is 16 pixels high, so 24 is 8 pixels into row 1.
    QTest::mouseMove(grille, QPoint(20, 16 + 8));  // just below the header: row 1
    EXPECT_EQ(d->ligneSurlignee(), 1);
    QTest::mouseClick(grille, Qt::LeftButton, {}, QPoint(20, 16 + 8));
    EXPECT_EQ(form->Nomcourt->text(), "Theta");
    EXPECT_TRUE(form->isEnabled());
}

// With the screen's fonts scaled by 1.5 (a logical 144 dpi) the window is laid out
// scaled: the pointer on any pixel of a row picks that row, and the picture keys know
// where their edges are.
TEST_F(Choix, GridAndPictureKeysAtAScaleOfOneAndAHalf)
{
    // The scale is set for this test and set back to 0 on leaving, even when an assertion returns
    // early.
    struct Echelle {
        Echelle() { app::fixeEchelleEcran(1.5); }
        ~Echelle() { app::fixeEchelleEcran(0); }
    } echelle;
    open(animFixture("cotes.drw"));
    lance();
    // The header row is 240 twips, 24 pixels; a row 285 twips, 28.5 pixels shown as 29.
    const int entete = 24, ligne = 29;
    const int n = int(etat.CotesParam.size());
    ASSERT_EQ(n, 5);
    for (int r = 1; r <= n; ++r) {
        // The first and last pixel of row r; for r = 2 these are 24 + 29 = 53 and 24 + 58 − 1 =
        // 81.
        for (const int y : {entete + (r - 1) * ligne, entete + r * ligne - 1}) {
            SCOPED_TRACE(QString("row %1, pixel %2").arg(r).arg(y).toStdString());
            // The grid is opened again for each pixel, since a pick closes it.
            form->ChoixCOtpil->click();
            auto* d = anim->choix();
            ASSERT_TRUE(d);
            QWidget* grille = d->FG->viewport();
            // Events are sent straight to the viewport, so the pointer lands on the exact pixel; a
            // move carries no pressed button.
            auto envoie = [grille, y](QEvent::Type t, Qt::MouseButton b) {
                QMouseEvent e(t, QPointF(20, y), grille->mapToGlobal(QPointF(20, y)), b,
                              t == QEvent::MouseMove ? Qt::NoButton : b, {});
                QApplication::sendEvent(grille, &e);
            };
            envoie(QEvent::MouseMove, Qt::NoButton);
            EXPECT_EQ(d->ligneSurlignee(), r) << "row height " << d->FG->rowHeight(r) << ", under " << d->FG->rowAt(y);
            envoie(QEvent::MouseButtonPress, Qt::LeftButton);
            envoie(QEvent::MouseButtonRelease, Qt::LeftButton);
            EXPECT_EQ(form->Nomcourt->text(), etat.CotesParam[r - 1].nom);
            EXPECT_TRUE(form->isEnabled());
        }
    }
    // The help key, 480 twips wide: 48 pixels.
    auto bouge = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, form->BoutHelp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(form->BoutHelp, &e);
    };
    // At 144 dpi a pixel is 10 twips, so 480 twips give 48 pixels.
    EXPECT_EQ(form->BoutHelp->width(), 48);
    form->boutonImagePresse(form->BoutHelp);
    // (44, 44) is inside the 48-pixel key; (50, 20) is past its right edge.
    bouge({44, 44});
    EXPECT_EQ(form->BoutHelp->image(), "HELPON") << "still on the key";
    bouge({50, 20});
    EXPECT_EQ(form->BoutHelp->image(), "HELPOFF");
    form->boutonImageRelache(form->BoutHelp);
    // Released off the key, it opens nothing.
    EXPECT_TRUE(plateforme.ouverts.isEmpty());
}

// Another driving dimension picked through the grid starts afresh even when the numbers
// typed are the same: no position of its table shown, no results of the previous one.
TEST_F(Choix, AnotherDimensionPickedThroughTheGridDropsPositionAndResults)
{
    // The drawing is copied into a temporary folder so the results file of its path can be written
    // and removed without touching the example.
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    ASSERT_TRUE(QFile::copy(example("bielle-manivelle.drw"), dessin));
    open(dessin);
    lance();
    const QString resultats = app::cheminResultats(dessin);
    auto parLaGrille = [&](int r) {
        form->ChoixCOtpil->click();
        auto* d = anim->choix();
        // The pointer is 100 twips into the r-th data row: 340 for r = 1, 625 for r = 2.
        d->pointeur(240 + 285 * (r - 1) + 100);
        d->clic();
    };
    parLaGrille(1);
    ASSERT_EQ(form->Nomcourt->text(), "Theta");
    variation("100", "140", "10");
    form->Curs->setValue(4);
    anim->montrePosition(true);
    ASSERT_EQ(form->Text2->text(), "(4/10)");
    // A one-line results file is written, and MajVariation must then light the TRAJ tab, showing
    // the results are taken as present.
    auto resultatsPresents = [&] {
        QFile f(resultats);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4\r\n");
        f.close();
        anim->MajVariation();
        ASSERT_EQ(form->imageOnglet("TRAJ"), "TRAJON");
    };
    resultatsPresents();

    // The same dimension again, the same numbers: nothing is lost.
    parLaGrille(1);
    variation("100", "140", "10");
    EXPECT_EQ(form->Text2->text(), "(4/10)");
    EXPECT_TRUE(QFile::exists(resultats));

    parLaGrille(2);
    ASSERT_EQ(form->Nomcourt->text(), "Xc");
    variation("100", "140", "10");  // the same numbers for another dimension
    // "-" means no position of the ten divisions shown; the slider returns to 0, the results file
    // is removed and both tabs go off.
    EXPECT_EQ(form->Text2->text(), "(-/10)");
    EXPECT_EQ(form->Curs->value(), 0);
    EXPECT_FALSE(QFile::exists(resultats));
    EXPECT_EQ(form->imageOnglet("TRAJ"), "TRAJOFF");
    EXPECT_EQ(form->imageOnglet("POSI"), "POSIOFF");

    // The hidden list's way, alike.
    resultatsPresents();
    form->Curs->setValue(4);
    anim->montrePosition(true);
    // The same change of dimension made through the hidden list instead of the grid must drop the
    // results in the same way.
    choisit("Theta");
    variation("100", "140", "10");
    EXPECT_EQ(form->Text2->text(), "(-/10)");
    EXPECT_FALSE(QFile::exists(resultats));
}

TEST_F(Choix, DrawingSwitchedWhileTheGridIsOpen)
{
    open(example("bielle-manivelle.drw"));
    lance();
    form->ChoixCOtpil->click();
    auto* d = anim->choix();
    // The active drawing changes while the grid is still open, and the window refreshes on it.
    open(example("roues.drw"));  // the host's active drawing changes: refresh
    d->pointeur(240 + 285 + 100);
    d->clic();  // the old row 2 is no more: nothing picked, no crash
    EXPECT_TRUE(form->Nom->text().isEmpty());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(Choix, SelectionMessages)
{
    // Empty catalogue.
    auto quatre = open(appFixture("sans-origine.drw"));
    lance();
    form->ChoixCOtpil->setEnabled(true);
    form->ChoixCOtpil->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "Aucune cote paramètre dans le dessin actif.");
    EXPECT_EQ(messages.vus[0].icone, app::Icone::Information);
    EXPECT_EQ(messages.vus[0].titre, "Attention");
    host->close(quatre);

    auto doc = open(animFixture("cotes.drw"));
    messages.vus.clear();
    auto sheet = doc->GetFirstView();
    const struct { const char* dimension; const char* says; const char* titre; } cases[] = {
        {nullptr, "Aucune cote sélectionnée.", "Erreur critique"},
        {"G", "La cote sélectionnée n'est pas une cote paramètre.", "Attention"},
        {"L", "La cote sélectionnée n'est pas une cote paramètre.", "Attention"},
        {"V", "La cote sélectionnée n'est pas une cote paramètre.", "Attention"},
    };
    for (const auto& c : cases) {
        doc->ClearSelection2(true);
        // V is placed in the view Trajectoires and the others on the sheet Feuille1; the null case
        // selects nothing, giving the no-selection message.
        if (c.dimension) doc->SelectByID(QString(c.dimension) + (QString(c.dimension) == "V" ? "@Trajectoires" : "@Feuille1"), "DIMENSION", 0, 0, 0);
        anim->SelByanot();
        ASSERT_FALSE(messages.vus.empty());
        EXPECT_EQ(messages.vus.back().texte, QString::fromUtf8(c.says));
        EXPECT_EQ(messages.vus.back().titre, c.titre);
        // Every refusal shows the critical icon, whatever its title says.
        EXPECT_EQ(messages.vus.back().icone, app::Icone::Critique);
        EXPECT_TRUE(form->Nom->text().isEmpty()) << "a refused pick changes nothing";
    }
    // A parameter dimension of the sheet is picked.
    doc->SelectByID("P1@Feuille1", "DIMENSION", 0, 0, 0);
    anim->SelByanot();
    EXPECT_EQ(form->Nom->text(), "P1@Feuille1");
    // The host gone: the program ends.
    hoteAbsent = true;
    anim->SelByanot();
    EXPECT_EQ(messages.vus.back().texte, "La fenêtre de dessin n'est pas ouverte.");
    EXPECT_EQ(messages.vus.back().titre, "Abandon");
    EXPECT_TRUE(form->termine());
}

TEST_F(Choix, KindFromTheRatioOfValues)
{
    open(animFixture("cotes.drw"));
    lance();
    // P1 is in millimetres: the second kind and the unit (mm); P2 then gives the first kind and
    // degrees.
    choisit("P1");
    EXPECT_TRUE(form->Option2->isChecked());
    EXPECT_EQ(form->Unite[2]->text(), "(mm)");
    EXPECT_EQ(form->Nomcourt->font().pointSize(), 9) << "the Greek typeface at size 9";
    EXPECT_EQ(form->ValNpos->text(), "10");
    EXPECT_TRUE(form->ValIni->text().isEmpty());
    EXPECT_FALSE(form->touche("Joue")->isEnabled());
    EXPECT_TRUE(form->PhotoValin->isEnabled());
    choisit("P2");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->Unite[2]->text(), "( ° )");
    EXPECT_EQ(form->Nomcourt->font().pointSize(), 8);
    choisit("Zero");  // system value 0: still classified, and still 0
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(etat.CotePilote->Value(), 0);

    // A centimetre drawing: the ratio is 100, the previous kind stays.
    auto cm = open(animFixture("cotes-cm.drw"));
    ASSERT_EQ(etat.swDessin, cm);
    choisit("P2");
    EXPECT_TRUE(form->Option1->isChecked());
    choisit("P1");
    EXPECT_TRUE(form->Option1->isChecked()) << "centimetres keep the previous kind";
    EXPECT_EQ(form->Unite[2]->text(), "( ° )");
}

} // namespace

namespace {

TEST_F(Choix, EscapeGivesTheWindowBack)
{
    open(example("bielle-manivelle.drw"));
    lance();
    form->ChoixCOtpil->click();
    ASSERT_FALSE(form->isEnabled());
    // Escape on the grid closes it and must give the window back, as a pick does.
    QTest::keyClick(anim->choix(), Qt::Key_Escape);
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
