/*
 * Builds the main host window around a DrawingHost. It holds a side tab widget (the tree plus the
 * properties and layers panels), one tab per open document, and the File, Édition, Esquisse and
 * Affichage menus. The host decides which documents are open and which is active. syncTabs()
 * reconciles the tabs with the host whenever the host reports a change. The syncing_ flag mutes
 * the tab and tree handlers while widgets are rebuilt. A 250 ms timer keeps the modified marks and
 * the tree in step with changes made from anywhere. Every interaction with the user goes through
 * the Dialogs callbacks, which each command checks before calling.
 */
#include "host_window.h"
#include "drawing_doc.h"
#include "dxf.h"
#include "editor.h"
#include "editor_ui.h"
#include "icons.h"
#include "panels.h"
#include "sheet_view.h"
#include "sketch_tools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QTabWidget>
#include <QTreeWidget>

namespace drawing {


HostWindow::HostWindow(std::shared_ptr<DrawingHost> host, Dialogs dialogs)
    : host_(std::move(host)), dialogs_(std::move(dialogs))
{
    setObjectName("FenetreHote");
    setWindowTitle("Dessin");
    splitter_ = new QSplitter(this);
    side_ = new QTabWidget(splitter_);
    side_->setObjectName("PanneauLateral");
    side_->setDocumentMode(true);
    side_->setTabPosition(QTabWidget::West);  // three tabs in the tree's width
    tree_ = new QTreeWidget;
    tree_->setObjectName("ArbreCreation");
    tree_->setHeaderHidden(true);
    side_->addTab(tree_, "Arbre");
    tabs_ = new QTabWidget(splitter_);
    tabs_->setObjectName("Documents");
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    splitter_->addWidget(side_);
    splitter_->addWidget(tabs_);
    splitter_->setStretchFactor(1, 1);
    // The side pane starts at 200 pixels. The stretch factor gives every extra pixel of width to
    // the documents.
    splitter_->setSizes({200, 824});
    setCentralWidget(splitter_);
    resize(1100, 760);

    addFileMenu();
    QMenu* edit = menuBar()->addMenu("É&dition");
    QMenu* sketch = menuBar()->addMenu("&Esquisse");
    QMenu* display = menuBar()->addMenu("&Affichage");
    display->addAction("&Ajuster", QKeySequence(Qt::Key_F), this, [this] { host_->fitActive(); })
        ->setObjectName("actionAjuster");
    display->addAction("&Feuille entière", QKeySequence(Qt::CTRL | Qt::Key_0), this, [this] {
        if (auto* v = activeView()) v->fitSheet();
    })->setObjectName("actionFeuilleEntiere");
    // Routes the editor's refusals and questions through dialogs_. Without a text dialog, the
    // proposed text comes back as if accepted.
    EditorUi::Hooks hooks;
    hooks.activeView = [this] { return activeView(); };
    hooks.message = [this](const QString& m) {
        if (dialogs_.message) dialogs_.message(m);
    };
    hooks.text = [this](const QString& q, const QString& proposed) {
        return dialogs_.text ? dialogs_.text(q, proposed) : proposed;
    };
    // Must exist before the panels are added, since they come from it. It must also precede
    // connectTabsAndTree and syncTabs, which call attach and refresh on it.
    editor_ = new EditorUi(this, edit, sketch, hooks);
    // The panels beside the tree, scrolled when the window is small.
    auto scrolled = [](QWidget* w) {
        auto* area = new QScrollArea;
        area->setWidget(w);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        return area;
    };
    side_->addTab(scrolled(editor_->properties()), "Propriétés");
    side_->addTab(scrolled(editor_->layers()), "Calques");
    QMenu* panels = sketch->addMenu("&Panneaux");
    const char* names[] = {"&Arbre", "&Propriétés", "&Calques"};
    const char* keys[] = {"F3", "F4", "F6"};
    // F3, F4 and F6 select side tabs 0, 1 and 2: tree, properties and layers, in the order they
    // were added.
    for (int i = 0; i < 3; ++i)
        panels->addAction(names[i], QKeySequence(keys[i]), this, [this, i] { side_->setCurrentIndex(i); });

    connectTabsAndTree();

    // The "*" of modified drawings follows every change, whoever made it.
    auto* marks = new QTimer(this);
    connect(marks, &QTimer::timeout, this, [this] { updateMarks(); });
    // Polled every 250 ms rather than driven by signals, so changes made outside this window show
    // up too.
    marks->start(250);

    // The tokens are kept so the destructor can unregister both handlers. The first syncTabs()
    // adds tabs for any documents already open.
    host_->setWindow(this);
    docsToken_ = host_->onDocumentsChanged([this] { syncTabs(); });
    activeToken_ = host_->onActiveDocChange([this] { syncTabs(); });
    syncTabs();
}

// The File menu: drawings, outputs (given later by setOutputs), DXF, leaving.
void HostWindow::addFileMenu()
{
    QMenu* file = menuBar()->addMenu("&Fichier");
    file->addAction(paintedIcon("new"), "&Nouveau dessin", QKeySequence::New, this, [this] { newDrawing(); })
        ->setObjectName("actionNouveau");
    file->addAction("&Ouvrir...", QKeySequence::Open, this, [this] {
        const QString path = dialogs_.openFile ? dialogs_.openFile() : QString();
        if (!path.isEmpty()) openFile(path);
    });
    recent_ = file->addMenu("Fichiers &récents");
    connect(recent_, &QMenu::aboutToShow, this, [this] { fillRecent(); });
    fillRecent();
    file->addAction("&Enregistrer", QKeySequence::Save, this, [this] { saveActive(false); });
    file->addAction("Enregistrer &sous...", QKeySequence::SaveAs, this, [this] { saveActive(true); });
    file->addAction("&Fermer", QKeySequence::Close, this, [this] { closeActive(); });
    file->addSeparator();
    print_ = file->addAction("&Imprimer…", QKeySequence::Print, this, [this] {
        if (outputs_.print) outputs_.print();
    });
    print_->setObjectName("actionImprimer");
    export_ = file->addAction("E&xporter…", this, [this] {
        if (outputs_.exportDrawing) outputs_.exportDrawing();
    });
    export_->setObjectName("actionExporter");
    positions_ = file->addAction("&Planche des positions…", this, [this] {
        if (outputs_.positions) outputs_.positions();
    });
    positions_->setObjectName("actionPlanche");
    // With no callbacks set, the three output actions start disabled.
    setOutputs({});
    addDxfActions(file);
    file->addSeparator();
    file->addAction("&Quitter", QKeySequence::Quit, this, [this] { close(); });
}

// A tab chosen makes its drawing active; a tab closed closes it; a box of the tree shows or
// hides a layer or a view.
void HostWindow::connectTabsAndTree()
{
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        // While syncTabs adds, removes or selects tabs, the guard stops those changes from
        // reactivating documents on the host. i is -1 once the last tab is gone.
        if (syncing_ || i < 0) return;
        auto view = static_cast<SheetView*>(tabs_->widget(i));
        host_->activate(host_->handle(view->document()));
        editor_->refresh();
    });
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int i) {
        // Closing may ask to save and may be refused. The tab is not removed here; syncTabs
        // removes it once the host no longer reports the document open.
        auto view = static_cast<SheetView*>(tabs_->widget(i));
        closeDocument(host_->handle(view->document()));
    });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (syncing_ || !activeView()) return;
        auto doc = activeView()->document();
        // Items store index + 1 under UserRole for layers and under UserRole + 1 for views, so an
        // absent role reads 0 and gives -1. Group headers and the sheet item match neither branch
        // and are ignored. For example, the third layer stores 3, which gives index 2.
        const int layer = item->data(0, Qt::UserRole).toInt() - 1;
        const int view = item->data(0, Qt::UserRole + 1).toInt() - 1;
        const bool on = item->checkState(0) == Qt::Checked;
        if (layer >= 0 && layer < int(doc->model().layers.size())) {
            doc->model().layers[layer].visible = on;
        } else if (view >= 0 && view < int(doc->model().views.size())) {
            doc->model().views[view].hidden = !on;
        } else {
            return;
        }
        // The model is changed directly, not through EditorUi::run, so this toggle does not go
        // through the editing lock.
        doc->setModified();
        doc->redraw();
    });
}

