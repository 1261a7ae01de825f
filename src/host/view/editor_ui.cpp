/*
 * Wires the sketch editor's commands into a main window: edit actions, sketch tools, relations, a
 * current-layer combo, two status-bar labels and the properties and layers panels. Every change to
 * a drawing goes through run(). run() builds a short-lived Editor on the active view's document
 * and refuses while a drag is in progress or editing is locked. It reports the editor's message
 * and raises edited() only when the document's version moved. refresh() recomputes every action's
 * enabled state and text from the active view; it runs after each command and whenever an attached
 * view's tools signal a change.
 */
#include "editor_ui.h"
#include "drawing_properties_dialog.h"
#include "host.h"
#include "icons.h"
#include "panels.h"
#include "sheet_view.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineF>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace drawing {

namespace {

// Shown through hooks_.message whenever a command is refused because locked() is true.
const QString kLockedMessage = "Le dessin ne peut pas être modifié pendant l'animation ou le calcul.";

// One entry of the tool table: the tool, the action's object name, the menu text with its
// mnemonic, the icon name for paintedIcon, one shortcut, and a tip. The tip is used as the status
// tip, and with the shortcut appended as the tool tip.
struct ToolEntry {
    Tool tool;
    const char* name;    // object name
    const char* text;
    const char* icon;
    QKeySequence key;
    const char* tip;
};

// This order is the order in the menu and on the tool bar. refresh() looks up the active view's
// current tool in toolActions_, so any tool a view can report needs an entry here.
const ToolEntry kTools[] = {
    {Tool::Select, "outilSelection", "&Sélection", "select", QKeySequence("S"),
     "Sélectionner : clic, Ctrl+clic, cadre ; glisser un point pour déplacer le mécanisme ; double-clic sur une "
     "cote pour changer sa valeur"},
    {Tool::Point, "outilPoint", "&Point", "point", QKeySequence("P"), "Placer un point"},
    {Tool::Line, "outilLigne", "&Ligne", "line", QKeySequence("L"), "Tracer une ligne (deux clics)"},
    {Tool::Construction, "outilConstruction", "Ligne de &construction", "construction", QKeySequence("K"),
     "Tracer une ligne de construction (résolue, dessinée en tirets)"},
    {Tool::Circle, "outilCercle", "C&ercle", "circle", QKeySequence("C"), "Tracer un cercle : centre, puis rayon"},
    {Tool::Arc, "outilArc", "&Arc", "arc", QKeySequence("A"), "Tracer un arc : centre, départ, arrivée"},
    {Tool::Dimension, "outilCotation", "C&otation", "dimension", QKeySequence("D"),
     "Coter la sélection : distance, longueur, point-ligne, angle, rayon, diamètre"},
    {Tool::PointMarker, "outilReperePoint", "Repère de p&oint", "pointMarker", QKeySequence("R"),
     "Nommer un point (repère de point)"},
    {Tool::PartMarker, "outilReperePiece", "Repère de pi&èce", "partMarker", QKeySequence("Shift+R"),
     "Nommer une pièce (repère de pièce)"},
};

} // namespace

