// The host interface: the automation operations the program calls on the CAD host.
// Everything outside src/host/ talks to the host through these classes only.
//
// Units at this interface: lengths in metres, angles in radians, dimension values
// (Value) in the document's units, colours as R + 256 G + 65536 B.
// Objects are shared handles; a handle whose entity was deleted answers empty values.
#pragma once

#include <QString>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QPainter;

namespace host {

class Application;
class Document;
class View;
class Sheet;
class ModelView;
class DisplayDimension;
class Dimension;
class Annotation;
class Note;
class Sketch;
class SketchPoint;
class SketchSegment;
class SelectionMgr;
class LayerManager;
class Layer;
class TextFormat;

template <class T> using Ptr = std::shared_ptr<T>;

// Type codes of selected objects.
enum SelectType {
    selSketchSegment = 10,
    selSketchPoint = 11,
    selDrawingView = 12,
    selDimension = 14,
    selNote = 15,
    selSheet = 19,
};

// Answers of the value writes (0 success).
enum SetValueStatus {
    setValueOk = 0,
    setValueRefused = 1,   // the geometry cannot take that value
    setValueDriven = 2,    // a reference dimension cannot be written
    setValueUnsupported = 3,
};

// Document::GetType.
enum DocumentType {
    docPart = 1,
    docAssembly = 2,
    docDrawing = 3,
};

// DisplayDimension::GetType: what a dimension measures.
enum DimensionType {
    dimLinear = 2,
    dimAngular = 3,
    dimArcLength = 4,
    dimRadialOrDiameter = 5,  // DisplayDimension::Diameter tells which
};

// Dimension::DrivenState and SetDrivenState.
enum DrivenStateCode {
    stateDriven = 1,   // a reference dimension: it measures the geometry
    stateDriving = 2,  // its value is imposed on the geometry
};

// SketchSegment::GetType.
enum SegmentType {
    segLine = 0,
    segArcOrCircle = 1,  // SketchSegment::IsCircle tells which
    segSpline = 3,
};

// View::GetGeometryRecords: every item takes recordSize numbers; the kind, the layer's
// identifier and a point's coordinates at these offsets.
enum GeometryRecord {
    recordSize = 16,
    recordKind = 2,
    recordLayer = 3,
    recordX = 12,
    recordY = 13,
};
// Kinds of geometry records.
enum GeometryKind {
    geomLine = 0,
    geomCircleOrArc = 1,
    geomPoint = 5,
};

// Document::GetUnits and GetAngularUnits, element 0.
enum LengthUnit {
    unitMillimetre = 0,
    unitCentimetre = 1,
    unitMetre = 2,
    unitInch = 3,
    unitFoot = 4,
};
enum AngularUnit {
    unitDegree = 0,
    unitDegreeMinute = 1,
    unitDegreeMinuteSecond = 2,
    unitRadian = 3,
};

// Application::GetUserPreferenceIntegerValue.
enum UserPreferenceInteger {
    prefBackgroundColour = 132,  // R + 256 G + 65536 B
};
// Application::GetUserPreferenceToggle and SetUserPreferenceToggle: the toggle switched off
// while many sketch entities are added in one go (the embedded host keeps it, reads nothing
// from it).
enum UserPreferenceToggle {
    toggleWhileAdding = 9,
};

// Document::AddCustomInfo2's type of value.
enum CustomInfoType {
    customInfoText = 30,
};

// DisplayDimension::GetText and SetText: which of its texts.
enum DimensionTextPart {
    textOwn = 0,
    textPrefix = 1,
};

class Object {
public:
    virtual ~Object() = default;
};

class Application : public Object {
public:
    virtual Ptr<Document> ActiveDoc() = 0;
    virtual Ptr<Document> GetFirstDocument() = 0;
    virtual QString RevisionNumber() = 0;
    virtual int GetUserPreferenceIntegerValue(int preference) = 0;  // UserPreferenceInteger
    virtual bool GetUserPreferenceToggle(int toggle) = 0;  // UserPreferenceToggle
    virtual void SetUserPreferenceToggle(int toggle, bool value) = 0;

