// The drawing host's application object and the document handles it gives out.
#include "handles.h"
#include "drawing_doc.h"
#include "drawing_file.h"
#include "render.h"

#include <algorithm>
#include <cmath>

namespace drawing {

using namespace host;

// Presents one DrawingDoc through the host::Document interface. It holds the document shared and
// the host only weakly, so a handle the host keeps in keep_ makes no cycle. Once the host is gone,
// the calls that need the host answer null, 0 or nothing.
class DocumentHandle : public host::Document {
public:
    DocumentHandle(DocPtr d, std::weak_ptr<DrawingHost> h) : doc(std::move(d)), host(std::move(h)) {}
    drawing::Document& m() { return doc->model(); }

    int GetType() override { return int(m().type); }
    QString GetPathName() override { return doc->path(); }
    QString GetTitle() override { return doc->title(); }
    // Finds this document in the host's open list and returns the handle of the one after it. The
    // answer is null for the last document, an unlisted one or a vanished host.
    Ptr<host::Document> GetNext() override
    {
        auto h = host.lock();
        if (!h) return nullptr;
        for (size_t i = 0; i + 1 < h->docs_.size(); ++i)
            if (h->docs_[i] == doc) return h->handle(h->docs_[i + 1]);
        return nullptr;
    }
    QString CustomInfo(const QString& key) override
    {
        const QString* v = m().property(key);
        return v ? *v : QString();
    }
    // The first entry with the key is updated, and the document is marked modified only when the
    // value actually changes. A key not present is appended.
    void SetCustomInfo(const QString& key, const QString& value) override
    {
        for (auto& [k, v] : m().properties)
            if (k == key) {
                if (v != value) v = value, doc->setModified();
                return;
            }
        m().properties.emplace_back(key, value);
        doc->setModified();
    }
    // Refuses an empty key or one already present; the int argument is ignored.
    bool AddCustomInfo2(const QString& key, int, const QString& value) override
    {
        if (key.isEmpty() || m().property(key)) return false;
        m().properties.emplace_back(key, value);
        doc->setModified();
        return true;
    }
    // Removes every entry with that key, and marks the document modified only if at least one was
    // removed.
    bool DeleteCustomInfo(const QString& key) override
    {
        auto& p = m().properties;
        const auto n = std::erase_if(p, [&](const auto& kv) { return kv.first == key; });
        if (n) doc->setModified();
        return n > 0;
    }
    // The length unit in the first slot, the rest zero; the angular query below has the same
    // shape.
    std::vector<int> GetUnits() override { return {m().lengthUnit, 0, 0, 0, 0}; }
    std::vector<int> GetAngularUnits() override { return {m().angleUnit, 0}; }
    Ptr<host::View> GetFirstView() override
    {
        return m().type == DocType::Drawing ? handles::view(doc, -1) : nullptr;
    }
    Ptr<ModelView> ActiveView() override
    {
        // Made at the first request, then the same model view is returned for the life of the
        // handle.
        if (!modelView) modelView = handles::modelView(host);
        return modelView;
    }
    WindowLink* window() const
    {
        auto h = host.lock();
        return h ? h->window() : nullptr;
    }
    QWidget* GetFeatureMgrViewHWnd() override { return window() ? window()->treePane() : nullptr; }
    Ptr<Sheet> GetCurrentSheet() override
    {
        return m().type == DocType::Drawing ? handles::sheet(doc) : nullptr;
    }
    bool ActivateView(const QString& name) override { return doc->activateView(name); }
    // Only drawings take a selection, and the coordinates are ignored. The type string chooses the
    // lookup, and an unknown type or a name not found answers false.
    bool SelectByID(const QString& name, const QString& type, double, double, double) override
    {
        if (m().type != DocType::Drawing) return false;
        if (type == "SHEET") {
            // Both names are trimmed, so surrounding spaces do not matter.
            if (name.trimmed() != m().sheetName.trimmed()) return false;
            doc->select({selSheet, 0, -1}, false);
            return true;
        }
        if (type == "DRAWINGVIEW") {
            const int v = doc->viewIndex(name);
            if (v < 0) return false;
            doc->select({selDrawingView, 0, v}, false);
            return true;
        }
        if (type == "DIMENSION") {
            const Located* l = doc->dimensionByName(name);
            if (!l) return false;
            doc->select({selDimension, l->dimension()->serial, l->view}, false);
            return true;
        }
        if (type == "SKETCHPOINT" || type == "SKETCHSEGMENT") {
            // Searches the sketch at index -1, then each view's sketch in order. The first point
            // or segment with that id is selected.
            for (int v = -1; v < int(m().views.size()); ++v) {
                const drawing::Sketch& sk = doc->sketch(v);
                if (type == "SKETCHPOINT") {
                    for (const auto& p : sk.points)
                        if (p.id == name) return doc->select({selSketchPoint, p.serial, v}, false), true;
                } else {
                    for (const auto& s : sk.segments)
                        if (s.id == name) return doc->select({selSketchSegment, s.serial, v}, false), true;
                }
            }
        }
        return false;
    }
    void EditSketch() override
    {
        // Enters sheet editing only when the sheet is among the selected items.
        for (const auto& s : doc->selection())
            if (s.type == selSheet) return doc->editSheet();
    }
    Ptr<host::Sketch> GetActiveSketch2() override
    {
        if (m().type != DocType::Drawing) return nullptr;
        return handles::sketch(doc, doc->editedView());
    }
    bool ForceRebuild3(bool) override { return EditRebuild(); }
    bool EditRebuild() override
    {
        // Rebuilds then redraws, and always answers true.
        doc->rebuild();
        doc->redraw();
        return true;
    }
    void GraphicsRedraw() override { doc->redraw(); }
    void SetOverlay(const QString& name, const QString& layer, int colour, const std::vector<double>& segments,
                    bool arrows) override
    {
        DrawingDoc::Overlay o;
        o.layer = layer;
        // The int packs R + 256 G + 65536 B, so the low byte is red.
        o.colour = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        o.arrows = arrows;
        // The segments come flattened as x1, y1, x2, y2 in metres and are scaled to millimetres.
        // For example, {0, 0, 0.1, 0} gives a 100 mm line. A trailing group of fewer than four
        // values is ignored, and any line with a non-finite end is dropped.
        for (size_t i = 0; i + 3 < segments.size(); i += 4) {
            const QLineF l(segments[i] * 1000, segments[i + 1] * 1000, segments[i + 2] * 1000, segments[i + 3] * 1000);
            if (std::isfinite(l.x1()) && std::isfinite(l.y1()) && std::isfinite(l.x2()) && std::isfinite(l.y2()))
                o.lines.push_back(l);
        }
        doc->setOverlay(name, std::move(o));
    }
    void GraphicsRedraw2() override { doc->redraw(); }
    void ClearSelection2(bool) override { doc->clearSelection(); }
    bool EditDelete() override { return doc->deleteSelection(); }
    void SetAddToDB(bool) override {}
    // Metres to millimetres; for example, 0.025 gives 25.
    QPointF mm(double x, double y) { return QPointF(x * 1000, y * 1000); }
    Ptr<SketchPoint> CreatePoint2(double x, double y, double) override
    {
        if (m().type != DocType::Drawing) return nullptr;
        return handles::point(doc, doc->addPoint(mm(x, y)));
    }
    Ptr<SketchSegment> CreateLine2(double x1, double y1, double, double x2, double y2, double) override
    {
        // A line whose two ends coincide is refused.
        if (m().type != DocType::Drawing || (x1 == x2 && y1 == y2)) return nullptr;
        return handles::segment(doc, doc->addLine(mm(x1, y1), mm(x2, y2)));
    }
    Ptr<SketchSegment> CreateCircle2(double xc, double yc, double, double xp, double yp, double) override
    {
        // The radius is the distance from the centre to the given point, in millimetres. The test
        // !(r > 0) also rejects NaN.
        const double r = std::hypot(xp - xc, yp - yc) * 1000;
        if (m().type != DocType::Drawing || !(r > 0)) return nullptr;
        return handles::segment(doc, doc->addCircle(mm(xc, yc), r));
    }
    Ptr<SketchSegment> CreateArc2(double xc, double yc, double, double x1, double y1, double,
                                  double x2, double y2, double, int direction) override
    {
        // Refused when the start point is the centre. A direction of -1 is passed as true.
        if (m().type != DocType::Drawing || !(std::hypot(x1 - xc, y1 - yc) > 0)) return nullptr;
        return handles::segment(
            doc, doc->addArc(mm(xc, yc), mm(x1, y1), mm(x2, y2), direction == -1));
    }
    bool SketchSpline(int toCome, double x, double y, double) override
    {
        return m().type == DocType::Drawing && doc->addSplinePoint(toCome, mm(x, y));
    }
    bool SketchAddConstraints(const QString& c) override
    {
        return c == "sgFIXED" && doc->fixSelection();
    }
    // Sets the hidden flag on every selected view whose flag differs. Only when at least one
    // changed does it mark the document modified, redraw and answer true.
    bool showView(bool hidden)
    {
        bool any = false;
        for (const auto& s : doc->selection())
            if (s.type == selDrawingView && m().views[s.view].hidden != hidden) {
                m().views[s.view].hidden = hidden;
                any = true;
            }
        if (any) doc->setModified(), doc->redraw();
        return any;
    }
    bool SuppressView() override { return showView(true); }
    bool UnsuppressView() override { return showView(false); }
    Ptr<host::Dimension> Parameter(const QString& name) override
    {
        const Located* l = doc->dimensionByName(name);
        return l ? handles::dimension(doc, l->dimension()->serial) : nullptr;
    }
    Ptr<host::SelectionMgr> SelectionManager() override
    {
        return handles::selection(doc);
    }
    Ptr<LayerManager> GetLayerManager() override
    {
        return m().type == DocType::Drawing ? handles::layers(doc) : nullptr;
    }
    bool saveBMP(const QString& path, int width, int height) override
    {
        if (m().type != DocType::Drawing) return false;
        return writeBmp(renderSheet(*doc, QSize(width, height)), path);
    }
    void PaintSheet(QPainter& p, const QRectF& target, const QRectF& area, bool paper, const QColor& ink) override
    {
        if (m().type != DocType::Drawing) return;
        const QRectF sheet(QPointF(0, 0), m().sheetSize);
        paintSheetIn(p, *doc, sheetTransform(area.isEmpty() ? sheet : area, target), paper, ink);
    }
    QSizeF SheetSize() override { return m().type == DocType::Drawing ? m().sheetSize : QSizeF(); }
    std::vector<double> GetVisibleBox() override
    {
        if (m().type != DocType::Drawing) return {};
        const QRectF r = contentBox(*doc);
        // Empty when the sheet has no content. Otherwise left, top, right, bottom are given in
        // metres.
        if (r.isEmpty()) return {};
        return {r.left() / 1000, r.top() / 1000, r.right() / 1000, r.bottom() / 1000};
    }
    void ZoomToBox(const std::vector<double>& box) override
    {
        if (m().type != DocType::Drawing) return;
        QRectF r;
        // Only four finite values make a box; anything else frames an empty rectangle. The box is
        // normalized, so the corners may come in either order.
        if (box.size() == 4 && std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); }))
            r = QRectF(QPointF(box[0], box[1]) * 1000, QPointF(box[2], box[3]) * 1000).normalized();
        doc->frame(r);
    }
    // The window's tree width when a window exists, else the value remembered on the handle.
    int GetFeatureManagerWidth() override { return window() ? window()->treeWidth() : treeWidth; }
    int SetFeatureManagerWidth(int w) override
    {
        const int old = GetFeatureManagerWidth();
        // Negative widths become 0, and the previous width is returned.
        treeWidth = std::max(0, w);
        if (auto win = window()) win->setTreeWidth(treeWidth);
        return old;
    }
    int onDestroy(std::function<void()> f) override
    {
        auto h = host.lock();
        if (!h) return 0;
        // Tokens come from the host's one counter shared by every handler map, so a token names
        // one handler wherever it was registered. The answer is 0 when the host is gone.
        h->destroy_[doc.get()][++h->tokens_] = std::move(f);
        return h->tokens_;
    }
    int onChange(std::function<void()> f) override
    {
        auto h = host.lock();
        if (!h) return 0;
        h->change_[doc.get()][++h->tokens_] = std::move(f);
        return h->tokens_;
    }
    void removeHandler(int token) override
    {
        // A token is erased from both of this document's maps, since only one of them can hold it.
        if (auto h = host.lock()) h->destroy_[doc.get()].erase(token), h->change_[doc.get()].erase(token);
    }

    DocPtr doc;
    std::weak_ptr<DrawingHost> host;
    Ptr<ModelView> modelView;
    int treeWidth = 200;
};