EditorUi::EditorUi(QMainWindow* window, QMenu* editMenu, QMenu* sketchMenu, Hooks hooks)
    : QObject(window), window_(window), hooks_(std::move(hooks))
{
    // Created first because addEditActions, addTools and addRelations all append to toolBar_.
    toolBar_ = window->addToolBar("Esquisse");
    toolBar_->setObjectName("BarreEsquisse");
    toolBar_->setIconSize(QSize(24, 24));

    addEditActions(editMenu);
    // The current layer: what is drawn next goes on it.
    layer_ = new QComboBox;
    layer_->setObjectName("calqueCourant");
    layer_->setToolTip("Calque courant : les entités, cotes et notes créées y sont placées");
    layer_->setMinimumContentsLength(12);
    toolBar_->addWidget(layer_);
    // activated fires only on a user's choice, not when refresh() clears and refills the combo.
    // The chosen name is captured now and applied through run(), so it obeys the lock and the drag
    // check.
    connect(layer_, &QComboBox::activated, this, [this] {
        run([n = layer_->currentText()](Editor& e) { return e.setCurrentLayer(n); });
    });
    toolBar_->addSeparator();

    addTools(sketchMenu);
    addRelations(sketchMenu);
    showRelations_ = sketchMenu->addAction("Afficher les &relations");
    showRelations_->setObjectName("actionAfficherRelations");
    showRelations_->setCheckable(true);
    showRelations_->setChecked(true);
    // Applies to every SheetView under the window. Views attached later pick up the state in
    // attach().
    connect(showRelations_, &QAction::toggled, this, [this] {
        for (SheetView* v : window_->findChildren<SheetView*>()) v->tools().showRelations(showRelations_->isChecked());
    });
    // The part of the mechanism a point belongs to, turned over to its other assembly.
    invert_ = sketchMenu->addAction("&Inverser la configuration", this, [this] {
        // Works only with exactly one selected item. refresh() also enables the action only when
        // that item is a point in the view being edited.
        const auto sel = selection();
        if (sel.size() == 1) run([s = sel.front()](Editor& e) { return e.invert(s); });
    });
    invert_->setObjectName("actionInverserConfiguration");
    invert_->setToolTip("Mettre la partie du mécanisme à laquelle appartient le point sélectionné dans son autre "
                        "configuration (le quadrilatère croisé, la bielle de l'autre côté)");
    invert_->setStatusTip(invert_->toolTip());
    sketchMenu->addSeparator();
    QAction* props = sketchMenu->addAction("Propriétés du &dessin...", this, [this] { drawingProperties(); });
    props->setObjectName("actionProprietesDessin");

    prompt_ = new QLabel(window);
    prompt_->setObjectName("Consigne");
    freedom_ = new QLabel(window);
    freedom_->setObjectName("DegresDeLiberte");
    window->statusBar()->addWidget(prompt_, 1);
    window->statusBar()->addPermanentWidget(freedom_);

    // The panels come last, and the first refresh() gives every action a correct state before any
    // view exists. With no view, only the Select tool stays enabled.
    properties_ = new PropertiesPanel(this);
    layers_ = new LayersPanel(this);
    refresh();
}

// Undo, redo and delete, in the Edit menu and on the tool bar.
void EditorUi::addEditActions(QMenu* editMenu)
{
    undo_ = editMenu->addAction(paintedIcon("undo"), "&Annuler", this, [this] {
        run([](Editor& e) { return e.undo(); });
    });
    undo_->setObjectName("actionAnnuler");
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = editMenu->addAction(paintedIcon("redo"), "&Rétablir", this, [this] {
        run([](Editor& e) { return e.redo(); });
    });
    redo_->setObjectName("actionRetablir");
    redo_->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    editMenu->addSeparator();
    delete_ = editMenu->addAction(paintedIcon("delete"), "&Supprimer", this, [this] {
        run([](Editor& e) { return e.deleteSelection(); });
    });
    delete_->setObjectName("actionSupprimer");
    delete_->setShortcut(QKeySequence::Delete);
    delete_->setToolTip("Supprimer la sélection, avec les relations et les cotes qui en dépendent");
    toolBar_->addAction(undo_);
    toolBar_->addAction(redo_);
    toolBar_->addAction(delete_);
    toolBar_->addSeparator();
}

