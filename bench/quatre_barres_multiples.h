// A drawing of n four-bars side by side (crank 30, coupler 90, rocker 70, ground 80, a
// coupler point), every crank kept parallel to the first, which "Theta" drives: n
// independent blocks that all move, with a point marker on each coupler point and a part
// marker on each rocker.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <numbers>

// Builds, as indented JSON bytes, a drawing of n copies of one four-bar linkage laid out on a grid
// of eight blocks per row, 200 apart. Each block adds its points, segments, midpoint relation,
// three driving lengths and two notes to shared arrays through the point, line and length lambdas.
// After the loop, the non-driving angle Theta between Ox0 and OA0 is put at the front of the
// dimensions. Everything then goes into a single sheet with five layers. Every block after the
// first is tied to block 0 by a crank-parallel relation, so Theta's crank sets the angle of all.
inline QByteArray quatreBarresMultiples(int n)
{
    using std::numbers::pi;
    QJsonArray points, segments, relations, dimensions, notes;
    auto point = [&](const QString& id, double x, double y, bool fixed) {
        QJsonObject p{{"id", id}, {"at", QJsonArray{x, y}}, {"layer", "Schema"}};
        if (fixed) p["fixed"] = true;
        points.append(p);
    };
    auto line = [&](const QString& id, const QString& a, const QString& b, bool construction = false) {
        QJsonObject s{{"id", id}, {"line", QJsonArray{a, b}}, {"layer", "Schema"}};
        if (construction) s["construction"] = true;
        segments.append(s);
    };
    auto length = [&](const QString& name, const QString& of, double v) {
        dimensions.append(QJsonObject{{"name", name}, {"kind", "linear"}, {"of", of}, {"driving", true},
                                      {"layer", "cotes_geom"}, {"value", v}});
    };
    for (int k = 0; k < n; ++k) {
        const QString s = QString::number(k);
        // Block k sits at column k % 8 and row k / 8, so k = 9 starts at (200, 200). Every block
        // starts with its crank at 40 degrees.
        const double ox = 200.0 * (k % 8), oy = 200.0 * (k / 8), t = 40 * pi / 180;
        // The assembly with the rocker's end above the ground.
        const double ax = ox + 30 * std::cos(t), ay = oy + 30 * std::sin(t);
        const double cx = ox + 80, cy = oy;
        const double dx = cx - ax, dy = cy - ay, d = std::hypot(dx, dy);
        // B is where the circle of radius 90 about A meets the circle of radius 70 about C: a is
        // the distance from A along AC to the chord's foot, and h is the half chord. In a block's
        // own frame, A ≈ (22.98, 19.28) gives d ≈ 60.19, a ≈ 56.68 and h ≈ 69.91.
        const double a = (90 * 90 - 70 * 70 + d * d) / (2 * d), h = std::sqrt(90 * 90 - a * a);
        // Adding h along AC turned a quarter turn counterclockwise picks the upper crossing: B ≈
        // (99.06, 67.36), which is 90 from A and 70 from C.
        const double bx = ax + a * dx / d - h * dy / d, by = ay + a * dy / d + h * dx / d;
        point("O" + s, ox, oy, true);
        point("X" + s, ox + 40, oy, true);
        point("C" + s, cx, cy, true);
        point("A" + s, ax, ay, false);
        point("B" + s, bx, by, false);
        point("P" + s, (ax + bx) / 2, (ay + by) / 2, false);
        line("Ox" + s, "O" + s, "X" + s, true);
        line("OA" + s, "O" + s, "A" + s);
        line("AB" + s, "A" + s, "B" + s);
        line("CB" + s, "C" + s, "B" + s);
        relations.append(QJsonObject{{"type", "midpoint"}, {"point", "P" + s}, {"line", "AB" + s}});
        // Block 0 gets no parallel relation, since its crank is the one Theta measures.
        if (k > 0) relations.append(QJsonObject{{"type", "parallel"}, {"lines", QJsonArray{"OA0", "OA" + s}}});
        length("La" + s, "OA" + s, 30);
        length("Lb" + s, "AB" + s, 90);
        length("Lc" + s, "CB" + s, 70);
        notes.append(QJsonObject{{"text", "P" + s}, {"layer", "Rep_points"}, {"at", QJsonArray{(ax + bx) / 2, (ay + by) / 2}},
                                 {"attachedTo", "P" + s}});
        notes.append(QJsonObject{{"text", QString::number(k + 2)}, {"layer", "Rep_pièces"}, {"at", QJsonArray{cx, cy}},
                                 {"attachedTo", "CB" + s}});
    }
    // Prepended, Theta comes first among the dimensions, ahead of every block's lengths.
    dimensions.prepend(QJsonObject{{"name", "Theta"}, {"kind", "angular"}, {"between", QJsonArray{"Ox0", "OA0"}},
                                   {"driving", false}, {"layer", "Cotes_param"}});
    QJsonArray layers;
    for (const char* l : {"Schema", "Cotes_param", "cotes_geom", "Rep_points", "Rep_pièces"})
        layers.append(QJsonObject{{"name", l}});
    const QJsonObject sketch{{"points", points}, {"segments", segments}, {"relations", relations},
                             {"dimensions", dimensions}, {"notes", notes}};
    const QJsonObject drawing{
        {"format", "dessin"}, {"version", 1}, {"type", "drawing"},
        {"properties", QJsonObject{{"ECHSF", "1"}, {"ECHSR", "1"}, {"CALSCHEMDEFAUT", "Schema"}}},
        {"layers", layers}, {"currentLayer", "Schema"},
        {"sheet", QJsonObject{{"name", "Feuille1"}, {"size", QJsonArray{1700, 1700}}, {"sketch", sketch}}},
        {"views", QJsonArray{}}};
    return QJsonDocument(drawing).toJson();
}