// --- the application -----------------------------------------------------------------

std::shared_ptr<DrawingHost> DrawingHost::create()
{
    auto h = std::shared_ptr<DrawingHost>(new DrawingHost());
    // The reference solver is chosen only when ANIMACALC_SOLVEUR is exactly "libslvs".
    h->referenceSolver_ = qgetenv("ANIMACALC_SOLVEUR") == "libslvs";
    return h;
}

DrawingHost::~DrawingHost() = default;

Ptr<host::Document> DrawingHost::handle(const std::shared_ptr<DrawingDoc>& d)
{
    if (!d) return nullptr;
    // One handle per open document, so that window sizes and tree width stay with it.
    auto& h = keep_[d.get()];
    // Keyed by the document's raw pointer; close erases the entry.
    if (!h) h = std::make_shared<DocumentHandle>(d, weak_from_this());
    return h;
}

std::shared_ptr<DrawingDoc> DrawingHost::internal(const Ptr<host::Document>& doc)
{
    // A null pointer, or a handle of another implementation, gives no document.
    auto h = std::dynamic_pointer_cast<DocumentHandle>(doc);
    return h ? h->doc : nullptr;
}

Ptr<host::Document> DrawingHost::open(const QString& path, QString* error)
{
    DrawingFile file;
    auto model = file.load(path);
    if (!model) {
        if (error) *error = file.lastError();
        return nullptr;
    }
    return adopt(std::make_shared<DrawingDoc>(std::move(*model), path));
}

