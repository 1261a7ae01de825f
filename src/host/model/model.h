// Plain data of a drawing, as it stands in a .drw file. Lengths in millimetres,
// angles in degrees; sketch entities in sketch coordinates, notes and views in sheet
// coordinates. No behaviour here: loading, solving and measuring live elsewhere.
#pragma once

#include <QString>
#include <QStringList>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace drawing {

using Json = nlohmann::ordered_json;

// Keys of the file that the program does not know are kept here and written back.
using Extra = Json;

struct Point {
    QString id;
    double x = 0, y = 0;
    QString layer;
    bool fixed = false;
    Extra extra = Json::object();
    std::uint64_t serial = 0;
};

enum class SegmentKind { Line, Circle, Arc, Spline };

struct Segment {
    QString id;
    SegmentKind kind = SegmentKind::Line;
    QString p1, p2;          // line: start, end; arc: start, end; circle: p1 its start point, if any
    QString centre;          // circle and arc
    double radius = 0;       // circle only (an arc's radius comes from its points)
    bool clockwise = false;  // arc
    std::vector<QPointF> splinePoints;
    bool closed = false;     // spline
    bool construction = false;
    QString layer;
    Extra extra = Json::object();
    std::uint64_t serial = 0;
};

struct Relation {
    QString type;             // coincident, fixed, horizontal, ...
    QStringList refs;         // the entity ids, in the order of the file's keys
    double ratio = 1;         // lengthRatio
    Extra extra = Json::object();
    std::uint64_t serial = 0;
    QString describe() const; // "onLine(B, axe)"
};

enum class DimKind { Linear, Angular, Radial, Diameter, ArcLength };

struct Dimension {
    QString name;
    DimKind kind = DimKind::Linear;
    QStringList between;      // linear: point+point or point+line; angular: line+line
    QString of;               // linear (line), radial, diameter, arc
    bool driving = false;
    QString layer;
    QString colour = "#000000";
    QString font = "Arial";
    QPointF at;               // text position, sheet coordinates
    bool showValue = true;
    QString prefix;           // text part 1
    QString text0;            // text part 0, empty on load
    int decimals = 2;
    bool readOnly = false;
    double value = 0;         // driving: the imposed value; driven: last measure
    // For a driving angle: the value written last, not reduced to [0, 360), so that
    // writing 360 after 0 turns a full turn and 370 after 360 turns ten degrees.
    double unwrapped = 0;
    Extra extra = Json::object();
    std::uint64_t serial = 0;
};

struct Note {
    QString text;
    QString second;
    QString layer;
    QString colour = "#000000";
    QPointF at;               // sheet coordinates
    QString attachedTo;       // point or segment id, or empty
    Extra extra = Json::object();
    std::uint64_t serial = 0;
};

struct Sketch {
    std::vector<Point> points;
    std::vector<Segment> segments;
    std::vector<Relation> relations;
    std::vector<Dimension> dimensions;
    std::vector<Note> notes;
    Extra extra = Json::object();
};

struct Layer {
    QString name;
    QString description;
    QString colour = "#000000";
    int style = 0;
    int thickness = 0;
    bool visible = true;
    Extra extra = Json::object();
};

struct View {
    QString name;
    QPointF position;         // sheet coordinates, mm
    bool hidden = false;
    Sketch sketch;
    Extra extra = Json::object();
};

enum class DocType { Part = 1, Assembly = 2, Drawing = 3 };

struct Document {
    DocType type = DocType::Drawing;
    int lengthUnit = 0;       // 0 mm, 1 cm, 2 m, 3 inch, 4 foot
    int angleUnit = 0;        // 0 degrees, 1 deg-min, 2 deg-min-sec, 3 radians
    Json unitsExtra = Json::object();
    std::vector<std::pair<QString, QString>> properties;
    std::vector<Layer> layers;
    QString currentLayer;
    QString sheetName = "Feuille1";
    QSizeF sheetSize{420, 297};
    QPointF sketchOffset;     // sketch = sheet + offset
    Sketch sheet;
    Json sheetExtra = Json::object();
    std::vector<View> views;
    Extra extra = Json::object();  // unknown top-level keys
    std::uint64_t nextSerial = 1;  // identity of entities, never reused

    int layerIndex(const QString& name) const;
    const QString* property(const QString& key) const;
};

// Colours: "#RRGGBB" in files, R + 256 G + 65536 B at the interface.
int colourToInt(const QString& hex);
QString colourFromInt(int rgb);

} // namespace drawing
