// The host window: tabs, tree pane, graphics area, selection by clicks, closing.
#include "fixture.h"
#include "host_window.h"
#include "render.h"
#include "sheet_view.h"
#include "editor_ui.h"
#include "sketch_tools.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QLineEdit>
#include <QLineF>
#include <cmath>
#include <functional>

#include <QTabWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Window : HostFixture {
    int questions = 0;
    int answer = 1;  // 0 save, 1 discard, 2 cancel
    QStringList told;
    std::unique_ptr<drawing::HostWindow> window;
    void make()
    {
        drawing::HostWindow::Dialogs d;
        d.question = [this](const QString&) { ++questions; return answer; };
        d.message = [this](const QString& m) { told << m; };
        window = std::make_unique<drawing::HostWindow>(host, d);
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
    }
};

TEST_F(Window, TabsFollowDocumentsAndSwitchingActivates)
{
    make();
    int changes = 0;
    host->onActiveDocChange([&] { ++changes; });
    ASSERT_TRUE(window->openFile(example("bielle-manivelle.drw")));
    ASSERT_TRUE(window->openFile(example("roues.drw")));
    EXPECT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(window->tabs()->currentIndex(), 1);
    window->tabs()->setCurrentIndex(0);
    EXPECT_EQ(host->ActiveDoc()->GetTitle(), "bielle-manivelle.drw");
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(window->openFile(example("absent.drw")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("absent.drw"));
    // The tree lists the active drawing's layers and views.
    EXPECT_EQ(window->tree()->topLevelItem(0)->childCount(), 12);
    EXPECT_EQ(window->tree()->topLevelItem(1)->childCount(), 3);
}

TEST_F(Window, SizesReadAndSetThroughTheInterface)
{
    make();
    window->openFile(example("bielle-manivelle.drw"));
    auto doc = host->ActiveDoc();
    EXPECT_EQ(doc->GetFeatureMgrViewHWnd(), window->tree());
    doc->SetFeatureManagerWidth(150);
    EXPECT_EQ(doc->GetFeatureManagerWidth(), 150);
    auto view = doc->ActiveView();
    EXPECT_EQ(view->GetViewHWnd(), window->activeView());
    view->SetFrameWidth(640);
    view->SetFrameHeight(480);
    QApplication::processEvents();
    EXPECT_EQ(view->FrameWidth(), 640);
    EXPECT_EQ(view->FrameHeight(), 480);
}

TEST_F(Window, ClicksSelectAndCtrlAdds)
{
    make();
    window->openFile(example("bielle-manivelle.drw"));
    auto doc = host->ActiveDoc();
    auto sheet = host->internal(doc);
    drawing::SheetView* view = window->activeView();
    const QTransform t = view->transform();
    // The text of the dimension Theta, and the middle of the rod.
    const auto& theta = sheet->model().sheet.dimensions[0];
    const QPoint onText = (t.map(theta.at) + QPointF(6, -4)).toPoint();
    auto sel = doc->SelectionManager();
    QTest::mouseClick(view, Qt::LeftButton, {}, onText);
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
    EXPECT_EQ(sel->GetSelectedObjectType(1), host::selDimension);
    const auto* m = sheet->find(sheet->model().sheet.points[4].serial);  // M, middle of AB
    const QPoint onRod = t.map(sheet->sketchToSheet(-1, QPointF(m->point()->x, m->point()->y))).toPoint() + QPoint(25, 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, onRod);
    ASSERT_EQ(sel->GetSelectedObjectCount(), 2);
    EXPECT_EQ(sel->GetSelectedObjectType(2), host::selSketchSegment);
    // The rod, not the velocity construction line lying on it and drawn after it.
    const auto* l = sheet->find(sheet->selection()[1].serial);
    ASSERT_TRUE(l && l->segment());
    EXPECT_EQ(l->segment()->id, "AB");
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sel->GetSelectedObjectCount(), 0);
}

