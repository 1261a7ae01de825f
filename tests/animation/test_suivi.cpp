// The tool window follows the drawing as the user changes it in the drawing window.
#include "animation_fixture.h"
#include "commun.h"
#include "editor_ui.h"
#include "host_window.h"
#include "sheet_view.h"
#include "sketch_tools.h"

#include <QTest>

#include <cmath>

namespace {

struct Suivi : AnimationFixture {
    std::unique_ptr<drawing::HostWindow> window;
    drawing::SheetView* vue = nullptr;

    void pret()
    {
        window = std::make_unique<drawing::HostWindow>(host, drawing::HostWindow::Dialogs{});
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(window->openFile(example("bielle-manivelle.drw")));
        vue = window->activeView();
        lance();
        choisit("Theta");
        variation("0", "360", "36");
    }
    // Theta typed in its editor on the spot, as the user does in the drawing window.
    void tapeTheta(const QString& valeur)
    {
        const auto& theta = vue->document()->model().sheet.dimensions[0];
        ASSERT_EQ(theta.name, "Theta");
        QTest::mouseDClick(vue, Qt::LeftButton, {}, (vue->transform().map(theta.at) + QPointF(6, -4)).toPoint());
        auto* editeur = vue->findChild<QLineEdit*>("EditeurSurPlace");
        ASSERT_TRUE(editeur);
        editeur->setText(valeur);
        QTest::keyClick(editeur, Qt::Key_Return);
    }
    void annule() { window->editor()->action("actionAnnuler")->trigger(); }
    void retablit() { window->editor()->action("actionRetablir")->trigger(); }
};

// The value box shows the driving dimension as the drawing measures it after each change
// made in the drawing window, the counter whether it is one of the table's positions (the
// slider there too); undo is followed as well. The program's own writes and a play owning
// the window leave the boxes to the program.
TEST_F(Suivi, TheValueBoxFollowsTheDrawingWindow)
{
    pret();
    if (HasFatalFailure()) return;
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(30));
    tapeTheta("45");
    if (HasFatalFailure()) return;
    EXPECT_NEAR(etat.CotePilote->Value(), 45, 1e-9);
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(45));
    EXPECT_EQ(form->Text2->text(), "(-/36)");
    tapeTheta("50");
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(50));
    EXPECT_EQ(form->Text2->text(), "(5/36)");
    EXPECT_EQ(form->Curs->value(), 5);
    EXPECT_EQ(anim->positionAtteinte(), 5);
    annule();
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(45));
    EXPECT_EQ(form->Text2->text(), "(-/36)");
    EXPECT_EQ(anim->positionAtteinte(), -1) << "a run must bring the drawing back here, not to position 5";

    // The program drives the drawing itself: its positions are its to show.
    ASSERT_EQ(drive(etat.CotePilote, 1.0), host::setValueOk);
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(45));
    form->occupe(true);
    retablit();
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(45));
    form->occupe(false);
}

// Dragging the crank: the value box follows at every move, and comes back with Escape.
TEST_F(Suivi, ADragIsFollowedLive)
{
    pret();
    if (HasFatalFailure()) return;
    auto doc = vue->document();
    auto centre = [&](const char* id) {
        for (const auto& p : doc->model().sheet.points)
            if (p.id == id) return QPointF(p.x, p.y);
        return QPointF();
    };
    const QPointF o = centre("O");
    auto manivelle = [&](double degres) {
        const double r = degres * M_PI / 180;
        return vue->transform().map(doc->sketchToSheet(-1, o + 75 * QPointF(std::cos(r), std::sin(r)))).toPoint();
    };
    QTest::mousePress(vue, Qt::LeftButton, {}, manivelle(30));
    QStringList vus;
    for (int d = 45; d <= 120; d += 15) {
        QTest::mouseMove(vue, manivelle(d));
        vus << form->ValSel->text();
        EXPECT_EQ(form->ValSel->text(), app::texteNombre(etat.CotePilote->Value()));
    }
    ASSERT_TRUE(vue->tools().dragging());
    EXPECT_EQ(vus.removeDuplicates(), 0) << vus.join(" ").toStdString();
    EXPECT_NEAR(etat.CotePilote->Value(), 120, 1);
    QTest::mouseRelease(vue, Qt::LeftButton, {}, manivelle(120));
    const QString lache = form->ValSel->text();
    QTest::mousePress(vue, Qt::LeftButton, {}, manivelle(120));
    QTest::mouseMove(vue, manivelle(150));
    QTest::mouseMove(vue, manivelle(180));
    EXPECT_NE(form->ValSel->text(), lache);
    QTest::keyClick(vue, Qt::Key_Escape);
    EXPECT_EQ(form->ValSel->text(), lache);
    QTest::mouseRelease(vue, Qt::LeftButton, {}, manivelle(180));
}

} // namespace