HostWindow::~HostWindow()
{
    // The handlers are removed first so the host cannot call back into a destroyed window. The
    // window is detached only if it is still the host's window.
    host_->removeHandler(docsToken_);
    host_->removeHandler(activeToken_);
    if (host_->window() == this) host_->setWindow(nullptr);
}

SheetView* HostWindow::activeView() const { return static_cast<SheetView*>(tabs_->currentWidget()); }

void HostWindow::syncTabs()
{
    syncing_ = true;
    const auto docs = host_->documents();
    // Drop the tabs of closed documents, add those of new ones, follow the active one.
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        auto view = static_cast<SheetView*>(tabs_->widget(i));
        if (!host_->isOpen(host_->handle(view->document()))) {
            tabs_->removeTab(i);
            delete view;
        }
    }
    // A tab counts as present when its view shows the same internal document. Each new view is
    // attached to the editor and rebuilds the tree when its selection changes.
    for (const auto& d : docs) {
        auto internal = host_->internal(d);
        bool present = false;
        for (int i = 0; i < tabs_->count(); ++i)
            present |= static_cast<SheetView*>(tabs_->widget(i))->document() == internal;
        if (!present) {
            auto view = new SheetView(internal, tabs_);
            connect(view, &SheetView::selectionChanged, this, [this] { syncTree(); });
            editor_->attach(view);
            tabs_->addTab(view, d->GetTitle());
        }
    }
    // The active tab is selected while syncing_ is still set, so currentChanged does not
    // reactivate anything. The tree, the title and the editor are then updated once.
    if (auto active = host_->internal(host_->ActiveDoc()))
        for (int i = 0; i < tabs_->count(); ++i)
            if (static_cast<SheetView*>(tabs_->widget(i))->document() == active) tabs_->setCurrentIndex(i);
    syncing_ = false;
    syncTree();
    updateTitle();
    editor_->refresh();
}