    // Events: the active document changed. Returns a token for removing the handler.
    virtual int onActiveDocChange(std::function<void()> handler) = 0;
    // The user asked the drawing window to frame the mechanism ("Ajuster"): a handler that
    // frames it itself answers true; when none does, the window frames what it shows.
    virtual int onFitRequest(std::function<bool()> handler) = 0;
    virtual void removeHandler(int token) = 0;
};

class Document : public Object {
public:
    virtual int GetType() = 0;  // DocumentType
    virtual QString GetPathName() = 0;
    virtual QString GetTitle() = 0;
    virtual Ptr<Document> GetNext() = 0;  // next open document

    virtual QString CustomInfo(const QString& key) = 0;  // empty when absent
    virtual void SetCustomInfo(const QString& key, const QString& value) = 0;
    virtual bool AddCustomInfo2(const QString& key, int type, const QString& value) = 0;  // CustomInfoType
    virtual bool DeleteCustomInfo(const QString& key) = 0;
    virtual std::vector<int> GetUnits() = 0;         // element 0: LengthUnit
    virtual std::vector<int> GetAngularUnits() = 0;  // element 0: AngularUnit

    // Paints the sheet as the drawing window shows it (visible layers, shown views,
    // dimensions, notes) into `target` (p's device units): the sheet millimetres of `area`
    // (empty: the whole sheet) fitted and centred, with the paper when `paper`; with `ink`
    // valid, its geometry alone in that colour. A drawing only.
    virtual void PaintSheet(QPainter& p, const QRectF& target, const QRectF& area, bool paper, const QColor& ink) = 0;
    virtual QSizeF SheetSize() = 0;  // millimetres; empty for a part or an assembly

    virtual Ptr<View> GetFirstView() = 0;  // the sheet
    virtual Ptr<ModelView> ActiveView() = 0;
    virtual QWidget* GetFeatureMgrViewHWnd() = 0;  // the tree pane, or null without a window
    virtual Ptr<Sheet> GetCurrentSheet() = 0;
    virtual bool ActivateView(const QString& viewName) = 0;
    virtual bool SelectByID(const QString& name, const QString& type, double x, double y, double z) = 0;
    virtual void EditSketch() = 0;
    virtual Ptr<Sketch> GetActiveSketch2() = 0;
    virtual bool ForceRebuild3(bool topOnly) = 0;
    virtual bool EditRebuild() = 0;
    virtual void GraphicsRedraw() = 0;
    virtual void GraphicsRedraw2() = 0;
    virtual void ClearSelection2(bool all) = 0;
    virtual bool EditDelete() = 0;
    virtual void SetAddToDB(bool direct) = 0;
    virtual Ptr<SketchPoint> CreatePoint2(double x, double y, double z) = 0;
    virtual Ptr<SketchSegment> CreateLine2(double x1, double y1, double z1, double x2, double y2,
                                           double z2) = 0;
    virtual Ptr<SketchSegment> CreateCircle2(double xc, double yc, double zc, double xp, double yp,
                                             double zp) = 0;
    virtual Ptr<SketchSegment> CreateArc2(double xc, double yc, double zc, double x1, double y1,
                                          double z1, double x2, double y2, double z2,
                                          int direction) = 0;  // direction 1: counter-clockwise, -1: clockwise
    // Adds a point to the spline being built; the spline is made when pointsToCome reaches 0.
    virtual bool SketchSpline(int pointsToCome, double x, double y, double z) = 0;
    virtual bool SketchAddConstraints(const QString& constraint) = 0;  // "sgFIXED"
    virtual bool SuppressView() = 0;    // hides the selected drawing view
    virtual bool UnsuppressView() = 0;  // shows it again
    virtual Ptr<Dimension> Parameter(const QString& name) = 0;  // full or short name
    virtual Ptr<SelectionMgr> SelectionManager() = 0;
    virtual Ptr<LayerManager> GetLayerManager() = 0;
    virtual bool saveBMP(const QString& path, int width, int height) = 0;
    // Marks drawn over the sheet's sketch that are not part of the drawing (never saved,
    // nothing to undo): the set `name` of segments x1, y1, x2, y2, ... (metres, sketch
    // coordinates), with an arrow head at each second end when `arrows`, in the colour of
    // `layer` and shown while it is visible (in `colour`, R + 256 G + 65536 B, when the
    // drawing has no such layer). No segments: the set is removed.
    virtual void SetOverlay(const QString& name, const QString& layer, int colour, const std::vector<double>& segments,
                            bool arrows) = 0;
    // What the sheet shows beyond its paper (visible layers, shown views, dimensions, notes):
    // xmin, ymin, xmax, ymax on the sheet in metres; empty when nothing is shown.
    virtual std::vector<double> GetVisibleBox() = 0;
    // Frames the graphics area, and the images saved, on that box of the sheet (metres,
    // xmin ymin xmax ymax) with a margin around it; an empty box: the whole sheet.
    virtual void ZoomToBox(const std::vector<double>& box) = 0;
    virtual int GetFeatureManagerWidth() = 0;
    virtual int SetFeatureManagerWidth(int width) = 0;

