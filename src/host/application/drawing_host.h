// The drawing host: the application object of the host interface, with the documents it
// has open. Opening, saving and closing are the host's own operations (its File menu).
#pragma once

#include "host.h"
#include "model.h"

#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace drawing {

class DrawingDoc;
class DocumentHandle;

// What the window showing the host's documents tells the host, so that the interface can
// answer window sizes and handles.
class WindowLink {
public:
    virtual ~WindowLink() = default;
    virtual QWidget* treePane() = 0;
    virtual int treeWidth() = 0;
    virtual void setTreeWidth(int pixels) = 0;
    virtual QWidget* graphicsArea() = 0;
    virtual QSize graphicsSize() = 0;
    virtual void setGraphicsSize(QSize pixels) = 0;
};

class DrawingHost : public host::Application, public std::enable_shared_from_this<DrawingHost> {
public:
    static std::shared_ptr<DrawingHost> create();
    ~DrawingHost() override;

    // Host settings.
    void setRevisionNumber(const QString& text) { revision_ = text; }
    void setBackgroundColour(int rgb) { background_ = rgb; }
    // Drives through the solver library, block by block, instead of the host's own Newton
    // solver: the reference the host is compared with. Applies to documents opened after.
    // Starts on when the environment variable ANIMACALC_SOLVEUR is "libslvs".
    void setReferenceSolver(bool on) { referenceSolver_ = on; }
    bool referenceSolver() const { return referenceSolver_; }

    // Documents. open() returns null and fills *error (French) when the file is refused.
    host::Ptr<host::Document> open(const QString& path, QString* error = nullptr);
    // A new document, untitled until it is saved, made active.
    host::Ptr<host::Document> create(drawing::Document model);
    bool save(const host::Ptr<host::Document>& doc, const QString& path, QString* error = nullptr);
    void close(const host::Ptr<host::Document>& doc);
    void activate(const host::Ptr<host::Document>& doc);
    std::vector<host::Ptr<host::Document>> documents();
    // Problems found when the document was loaded (contradicting or repeated constraints).
    QStringList problems(const host::Ptr<host::Document>& doc);
    std::shared_ptr<DrawingDoc> internal(const host::Ptr<host::Document>& doc);
    bool isOpen(const host::Ptr<host::Document>& doc);

    // The window, when there is one (it outlives nothing: it unlinks itself).
    void setWindow(WindowLink* w) { window_ = w; }
    WindowLink* window() const { return window_; }
    // Documents opened or closed (for the window's tabs).
    int onDocumentsChanged(std::function<void()> handler);

    // host::Application
    host::Ptr<host::Document> ActiveDoc() override;
    host::Ptr<host::Document> GetFirstDocument() override;
    QString RevisionNumber() override { return revision_; }
    int GetUserPreferenceIntegerValue(int preference) override;
    bool GetUserPreferenceToggle(int toggle) override;
    void SetUserPreferenceToggle(int toggle, bool value) override;
    int onActiveDocChange(std::function<void()> handler) override;
    int onFitRequest(std::function<bool()> handler) override;
    void removeHandler(int token) override;
    // "Ajuster" of the window: the active drawing framed by the program when it knows its
    // motion, otherwise on what it shows.
    void fitActive();

    host::Ptr<host::Document> handle(const std::shared_ptr<DrawingDoc>& d);

private:
    DrawingHost() = default;
    // A document opened or made: kept, made active, its handle returned.
    host::Ptr<host::Document> adopt(std::shared_ptr<DrawingDoc> d);
    void activeChanged();

    // The version this host reports, always; tests set older ones to run the paths the
    // program keeps for them.
    QString revision_ = "16.2.0";
    int background_ = 0xF0E8E0;  // R 224, G 232, B 240
    bool referenceSolver_ = false;
    std::map<int, bool> toggles_;
    std::vector<std::shared_ptr<DrawingDoc>> docs_;
    std::shared_ptr<DrawingDoc> active_;
    std::map<int, std::function<void()>> handlers_;
    std::map<DrawingDoc*, std::map<int, std::function<void()>>> destroy_, change_;
    std::map<DrawingDoc*, std::shared_ptr<DocumentHandle>> keep_;
    std::map<int, std::function<void()>> docsChanged_;
    std::map<int, std::function<bool()>> fit_;
    int tokens_ = 0;
    WindowLink* window_ = nullptr;
    void documentsChanged();
    friend class DocumentHandle;
};

} // namespace drawing