TEST_F(Window, ClosingAModifiedDrawingAsksFirst)
{
    make();
    window->openFile(example("quatre-barres.drw"));
    auto doc = host->ActiveDoc();
    doc->SetCustomInfo("ECHSF", "2");
    int closing = 0;
    doc->onDestroy([&] { ++closing; });
    answer = 2;
    EXPECT_FALSE(window->closeActive());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(closing, 0);
    answer = 1;
    EXPECT_TRUE(window->closeActive());
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(window->tabs()->count(), 0);
    EXPECT_FALSE(host->ActiveDoc());
}

} // namespace

namespace {

TEST_F(Window, LikeADesktopEditor)
{
    make();
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a.drw"), b = tmp.filePath("b.drw");
    QFile::copy(example("bielle-manivelle.drw"), a);
    QFile::copy(example("roues.drw"), b);
    ASSERT_TRUE(window->openFile(a));
    ASSERT_TRUE(window->openFile(b));
    // The same file again: its tab comes to the front, no second copy.
    ASSERT_TRUE(window->openFile(tmp.path() + "/./a.drw"));
    EXPECT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(host->ActiveDoc()->GetTitle(), "a.drw");
    EXPECT_EQ(window->recentFiles().mid(0, 2), QStringList({b, a})) << "newest first";
    // The menu names each file with its folder: files of one name in several folders differ.
    for (QMenu* m : window->findChildren<QMenu*>())
        if (m->title() == "Fichiers &récents") {
            emit m->aboutToShow();
            ASSERT_GE(m->actions().size(), 2);
            const QString dossier = QDir::toNativeSeparators(tmp.path()).replace('&', "&&");
            EXPECT_EQ(m->actions()[0]->text(), "&1 b.drw — " + dossier);
            EXPECT_EQ(m->actions()[1]->text(), "&2 a.drw — " + dossier);
        }
    // A change marks the tab; saving clears it.
    auto theta = dim(host->ActiveDoc(), "Theta");
    ASSERT_EQ(drive(theta, 0.5), host::setValueOk);
    auto ongletActif = [&] { return window->tabs()->tabText(window->tabs()->currentIndex()); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ongletActif() == "a.drw *"; }, 5000)) << ongletActif().toStdString();
    EXPECT_TRUE(window->isWindowModified());
    // "Enregistrer sous" without an extension: the file gets ".drw".
    QString asked;
    window.reset();
    drawing::HostWindow::Dialogs d;
    d.saveFile = [&](const QString& current) {
        asked = current;
        return tmp.filePath("copie");
    };
    window = std::make_unique<drawing::HostWindow>(host, d);
    ASSERT_TRUE(window->saveActive(true));
    EXPECT_EQ(asked, a);
    EXPECT_TRUE(QFile::exists(tmp.filePath("copie.drw")));
    EXPECT_EQ(host->ActiveDoc()->GetTitle(), "copie.drw");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ongletActif() == "copie.drw"; }, 5000)) << ongletActif().toStdString();
}

} // namespace

namespace {

// "Ajuster" (F) frames the graphics area on what the drawing shows, or on what a handler
// of the program frames instead; "Feuille entière" shows the sheet again.
TEST_F(Window, AjusterFramesTheMechanism)
{
    make();
    ASSERT_TRUE(window->openFile(example("bielle-manivelle.drw")));
    auto doc = host->ActiveDoc();
    auto* vue = window->activeView();
    const auto box = doc->GetVisibleBox();
    ASSERT_EQ(box.size(), 4u);
    const QRectF mm(QPointF(box[0], box[1]) * 1000, QPointF(box[2], box[3]) * 1000);
    auto ecran = [&] { return vue->transform().mapRect(mm); };
    auto* ajuster = window->findChild<QAction*>("actionAjuster");
    ASSERT_TRUE(ajuster);
    EXPECT_EQ(ajuster->shortcut(), QKeySequence(Qt::Key_F));
    ajuster->trigger();
    const QRectF r = ecran();
    EXPECT_TRUE(QRectF(vue->rect()).contains(r));
    // The whole box in view and filling it across or up.
    EXPECT_GT(std::max(r.width() / vue->width(), r.height() / vue->height()), 0.85);

    // A handler that frames it itself is asked first.
    int demandes = 0;
    const int jeton = host->onFitRequest([&] {
        ++demandes;
        doc->ZoomToBox({box[0], box[1], (box[0] + box[2]) / 2, box[3]});
        return true;
    });
    ajuster->trigger();
    EXPECT_EQ(demandes, 1);
    EXPECT_GT(ecran().width(), 1.5 * r.width());
    host->removeHandler(jeton);
    window->findChild<QAction*>("actionFeuilleEntiere")->trigger();
    EXPECT_LT(ecran().width(), r.width());
}

} // namespace