void HostWindow::setOutputs(Outputs outputs)
{
    outputs_ = std::move(outputs);
    // Each output action is enabled only while its callback is set.
    print_->setEnabled(bool(outputs_.print));
    export_->setEnabled(bool(outputs_.exportDrawing));
    positions_->setEnabled(bool(outputs_.positions));
}

void HostWindow::newDrawing()
{
    host_->create(Editor::newDrawing());
    if (SheetView* v = activeView()) v->setFocus();
}

void HostWindow::addDxfActions(QMenu* file)
{
    file->addAction("&Importer un DXF...", this, [this] {
        const QString path = dialogs_.openDxf ? dialogs_.openDxf() : QString();
        if (!path.isEmpty()) importDxf(path);
    })->setObjectName("actionImporterDxf");
    file->addAction("E&xporter en DXF...", this, [this] {
        SheetView* v = activeView();
        if (!v) return;
        const QString& current = v->document()->path();
        // Proposes the drawing's own folder and name with a .dxf suffix: "/plans/bielle.drw" gives
        // "/plans/bielle.dxf". completeBaseName drops only the last suffix, so "a.b.drw" gives
        // "a.b.dxf". An unsaved drawing proposes "dessin.dxf".
        const QString proposed = current.isEmpty() ? QString("dessin.dxf")
                                                   : QFileInfo(current).path() + "/" +
                                                         QFileInfo(current).completeBaseName() + ".dxf";
        const QString path = dialogs_.saveDxf ? dialogs_.saveDxf(proposed) : QString();
        if (!path.isEmpty()) exportDxf(path);
    })->setObjectName("actionExporterDxf");
    file->addAction("&Tolérance de l'import DXF...", this, [this] {
        // Uses 0.5 as the current value when there is no tolerance getter. A cancelled or missing
        // text dialog returns empty, and nothing changes.
        const double now = dialogs_.dxfTolerance ? dialogs_.dxfTolerance() : 0.5;
        const QString answer =
            dialogs_.text ? dialogs_.text("Écart en degrés jusqu'auquel une ligne importée presque horizontale ou "
                                          "verticale est rendue horizontale ou verticale (0 à 10) :",
                                          QLocale().toString(now))
                          : QString();
        if (answer.isEmpty()) return;
        bool ok = false;
        // Commas become dots and spaces are trimmed, so "1,5" and " 2 " are both accepted. The
        // range test is written negated so that a NaN fails it as well.
        const double v = QString(answer).replace(',', '.').trimmed().toDouble(&ok);
        if (!ok || !(v >= 0 && v <= 10)) {
            if (dialogs_.message) dialogs_.message("« " + answer + " » n'est pas un écart de 0 à 10 degrés.");
            return;
        }
        if (dialogs_.setDxfTolerance) dialogs_.setDxfTolerance(v);
    })->setObjectName("actionToleranceDxf");
}

