// The positions mode (copies of the selection that stay put), the layer tools (hide,
// erase, fix on one layer or all the mode's), the layer chooser and the modes' controls.
#include "animation.h"
#include "tracing_fixture.h"
#include "trajectoire.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

using Posi = TracingFixture;

// Traces the rod AB at player positions 0, 5 and 12, then moves the mechanism to position 30 and
// checks that each copy still lies, within 1e-9 on the sheet, where the rod stood when it was
// traced.
TEST_F(Posi, CopiesOfTheRodAtThreePositionsStayPutWhileTheMechanismMoves)
{
    prepare({-15, 40});
    auto& f = calcule();
    // With the fixture's layers, entering the positions tab picks Position_1 as the layer the
    // copies go on.
    onglet("POSI");
    EXPECT_EQ(f.Calcnom->text(), "Position_1");
    auto doc = host->ActiveDoc();
    const QPointF vue = positionVue("Positions");
    // Filled once per trace in loop order, so bielles[i] is compared with copies[i]; that relies
    // on segments() listing the copies in the order they were traced.
    std::vector<std::pair<QPointF, QPointF>> bielles;  // where the rod stood on the sheet
    for (int k : {0, 5, 12}) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        // The rod must be the only thing selected before each trace, as the count check below
        // asserts; anything else selected would add copies and break the count of three.
        ASSERT_TRUE(doc->SelectByID("AB", "SKETCHSEGMENT", 0, 0, 0));
        ASSERT_TRUE(doc->SelectionManager()->GetSelectedObjectCount() == 1);
        f.Trace->click();
        bielles.push_back({surFeuille("A"), surFeuille("B")});
    }
    EXPECT_TRUE(messages.vus.empty());
    ASSERT_TRUE(prog->animation().ModifCote(30));
    const auto copies = segments("Positions", "Position_1");
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Copy ends are read in the Positions view's own coordinates, and adding the view's
        // position on the sheet brings them to the sheet coordinates that surFeuille returned.
        const QPointF a = point("Positions", copies[i].p1) + vue, b = point("Positions", copies[i].p2) + vue;
        EXPECT_NEAR(a.x(), bielles[i].first.x(), 1e-9);
        EXPECT_NEAR(a.y(), bielles[i].first.y(), 1e-9);
        EXPECT_NEAR(b.x(), bielles[i].second.x(), 1e-9);
        EXPECT_NEAR(b.y(), bielles[i].second.y(), 1e-9);
    }
    // Without this check the test could pass trivially: if position 30 put A where position 0 did,
    // matching copies would prove nothing.
    EXPECT_NE(bielles[0].first, surFeuille("A")) << "the mechanism moved on, the copies did not";
    // Three segments with two ends each give six points.
    EXPECT_EQ(points("Positions", "Position_1").size(), 6u) << "the copies' ends are on the layer too";
    // A copy of a copy, which lies in the view: where the first one is, not shifted.
    doc->ClearSelection2(true);
    ASSERT_TRUE(doc->SelectByID(copies[1].id, "SKETCHSEGMENT", 0, 0, 0));
    f.Trace->click();
    const auto encore = segments("Positions", "Position_1");
    ASSERT_EQ(encore.size(), 4u);
    EXPECT_NEAR(point("Positions", encore[3].p1).x(), point("Positions", copies[1].p1).x(), 1e-9);
    EXPECT_NEAR(point("Positions", encore[3].p1).y(), point("Positions", copies[1].p1).y(), 1e-9);
    EXPECT_NEAR(point("Positions", encore[3].p2).x(), point("Positions", copies[1].p2).x(), 1e-9);
    // After tracing, the current layer is back on Schema and no view is held for editing.
    EXPECT_EQ(interne().model().currentLayer, "Schema");
    EXPECT_EQ(interne().editedView(), -1);
}