Ptr<host::Document> DrawingHost::create(Document model)
{
    return adopt(std::make_shared<DrawingDoc>(std::move(model), QString()));
}

Ptr<host::Document> DrawingHost::adopt(std::shared_ptr<DrawingDoc> d)
{
    // The solver choice is set on every adopted document, loaded or new.
    d->setReferenceSolver(referenceSolver_);
    // The document's edits in the window, handed to those listening through its handle.
    d->onEdited([weak = weak_from_this(), raw = d.get()] {
        auto h = weak.lock();
        if (!h) return;
        auto it = h->change_.find(raw);
        if (it == h->change_.end()) return;
        const auto handlers = it->second;
        for (const auto& [t, f] : handlers) f();
    });
    // The new document is listed and made active before the two notifications, so listeners
    // already see it.
    docs_.push_back(d);
    active_ = d;
    auto h = handle(d);
    documentsChanged();
    activeChanged();
    return h;
}

bool DrawingHost::save(const Ptr<host::Document>& doc, const QString& path, QString* error)
{
    auto d = internal(doc);
    if (!d) return false;
    DrawingFile file;
    if (!file.save(d->model(), path)) {
        if (error) *error = file.lastError();
        return false;
    }
    // Path and modified flag change only after a successful write.
    d->setPath(path);
    d->setModified(false);
    return true;
}

