// The drawing written as a DXF 2000 file by dxflib's writer.
#include "dxf.h"
#include "constraints.h"
#include "drawing_doc.h"
#include "ecriture_sure.h"
#include "palette.h"
#include "render.h"

#include <dl_dxf.h>

#include <QColor>
#include <QFile>
#include <QLocale>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>

namespace drawing {

namespace {

// Used as the height of every written text, of the one "Standard" style and of the dimension
// style.
constexpr double kTextHeight = 3.5;              // mm, as the window writes texts
// An arrow is a triangle reaching kArrowLength back from its tip, kArrowHalf to each side of the
// dimension line.
constexpr double kArrowLength = 2.5, kArrowHalf = 0.8;
// Multiplies radians into degrees, and divides degrees back into radians.
constexpr double kDeg = 180 / std::numbers::pi;

// Keeps only the 24 colour bits: "#FF8000" gives 0xFF8000, and any string that is not seven
// characters long counts as black.
int rgbOf(const QString& hex) { return QColor(hex.size() == 7 ? hex : "#000000").rgb() & 0xFFFFFF; }

// A dimension's text as the window shows it (DXF writes the diameter sign %%c).
QString dimensionText(const Dimension& d, double value)
{
    // A set text0 replaces the whole text, value included.
    if (!d.text0.isEmpty()) return d.text0;
    QString s = d.prefix;
    s.replace("<MOD-DIAM>", "%%c");
    // The value is written in the default locale's number format with the dimension's own
    // decimals, so a locale with a decimal comma gives "12,50" for 12.5 with two decimals.
    if (d.showValue) s += QLocale().toString(value, 'f', d.decimals);
    return s;
}

// What a dimension's block holds, in the file's coordinates.
struct DimensionDrawing {
    // Each pair is one straight line of the block.
    std::vector<std::pair<QPointF, QPointF>> lines;
    // Each arrow is its tip followed by its two base corners.
    std::vector<std::array<QPointF, 3>> arrows;
    bool hasArc = false;
    QPointF arcCentre;
    double arcRadius = 0, arcFrom = 0, arcTo = 0;  // degrees, counter-clockwise
    QPointF textAt;
    QString text;
    // The DIMENSION's own points: its type and the definition points it needs.
    int type = 1;  // 1 aligned, 2 angular, 3 diameter, 4 radius
    // Definition points of the DIMENSION entity; which of them are filled depends on `type`.
    QPointF p10, p13, p14, p15, p16;
    // For radius and diameter only: how far the text point lies from the circle.
    double leader = 0;
};

// Writes the DXF section by section through dxflib, in the order the format requires.
class Writer {
public:
    Writer(DrawingDoc& doc, DL_WriterA& dw) : doc_(doc), dw_(dw) {}

    void write()
    {
        // Must come first: tables() lists a block record for every entry of dims_, and blocks()
        // and entities() use the drawings made here.
        collect();
        header();
        tables();
        blocks();
        entities();
        dxf_.writeObjects(dw_);
        dxf_.writeObjectsEnd(dw_);
        dw_.dxfEOF();
    }

private:
    // One dimension with its anonymous block name and the geometry worked out for it before any
    // section is written.
    struct Dim {
        int view;
        const Dimension* d;
        std::string block;
        DimensionDrawing drawing;
    };

    // From a view's sketch (-1: the sheet's) to the file: the sheet sketch's coordinates.
    QPointF out(int view, QPointF p) const { return doc_.sheetToSketch(-1, doc_.sketchToSheet(view, p)); }
    // For positions kept on the sheet, such as note and dimension text anchors.
    QPointF outSheet(QPointF sheetPoint) const { return doc_.sheetToSketch(-1, sheetPoint); }

    // The sheet comes first, then each view that is not hidden, in index order; the same order
    // decides the block numbering and the entity order.
    std::vector<int> views() const
    {
        std::vector<int> v{-1};
        for (int i = 0; i < int(doc_.model().views.size()); ++i)
            if (!doc_.model().views[i].hidden) v.push_back(i);
        return v;
    }