    // Events: the document is being closed; the user changed its geometry in the drawing
    // window (an edit, undo or redo, each step of a drag), not through this interface.
    virtual int onDestroy(std::function<void()> handler) = 0;
    virtual int onChange(std::function<void()> handler) = 0;
    virtual void removeHandler(int token) = 0;
};

class Sheet : public Object {
public:
    virtual QString GetName() = 0;
    virtual bool Activate(bool editing) = 0;  // edit the sheet rather than a view
};

class ModelView : public Object {
public:
    virtual QWidget* GetViewHWnd() = 0;  // the graphics area, or null without a window
    virtual int FrameWidth() = 0;        // pixels
    virtual int FrameHeight() = 0;
    virtual void SetFrameWidth(int pixels) = 0;
    virtual void SetFrameHeight(int pixels) = 0;
};

class View : public Object {
public:
    virtual QString Name() = 0;
    virtual Ptr<View> GetNextView() = 0;
    virtual Ptr<DisplayDimension> GetFirstDisplayDimension3() = 0;
    virtual int GetDimensionCount3() = 0;
    virtual Ptr<Note> GetFirstNote() = 0;
    virtual Ptr<Sketch> GetSketch() = 0;
    virtual std::vector<double> Position() = 0;  // x, y on the sheet, metres
    virtual bool Hidden() = 0;
    virtual bool Activated() = 0;
    virtual void SetActivated(bool on) = 0;
    // Geometry records (GeometryRecord, GeometryKind): a point's x and y in metres, sketch
    // coordinates.
    virtual std::vector<double> GetGeometryRecords() = 0;
    virtual int GetGeometryRecordCount() = 0;
};

class TextFormat : public Object {
public:
    virtual QString TypeFaceName() = 0;
};

class DisplayDimension : public Object {
public:
    virtual Ptr<DisplayDimension> GetNext() = 0;
    virtual Ptr<Dimension> GetDimension() = 0;
    virtual Ptr<Annotation> GetAnnotation() = 0;
    virtual int GetType() = 0;       // DimensionType
    virtual bool Diameter() = 0;     // true for a diameter
    virtual bool ShowDimensionValue() = 0;
    virtual void SetShowDimensionValue(bool show) = 0;
    virtual QString GetText(int part) = 0;  // DimensionTextPart
    virtual void SetText(int part, const QString& text) = 0;
    virtual int GetPrecision() = 0;  // decimal places
    virtual Ptr<TextFormat> GetTextFormat() = 0;
};

class Dimension : public Object {
public:
    virtual QString FullName() = 0;  // name@sketch
    virtual QString Name() = 0;
    virtual double Value() = 0;      // document units
    virtual double SystemValue() = 0;  // metres or radians
    virtual bool SetSystemValue(double v) = 0;  // false when refused
    virtual bool ReadOnly() = 0;
    virtual int DrivenState() = 0;   // DrivenStateCode
    virtual void SetDrivenState(int state) = 0;
    virtual int SetSystemValue2(double v, int configOption) = 0;
    virtual int SetSystemValue3(double v, int configOption, const QStringList& configs) = 0;
    virtual int SetValue3(double v, int configOption, const QStringList& configs) = 0;  // document units
    // How the points of the dimension's sketch move with this driving dimension where it
    // stands: for each point (GetSketchPoints2's order) dx/ds, dy/ds in `first` and their
    // derivatives with s in `second` (metres; s the system value, metres or radians),
    // worked out from the sketch's equations. False when the dimension does not drive, or
    // at a position where the motion is not determined (a dead point).
    virtual bool Rates(std::vector<double>& first, std::vector<double>& second) = 0;
    // The same with other dimensions of the sketch moving along (`movers`, as they say:
    // those that do not drive drive for the reading, the drawing unchanged) and the
    // measures of `watched` dimensions followed: each one's first and second derivatives
    // with this dimension's system value, in system units. False as above.
    struct Along {
        Ptr<Dimension> dim;
        double first = 0, second = 0;
    };
    virtual bool Rates(std::vector<double>& first, std::vector<double>& second, const std::vector<Along>& movers,
                       std::vector<Along>& watched) = 0;
};

class Annotation : public Object {
public:
    virtual QString Layer() = 0;           // empty when on no layer
    virtual std::vector<double> GetProperties() = 0;  // element 3: layer index, -1 for none
    virtual int Color() = 0;
    virtual std::vector<Ptr<Object>> GetAttachedEntities() = 0;  // sketch points or segments
    virtual bool Select3(bool append, int mark) = 0;
};

class Note : public Object {
public:
    virtual Ptr<Note> GetNext() = 0;
    virtual QString GetText() = 0;
    virtual QString GetSecondText() = 0;
    virtual std::vector<double> GetTextPoint() = 0;  // x, y, z on the sheet, metres
    virtual Ptr<Annotation> GetAnnotation() = 0;
};

class Sketch : public Object {
public:
    virtual std::vector<Ptr<SketchPoint>> GetSketchPoints2() = 0;
    virtual std::vector<Ptr<SketchSegment>> GetSketchSegments() = 0;
    virtual std::vector<double> GetTransformData() = 0;  // elements 9, 10: translation, metres
    virtual bool GetAutomaticSolve() = 0;
    virtual void SetAutomaticSolve(bool on) = 0;
};

class SketchEntity : public Object {
public:
    virtual QString Layer() = 0;
    virtual void SetLayer(const QString& name) = 0;
    virtual bool Select4(bool append, int mark) = 0;
    // The same entity of the same drawing (handles are made anew at every call).
    virtual bool IsSame(const Ptr<Object>& other) = 0;
};

class SketchPoint : public SketchEntity {
public:
    virtual double X() = 0;  // metres, sketch coordinates
    virtual double Y() = 0;
    virtual double Z() = 0;
};

class SketchSegment : public SketchEntity {
public:
    virtual int GetType() = 0;  // SegmentType
    virtual bool IsCircle() = 0;
    virtual Ptr<SketchPoint> GetStartPoint2() = 0;
    virtual Ptr<SketchPoint> GetEndPoint2() = 0;
    virtual Ptr<SketchPoint> GetCenterPoint2() = 0;
    virtual double GetRadius() = 0;  // metres
    virtual int GetRotationDir() = 0;  // 1 counter-clockwise, -1 clockwise
};

class SelectionMgr : public Object {
public:
    virtual int GetSelectedObjectCount() = 0;
    virtual int GetSelectedObjectType(int i) = 0;  // from 1
    virtual Ptr<Object> GetSelectedObject(int i) = 0;
};

class LayerManager : public Object {
public:
    virtual bool SetCurrentLayer(const QString& name) = 0;
    virtual QString GetCurrentLayer() = 0;
    virtual Ptr<Layer> GetLayer(const QString& name) = 0;
    virtual Ptr<Layer> GetLayerByIndex(int index) = 0;
    virtual int GetCount() = 0;
    virtual QStringList GetLayerList() = 0;
};

class Layer : public Object {
public:
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual int Color() = 0;
    virtual int Style() = 0;      // 0 to 6
    virtual int Width() = 0;      // thickness, 0 to 7
    virtual bool Visible() = 0;
    virtual void SetVisible(bool on) = 0;
    virtual int GetID() = 0;
};

} // namespace host