// Four selections are tried in turn; avant carries the running segment count on Position_1 so each
// case checks only the copies it added.
TEST_F(Posi, WhatIsSelectedDecidesWhatIsCopied)
{
    auto& f = calcule();
    onglet("POSI");
    auto doc = host->ActiveDoc();
    // A crank circle and an arc added to the sheet, selected with a line and a point.
    ASSERT_TRUE(doc->GetCurrentSheet()->Activate(true));
    // Centre (0.2, 0.1) through (0.21, 0.1) gives a radius of 0.01 in the creation call, which the
    // copy reports as 10.
    auto cercle = doc->CreateCircle2(0.2, 0.1, 0, 0.21, 0.1, 0);
    // Centre (0.3, 0.1), from the +x end (0.31, 0.1) to the +y end (0.3, 0.11) with direction 1: a
    // quarter arc, which the copy must keep rather than take its three-quarter complement.
    auto arc = doc->CreateArc2(0.3, 0.1, 0, 0.31, 0.1, 0, 0.3, 0.11, 0, 1);
    ASSERT_TRUE(cercle && arc);
    struct Cas {
        std::function<void()> choisit;
        QString message;
        size_t copies;
    };
    const Cas cas[] = {
        {[&] { doc->ClearSelection2(true); }, "Sélectionnez les objets à tracer", 0},
        {[&] { doc->SelectByID("Feuille1", "SHEET", 0, 0, 0); }, "Sélectionnez les objets à tracer", 0},
        {[&] { doc->SelectByID("A", "SKETCHPOINT", 0, 0, 0); }, "Aucun segment à tracer.", 0},
        {[&] {
             // Line, circle and arc each selected twice, plus a point: the case expects exactly
             // three copies, one each for OA, the circle and the arc.
             doc->SelectByID("OA", "SKETCHSEGMENT", 0, 0, 0);
             cercle->Select4(true, 0);
             arc->Select4(true, 0);
             doc->SelectByID("A", "SKETCHPOINT", 0, 0, 0);
             doc->SelectByID("OA", "SKETCHSEGMENT", 0, 0, 0);
             cercle->Select4(true, 0);
             arc->Select4(true, 0);
         },
         "", 3},
    };
    size_t avant = 0;
    for (const Cas& c : cas) {
        messages.vus.clear();
        c.choisit();
        f.Trace->click();
        const auto copies = segments("Positions", "Position_1");
        // The count on the layer never drops between cases, so this unsigned difference does not
        // wrap.
        EXPECT_EQ(copies.size() - avant, c.copies) << c.message.toStdString();
        avant = copies.size();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.vus.empty());
            ASSERT_EQ(copies.size(), 3u);
            EXPECT_EQ(copies[1].kind, drawing::SegmentKind::Circle) << "a circle stays a circle";
            EXPECT_NEAR(copies[1].radius, 10, 1e-9);
            EXPECT_EQ(copies[2].kind, drawing::SegmentKind::Arc);
            // The copied arc's second end sits 10 above its centre, as the original's +y end does,
            // so the ends were not swapped.
            EXPECT_NEAR(point("Positions", copies[2].p2).y() - point("Positions", copies[2].centre).y(), 10, 1e-9)
                << "the same quarter, not its complement";
            EXPECT_FALSE(copies[2].clockwise);
        } else {
            ASSERT_EQ(messages.vus.size(), 1u);
            EXPECT_EQ(messages.vus[0].texte, c.message);
        }
    }
}