    // A layer the drawing does not list falls back to DXF layer "0".
    std::string layerOf(const QString& name) const
    {
        auto it = layerNames_.find(name);
        return it == layerNames_.end() ? std::string("0") : it->second;
    }
    // Layer names as DXF takes them: without the characters it forbids, told apart
    // whatever their letter case (DXF names ignore it).
    void nameLayers()
    {
        // Seeded with "0" so that no renamed layer can take the name of DXF's own layer 0.
        std::set<QString> taken{"0"};
        for (const auto& l : doc_.model().layers) {
            // The drawing's own layer "0" keeps DXF's layer 0 and needs no new name.
            if (l.name == "0") continue;
            QString n = l.name;
            for (QChar& c : n)
                if (QStringLiteral("<>/\\\":;?*|=`,").contains(c) || c.unicode() < 0x20) c = '_';
            // A name left blank by the replacement is called "Calque".
            if (n.trimmed().isEmpty()) n = "Calque";
            QString unique = n;
            // Names are compared upper-cased: after "Axes", a layer named "AXES" becomes "AXES_2",
            // and a third one "AXES_3".
            for (int k = 2; taken.count(unique.toUpper()); ++k) unique = n + "_" + QString::number(k);
            taken.insert(unique.toUpper());
            // Looked up later by the drawing's original name.
            layerNames_[l.name] = dxfpal::encode(unique);
        }
    }
    // By layer when the colour is the layer's, else its own.
    DL_Attributes attributes(const QString& layer, const QString& colour = {}, const char* linetype = "BYLAYER") const
    {
        // A layer the model does not know is compared with black.
        const int i = doc_.model().layerIndex(layer);
        const QString layerColour = i >= 0 ? doc_.model().layers[i].colour : QString("#000000");
        // 256 is DXF's by-layer colour, so the entity follows its layer.
        if (colour.isEmpty() || rgbOf(colour) == rgbOf(layerColour))
            return DL_Attributes(layerOf(layer), 256, -1, -1, linetype);
        const int rgb = rgbOf(colour);
        // The nearest palette index goes together with the exact 24-bit colour.
        return DL_Attributes(layerOf(layer), dxfpal::nearestIndex(rgb), rgb, -1, linetype);
    }

    // Names the layers and draws every dimension of every shown sketch, so that later sections
    // only read what is kept here.
    void collect()
    {
        nameLayers();
        for (int v : views()) {
            const Sketch& sk = doc_.sketch(v);
            for (const auto& d : sk.dimensions) {
                // Blocks are numbered across all sketches: the sheet's first two dimensions are
                // *D1 and *D2, the first view's next one *D3.
                Dim dim{v, &d, "*D" + std::to_string(dims_.size() + 1), {}};
                dim.drawing = drawDimension(v, d);
                dims_.push_back(std::move(dim));
            }
        }
    }

    // The extra variables follow those of writeHeader, and the header section is closed here.
    void header()
    {
        dxf_.writeHeader(dw_);
        dw_.dxfString(9, "$DWGCODEPAGE");
        dw_.dxfString(3, "ANSI_1252");
        dw_.dxfString(9, "$INSUNITS");
        dw_.dxfInt(70, 4);  // millimetres
        dw_.dxfString(9, "$MEASUREMENT");
        dw_.dxfInt(70, 1);  // metric
        dw_.sectionEnd();
    }