// The sketch tools, one checked at a time, in the Sketch menu and on the tool bar.
void EditorUi::addTools(QMenu* sketchMenu)
{
    // The exclusive action group keeps a single tool checked.
    tools_ = new QActionGroup(this);
    for (const auto& t : kTools) {
        QAction* a = sketchMenu->addAction(paintedIcon(t.icon), t.text);
        a->setObjectName(t.name);
        a->setCheckable(true);
        a->setShortcut(t.key);
        // For example, "Placer un point" with key P becomes "Placer un point (P)" in the
        // platform's key notation.
        a->setToolTip(QString("%1 (%2)").arg(t.tip, t.key.toString(QKeySequence::NativeText)));
        a->setStatusTip(t.tip);
        tools_->addAction(a);
        toolBar_->addAction(a);
        toolActions_[t.tool] = a;
        connect(a, &QAction::triggered, this, [this, tool = t.tool] { setTool(tool); });
    }
    toolActions_[Tool::Select]->setChecked(true);
    // Kept so that fillContextMenu can offer "Coter la sélection" only while the Dimension tool is
    // enabled.
    dimension_ = toolActions_[Tool::Dimension];
    sketchMenu->addSeparator();
    toolBar_->addSeparator();
}

// A relation of each type, applied to the selection.
void EditorUi::addRelations(QMenu* sketchMenu)
{
    QMenu* relations = sketchMenu->addMenu("&Relations");
    for (const QString& type : Editor::relationTypes()) {
        QAction* a = relations->addAction(paintedIcon(relationGlyph(type)), Editor::relationName(type));
        a->setObjectName("relation_" + type);
        // Built once and shared by every iteration and later call. Only these three types get a
        // shortcut; the other types get only the plain tip.
        static const std::map<QString, QKeySequence> keys = {
            {"fixed", QKeySequence("Shift+F")}, {"horizontal", QKeySequence("H")}, {"vertical", QKeySequence("V")}};
        QString tip = Editor::relationName(type) + " : s'applique à la sélection";
        if (auto k = keys.find(type); k != keys.end()) {
            a->setShortcut(k->second);
            tip += " (" + k->second.toString(QKeySequence::NativeText) + ")";
        }
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, type] { relate(type); });
        relationActions_[type] = a;
        toolBar_->addAction(a);
    }
}

// Searches every QAction under the window by object name, including those HostWindow creates.
// Returns null when no action matches.
QAction* EditorUi::action(const QString& name) const { return window_->findChild<QAction*>(name); }

// Called once per new view. The tools ask locked() through the callback each time, so a later
// setLocked still takes effect. Status texts clear when empty and otherwise last 8 seconds. Prompt
// and tool changes from an inactive view are ignored here; refresh() shows them once that view
// becomes active.
void EditorUi::attach(SheetView* view)
{
    SketchTools& t = view->tools();
    t.showRelations(showRelations_->isChecked());
    t.setLocked([this] { return locked(); });
    connect(&t, &SketchTools::changed, this, [this] { refresh(); });
    connect(&t, &SketchTools::status, this, [this](const QString& s) {
        if (s.isEmpty()) window_->statusBar()->clearMessage();
        else window_->statusBar()->showMessage(s, 8000);
    });
    connect(&t, &SketchTools::refused, this, [this](const QString& m) {
        if (hooks_.message) hooks_.message(m);
    });
    connect(&t, &SketchTools::promptChanged, this, [this, view] {
        if (hooks_.activeView() == view) prompt_->setText(view->tools().prompt());
    });
    connect(&t, &SketchTools::toolChanged, this, [this, view] {
        if (hooks_.activeView() == view) refresh();
    });
    // The menu lives on the stack; exec() blocks until it closes, and an empty menu is not shown.
    connect(view, &SheetView::contextMenuAt, this, [this](QPoint global) {
        QMenu menu;
        fillContextMenu(menu);
        if (!menu.isEmpty()) menu.exec(global);
    });
}

// Entries with a zero serial or of type selRelationType are skipped, so commands see only the
// other selected items. Returns an empty list when there is no active view.
std::vector<std::uint64_t> EditorUi::selection() const
{
    std::vector<std::uint64_t> out;
    if (SheetView* v = hooks_.activeView())
        for (const auto& s : v->document()->selection())
            if (s.serial && s.type != selRelationType) out.push_back(s.serial);
    return out;
}