TEST_F(Posi, EraseFixAndHideActOnTheirLayerOnly)
{
    // Two extra positions layers whose names differ only in case, to test the default choice and
    // the chooser's order.
    prepare({}, {"Position_2", "POSITION_3"});
    auto& f = calcule();
    auto doc = host->ActiveDoc();
    // Copies on the first positions layer by character code, then on Position_2 chosen
    // in the chooser.
    onglet("POSI");
    // 'O' (0x4F) sorts before 'o' (0x6F), so "POSITION_3" comes before "Position_1" and is taken
    // as the default.
    EXPECT_EQ(f.Calcnom->text(), "POSITION_3") << "upper case sorts first, the prefix ignores case";
    doc->SelectByID("AB", "SKETCHSEGMENT", 0, 0, 0);
    f.Trace->click();
    f.BoutGescalc->click();
    auto* choix = prog->tracage().choix();
    ASSERT_TRUE(choix);
    EXPECT_FALSE(f.isEnabled()) << "the tool window waits for the chooser";
    QStringList lignes;
    // Column 2 of the chooser's grid holds the layer names; rows 0 to nombreLignes()-1 are the
    // layers themselves.
    for (int r = 0; r < choix->nombreLignes(); ++r) lignes << choix->FG->item(r, 2)->text();
    EXPECT_EQ(lignes, (QStringList{"POSITION_3", "Position_1", "Position_2"})) << "by character code";
    choix->survole(0);
    choix->clique();
    EXPECT_TRUE(prog->tracage().choix()) << "the header row chooses nothing";
    choix->survole(3);
    choix->clique();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.Calcnom->text(), "Position_2");
    EXPECT_EQ(f.CalcDescr->text(), "Ajout Position_2");
    // The choice is stored in the drawing's custom property, which is why the tab comes back on
    // Position_2 further down.
    EXPECT_EQ(doc->CustomInfo("CALCPOSIDEFAUT"), "Position_2");
    doc->SelectByID("AB", "SKETCHSEGMENT", 0, 0, 0);
    f.Trace->click();
    doc->SelectByID("OA", "SKETCHSEGMENT", 0, 0, 0);
    // Position_2 now holds AB and OA: two segments with four ends, the four points that Fix is
    // expected to fix.
    f.Trace->click();
    // A trajectory as points on Traject_A, in the other view.
    onglet("TRAJ");
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("A"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    f.Optraj[tracing::Points]->click();
    f.Trace->click();
    EXPECT_EQ(points("Trajectoires", "Traject_A").size(), 37u);

    // Fix and erase on Position_2 only.
    onglet("POSI");
    EXPECT_EQ(f.Calcnom->text(), "Position_2") << "remembered in the drawing";
    f.Figent->click();
    int fixes = 0;
    for (const auto& p : esquisse("Positions").points) fixes += p.fixed;
    EXPECT_EQ(fixes, 4);
    // Fix acts on the current layer only: a point on Positions is fixed exactly when it lies on
    // Position_2.
    for (const auto& p : esquisse("Positions").points) EXPECT_EQ(p.fixed, p.layer == "Position_2");
    f.EffCalcTraj->click();
    EXPECT_TRUE(segments("Positions", "Position_2").empty());
    EXPECT_TRUE(points("Positions", "Position_2").empty()) << "the copies' ends went with them";
    EXPECT_EQ(segments("Positions", "POSITION_3").size(), 1u);
    EXPECT_EQ(points("Positions", "POSITION_3").size(), 2u);
    // Erasing positions leaves the trajectory layer, which lives in the other view, untouched.
    EXPECT_EQ(points("Trajectoires", "Traject_A").size(), 37u);
    EXPECT_EQ(interne().editedView(), -1) << "back to the sheet: the view was not held active";

    // Hide the current layer, then all the mode's layers.
    auto visible = [&](const char* n) { return doc->GetLayerManager()->GetLayer(n)->Visible(); };
    // A first click hides the current layer, a second shows it again; with TousCalques checked the
    // same button acts on every layer of the mode and leaves Traject_A and Schema alone.
    f.CachCalc->click();
    EXPECT_FALSE(visible("Position_2"));
    EXPECT_TRUE(visible("Position_1"));
    f.CachCalc->click();
    f.TousCalques->click();
    f.CachCalc->click();
    for (const char* n : {"Position_1", "Position_2", "POSITION_3"}) EXPECT_FALSE(visible(n)) << n;
    EXPECT_TRUE(visible("Traject_A"));
    EXPECT_TRUE(visible("Schema"));
    f.CachCalc->click();
    for (const char* n : {"Position_1", "Position_2", "POSITION_3"}) EXPECT_TRUE(visible(n)) << n;

    // The view held active, hidden and shown.
    f.VueActive->click();
    // Holding the view active makes its layer current and disables Trace until the view is
    // released.
    EXPECT_EQ(interne().editedView(), vue("Positions"));
    EXPECT_FALSE(f.Trace->isEnabled());
    EXPECT_EQ(interne().model().currentLayer, "Position_2");
    f.EffCalcTraj->click();
    EXPECT_EQ(interne().editedView(), vue("Positions")) << "left active";
    f.VueActive->click();
    EXPECT_EQ(interne().editedView(), -1);
    EXPECT_TRUE(f.Trace->isEnabled());
    EXPECT_EQ(interne().model().currentLayer, "Schema");
    f.VueCachMontre->click();
    EXPECT_TRUE(interne().model().views[vue("Positions")].hidden);
    f.VueCachMontre->click();
    EXPECT_FALSE(interne().model().views[vue("Positions")].hidden);
    // An older host only selects the view.
    host->setRevisionNumber("12.1");
    f.VueCachMontre->click();
    EXPECT_FALSE(interne().model().views[vue("Positions")].hidden);
    ASSERT_EQ(interne().selection().size(), 1u);
    EXPECT_EQ(interne().selection()[0].type, host::selDrawingView);
}

// Drives the chooser with real pointer events: a move highlights a line and a click chooses it.
TEST_F(Posi, TheChooserFollowsThePointer)
{
    prepare({}, {"Position_2"});
    auto& f = calcule();
    onglet("TRAJ");
    f.BoutGescalc->click();
    auto* choix = prog->tracage().choix();
    ASSERT_TRUE(choix);
    EXPECT_EQ(choix->windowTitle(), "Choix du calque");
    EXPECT_EQ(choix->nombreLignes(), 3) << "the trajectory layers";
    QWidget* vp = choix->FG->viewport();
    const QRect r = choix->FG->visualRect(choix->FG->model()->index(1, 2));
    // The move is sent straight to the viewport with no button held; the hover is what sets the
    // highlighted line.
    QMouseEvent bouge(QEvent::MouseMove, r.center(), vp->mapToGlobal(r.center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &bouge);
    EXPECT_EQ(choix->ligneSurlignee(), 2);
    QTest::mouseClick(vp, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.Calcnom->text(), "Traject_B");
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("CALCTRAJDEFAUT"), "Traject_B");
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("POINTRAJDEFAUT"), "A") << "the point list's choice stays";
    EXPECT_EQ(f.ListPoints->currentText(), "A");
    // The chooser is only gone once pending events have run, so they are processed before checking
    // it.
    QApplication::processEvents();
    EXPECT_FALSE(prog->tracage().choix());
    // Closed without a choice: nothing changes, the window comes back.
    f.BoutGescalc->click();
    // Escape closes the chooser without a choice; the tool window is enabled again and its layer
    // stays as it was.
    QTest::keyClick(prog->tracage().choix(), Qt::Key_Escape);
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.Calcnom->text(), "Traject_B");
}