namespace {

// Lets the window's timers and deferred updates run until `done`, for two seconds at most.
bool soon(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
    return done();
}

} // namespace

// The sketch editor through the window: a new drawing, a line drawn with two clicks and
// snapped to the origin, the degrees of freedom in the status bar, the mark "*", undo, a
// length typed in the dimension's editor on the spot, and editing refused while locked.
TEST_F(Window, SketchEditorThroughTheWindow)
{
    make();
    drawing::EditorUi& ui = *window->editor();
    ui.action("actionNouveau")->trigger();
    ASSERT_EQ(window->tabs()->count(), 1);
    drawing::SheetView* view = window->activeView();
    auto doc = view->document();
    auto& sk = doc->model().sheet;
    EXPECT_EQ(window->tabs()->tabText(0), "Sans titre");
    EXPECT_EQ(ui.freedomLabel()->text(), "Esquisse : 0 degré de liberté");
    auto px = [&](QPointF sheet) { return view->transform().map(sheet).toPoint(); };

    ui.action("outilLigne")->trigger();
    EXPECT_TRUE(ui.promptLabel()->text().startsWith("Ligne : cliquez son premier point"));
    QTest::mouseClick(view, Qt::LeftButton, {}, px({120.3, 119.8}));  // snaps onto O
    QTest::mouseClick(view, Qt::LeftButton, {}, px({160, 150}));
    ASSERT_EQ(sk.segments.size(), 1u);
    ASSERT_EQ(sk.relations.size(), 1u);
    EXPECT_EQ(sk.relations[0].type, "coincident");
    EXPECT_EQ(ui.freedomLabel()->text(), "Esquisse : 2 degrés de liberté");
    EXPECT_TRUE(soon([&] { return window->tabs()->tabText(0) == "Sans titre *"; }));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->tools().tool(), drawing::Tool::Select);

    ui.action("actionAnnuler")->trigger();
    EXPECT_TRUE(sk.segments.empty());
    EXPECT_TRUE(soon([&] { return window->tabs()->tabText(0) == "Sans titre"; }));
    ui.action("actionRetablir")->trigger();
    ASSERT_EQ(sk.segments.size(), 1u);

    // The dimension tool: the line, then a place; the length typed where it appears.
    ui.action("outilCotation")->trigger();
    QTest::mouseClick(view, Qt::LeftButton, {}, px({140, 135}));
    QTest::mouseClick(view, Qt::LeftButton, {}, px({130, 150}));
    ASSERT_EQ(sk.dimensions.size(), 1u);
    auto* editor = view->findChild<QLineEdit*>("EditeurSurPlace");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->text().startsWith("L1 = 49.") || editor->text().startsWith("L1 = 50.")) << editor->text().toStdString();
    editor->setText("manivelle = 40");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(sk.dimensions[0].name, "manivelle");
    const auto& pts = sk.points;
    EXPECT_NEAR(QLineF(pts[1].x, pts[1].y, pts[2].x, pts[2].y).length(), 40, 1e-7);
    EXPECT_EQ(ui.freedomLabel()->text(), "Esquisse : 1 degré de liberté");

    // While the program plays or runs: no tool, no edit, and the user is told why.
    window->setEditingLock([] { return true; });
    const int before = int(told.size());
    ui.action("outilPoint")->trigger();
    EXPECT_EQ(view->tools().tool(), drawing::Tool::Select);
    ASSERT_EQ(int(told.size()), before + 1);
    EXPECT_TRUE(told.back().contains("pendant l'animation ou le calcul"));
    ui.action("actionAnnuler")->trigger();
    EXPECT_EQ(sk.dimensions.size(), 1u);
}