bool HostWindow::importDxf(const QString& path)
{
    auto tell = [this](const QString& m) {
        if (dialogs_.message) dialogs_.message(m);
    };
    // Without a tolerance getter, the options keep their default axisDegrees. On failure the error
    // is shown and no document is created. A non-empty left text is shown after the new document
    // appears.
    DxfImportOptions options;
    if (dialogs_.dxfTolerance) options.axisDegrees = dialogs_.dxfTolerance();
    Document model = Editor::newDrawing();
    QString left, error;
    if (!drawing::importDxf(path, options, model, &left, &error)) {
        tell(error);
        return false;
    }
    auto doc = host_->create(std::move(model));
    // Not saved yet: closing asks, as for any new drawing that was drawn in.
    if (auto internal = host_->internal(doc)) internal->setModified(true);
    if (!left.isEmpty()) tell(left);
    if (SheetView* v = activeView()) v->setFocus();
    return true;
}

bool HostWindow::exportDxf(const QString& path)
{
    SheetView* v = activeView();
    if (!v) return false;
    QString error;
    if (!drawing::exportDxf(*v->document(), path, &error)) {
        if (dialogs_.message) dialogs_.message(error);
        return false;
    }
    return true;
}

void HostWindow::setEditingLock(std::function<bool()> locked)
{
    editor_->setLocked(std::move(locked));
}

void HostWindow::syncTree()
{
    // syncing_ stays set during the rebuild, so setCheckState does not reach the itemChanged
    // handler. The stored key lets updateMarks rebuild only when something shown in the tree
    // changed.
    syncing_ = true;
    tree_->clear();
    if (SheetView* v = activeView()) {
        const auto& m = v->document()->model();
        auto layers = new QTreeWidgetItem(tree_, {"Calques"});
        for (size_t i = 0; i < m.layers.size(); ++i) {
            auto item = new QTreeWidgetItem(layers, {m.layers[i].name});
            item->setIcon(0, swatchIcon(m.layers[i].colour));
            item->setCheckState(0, m.layers[i].visible ? Qt::Checked : Qt::Unchecked);
            item->setToolTip(0, m.layers[i].description);
            item->setData(0, Qt::UserRole, int(i) + 1);
            if (m.layers[i].name == m.currentLayer) {  // the current layer in bold
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
            }
        }
        auto views = new QTreeWidgetItem(tree_, {"Vues"});
        const int edited = v->document()->editedView();
        auto bold = [](QTreeWidgetItem* item) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        };
        auto sheet = new QTreeWidgetItem(views, {m.sheetName});
        // editedView() below 0 means the sheet itself is being edited.
        if (edited < 0) bold(sheet);  // the sketch being edited in bold
        for (size_t i = 0; i < m.views.size(); ++i) {
            auto item = new QTreeWidgetItem(views, {m.views[i].name});
            if (edited == int(i)) bold(item);
            item->setCheckState(0, m.views[i].hidden ? Qt::Unchecked : Qt::Checked);
            item->setData(0, Qt::UserRole + 1, int(i) + 1);
        }
        tree_->expandAll();
    }
    treeKey_ = treeKey();
    syncing_ = false;
}