TEST_F(Posi, EachModeShowsItsControlsAndRefusedTabsGoBack)
{
    // The drawing is rewritten to drop every layer whose name starts with Position_, so the
    // positions mode has no layer to use.
    prepare({}, {}, [](QJsonObject& d) {
        // No positions layer at all.
        QJsonArray layers;
        for (const auto l : d["layers"].toArray())
            if (!l.toObject()["name"].toString().startsWith("Position_")) layers.append(l);
        d["layers"] = layers;
    });
    open(dessin);
    auto& f = demarreProgramme(tmp.path() + "/produit/").form();
    f.show();
    // Builds one character per widget, "o" if visible and "-" if not, so a whole mode's layout is
    // compared in one string.
    auto montres = [&](std::initializer_list<QWidget*> ws) {
        QStringList out;
        for (QWidget* w : ws) out << (w->isVisible() ? "o" : "-");
        return out.join("");
    };
    // Before any result: both tracing tabs refuse.
    onglet("TRAJ");
    // A refused tab leaves the current key on ANIME.
    EXPECT_EQ(prog->tracage().cleOnglet(), "ANIME");
    onglet("POSI");
    EXPECT_EQ(prog->tracage().cleOnglet(), "ANIME");
    varie("Theta", "0", "90", "9");
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    messages.vus.clear();

    const std::initializer_list<QWidget*> ws = {f.ChoixCOtpil, f.LanceCalculs, f.Deroul, f.Cadrcopil, f.VueActive,
                                                f.Cadrcalc, f.ListPoints, f.Trace, f.Optraj[0], f.Optraj[4]};
    // The animation tab shows the player's four controls and none of the tracing ones.
    EXPECT_EQ(montres(ws), "oooo------");
    onglet("POSI");
    EXPECT_EQ(montres(ws), "----oo-o--");
    EXPECT_EQ(f.Cadrcalc->title(), " Calque 'positions'");
    EXPECT_EQ(f.BoutGescalc->toolTip(), "Choix du calque de tracé des positions");
    EXPECT_EQ(f.Calcnom->text(), "- aucun -");
    EXPECT_FALSE(f.CachCalc->isEnabled());
    // Copies without a positions layer go on the current layer, the user told so.
    host->ActiveDoc()->SelectByID("AB", "SKETCHSEGMENT", 0, 0, 0);
    f.Trace->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("calque courant"));
    EXPECT_EQ(segments("Positions", "Schema").size(), 1u);

    onglet("TRAJ");
    EXPECT_EQ(montres(ws), "----oooooo");
    EXPECT_EQ(f.VueActive->toolTip(), "Activer/désactiver la vue 'trajectoires'");
    // The trajectories refused after positions were entered: back to positions, entered again.
    f.setImageOnglet("TRAJ", "TRAJOFF");
    onglet("POSI");
    onglet("TRAJ");
    EXPECT_EQ(prog->tracage().cleOnglet(), "POSI");
    EXPECT_EQ(prog->tracage().modeCourant(), 2);
    EXPECT_EQ(montres(ws), "----oo-o--");
    // The results dropped: neither tracing tab can be entered.
    onglet("ANIME");
    // Changing the number of positions drops the results: the positions tab turns to POSIOFF and
    // neither tracing tab can be entered, leaving mode 1.
    f.ValNpos->setText("10");
    prog->animation().valideBoite(f.ValNpos);
    EXPECT_EQ(f.imageOnglet("POSI"), "POSIOFF");
    onglet("POSI");
    EXPECT_EQ(prog->tracage().cleOnglet(), "ANIME");
    onglet("TRAJ");
    EXPECT_EQ(prog->tracage().cleOnglet(), "ANIME");
    EXPECT_EQ(prog->tracage().modeCourant(), 1);
    // Another drawing: back to animation.
    f.Rafraichit();
    EXPECT_EQ(prog->tracage().cleOnglet(), "ANIME");
    EXPECT_FALSE(f.Cadrcalc->isVisible());
}

} // namespace