namespace {

// The example's crank O-A (75 mm, Theta 30 degrees) dragged with the selection tool
// through the real window, in device pixels of the sheet view.
struct Drag : Window {
    drawing::SheetView* view = nullptr;
    std::shared_ptr<drawing::DrawingDoc> doc;
    void open()
    {
        make();
        ASSERT_TRUE(window->openFile(example("bielle-manivelle.drw")));
        view = window->activeView();
        doc = view->document();
    }
    const drawing::Point& point(const char* id)
    {
        for (const auto& p : doc->model().sheet.points)
            if (p.id == id) return p;
        throw std::runtime_error(id);
    }
    QPointF at(const char* id) { return {point(id).x, point(id).y}; }
    QPoint px(QPointF sketch) { return view->transform().map(doc->sketchToSheet(-1, sketch)).toPoint(); }
    // Where the crank's tip stands at `degrees` round O.
    QPoint crank(double degrees)
    {
        const double r = degrees * M_PI / 180;
        return px(at("O") + 75 * QPointF(std::cos(r), std::sin(r)));
    }
    double theta() { return dim(host->ActiveDoc(), "Theta")->Value(); }
    QString undoText() { return window->editor()->action("actionAnnuler")->text(); }
};

// The view keeps what stays still and repaints only where things changed: what it shows
// is, to the pixel, a whole paint of the sheet and the tools as they stand, through moves
// (a drag, with the selection lit), a rubber band, a zoom and a pan, a layer hidden and an
// undo.
TEST_F(Drag, ShowsWhatAWholePaintShows)
{
    open();
    if (HasFatalFailure()) return;
    auto expectWhole = [&](const char* when) {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const QPoint at = view->mapTo(window.get(), QPoint(0, 0));
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), at.x(), at.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // Painted where the view lies in its window, as the window paints it.
        QImage window(view->window()->size(), QImage::Format_RGB32);
        window.fill(QColor(0xE0, 0xE8, 0xF0));
        QPainter p(&window);
        p.setClipRect(QRect(at, view->size()));
        p.translate(at);
        drawing::paintSheet(p, *doc, view->transform());
        view->tools().paint(p, view->transform());
        p.end();
        const QImage whole = window.copy(QRect(at, view->size()));
        ASSERT_EQ(shown.size(), whole.size()) << when;
        int differ = 0;
        QRect where;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (shown.pixel(x, y) != whole.pixel(x, y)) ++differ, where |= QRect(x, y, 1, 1);
        EXPECT_EQ(differ, 0) << when << " in " << where.x() << "," << where.y() << " " << where.width() << "x"
                             << where.height();
        if (differ && qEnvironmentVariableIsSet("DBG_IMG")) shown.save(QString("/tmp/shown_%1.png").arg(when)), whole.save(QString("/tmp/whole_%1.png").arg(when));
    };
    expectWhole("opened");
    // A drag long enough for what stays still to be kept, looked at along the way.
    QTest::mousePress(view, Qt::LeftButton, {}, crank(30));
    for (int deg = 35; deg <= 200; deg += 5) {
        QTest::mouseMove(view, crank(deg));
        QApplication::processEvents();
        if (deg % 40 == 0) expectWhole("dragging");
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, crank(200));
    expectWhole("dragged");
    // A rubber band being pulled, then released.
    const QPoint from = px(at("O")) + QPoint(-20, 20);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(40, -30));
    QTest::mouseMove(view, from + QPoint(80, -60));
    expectWhole("band");
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(80, -60));
    expectWhole("band released");
    // Zoomed in round the crank, panned, then the crank turned again.
    QWheelEvent wheel(QPointF(crank(200)), view->mapToGlobal(QPointF(crank(200))), {}, QPoint(0, 240), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    expectWhole("zoomed");
    QTest::mousePress(view, Qt::MiddleButton, {}, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(340, 290));
    QTest::mouseRelease(view, Qt::MiddleButton, {}, QPoint(340, 290));
    for (int k = 0; k < 12; ++k) {
        ASSERT_EQ(drive(dim(host->ActiveDoc(), "Theta"), (90 + 7 * k) * M_PI / 180), host::setValueOk);
        host->ActiveDoc()->GraphicsRedraw2();
        QApplication::processEvents();
    }
    expectWhole("driven after a zoom");
    // A layer hidden, then the hiding undone.
    ASSERT_TRUE(drawing::Editor(*doc).setLayerVisible("Cinématique_vitesses", false));
    expectWhole("layer hidden");
    window->editor()->action("actionAnnuler")->trigger();
    expectWhole("undone");
}