void HostWindow::updateTitle()
{
    auto doc = host_->ActiveDoc();
    setWindowTitle(doc ? doc->GetTitle() + "[*] - Dessin" : QString("Dessin"));
    updateMarks();
}

void HostWindow::updateMarks()
{
    for (int i = 0; i < tabs_->count(); ++i) {
        auto d = static_cast<SheetView*>(tabs_->widget(i))->document();
        const QString text = d->title() + (d->modified() ? " *" : "");
        // A tab's text is set only when it differs, so the 250 ms timer does not relayout
        // unchanged tabs. The window title's "[*]" follows setWindowModified.
        if (tabs_->tabText(i) != text) tabs_->setTabText(i, text);
    }
    SheetView* v = activeView();
    setWindowModified(v && v->document()->modified());
    // The tree follows what the program changes too: layers shown or hidden, the current
    // layer, views hidden, the view being edited.
    if (treeKey() != treeKey_) syncTree();
}

QString HostWindow::treeKey() const
{
    SheetView* v = activeView();
    if (!v) return {};
    const auto& d = *v->document();
    const auto& m = d.model();
    // Example: current layer "A", the sheet being edited, one visible layer "A" and one hidden
    // view "V1" give "A|-1|A+|V1-|". Colours and descriptions are not part of the key, so changing
    // them alone does not rebuild the tree.
    QString k = m.currentLayer + '|' + QString::number(d.editedView()) + '|';
    for (const auto& l : m.layers) k += l.name + (l.visible ? "+" : "-") + '|';
    for (const auto& w : m.views) k += w.name + (w.hidden ? "-" : "+") + '|';
    return k;
}

namespace {

// The most recent files kept.
constexpr int kRecents = 8;

// A settings store opened on each call under fixed organization and application names, so the list
// persists between runs.
QSettings recentStore() { return QSettings("animacalc", "animacalc"); }

} // namespace

QStringList HostWindow::recentFiles() const { return recentStore().value("fichiersRecents").toStringList(); }

void HostWindow::remember(const QString& path)
{
    // The absolute path moves to the front, with any earlier copy removed. The list is then cut to
    // kRecents, dropping the oldest entries.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = recentFiles();
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > kRecents) list.removeLast();
    recentStore().setValue("fichiersRecents", list);
}

void HostWindow::fillRecent()
{
    recent_->clear();
    const QStringList list = recentFiles();
    // The name, then the folder: drawings of the same name in several folders stay apart.
    for (int i = 0; i < list.size(); ++i) {
        const QFileInfo f(list[i]);
        const QString texte = f.fileName() + " — " + QDir::toNativeSeparators(f.absolutePath());
        // Entries are numbered from 1 as mnemonics. Any "&" in a name is doubled so it shows
        // literally instead of marking a shortcut letter.
        recent_->addAction(QString("&%1 %2").arg(i + 1).arg(QString(texte).replace('&', "&&")), this,
                           [this, p = list[i]] { openFile(p); })
            ->setToolTip(list[i]);
    }
    recent_->setEnabled(!list.isEmpty());
}

