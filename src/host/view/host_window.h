// The host's own window: a tab per open document, the tree pane of layers and views, the
// graphics area, and the File menu.
#pragma once

#include "drawing_host.h"

#include <QMainWindow>
#include <QMenu>

#include <functional>
#include <memory>

class QTabWidget;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

namespace drawing {

class SheetView;
class EditorUi;

class HostWindow : public QMainWindow, public WindowLink {
    Q_OBJECT
public:
    // How the window asks the user: a question answered 0 yes, 1 no, 2 cancel; a message;
    // a file to open or to save as (empty when cancelled).
    struct Dialogs {
        std::function<int(const QString&)> question;
        std::function<void(const QString&)> message;
        std::function<QString()> openFile;
        std::function<QString(const QString& current)> saveFile;
        // A short text asked of the user, the proposed one given; empty when cancelled.
        std::function<QString(const QString& question, const QString& proposed)> text;
        // A DXF to import, and where to export one (the proposed path given); empty when
        // cancelled.
        std::function<QString()> openDxf;
        std::function<QString(const QString& proposed)> saveDxf;
        // The DXF import's tolerance (degrees) as the user left it, and kept when changed;
        // 0.5 without them.
        std::function<double()> dxfTolerance;
        std::function<void(double)> setDxfTolerance;
    };

    HostWindow(std::shared_ptr<DrawingHost> host, Dialogs dialogs);
    ~HostWindow() override;

    // False, and the user told why, when refused. A drawing already open is brought to the
    // front instead of being opened twice.
    bool openFile(const QString& path);
    // "Nouveau dessin": a drawing prepared for the program, untitled.
    void newDrawing();
    // What the File menu's "Imprimer…", "Exporter…" and "Planche des positions…" do (the
    // program's: they stay greyed until it gives them).
    struct Outputs {
        std::function<void()> print, exportDrawing, positions;
    };
    void setOutputs(Outputs outputs);
    // Editing is refused while this says so (the program plays or runs the mechanism).
    void setEditingLock(std::function<bool()> locked);
    EditorUi* editor() const { return editor_; }
    // The drawings opened last, newest first (the File menu's "Fichiers récents").
    QStringList recentFiles() const;
    bool saveActive(bool askName);
    // "Importer un DXF...": the DXF's geometry in a new prepared drawing, the user told what
    // was left out; "Exporter en DXF..." the active drawing. False when refused (told).
    bool importDxf(const QString& path);
    bool exportDxf(const QString& path);
    bool closeActive();                   // false when the user cancelled
    bool closeAll();

    // WindowLink
    QWidget* treePane() override;
    int treeWidth() override;
    void setTreeWidth(int pixels) override;
    QWidget* graphicsArea() override;
    QSize graphicsSize() override;
    void setGraphicsSize(QSize pixels) override;

    QTabWidget* tabs() const { return tabs_; }
    QTabWidget* sidePane() const { return side_; }
    QTreeWidget* tree() const { return tree_; }
    SheetView* activeView() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void syncTabs();
    void syncTree();
    void updateTitle();
    void updateMarks();  // a modified drawing's tab and title carry a "*"
    void remember(const QString& path);
    void fillRecent();
    void addFileMenu();
    void connectTabsAndTree();
    void addDxfActions(QMenu* file);
    bool closeDocument(const host::Ptr<host::Document>& doc);

    std::shared_ptr<DrawingHost> host_;
    Outputs outputs_;
    QAction *print_ = nullptr, *export_ = nullptr, *positions_ = nullptr;
    Dialogs dialogs_;
    QSplitter* splitter_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTabWidget* side_ = nullptr;  // the tree, the properties and the layers
    QTabWidget* tabs_ = nullptr;
    int docsToken_ = 0, activeToken_ = 0;
    bool syncing_ = false;
    QString treeKey() const;  // what the tree shows, to know when to show it again
    QString treeKey_;
    QMenu* recent_ = nullptr;
    EditorUi* editor_ = nullptr;
};

} // namespace drawing