// A press on A moved beyond a few pixels drags the mechanism: A follows the pointer round
// O, the slider B follows on its line, Theta follows; released, one undo step
// "Déplacement"; Escape during a second drag puts every point back as it was.
TEST_F(Drag, TheCrankFollowsThePointerAndEscapePutsItBack)
{
    open();
    if (HasFatalFailure()) return;
    const std::vector<double> before = coordinates(host->ActiveDoc());
    const QString undoBefore = undoText();
    QTest::mousePress(view, Qt::LeftButton, {}, crank(30));
    QTest::mouseMove(view, crank(30) + QPoint(2, 0));
    EXPECT_FALSE(view->tools().dragging()) << "a few pixels are still a click";
    for (int deg = 40; deg <= 150; deg += 10) {
        QTest::mouseMove(view, crank(deg));
        ASSERT_TRUE(view->tools().dragging());
    }
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Glissez pour déplacer le mécanisme ; Échap annule.");
    QTest::mouseRelease(view, Qt::LeftButton, {}, crank(150));
    EXPECT_FALSE(view->tools().dragging());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    // A, pressed under its marker's text: A selected, not the marker.
    ASSERT_EQ(doc->selection().size(), 1u);
    EXPECT_EQ(doc->selection()[0].type, host::selSketchPoint);
    EXPECT_NE(coordinates(host->ActiveDoc()), before);

    // A half-pixel of the pointer is a fraction of a millimetre here: within a degree.
    EXPECT_NEAR(theta(), 150, 1);
    EXPECT_NEAR(QLineF(at("O"), at("A")).length(), 75, 1e-9);
    EXPECT_NEAR(point("B").y, point("O").y, 1e-9);
    EXPECT_NEAR(QLineF(at("A"), at("B")).length(), 225, 1e-9);
    EXPECT_EQ(undoText(), "&Annuler : Déplacement");
    EXPECT_TRUE(doc->modified());

    // One step back: the crank where it was.
    window->editor()->action("actionAnnuler")->trigger();
    EXPECT_EQ(undoText(), undoBefore);
    EXPECT_NEAR(theta(), 30, 1e-9);
    EXPECT_FALSE(doc->modified());

    // Escape during a drag: every point back, no undo step, the drawing still unmodified,
    // the selection kept; the pointer moved on does nothing until the button is released.
    QTest::mousePress(view, Qt::LeftButton, {}, crank(30));
    for (int deg = 20; deg >= -60; deg -= 20) QTest::mouseMove(view, crank(deg));
    ASSERT_TRUE(view->tools().dragging());
    EXPECT_NE(coordinates(host->ActiveDoc()), before);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->tools().dragging());
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    EXPECT_EQ(undoText(), undoBefore);
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(doc->selection().size(), 1u);
    QTest::mouseMove(view, crank(90));
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    QTest::mouseRelease(view, Qt::LeftButton, {}, crank(90));
    EXPECT_EQ(undoText(), undoBefore);
}