void DrawingHost::close(const Ptr<host::Document>& doc)
{
    auto d = internal(doc);
    if (!d) return;
    auto it = std::find(docs_.begin(), docs_.end(), d);
    if (it == docs_.end()) return;
    // Destroy handlers run on a copy before the maps are erased. docs_ is searched again
    // afterwards, because a handler may have changed the list.
    auto handlers = destroy_[d.get()];
    for (auto& [t, f] : handlers) f();
    destroy_.erase(d.get());
    change_.erase(d.get());
    it = std::find(docs_.begin(), docs_.end(), d);
    if (it != docs_.end()) docs_.erase(it);
    keep_.erase(d.get());
    documentsChanged();
    if (active_ == d) {
        // The active document falls back to the last one still open, or to none.
        active_ = docs_.empty() ? nullptr : docs_.back();
        activeChanged();
    }
}

void DrawingHost::activate(const Ptr<host::Document>& doc)
{
    auto d = internal(doc);
    // Nothing is notified when the document is already active.
    if (!d || d == active_) return;
    active_ = d;
    activeChanged();
}

std::vector<Ptr<host::Document>> DrawingHost::documents()
{
    std::vector<Ptr<host::Document>> out;
    for (const auto& d : docs_) out.push_back(handle(d));
    return out;
}