void EditorUi::setTool(Tool t)
{
    SheetView* v = hooks_.activeView();
    if (!v) return;
    // While locked, the user is told why and the tool falls back to Select, which refresh() keeps
    // enabled even when locked.
    if (t != Tool::Select && refusedWhileLocked()) t = Tool::Select;
    // The dimension tool starts from the selection when it fits; other tools start afresh.
    if (t != Tool::Dimension && t != Tool::Select) v->document()->clearSelection();
    v->tools().setTool(t);
    refresh();
}

bool EditorUi::refusedWhileLocked()
{
    if (!locked()) return false;
    if (hooks_.message) hooks_.message(kLockedMessage);
    return true;
}

// The drag check comes first and refuses silently; the lock check refuses with a message. A failed
// edit with a message shows it through hooks_.message. Any other message, including one from a
// successful edit, goes to the status bar for 10 seconds. edited() is raised only when the version
// changed, so a refused or no-op edit does not raise it. The view is then repainted and the
// actions refreshed.
void EditorUi::run(const std::function<bool(Editor&)>& edit)
{
    SheetView* v = hooks_.activeView();
    if (!v) return;
    if (v->tools().dragging()) return;  // the drag ends first (released, or Escape)
    if (refusedWhileLocked()) return;
    Editor e(*v->document());
    const std::uint64_t before = v->document()->version();
    const bool ok = edit(e);
    if (!ok && !e.message().isEmpty() && hooks_.message) hooks_.message(e.message());
    else if (!e.message().isEmpty()) window_->statusBar()->showMessage(e.message(), 10000);
    if (v->document()->version() != before) v->document()->edited();
    v->update();
    refresh();
}

void EditorUi::relate(const QString& type)
{
    const auto sel = selection();
    double ratio = 1;
    // Only lengthRatio asks for a number; every other type passes a ratio of 1.
    if (type == "lengthRatio") {
        SheetView* v = hooks_.activeView();
        if (!v) return;
        // The ratio the lines have now, proposed.
        auto length = [&](std::uint64_t s) {
            const Located* l = v->document()->find(s);
            const Segment* g = l ? l->segment() : nullptr;
            if (!g) return 0.0;
            QPointF a, b;
            for (const auto& p : l->sketch->points) {
                if (p.id == g->p1) a = {p.x, p.y};
                if (p.id == g->p2) b = {p.x, p.y};
            }
            return QLineF(a, b).length();
        };
        if (sel.size() == 2 && length(sel[1]) > 0) ratio = length(sel[0]) / length(sel[1]);
        QLocale loc;
        // Without group separators the proposal can be parsed back: 1234.5 shows as "1234,5" in a
        // French locale, not "1 234,5".
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString proposed = loc.toString(ratio, 'g', 6);
        const QString typed = hooks_.text ? hooks_.text("Rapport de la première longueur à la seconde :", proposed) : proposed;
        if (typed.isEmpty()) return;
        bool ok = false;
        ratio = loc.toDouble(typed, &ok);
        // Fallback: after commas become dots, the C-locale parse accepts "1,5" even in a locale
        // that uses a dot. If both parses fail, the ratio becomes -1 and is passed to addRelation
        // as is.
        if (!ok) ratio = QString(typed).replace(',', '.').toDouble(&ok);
        if (!ok) ratio = -1;
    }
    // The lambda captures sel and ratio by reference. This is fine because run() calls it before
    // returning.
    run([&](Editor& e) { return e.addRelation(type, sel, ratio); });
}

void EditorUi::fillContextMenu(QMenu& menu)
{
    // Refreshed first so the enabled states match the current selection. Relations come first,
    // followed by a separator only if any relation was added.
    refresh();
    for (const QString& type : Editor::relationTypes())
        if (relationActions_[type]->isEnabled()) menu.addAction(relationActions_[type]);
    if (!menu.isEmpty()) menu.addSeparator();
    if (!selection().empty() && dimension_->isEnabled()) {
        menu.addAction("Coter la sélection", this, [this] { setTool(Tool::Dimension); });
    }
    if (delete_->isEnabled()) menu.addAction(delete_);
    if (invert_->isEnabled()) menu.addAction(invert_);
}