bool HostWindow::openFile(const QString& path)
{
    // Already open: its tab comes to the front.
    const QFileInfo wanted(path);
    // Compares canonical paths only when both files exist, so a drawing never saved never matches.
    for (const auto& d : host_->documents()) {
        const QFileInfo open(d->GetPathName());
        if (wanted.exists() && open.exists() && open.canonicalFilePath() == wanted.canonicalFilePath()) {
            host_->activate(d);
            return true;
        }
    }
    QString error;
    if (!host_->open(path, &error)) {
        if (dialogs_.message) dialogs_.message(error);
        return false;
    }
    remember(path);
    // The host's active document is taken to be the one just opened, and its contradictory or
    // repeated relations are listed.
    const QStringList problems = host_->problems(host_->ActiveDoc());
    if (!problems.isEmpty() && dialogs_.message)
        dialogs_.message("Relations contradictoires ou répétées dans « " + QFileInfo(path).fileName() +
                         " » :\n" + problems.join("\n"));
    return true;
}

bool HostWindow::saveActive(bool askName)
{
    auto doc = host_->ActiveDoc();
    if (!doc) return false;
    QString path = doc->GetPathName();
    // Save As, or a first save with no path, asks for a name. A name without a suffix gets ".drw".
    if (askName || path.isEmpty()) {
        path = dialogs_.saveFile ? dialogs_.saveFile(path) : QString();
        if (path.isEmpty()) return false;
        if (QFileInfo(path).suffix().isEmpty()) path += ".drw";  // as the chooser's filter shows them
    }
    QString error;
    if (!host_->save(doc, path, &error)) {
        if (dialogs_.message) dialogs_.message(error);
        return false;
    }
    remember(path);
    updateTitle();
    return true;
}

bool HostWindow::closeDocument(const host::Ptr<host::Document>& doc)
{
    auto internal = host_->internal(doc);
    if (!internal) return true;
    // The document is activated first because saveActive saves the active document. The answer 0
    // saves, and the close is abandoned if saving fails. 2 cancels the close. Any other answer
    // closes without saving. With no question dialog, a modified document closes without asking.
    if (internal->modified() && dialogs_.question) {
        host_->activate(doc);
        switch (dialogs_.question("Enregistrer les modifications de « " + doc->GetTitle() + " » ?")) {
        case 0:
            if (!saveActive(false)) return false;
            break;
        case 2: return false;
        default: break;
        }
    }
    host_->close(doc);
    return true;
}

bool HostWindow::closeActive()
{
    auto doc = host_->ActiveDoc();
    return !doc || closeDocument(doc);
}

bool HostWindow::closeAll()
{
    // Keeps closing whatever document is active until none is left, and stops at the first
    // refusal.
    while (auto doc = host_->ActiveDoc())
        if (!closeDocument(doc)) return false;
    return true;
}

void HostWindow::closeEvent(QCloseEvent* e)
{
    // A refused close keeps the window open. Otherwise the whole application quits.
    if (!closeAll()) {
        e->ignore();
        return;
    }
    e->accept();
    QApplication::quit();
}

QWidget* HostWindow::treePane() { return tree_; }

int HostWindow::treeWidth() { return splitter_->sizes().value(0); }

void HostWindow::setTreeWidth(int pixels)
{
    QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The side pane gets the requested width and the documents the rest of the current total. For
    // example, 200 + 824 asked for 300 gives 300 and 724. A width above the total leaves 0 for the
    // documents.
    splitter_->setSizes({pixels, std::max(0, total - pixels)});
}

// With no open document, the empty tab widget stands as the graphics area.
QWidget* HostWindow::graphicsArea() { return activeView() ? static_cast<QWidget*>(activeView()) : tabs_; }

QSize HostWindow::graphicsSize() { return graphicsArea()->size(); }

void HostWindow::setGraphicsSize(QSize pixels)
{
    // Grow or shrink the window by what the graphics area lacks or has too much.
    const QSize now = graphicsSize();
    // For example, an area of 800×600 asked to be 1000×600 grows the window by 200 pixels of
    // width.
    resize(size() + (pixels - now));
}

} // namespace drawing