// A click without moving selects and moves nothing; a press on empty paper still draws a
// rubber band; a line is dragged as a point is; while the program plays or runs, a drag is
// refused with the lock's message and the drawing stays, but a click still selects.
TEST_F(Drag, ClickBandAndLock)
{
    open();
    if (HasFatalFailure()) return;
    const std::vector<double> before = coordinates(host->ActiveDoc());
    const QString undoBefore = undoText();
    // Right on A, under its marker's text, and beside it: the point either way.
    for (const QPoint off : {QPoint(0, 0), QPoint(-2, 2)}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, crank(30) + off);
        ASSERT_EQ(doc->selection().size(), 1u);
        EXPECT_EQ(doc->selection()[0].type, host::selSketchPoint);
    }
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    EXPECT_EQ(undoText(), undoBefore);

    // A band round A and O only.
    const QPoint o = px(at("O")), a = crank(30);
    const QPoint from(std::min(o.x(), a.x()) - 10, std::max(o.y(), a.y()) + 10);
    const QPoint to(std::max(o.x(), a.x()) + 10, std::min(o.y(), a.y()) - 10);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_FALSE(view->tools().dragging());
    EXPECT_GE(doc->selection().size(), 3u) << "O, A and the crank";
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);

    // The rod pressed away from its ends: the line is dragged; Escape, nothing moved.
    const QPoint rod = px((3 * at("A") + at("B")) / 4);
    QTest::mousePress(view, Qt::LeftButton, {}, rod);
    QTest::mouseMove(view, rod + QPoint(0, -30));
    EXPECT_TRUE(view->tools().dragging());
    ASSERT_EQ(doc->selection().size(), 1u);
    EXPECT_EQ(doc->selection()[0].type, host::selSketchSegment);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, {}, rod + QPoint(0, -30));
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    EXPECT_EQ(undoText(), undoBefore);

    window->setEditingLock([] { return true; });
    QTest::mousePress(view, Qt::LeftButton, {}, crank(30));
    QTest::mouseMove(view, crank(60));
    QTest::mouseMove(view, crank(90));
    QTest::mouseRelease(view, Qt::LeftButton, {}, crank(90));
    EXPECT_FALSE(view->tools().dragging());
    ASSERT_EQ(told.size(), 1) << "told once, not at every move";
    EXPECT_EQ(told[0], "Le dessin ne peut pas être modifié pendant l'animation ou le calcul.");
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    EXPECT_EQ(undoText(), undoBefore);
    EXPECT_EQ(doc->selection().size(), 1u);
}

// "Inverser la configuration": in the Esquisse menu and the context menu for exactly one
// point; triggered, either one undo step or a refusal told, the drawing as it was.
TEST_F(Drag, InvertForOnePoint)
{
    open();
    if (HasFatalFailure()) return;
    drawing::EditorUi& ui = *window->editor();
    QAction* invert = ui.action("actionInverserConfiguration");
    ASSERT_TRUE(invert);
    auto inContextMenu = [&] {
        QMenu menu;
        ui.fillContextMenu(menu);
        return menu.actions().contains(invert);
    };
    EXPECT_FALSE(invert->isEnabled());
    const QPoint a = crank(30) + QPoint(-2, 2), rod = px((3 * at("A") + at("B")) / 4);
    QTest::mouseClick(view, Qt::LeftButton, {}, rod);
    EXPECT_FALSE(invert->isEnabled()) << "a line";
    QTest::mouseClick(view, Qt::LeftButton, {}, a);
    EXPECT_TRUE(invert->isEnabled());
    EXPECT_TRUE(inContextMenu());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, px(at("B")));
    EXPECT_FALSE(invert->isEnabled()) << "two points";
    EXPECT_FALSE(inContextMenu());
    QTest::mouseClick(view, Qt::LeftButton, {}, a);
    ASSERT_TRUE(invert->isEnabled());

    const std::vector<double> before = coordinates(host->ActiveDoc());
    const QString undoBefore = undoText();
    invert->trigger();
    if (told.isEmpty()) {
        EXPECT_EQ(undoText(), "&Annuler : Inverser la configuration");
        EXPECT_NE(coordinates(host->ActiveDoc()), before);
        window->editor()->action("actionAnnuler")->trigger();
    } else {
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("configuration")) << told[0].toStdString();
        EXPECT_EQ(undoText(), undoBefore);
    }
    EXPECT_EQ(coordinates(host->ActiveDoc()), before);
    window->setEditingLock([] { return true; });
    ui.refresh();
    EXPECT_FALSE(invert->isEnabled());
}

} // namespace