// The same dialog reopens after setProperties refuses, with the user's entries still in it and the
// editor's message shown each time. Cancel leaves the loop with nothing changed. Unlike run(),
// edited() is raised after any accepted change, whatever the document's version.
void EditorUi::drawingProperties()
{
    SheetView* v = hooks_.activeView();
    if (!v) return;
    if (refusedWhileLocked()) return;
    Editor e(*v->document());
    DrawingPropertiesDialog dialog(e.properties(), v->document()->model(), window_);
    while (dialog.exec() == QDialog::Accepted) {
        if (e.setProperties(dialog.properties())) {
            v->document()->edited();  // the schema's scale shows in the real values
            break;
        }
        if (hooks_.message) hooks_.message(e.message());
    }
    refresh();
}

void EditorUi::refresh()
{
    SheetView* v = hooks_.activeView();
    const bool have = v != nullptr;
    // editable implies have, so e is non-null everywhere it is dereferenced below. Every use of e
    // sits behind editable && and relies on short-circuiting.
    const bool editable = have && !locked() && v->document()->model().type == DocType::Drawing;
    Editor* e = nullptr;
    std::optional<Editor> ed;
    // The optional owns the Editor for the rest of refresh(), and e points into it.
    if (have) ed.emplace(*v->document()), e = &*ed;
    undo_->setEnabled(editable && e->canUndo());
    redo_->setEnabled(editable && e->canRedo());
    // The history's label is appended to the text, giving "&Annuler : " followed by undoLabel().
    undo_->setText(editable && e->canUndo() ? "&Annuler : " + v->document()->history().undoLabel() : "&Annuler");
    redo_->setText(editable && e->canRedo() ? "&Rétablir : " + v->document()->history().redoLabel() : "&Rétablir");
    delete_->setEnabled(editable && !v->document()->selection().empty());
    for (auto& [t, a] : toolActions_) a->setEnabled(editable || t == Tool::Select);
    const auto sel = selection();
    for (auto& [type, a] : relationActions_) a->setEnabled(editable && e->fits(type, sel));
    const Located* one = have && sel.size() == 1 ? v->document()->find(sel.front()) : nullptr;
    invert_->setEnabled(editable && one && one->point() && one->view == v->document()->editedView());
    // Signals are blocked so that rebuilding the list emits nothing to connected slots.
    layer_->blockSignals(true);
    layer_->clear();
    layer_->setEnabled(editable);
    if (have) {
        for (const auto& l : v->document()->model().layers) layer_->addItem(l.name);
        layer_->setCurrentText(v->document()->model().currentLayer);
    }
    layer_->blockSignals(false);
    if (have) {
        // Needs a toolActions_ entry for every tool a view can report, or this dereferences null.
        toolActions_[v->tools().tool()]->setChecked(true);
        prompt_->setText(v->tools().prompt());
        if (v->document()->model().type == DocType::Drawing) {
            const int n = v->tools().degrees();
            // Only n > 1 takes the plural: "Esquisse : 1 degré de liberté", but "Esquisse : 3
            // degrés de liberté". 0 also reads "degré".
            freedom_->setText(QString("Esquisse : %1 %2 de liberté").arg(n).arg(n > 1 ? "degrés" : "degré"));
        } else {
            freedom_->clear();
        }
    } else {
        prompt_->clear();
        freedom_->clear();
    }
    // Both panels receive the active document, or null, and a callback that goes through run().
    // Their edits therefore obey the same lock, drag check and refresh.
    properties_->show(have ? v->document().get() : nullptr, [this](const std::function<bool(Editor&)>& f) { run(f); });
    layers_->show(have ? v->document().get() : nullptr, [this](const std::function<bool(Editor&)>& f) { run(f); });
}

} // namespace drawing
