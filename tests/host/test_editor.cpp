// The sketch editor's commands on a new drawing: what each tool and snap makes, undo and
// redo giving back the same file, refusals leaving the file as it was.
#include "drawing_file.h"
#include "editor.h"
#include "fixture.h"

#include <QLineF>

#include <cmath>
#include <functional>
#include <map>

using namespace drawing;

namespace {

// A new drawing and its editor, with what the cases need to read it.
struct Sketcher {
    DrawingDoc doc{Editor::newDrawing(), {}};
    Editor ed{doc};

    QByteArray file() { return DrawingFile().serialise(doc.model()); }
    Sketch& sk() { return doc.model().sheet; }
    const Point& point(const QString& id)
    {
        for (const auto& p : sk().points)
            if (p.id == id) return p;
        throw std::runtime_error("no point " + id.toStdString());
    }
    const Segment& segment(std::uint64_t serial) { return *doc.find(serial)->segment(); }
    QPointF at(const QString& id) { return {point(id).x, point(id).y}; }
    int relations(const QString& type)
    {
        int n = 0;
        for (const auto& r : sk().relations) n += r.type == type;
        return n;
    }
    Snap onPoint(const QString& id) { return ed.snap(at(id), 1); }
    // A line from the origin O to (x, y), its end free.
    std::uint64_t crank(double x, double y) { return ed.addLine({}, onPoint("O"), {x, y}, {}); }
    std::uint64_t endOf(std::uint64_t line) { return ed.serialOf(segment(line).p2); }
    std::uint64_t startOf(std::uint64_t line) { return ed.serialOf(segment(line).p1); }
    double length(std::uint64_t line)
    {
        const Segment& s = segment(line);
        return QLineF(at(s.p1), at(s.p2)).length();
    }
};

struct Edit : ::testing::Test, Sketcher {};

// Each tool and snap makes the entities and relations it should; undone, the file is as it
// was byte for byte; redone, as it was after.
TEST_F(Edit, ToolsAndSnapsMakeWhatTheyShouldAndUndoRedoGiveTheSameFile)
{
    struct Case {
        const char* what;
        std::function<bool(Sketcher&)> act;
        int points, segments;
        std::map<QString, int> rels;
    };
    const std::vector<Case> cases = {
        {"free point", [](Sketcher& t) { return t.ed.addPoint({50, 60}) != 0; }, 2, 0, {}},
        {"free line", [](Sketcher& t) { return t.ed.addLine({10, 10}, {}, {60, 40}, {}) != 0; }, 3, 1, {}},
        {"line from the origin, nearly horizontal",
         [](Sketcher& t) {
             const auto l = t.crank(200, 122);
             return l && std::abs(t.point(t.segment(l).p2).y - 120) < 1e-9;
         },
         3, 1, {{"coincident", 1}, {"horizontal", 1}}},
        {"nearly vertical construction line",
         [](Sketcher& t) {
             const auto l = t.ed.addLine({10, 10}, {}, {12, 90}, {}, true);
             return l && t.segment(l).construction && std::abs(t.point(t.segment(l).p2).x - 10) < 1e-9;
         },
         3, 1, {{"vertical", 1}}},
        {"point snapped onto a line",
         [](Sketcher& t) {
             t.ed.addLine({10, 10}, {}, {60, 40}, {});
             const Snap s = t.ed.snap({35.5, 24.0}, 2);
             return s.kind == Snap::OnLine && t.ed.addPoint({35.5, 24}, s) != 0;
         },
         4, 1, {{"onLine", 1}}},
        {"circle centred on the origin, a point on it",
         [](Sketcher& t) {
             t.ed.addCircle({}, t.onPoint("O"), 30);
             const Snap s = t.ed.snap({150.5, 120}, 2);
             return s.kind == Snap::OnRound && t.ed.addPoint({150.5, 120}, s) != 0;
         },
         3, 1, {{"coincident", 1}, {"onCircle", 1}}},
        {"arc: its end on the circle of its start",
         [](Sketcher& t) {
             const auto a = t.ed.addArc({0, 0}, {}, {20, 0}, {}, {0, 35}, {});
             const Segment& s = t.segment(a);
             return a && std::abs(QLineF(t.at(s.centre), t.at(s.p2)).length() - 20) < 1e-9;
         },
         4, 1, {}},
        {"a snapped end on the other line's end",
         [](Sketcher& t) {
             const auto l = t.ed.addLine({10, 10}, {}, {60, 40}, {});
             const Snap s = t.ed.snap(t.at(t.segment(l).p2), 1);
             return t.ed.addLine({}, s, {90, 10}, {}) != 0;
         },
         5, 2, {{"coincident", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sketcher t;
        const QByteArray before = t.file();
        ASSERT_TRUE(c.act(t)) << t.ed.message().toStdString();
        EXPECT_EQ(int(t.sk().points.size()), c.points);
        EXPECT_EQ(int(t.sk().segments.size()), c.segments);
        for (const QString& type : Editor::relationTypes()) {
            auto it = c.rels.find(type);
            EXPECT_EQ(t.relations(type), it == c.rels.end() ? 0 : it->second) << type.toStdString();
        }
        const QByteArray after = t.file();
        while (t.ed.canUndo()) t.ed.undo();
        EXPECT_EQ(t.file(), before);
        EXPECT_FALSE(t.doc.modified());
        while (t.ed.canRedo()) t.ed.redo();
        EXPECT_EQ(t.file(), after);
        EXPECT_TRUE(t.doc.modified());
    }
}

// Relations move the geometry to hold them; one that repeats or contradicts the sketch is
// refused with the names of what it conflicts with, and the file stays as it was.
TEST_F(Edit, RelationsHoldOrAreRefusedLeavingTheFileAsItWas)
{
    const auto a = ed.addLine({0, 0}, {}, {50, 10}, {});
    const auto b = ed.addLine({0, 30}, {}, {40, 60}, {});
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(ed.fits("perpendicular", {a, b}));
    EXPECT_FALSE(ed.fits("coincident", {a, b}));
    EXPECT_FALSE(ed.fits("onCircle", {startOf(a), b}));
    ASSERT_TRUE(ed.addRelation("perpendicular", {a, b})) << ed.message().toStdString();
    const Segment &sa = segment(a), &sb = segment(b);
    const QPointF da = at(sa.p2) - at(sa.p1), db = at(sb.p2) - at(sb.p1);
    EXPECT_NEAR(QPointF::dotProduct(da, db), 0, 1e-7);
    ASSERT_TRUE(ed.addRelation("horizontal", {a}));

    struct Refused {
        const char* type;
        std::vector<std::uint64_t> on;
        const char* says;
    };
    const std::vector<Refused> refusals = {
        {"horizontal", {a}, "répète ce que l'esquisse dit déjà"},
        {"vertical", {b}, "répète ce que l'esquisse dit déjà"},
        {"parallel", {a, b}, "contredit l'esquisse"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.type);
        const QByteArray before = file();
        const bool wasModified = doc.modified();
        EXPECT_FALSE(ed.addRelation(r.type, r.on));
        EXPECT_TRUE(ed.message().contains(r.says)) << ed.message().toStdString();
        EXPECT_TRUE(ed.message().contains("Perpendiculaires") || ed.message().contains("Horizontale"))
            << ed.message().toStdString();
        EXPECT_EQ(file(), before);
        EXPECT_EQ(doc.modified(), wasModified);
    }
    // Fixing a point that the sketch already places: refused the same way.
    const auto c = crank(170, 150);
    ASSERT_TRUE(ed.addDimension({c}, DimKind::Linear, {150, 140}));
    ASSERT_TRUE(ed.addRelation("horizontal", {c}));
    const QByteArray before = file();
    EXPECT_FALSE(ed.setFixed(endOf(c), true));
    EXPECT_TRUE(ed.message().contains("L1")) << ed.message().toStdString();
    EXPECT_EQ(file(), before);
}

// Dimensions: driving when they add something, reference when they would over-constrain
// or on the parameter layer; values the mechanism cannot take move nothing.
TEST_F(Edit, DimensionsDriveMeasureOrAreRefused)
{
    // A four-bar: crank O-A, coupler A-B, rocker B-C, C fixed.
    const auto crankLine = crank(140, 140);
    const Snap onA = ed.snap(at(segment(crankLine).p2), 0.5);
    const auto coupler = ed.addLine({}, onA, {220, 170}, {});
    const auto c = ed.addPoint({200, 120});
    ASSERT_TRUE(ed.setFixed(c, true));
    const auto rocker = ed.addLine({}, ed.snap({220, 170}, 0.5), {}, ed.snap({200, 120}, 0.5));
    ASSERT_TRUE(crankLine && coupler && rocker) << ed.message().toStdString();
    EXPECT_EQ(ed.freedom().degrees, 4);  // three bars, four joints, two of them fixed

    for (auto [line, length] : {std::pair{crankLine, 30.0}, {coupler, 100.0}, {rocker, 70.0}}) {
        const auto d = ed.addDimension({line}, DimKind::Linear, {150, 150});
        ASSERT_TRUE(d) << ed.message().toStdString();
        EXPECT_TRUE(doc.find(d)->dimension()->driving);
        ASSERT_TRUE(ed.setValue(d, length)) << ed.message().toStdString();
        EXPECT_NEAR(this->length(line), length, 1e-7);
    }
    EXPECT_EQ(ed.freedom().degrees, 1);
    // Only the crank, the coupler and the rocker can still move; O and C cannot.
    const auto movable = ed.movablePoints();
    EXPECT_EQ(std::count(movable.begin(), movable.end(), "O"), 0);
    EXPECT_EQ(std::count(movable.begin(), movable.end(), point(segment(rocker).p2).id), 0);

    // The crank angle as a parameter: a reference dimension from the base line O-C.
    const auto base = ed.addLine({}, onPoint("O"), {}, ed.snap({200, 120}, 0.5), true);
    ASSERT_TRUE(ed.setCurrentLayer(prepared::kParameters));
    EXPECT_EQ(ed.dimensionKinds({base, crankLine}), std::vector{DimKind::Angular});
    const auto theta = ed.addDimension({base, crankLine}, DimKind::Angular, {130, 125}, "Theta");
    ASSERT_TRUE(theta);
    EXPECT_FALSE(doc.find(theta)->dimension()->driving);
    EXPECT_TRUE(ed.message().isEmpty());
    EXPECT_EQ(ed.freedom().degrees, 1);
    ASSERT_TRUE(ed.setValue(theta, 60)) << ed.message().toStdString();
    EXPECT_NEAR(doc.value(*doc.find(theta)), 60, 1e-7);
    EXPECT_FALSE(doc.find(theta)->dimension()->driving);

    // A second length of the crank over-constrains: created as a reference, and said so.
    ASSERT_TRUE(ed.setCurrentLayer(prepared::kGeometry));
    const auto again = ed.addDimension({startOf(crankLine), endOf(crankLine)}, DimKind::Linear, {120, 130});
    ASSERT_TRUE(again);
    EXPECT_FALSE(doc.find(again)->dimension()->driving);
    EXPECT_TRUE(ed.message().contains("surcontraindrait")) << ed.message().toStdString();
    EXPECT_TRUE(ed.message().contains("L1")) << ed.message().toStdString();
    EXPECT_FALSE(ed.setDriving(again, true));

    // Values the mechanism cannot take: refused, nothing moves.
    struct Bad {
        std::uint64_t dim;
        double value;
        const char* says;
    };
    const std::uint64_t l1 = ed.serialOf("") ? 0 : doc.dimensionByName("L1")->dimension()->serial;
    for (const Bad& b : {Bad{l1, 400, "ne peut pas prendre la valeur"}, Bad{l1, -3, "positive"},
                         Bad{again, 10, "imposent déjà"}}) {
        const QByteArray before = file();
        EXPECT_FALSE(ed.setValue(b.dim, b.value));
        EXPECT_TRUE(ed.message().contains(b.says)) << ed.message().toStdString();
        EXPECT_EQ(file(), before);
    }
    // Names: proposed in turn, unique, editable.
    EXPECT_EQ(ed.proposedName(DimKind::Linear), "L5");
    EXPECT_FALSE(ed.rename(again, "L2"));
    EXPECT_TRUE(ed.rename(again, "OA"));
}

// Markers, deletion with what depends on it, layers, and the mark "*" following the undo
// stack from the saved state.
TEST_F(Edit, MarkersDeletionLayersAndTheModifiedMark)
{
    const auto l = crank(170, 150);
    ASSERT_TRUE(ed.addDimension({l}, DimKind::Linear, {150, 140}));
    const auto m = ed.addPointMarker(endOf(l), "A ");
    ASSERT_TRUE(m);
    EXPECT_EQ(doc.find(m)->note()->text, "A");
    EXPECT_EQ(doc.find(m)->note()->layer, prepared::kPointMarkers);
    EXPECT_EQ(doc.find(m)->note()->attachedTo, segment(l).p2);
    EXPECT_GE(doc.model().layerIndex("Traject_A"), 0);  // its path can be traced
    EXPECT_FALSE(ed.addPointMarker(startOf(l), "A"));
    const auto part = ed.addPartMarker(l, "1", {160, 150});
    ASSERT_TRUE(part);
    EXPECT_EQ(doc.find(part)->note()->layer, prepared::kPartMarkers);

    EXPECT_FALSE(ed.removeLayer(prepared::kPointMarkers));
    EXPECT_TRUE(ed.message().contains("n'est pas vide"));
    ASSERT_TRUE(ed.renameLayer(prepared::kSchema, "Mécanisme"));
    EXPECT_EQ(doc.find(l)->segment()->layer, "Mécanisme");
    EXPECT_EQ(*doc.model().property("CALSCHEMDEFAUT"), "Mécanisme");

    // Saved here: the mark goes, comes back with an edit, goes again when it is undone.
    doc.setModified(false);
    const QByteArray saved = file();
    doc.select({host::selSketchSegment, l, -1}, false);
    ASSERT_TRUE(ed.deleteSelection());
    EXPECT_TRUE(doc.model().sheet.dimensions.empty());
    // Its ends, their relation and its markers went with it.
    EXPECT_EQ(relations("coincident"), 0);
    EXPECT_EQ(sk().points.size(), 1u);
    EXPECT_TRUE(sk().notes.empty());
    EXPECT_TRUE(doc.modified());
    ASSERT_TRUE(ed.undo());
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(file(), saved);

    // A relation selected by itself is deleted alone.
    ASSERT_EQ(relations("coincident"), 1);
    const auto rel = std::find_if(sk().relations.begin(), sk().relations.end(),
                                  [](const Relation& r) { return r.type == "coincident"; })->serial;
    doc.select({selRelationType, rel, -1}, false);
    ASSERT_TRUE(ed.deleteSelection());
    EXPECT_EQ(relations("coincident"), 0);
    EXPECT_EQ(sk().segments.size(), 1u);
}

// The drawing's properties: scales checked, descriptions of parameter dimensions kept.
TEST_F(Edit, DrawingPropertiesAndTheNewDrawing)
{
    const Document& d = doc.model();
    for (const char* layer : {"Schema", "Origine", "Cotes_param", "cotes_geom", "RSG_Relations",
                                "Rep_points", "Rep_pièces"})
        EXPECT_GE(d.layerIndex(layer), 0) << layer;
    EXPECT_EQ(d.views.size(), 2u);
    EXPECT_EQ(d.sheet.points.at(0).layer, "Origine");
    EXPECT_FALSE(doc.modified());

    DrawingProperties p = ed.properties();
    EXPECT_EQ(p.schemaDrawn, "1");
    p.forceDrawn = "abc";
    const QByteArray before = file();
    EXPECT_FALSE(ed.setProperties(p));
    EXPECT_TRUE(ed.message().contains("abc"));
    EXPECT_EQ(file(), before);
    p.forceDrawn = "2,5";
    p.descriptions = {{"Theta", "Angle de la manivelle"}};
    ASSERT_TRUE(ed.setProperties(p)) << ed.message().toStdString();
    EXPECT_EQ(*d.property("ECHFF"), "2.5");
    EXPECT_EQ(*d.property("CVAR-Theta"), "Angle de la manivelle");
    // Written and read back whole.
    auto back = DrawingFile().parse(file());
    ASSERT_TRUE(back);
    EXPECT_EQ(DrawingFile().serialise(*back), file());
}

} // namespace

namespace {

// What a new user met: a midpoint on a point already on its line (held where it was made,
// a repetition where it goes), a parallel that shrank the line already right, a deletion
// that cut a line off the pivot it was tied to through the deleted line's end.
TEST_F(Edit, RepetitionsFoundWhereTheSketchGoesAndDeletionKeepsTies)
{
    const auto a = ed.addLine({0, 0}, {}, {100, 0}, {});
    ASSERT_TRUE(a);
    const auto p = ed.addPoint({30, 0}, ed.snap({30, 0.2}, 1));
    ASSERT_EQ(relations("onLine"), 1);
    const QByteArray before = file();
    EXPECT_FALSE(ed.addRelation("midpoint", {p, a}));
    EXPECT_TRUE(ed.message().contains("Point sur ligne")) << ed.message().toStdString();
    EXPECT_EQ(file(), before);

    const auto b = ed.addLine({0, 40}, {}, {60, 90}, {});
    ASSERT_TRUE(ed.addRelation("parallel", {a, b})) << ed.message().toStdString();
    EXPECT_NEAR(length(a), 100, 1e-7);  // the horizontal line kept its length
    EXPECT_NEAR(length(b), std::hypot(60, 50), 1e-7);
    EXPECT_NEAR(point(segment(b).p1).y, point(segment(b).p2).y, 1e-7);

    // A rocker ending on a fixed pivot C, and a base line snapped onto the rocker's end.
    const auto c = ed.addPoint({200, 120});
    ASSERT_TRUE(ed.setFixed(c, true));
    const auto rocker = ed.addLine({230, 180}, {}, {}, ed.snap({200, 120}, 0.5));
    const auto base = ed.addLine({}, onPoint("O"), {}, ed.snap(at(segment(rocker).p2), 0.5), true);
    ASSERT_TRUE(rocker && base);
    const int dof = ed.freedom().degrees;
    doc.select({host::selSketchSegment, rocker, -1}, false);
    ASSERT_TRUE(ed.deleteSelection());
    // The base line is still tied to C: the rocker's own freedom went with it, nothing else.
    EXPECT_EQ(ed.freedom().degrees, dof - 2);
    EXPECT_EQ(at(segment(base).p2), at(doc.find(c)->point()->id));
}

} // namespace

// An angle between two lines whose ends are all fixed: driven, it holds where it is and is
// refused anywhere else, without the solver falling over its empty set of unknowns.
TEST(FixedLines, AnAngleThatNothingCanMoveIsRefusedNotACrash)
{
    Document d = Editor::newDrawing();
    Sketch& sk = d.sheet;
    for (auto [id, x, y] : {std::tuple{"C", 200.0, 120.0}, {"D", 120.0, 200.0}}) {
        Point p;
        p.id = id, p.x = x, p.y = y, p.fixed = true, p.serial = d.nextSerial++;
        sk.points.push_back(p);
    }
    for (auto [id, to] : {std::pair{"OC", "C"}, {"OD", "D"}}) {
        Segment s;
        s.id = id, s.p1 = "O", s.p2 = to, s.serial = d.nextSerial++;
        sk.segments.push_back(s);
    }
    Dimension a;
    a.name = "A1", a.kind = DimKind::Angular, a.between = {"OC", "OD"}, a.serial = d.nextSerial++;
    sk.dimensions.push_back(a);
    DrawingDoc doc(std::move(d), {});
    const std::uint64_t serial = doc.model().sheet.dimensions[0].serial;
    doc.setDriving(*doc.find(serial), true);
    EXPECT_TRUE(doc.write(*doc.find(serial), 90));
    EXPECT_FALSE(doc.write(*doc.find(serial), 45));
    EXPECT_NEAR(doc.value(*doc.find(serial)), 90, 1e-9);
}
