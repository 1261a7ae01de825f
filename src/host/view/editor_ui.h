// The sketch editor in the host window: the "Esquisse" and "Édition" menus, the tool
// bar, the shortcuts, the status bar (what the tool expects, the degrees of freedom),
// the selection's context menu, and the properties and layers panels.
#pragma once

#include "sketch_tools.h"

#include <QObject>

#include <functional>
#include <map>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace drawing {

class SheetView;
class PropertiesPanel;
class LayersPanel;

class EditorUi : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<SheetView*()> activeView;
        std::function<void(const QString&)> message;  // a refusal, in a message box
        // A text asked of the user (a length ratio): empty when cancelled.
        std::function<QString(const QString& question, const QString& proposed)> text;
    };
    EditorUi(QMainWindow* window, QMenu* editMenu, QMenu* sketchMenu, Hooks hooks);

    // A view was made: its tools report to the window.
    void attach(SheetView* view);
    // The active view or its drawing changed: menus, panels and the status bar follow.
    void refresh();
    // Editing refused while the program plays or runs the mechanism.
    void setLocked(std::function<bool()> locked) { locked_ = std::move(locked); }
    bool locked() const { return locked_ && locked_(); }

    QAction* action(const QString& objectName) const;
    QToolBar* toolBar() const { return toolBar_; }
    PropertiesPanel* properties() const { return properties_; }
    LayersPanel* layers() const { return layers_; }
    QLabel* promptLabel() const { return prompt_; }
    QLabel* freedomLabel() const { return freedom_; }

    // The relations and commands that fit the selection, for the context menu.
    void fillContextMenu(QMenu& menu);

private:
    void addEditActions(QMenu* editMenu);
    void addTools(QMenu* sketchMenu);
    void addRelations(QMenu* sketchMenu);
    void setTool(Tool t);
    bool refusedWhileLocked();  // the user told why nothing happens
    void relate(const QString& type);
    void run(const std::function<bool(Editor&)>& edit);
    std::vector<std::uint64_t> selection() const;
    void drawingProperties();

    QMainWindow* window_;
    Hooks hooks_;
    std::function<bool()> locked_;
    QToolBar* toolBar_ = nullptr;
    QActionGroup* tools_ = nullptr;
    std::map<Tool, QAction*> toolActions_;
    std::map<QString, QAction*> relationActions_;
    QAction* showRelations_ = nullptr;
    QComboBox* layer_ = nullptr;
    QAction *undo_ = nullptr, *redo_ = nullptr, *delete_ = nullptr, *dimension_ = nullptr, *invert_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* freedom_ = nullptr;
    PropertiesPanel* properties_ = nullptr;
    LayersPanel* layers_ = nullptr;
};

} // namespace drawing