QStringList DrawingHost::problems(const Ptr<host::Document>& doc)
{
    auto d = internal(doc);
    return d ? d->problems() : QStringList();
}

bool DrawingHost::isOpen(const Ptr<host::Document>& doc)
{
    auto d = internal(doc);
    return d && std::find(docs_.begin(), docs_.end(), d) != docs_.end();
}

int DrawingHost::onDocumentsChanged(std::function<void()> handler)
{
    docsChanged_[++tokens_] = std::move(handler);
    return tokens_;
}

void DrawingHost::documentsChanged()
{
    // The copy lets a handler register or remove handlers while the list runs.
    auto handlers = docsChanged_;
    for (auto& [t, f] : handlers) f();
}

void DrawingHost::activeChanged()
{
    auto handlers = handlers_;
    for (auto& [t, f] : handlers) f();
}

Ptr<host::Document> DrawingHost::ActiveDoc() { return handle(active_); }

Ptr<host::Document> DrawingHost::GetFirstDocument()
{
    return docs_.empty() ? nullptr : handle(docs_.front());
}

int DrawingHost::GetUserPreferenceIntegerValue(int preference)
{
    // Only the background colour preference is known; any other preference reads 0.
    return preference == prefBackgroundColour ? background_ : 0;
}

bool DrawingHost::GetUserPreferenceToggle(int toggle)
{
    auto it = toggles_.find(toggle);
    // A toggle never set reads false.
    return it != toggles_.end() && it->second;
}

void DrawingHost::SetUserPreferenceToggle(int toggle, bool value) { toggles_[toggle] = value; }

int DrawingHost::onActiveDocChange(std::function<void()> handler)
{
    handlers_[++tokens_] = std::move(handler);
    return tokens_;
}

int DrawingHost::onFitRequest(std::function<bool()> handler)
{
    fit_[++tokens_] = std::move(handler);
    return tokens_;
}

void DrawingHost::fitActive()
{
    if (!active_) return;
    auto handlers = fit_;
    // Fit handlers run in token order, and the first to answer true ends the request. If none
    // does, the active document is framed on its content. active_ is checked again because a
    // handler may have closed it.
    for (auto& [t, f] : handlers)
        if (f()) return;
    if (active_) active_->frame(contentBox(*active_));
}

void DrawingHost::removeHandler(int token)
{
    // Tokens are unique, so at most one of the three maps holds this one. Document handlers are
    // removed through the handle instead.
    handlers_.erase(token);
    docsChanged_.erase(token);
    fit_.erase(token);
}

} // namespace drawing
