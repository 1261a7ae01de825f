// The view sizing dialog on the real drawing window: the graphics area made exactly the
// size asked for, the tree pane hidden and restored.
#include "../app/programme_fixture.h"
#include "dimensionnement.h"
#include "host_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

struct Sizing : ProgrammeFixture {
    std::unique_ptr<drawing::HostWindow> window;
    sizing::Form2* form2 = nullptr;

    void ouvre()
    {
        window = std::make_unique<drawing::HostWindow>(host, drawing::HostWindow::Dialogs{});
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(window->openFile(example("quatre-barres.drw")));
        QApplication::processEvents();
        demarreProgramme();
        prog->form().Modifen->click();
        form2 = prog->dimensionnement().dialogue();
        ASSERT_TRUE(form2);
        EXPECT_FALSE(prog->form().isEnabled());
    }
    QSize graphique() { return host->ActiveDoc()->ActiveView()->GetViewHWnd()->size(); }
};

TEST_F(Sizing, TheGraphicsAreaTakesTheSizeAsked)
{
    ouvre();
    if (HasFatalFailure()) return;
    EXPECT_EQ(form2->ViewName->text(), "quatre-barres.drw");
    EXPECT_EQ(form2->ZgL->text().toInt(), graphique().width());
    EXPECT_EQ(form2->ZaL->text().toInt(), host->ActiveDoc()->GetFeatureManagerWidth());
    EXPECT_EQ(form2->margeL(), form2->FsL->text().toInt() - form2->ZgL->text().toInt() - form2->ZaL->text().toInt());
    EXPECT_EQ(form2->Combo1->count(), 24);
    const int arbre = host->ActiveDoc()->GetFeatureManagerWidth();
    ASSERT_GT(arbre, 0);
    // Standard rows and typed sizes.
    for (int ligne : {15, 9, 23}) {
        form2->choisitTaille(ligne);
        const QStringList t = form2->Combo1->itemText(ligne).split(" x ");
        EXPECT_EQ(graphique(), QSize(t[0].toInt(), t[1].toInt())) << ligne;
        EXPECT_EQ(form2->ZgL->text(), t[0]);
        EXPECT_EQ(host->ActiveDoc()->GetFeatureManagerWidth(), arbre);
    }
    form2->ZgL->setText("500");
    form2->valideLargeur();
    form2->ZgH->setText("300");
    form2->valideHauteur();
    EXPECT_EQ(graphique(), QSize(500, 300));
    // The tree hidden keeps the graphics area; restored, it comes back at its width.
    const int fenetre = window->width();
    form2->Zazero->click();
    EXPECT_EQ(host->ActiveDoc()->GetFeatureManagerWidth(), 0);
    EXPECT_EQ(graphique(), QSize(500, 300));
    EXPECT_LT(window->width(), fenetre);
    EXPECT_TRUE(form2->ZaGrand->isVisibleTo(form2));
    form2->ZaGrand->click();
    EXPECT_EQ(host->ActiveDoc()->GetFeatureManagerWidth(), arbre);
    EXPECT_EQ(graphique(), QSize(500, 300));
    EXPECT_EQ(window->width(), fenetre);
    // A tree width typed in, then hidden and restored: the typed one comes back.
    form2->ZaL->setText("150");
    form2->valideArbre();
    EXPECT_EQ(host->ActiveDoc()->GetFeatureManagerWidth(), 150);
    EXPECT_EQ(graphique().width(), 500);
    form2->Zazero->click();
    form2->ZaGrand->click();
    EXPECT_EQ(host->ActiveDoc()->GetFeatureManagerWidth(), 150);
    form2->Command1->click();
    EXPECT_TRUE(prog->form().isEnabled());
}

// Enter applies the size typed and keeps the dialog, whichever box holds it; the details
// read x before y, as the sizes beneath them.
TEST_F(Sizing, EnterAppliesTheSizeAndKeepsTheDialog)
{
    ouvre();
    if (HasFatalFailure()) return;
    EXPECT_EQ(form2->Label6->text(), "Tailles standard");
    form2->ZgL->setText("420");
    QTest::keyClick(form2->ZgL, Qt::Key_Return);
    form2->ZgH->setText("260");
    QTest::keyClick(form2->ZgH, Qt::Key_Enter);
    EXPECT_EQ(graphique(), QSize(420, 260));
    ASSERT_TRUE(form2->isVisible());
    form2->ZgL->setText("380");
    QTest::keyClick(form2, Qt::Key_Return);  // elsewhere in the dialog
    EXPECT_EQ(graphique(), QSize(380, 260));
    ASSERT_TRUE(form2->isVisible());
    EXPECT_FALSE(prog->form().isEnabled());
    form2->Det->trigger();
    const QRect cadre = window->frameGeometry();
    EXPECT_EQ(form2->FsG->text().toInt(), cadre.left());
    EXPECT_EQ(form2->FsT->text().toInt(), cadre.top());
    EXPECT_LT(form2->FsG->geometry().x(), form2->FsT->geometry().x()) << "x first";
    EXPECT_LT(form2->FsL->geometry().x(), form2->FsH->geometry().x());
}

// The dialog opens below the player's keys, moved only as far as it must to stand whole on
// the screen when the tool window is at the screen's edge.
TEST_F(Sizing, TheDialogStandsWholeOnTheScreen)
{
    ouvre();
    if (HasFatalFailure()) return;
    form2->Command1->click();
    app::Form1& f = prog->form();
    const QRect ecran = f.screen()->availableGeometry();
    const QPoint milieu = ecran.topLeft() + QPoint(20, 20);
    const QPoint coin = ecran.bottomRight() - QPoint(f.frameGeometry().width(), f.frameGeometry().height()) / 2;
    for (QPoint ici : {milieu, coin}) {
        f.move(ici);
        QApplication::processEvents();
        f.Modifen->click();
        form2 = prog->dimensionnement().dialogue();
        ASSERT_TRUE(form2);
        QApplication::processEvents();
        const QRect cadre = form2->frameGeometry();
        const QPoint voulu = f.pos() + f.Toolbar3->pos() + QPoint(0, app::px(300));
        EXPECT_TRUE(ecran.contains(cadre)) << cadre.x() << "," << cadre.y() << " from " << ici.x() << "," << ici.y();
        // Each way, no further than the screen's edge asks.
        EXPECT_EQ(cadre.x(), std::min(voulu.x(), ecran.right() + 1 - cadre.width())) << ici.x();
        EXPECT_EQ(cadre.y(), std::min(voulu.y(), ecran.bottom() + 1 - cadre.height())) << ici.y();
        if (ici == coin) {
            EXPECT_GT(voulu.x() + cadre.width(), ecran.right() + 1) << "the case is the edge's";
        }
        form2->Command1->click();
        EXPECT_TRUE(f.isEnabled());
    }
}

TEST_F(Sizing, WithoutADrawingTheUserIsTold)
{
    window = std::make_unique<drawing::HostWindow>(host, drawing::HostWindow::Dialogs{});
    demarreProgramme();
    prog->form().Modifen->click();
    ASSERT_FALSE(messages.vus.empty());
    EXPECT_EQ(messages.vus.back().texte, "Aucun dessin ouvert.");
}

} // namespace