    void tables()
    {
        dw_.sectionTables();
        dxf_.writeVPort(dw_);
        // Three fixed linetypes plus the six patterns below.
        dw_.tableLinetypes(3 + 6);
        dxf_.writeLinetype(dw_, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        dxf_.writeLinetype(dw_, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        dxf_.writeLinetype(dw_, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
        // The window's dashes and dots, in millimetres on paper.
        static double dashed[] = {6, -3}, dot[] = {0, -2}, dashDot[] = {6, -2, 0, -2},
                      divide[] = {6, -2, 0, -2, 0, -2}, dashedX2[] = {12, -6}, dotX2[] = {0, -4};
        struct T {
            int style;
            const char* description;
            int n;
            double* pattern;
        };
        const T types[] = {{1, "Dashed __ __ __", 2, dashed},    {2, "Dot . . . .", 2, dot},
                           {3, "Dash dot __ . __ .", 4, dashDot}, {4, "Divide __ . . __ . .", 6, divide},
                           {5, "Dashed (2x) ____  ____", 2, dashedX2}, {6, "Dot (2x) .  .  .", 2, dotX2}};
        // The pattern length is the sum of its absolute parts: dash-dot gives 6 + 2 + 0 + 2 = 10.
        for (const T& t : types) {
            double length = 0;
            for (int k = 0; k < t.n; ++k) length += std::abs(t.pattern[k]);
            // As DXF reads a pattern, positive parts are dashes, negative ones gaps and zeros
            // dots.
            dxf_.writeLinetype(dw_, DL_LinetypeData(dxfpal::linetypeName(t.style), t.description, 0, t.n, length,
                                                    t.pattern));
        }
        dw_.tableEnd();

        const auto& layers = doc_.model().layers;
        // Layer 0 is written once on its own, so the drawing's layer of that name is left out
        // here.
        std::vector<const Layer*> own;
        for (const auto& l : layers)
            if (l.name != "0") own.push_back(&l);
        // One more entry for layer 0.
        dw_.tableLayers(int(own.size()) + 1);
        dxf_.writeLayer(dw_, DL_LayerData("0", 0), DL_Attributes("", 7, -1, dxfpal::lineWeight(0), "CONTINUOUS"));
        for (const Layer* l : own) {
            const int rgb = rgbOf(l->colour);
            // A layer that is not visible is written switched off.
            dxf_.writeLayer(dw_, DL_LayerData(layerOf(l->name), 0, !l->visible),
                            DL_Attributes("", dxfpal::nearestIndex(rgb), rgb, dxfpal::lineWeight(l->thickness),
                                          dxfpal::linetypeName(l->style)));
        }
        dw_.tableEnd();
        // The single text style used by texts and dimensions.
        dw_.tableStyle(1);
        dxf_.writeStyle(dw_, DL_StyleData("Standard", 0, 0, 1, 0, 0, kTextHeight, "txt", ""));
        dw_.tableEnd();
        dxf_.writeView(dw_);
        dxf_.writeUcs(dw_);
        dw_.tableAppid(1);
        dxf_.writeAppid(dw_, "ACAD");
        dw_.tableEnd();
        // Its arrow size and text height match those the blocks are drawn with.
        dxf_.writeDimStyle(dw_, kArrowLength, 1.25, 0.625, 0.625, kTextHeight);
        dxf_.writeBlockRecord(dw_);
        // Each dimension block gets its record here, under the same *D name blocks() writes it
        // with.
        for (const Dim& d : dims_) dxf_.writeBlockRecord(dw_, d.block);
        dw_.tableEnd();
        dw_.sectionEnd();
    }

    void blocks()
    {
        dw_.sectionBlocks();
        // The space blocks are written empty; the drawing itself goes in the entities section.
        for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
            dxf_.writeBlock(dw_, DL_BlockData(name, 0, 0, 0, 0));
            dxf_.writeEndBlock(dw_, name);
        }
        // A dimension's lines, arrows and text, in its colour, on the dimension's layer.
        for (const Dim& dim : dims_) {
            // Flag 1 marks the block anonymous, as its *D name does.
            dxf_.writeBlock(dw_, DL_BlockData(dim.block, 1, 0, 0, 0));
            const int rgb = rgbOf(dim.d->colour);
            // Inside the block everything sits on layer "0", so it shows on the layer of the
            // DIMENSION inserting it, in the dimension's own colour.
            const DL_Attributes a("0", dxfpal::nearestIndex(rgb), rgb, -1, "CONTINUOUS");
            const DimensionDrawing& g = dim.drawing;
            for (const auto& [p, q] : g.lines) dxf_.writeLine(dw_, DL_LineData(p.x(), p.y(), 0, q.x(), q.y(), 0), a);
            // A solid needs four corners; repeating the third turns it into a triangle.
            for (const auto& t : g.arrows)
                dxf_.writeSolid(dw_,
                                DL_SolidData(t[0].x(), t[0].y(), 0, t[1].x(), t[1].y(), 0, t[2].x(), t[2].y(), 0,
                                             t[2].x(), t[2].y(), 0, 0),
                                a);
            if (g.hasArc)
                dxf_.writeArc(dw_, DL_ArcData(g.arcCentre.x(), g.arcCentre.y(), 0, g.arcRadius, g.arcFrom, g.arcTo), a);
            text(g.textAt, g.text, a);
            dxf_.writeEndBlock(dw_, dim.block);
        }
        dw_.sectionEnd();
    }

    // Both alignment points are the same base point, in the "Standard" style at kTextHeight.
    void text(QPointF at, const QString& s, const DL_Attributes& a)
    {
        // The window writes a text from just above and right of where it is anchored.
        const QPointF base = at + QPointF(0.8, 0.8);
        dxf_.writeText(dw_,
                       DL_TextData(base.x(), base.y(), 0, base.x(), base.y(), 0, kTextHeight, 1, 0, 0, 0,
                                   dxfpal::encode(s), "Standard", 0),
                       a);
    }

    // Sketch geometry of all shown sketches comes first, then every dimension, all of them after
    // the geometry.
    void entities()
    {
        dw_.sectionEntities();
        for (int v : views()) sketch(v);
        for (const Dim& dim : dims_) dimension(dim);
        dw_.sectionEnd();
    }

    // Writes one sketch's solved geometry in the file's coordinates, with each entity on its
    // layer.
    void sketch(int v)
    {
        const Sketch& sk = doc_.sketch(v);
        SketchEngine& e = doc_.engine(v);
        const SketchIndex& ix = e.index();
        const std::vector<double>& x = e.params();
        // Solved point i sits at x[2i], x[2i + 1]; an id the index does not know gives (0, 0),
        // written unmapped.
        auto P = [&](const QString& id) {
            const int i = ix.pointIndex(id);
            return i < 0 ? QPointF() : out(v, QPointF(x[2 * i], x[2 * i + 1]));
        };
        // Every id used as an end or a centre; points among them are not written again as POINTs.
        std::set<QString> ends;
        for (const auto& s : sk.segments) {
            ends.insert(s.p1), ends.insert(s.p2), ends.insert(s.centre);
            // Construction geometry is drawn with pattern 1, the dashed linetype.
            const char* linetype = s.construction ? dxfpal::linetypeName(1) : "BYLAYER";
            const DL_Attributes a = attributes(s.layer, {}, linetype);
            switch (s.kind) {
            case SegmentKind::Line: {
                const QPointF p = P(s.p1), q = P(s.p2);
                dxf_.writeLine(dw_, DL_LineData(p.x(), p.y(), 0, q.x(), q.y(), 0), a);
                break;
            }
            case SegmentKind::Circle: {
                const QPointF c = P(s.centre);
                const int r = ix.round(s.id);
                // A circle the index knows as a round takes its solved radius; otherwise the
                // radius stored in the segment.
                const double radius = r < 0 ? s.radius : roundRadius(ix, r, x.data());
                dxf_.writeCircle(dw_, DL_CircleData(c.x(), c.y(), 0, radius), a);
                break;
            }
            case SegmentKind::Arc: {
                const QPointF c = P(s.centre), p = P(s.p1), q = P(s.p2);
                // DXF arcs run counter-clockwise from start to end angle, so a clockwise arc swaps
                // them: clockwise from 90° to 0° is written from 0° to 90°.
                double from = std::atan2(p.y() - c.y(), p.x() - c.x()) * kDeg;
                double to = std::atan2(q.y() - c.y(), q.x() - c.x()) * kDeg;
                if (s.clockwise) std::swap(from, to);
                // The radius is measured to the first end.
                dxf_.writeArc(dw_, DL_ArcData(c.x(), c.y(), 0, std::hypot(p.x() - c.x(), p.y() - c.y()), from, to), a);
                break;
            }
            case SegmentKind::Spline: spline(v, s, a); break;
            }
        }
        for (const auto& p : sk.points) {
            // Only points that end nothing are written, in their layer's colour.
            if (ends.count(p.id)) continue;
            const QPointF q = P(p.id);
            dxf_.writePoint(dw_, DL_PointData(q.x(), q.y(), 0), attributes(p.layer));
        }
        for (const auto& n : sk.notes) {
            // A note's position is kept on the sheet, hence outSheet; its colour is written only
            // when it differs from its layer's.
            text(outSheet(n.at), n.text, attributes(n.layer, n.colour));
        }
    }

    // The window's smooth curve through the points is a chain of cubic Béziers: written as
    // the cubic B-spline made of them (each inner knot three times).
    void spline(int v, const Segment& s, const DL_Attributes& a)
    {
        std::vector<QPointF> pts;
        // Points are mapped first, so the path and its control points are built in the file's
        // coordinates.
        for (const QPointF& p : s.splinePoints) pts.push_back(out(v, p));
        if (pts.size() < 2) return;
        const QPainterPath path = splinePath(pts, s.closed);
        std::vector<QPointF> control;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element el = path.elementAt(i);
            const QPointF p(el.x, el.y);
            if (el.type == QPainterPath::MoveToElement) {
                // Only the first subpath is written; a second MoveTo stops the walk.
                if (!control.empty()) break;  // one piece only
                control.push_back(p);
            } else if (el.type == QPainterPath::LineToElement) {
                const QPointF a0 = control.back();
                // A straight piece becomes a cubic with controls at its thirds: from (0,0) to
                // (3,0) it adds (1,0), (2,0), (3,0).
                control.push_back(a0 + (p - a0) / 3);
                control.push_back(a0 + (p - a0) * 2 / 3);
                control.push_back(p);
            } else {
                // A cubic curve comes as three elements, two controls and the end, each taken in
                // turn.
                control.push_back(p);  // a curve's control points and end
            }
        }
        // N controls make (N - 1) / 3 pieces: 7 controls give 2 pieces; any leftover points are
        // dropped by the resize.
        const int pieces = (int(control.size()) - 1) / 3;
        if (pieces < 1) return;
        control.resize(size_t(3 * pieces + 1));
        // A clamped knot vector: four zeros, each inner knot three times, four times the last; for
        // 2 pieces 0,0,0,0,1,1,1,2,2,2,2, eleven knots for seven controls.
        std::vector<double> knots{0, 0, 0, 0};
        for (int k = 1; k < pieces; ++k) knots.insert(knots.end(), {double(k), double(k), double(k)});
        knots.insert(knots.end(), 4, double(pieces));
        // Degree 3; flag 8 is DXF's planar spline.
        dxf_.writeSpline(dw_, DL_SplineData(3, int(knots.size()), int(control.size()), 0, 8), a);
        // Every weight is 1: the spline is not rational.
        for (const QPointF& c : control) dxf_.writeControlPoint(dw_, DL_ControlPointData(c.x(), c.y(), 0, 1));
        for (double k : knots) dxf_.writeKnot(dw_, DL_KnotData(k));
    }

    // Works in the view's sketch coordinates from the solved parameters and maps each point it
    // keeps with out().
    DimensionDrawing drawDimension(int v, const Dimension& d)
    {
        DimensionDrawing g;
        SketchEngine& e = doc_.engine(v);
        const SketchIndex& ix = e.index();
        const std::vector<double> x = e.params();
        auto P = [&](const QString& id) {
            const int i = ix.pointIndex(id);
            return i < 0 ? QPointF() : QPointF(x[2 * i], x[2 * i + 1]);
        };
        auto lineEnds = [&](const QString& id) {
            const Segment* s = ix.segment(id);
            return s ? std::make_pair(P(s->p1), P(s->p2)) : std::make_pair(QPointF(), QPointF());
        };
        // Tip (10,0) seen from (0,0) gives base corners (7.5, 0.8) and (7.5, -0.8); zero length
        // adds no arrow.
        auto arrow = [&](QPointF tip, QPointF from) {
            const QPointF dd = tip - from;
            const double len = std::hypot(dd.x(), dd.y());
            if (len <= 0) return;
            const QPointF u = dd / len, n(-u.y(), u.x());
            g.arrows.push_back({out(v, tip), out(v, tip - u * kArrowLength + n * kArrowHalf),
                                out(v, tip - u * kArrowLength - n * kArrowHalf)});
        };
        // A dimension's position is kept on the sheet; the drawing is worked out in the view's
        // sketch.
        const QPointF at = doc_.sheetToSketch(v, d.at);
        switch (d.kind) {
        case DimKind::Linear: {
            QPointF a, b;
            // Measured along a line, between two points, or from a point to a line when the second
            // id is no point.
            if (!d.of.isEmpty()) std::tie(a, b) = lineEnds(d.of);
            else if (d.between.size() == 2 && ix.pointIndex(d.between[1]) >= 0) a = P(d.between[0]), b = P(d.between[1]);
            else if (d.between.size() == 2) {  // point to line: the foot of the perpendicular
                a = P(d.between[0]);
                const auto [l1, l2] = lineEnds(d.between[1]);
                const QPointF u = l2 - l1;
                const double n2 = QPointF::dotProduct(u, u);
                // The projection of a onto the line: a = (1,2) on (0,0)-(4,0) gives t = 4 / 16 =
                // 0.25, so b = (1,0); a line of zero length gives its first end.
                b = n2 > 0 ? l1 + u * (QPointF::dotProduct(a - l1, u) / n2) : l1;
            }
            const QPointF u = b - a;
            const double len = std::hypot(u.x(), u.y());
            QPointF a2 = a, b2 = b;
            // With a and b equal no lines or arrows are drawn.
            if (len > 0) {
                const QPointF n(-u.y() / len, u.x() / len);
                const double off = QPointF::dotProduct(at - a, n);
                // The dimension line is shifted along the unit normal to the text point: a =
                // (0,0), b = (10,0), text at (5,4) give a2 = (0,4), b2 = (10,4).
                a2 = a + n * off, b2 = b + n * off;
                g.lines = {{out(v, a), out(v, a2)}, {out(v, b), out(v, b2)}, {out(v, a2), out(v, b2)}};
                // Each arrow points outward to its own end of the dimension line.
                arrow(a2, b2);
                arrow(b2, a2);
            }
            g.type = 1;
            // The measured points, and one point on the dimension line as DXF's aligned dimension
            // wants it.
            g.p13 = out(v, a), g.p14 = out(v, b), g.p10 = out(v, b2);
            break;
        }
        case DimKind::Angular: {
            if (d.between.size() != 2) break;
            const auto [a1, a2] = lineEnds(d.between[0]);
            const auto [b1, b2] = lineEnds(d.between[1]);
            // The arc starts along the first line's direction and spans the measured angle,
            // converted to radians.
            const double t1 = std::atan2(a2.y() - a1.y(), a2.x() - a1.x());
            const double val = e.measured(d) / kDeg;
            // Centred on the second line's first end, with the text point on the arc.
            const double r = std::hypot(at.x() - b1.x(), at.y() - b1.y());
            if (r > 0 && std::isfinite(val)) {
                g.hasArc = true;
                g.arcCentre = out(v, b1);
                g.arcRadius = r;
                g.arcFrom = t1 * kDeg;
                // For t1 = 0 and 90° measured, the arc runs from 0° to 90°.
                g.arcTo = (t1 + val) * kDeg;
            }
            g.type = 2;
            g.p13 = out(v, a1), g.p14 = out(v, a2), g.p15 = out(v, b1), g.p10 = out(v, b2);
            // The middle of the drawn arc.
            g.p16 = out(v, b1 + r * QPointF(std::cos(t1 + val / 2), std::sin(t1 + val / 2)));
            break;
        }
        case DimKind::Radial:
        case DimKind::Diameter:
        case DimKind::ArcLength: {
            const int r = ix.round(d.of);
            if (r < 0) break;
            const QPointF ctr = P(ix.segment(d.of)->centre);
            const double rad = roundRadius(ix, r, x.data());
            const QPointF dir = at - ctr;
            const double len = std::hypot(dir.x(), dir.y());
            if (len > 0) {
                // edge is where the circle meets the direction to the text; far is the opposite
                // side.
                const QPointF edge = ctr + dir / len * rad, far = ctr - dir / len * rad;
                // A diameter's leader starts on the far side, a radius's (or an arc length's) at
                // the centre.
                g.lines = {{out(v, d.kind == DimKind::Diameter ? far : ctr), out(v, at)}};
                arrow(edge, at);
                g.type = d.kind == DimKind::Diameter ? 3 : 4;
                g.p10 = out(v, d.kind == DimKind::Diameter ? far : ctr);
                g.p15 = out(v, edge);
                // A radius of 5 with the text 8 from the centre gives 3.
                g.leader = std::abs(len - rad);
            }
            break;
        }
        }
        g.textAt = outSheet(d.at);
        // The text is anchored where the window anchors it, on the sheet.
        g.text = dimensionText(d, e.value(d));
        return g;
    }

    // A DXF dimension that its block draws (dxflib writes none that carries a block).
    void dimension(const Dim& dim)
    {
        const DimensionDrawing& g = dim.drawing;
        // Each point goes as x, y and z under the codes n, n + 10 and n + 20.
        auto xy = [&](int code, QPointF p) {
            dw_.dxfReal(code, p.x());
            dw_.dxfReal(code + 10, p.y());
            dw_.dxfReal(code + 20, 0.0);
        };
        dw_.entity("DIMENSION");
        dw_.subClass("AcDbEntity");  // dxflib writes it only for the entities it knows
        dw_.entityAttributes(attributes(dim.d->layer, dim.d->colour));
        dw_.subClass("AcDbDimension");
        dw_.dxfString(2, dim.block);
        xy(10, g.p10);
        // The same offset text() applies, so the text point matches the block's text.
        const QPointF mid = g.textAt + QPointF(0.8, 0.8);
        xy(11, mid);
        dw_.dxfInt(70, g.type | 32);  // 32: the block is this dimension's own
        dw_.dxfString(1, dxfpal::encode(g.text));
        dw_.dxfString(3, "Standard");
        switch (g.type) {
        case 2:
            dw_.subClass("AcDb2LineAngularDimension");
            xy(13, g.p13), xy(14, g.p14), xy(15, g.p15), xy(16, g.p16);
            break;
        case 3:
        case 4:
            dw_.subClass(g.type == 3 ? "AcDbDiametricDimension" : "AcDbRadialDimension");
            xy(15, g.p15);
            dw_.dxfReal(40, g.leader);
            break;
        default:
            dw_.subClass("AcDbAlignedDimension");
            xy(13, g.p13), xy(14, g.p14);
            break;
        }
    }

    DrawingDoc& doc_;
    DL_WriterA& dw_;
    DL_Dxf dxf_;
    std::vector<Dim> dims_;
    std::map<QString, std::string> layerNames_;
};

} // namespace

// Writes to a scratch file first, checks it, then hands the bytes to ecriture::ecrit for the
// target.
bool exportDxf(DrawingDoc& doc, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = "Le fichier DXF « " + path + " » ne peut pas être écrit : " + why;
        return false;
    };
    // Only a document of type Drawing is exported.
    if (doc.model().type != DocType::Drawing) return fail("seuls les dessins s'exportent en DXF.");
    // dxflib writes to a file of its own; the result takes the target's place in one safe write.
    QTemporaryDir dir;
    if (!dir.isValid()) return fail("aucun dossier temporaire n'est disponible.");
    const QString scratch = dir.filePath("dessin.dxf");
    {
        DL_Dxf dxf;
        // Written in the AC1015 format.
        std::unique_ptr<DL_WriterA> dw(dxf.out(QFile::encodeName(scratch).constData(), DL_Codes::AC1015));
        if (!dw || dw->openFailed()) return fail("le fichier temporaire ne peut pas être créé.");
        Writer(doc, *dw).write();
        dw->close();
    }
    QFile f(scratch);
    if (!f.open(QIODevice::ReadOnly)) return fail("le fichier temporaire ne peut pas être relu.");
    const QByteArray text = f.readAll();
    // A file cut short lacks the final EOF.
    if (!text.trimmed().endsWith("EOF")) return fail("le fichier temporaire est incomplet (disque plein ?).");
    QString why;
    // The message gets a final full stop only when it has none.
    if (!ecriture::ecrit(path, text, &why)) return fail(why + (why.endsWith('.') ? "" : "."));
    return true;
}

} // namespace drawing
