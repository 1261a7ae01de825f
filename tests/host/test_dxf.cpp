// DXF exchange: the example written and read back, a DXF of another tool read, bad files
// refused, the drawing window's commands, and an imported four-bar finished in the editor.
#include "drawing_file.h"
#include "dxf.h"
#include "ecriture_sure.h"
#include "editor.h"
#include "editor_ui.h"
#include "fixture.h"
#include "host_window.h"
#include "sheet_view.h"

#include <QAction>
#include <QMenuBar>
#include <QProcess>
#include <QTabWidget>

#include <cerrno>
#include <cmath>

namespace {

using namespace drawing;

QString fixture(const char* name) { return QString(FIXTURES_DIR) + "/host/fixtures/dxf/" + name; }

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<DrawingDoc> load(const QString& path)
{
    DrawingFile file;
    auto model = file.load(path);
    EXPECT_TRUE(model) << file.lastError().toStdString();
    return model ? std::make_unique<DrawingDoc>(*model, path) : nullptr;
}

const Point* pointOf(const Sketch& sk, const QString& id)
{
    for (const auto& p : sk.points)
        if (p.id == id) return &p;
    return nullptr;
}

const Layer* layerOf(const Document& d, const QString& name)
{
    const int i = d.layerIndex(name);
    return i < 0 ? nullptr : &d.layers[i];
}

// The relations of a sketch as "type(line's ends)" texts, and its lines as their ends.
QStringList relationsOf(const Sketch& sk)
{
    QStringList out;
    for (const auto& r : sk.relations) out << r.type + ":" + r.refs.join(",");
    return out;
}

struct Dxf : FilesFixture {
    // What another DXF reader makes of a file: its audit's errors, then each entity's kind
    // and layer; empty when it cannot run.
    static QString otherReader(const QString& path)
    {
        QProcess p;
        p.start("/usr/bin/python3", {"-c", "import sys, ezdxf\n"
                                           "doc = ezdxf.readfile(sys.argv[1])\n"
                                           "a = doc.audit()\n"
                                           "print('erreurs', len(a.errors), [f.message for f in a.fixes "
                                           "if 'owner' not in f.message])\n"
                                           "for e in doc.modelspace(): print(e.dxftype(), e.dxf.layer)\n",
                                     path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(Dxf, ExampleWrittenAndReadBackKeepsItsGeometryLayersAndShowsItsRelations)
{
    auto doc = load(example("quatre-barres.drw"));
    ASSERT_TRUE(doc);
    const QString path = tmp.filePath("quatre-barres.dxf");
    QString error;
    ASSERT_TRUE(exportDxf(*doc, path, &error)) << error.toStdString();

    // Another reader finds nothing to mend and every entity where it belongs.
    const QString other = otherReader(path);
    if (!other.isEmpty()) {
        EXPECT_TRUE(other.startsWith("erreurs 0 []")) << other.toStdString();
        EXPECT_EQ(other.count("LINE Schema"), 6) << other.toStdString();
        EXPECT_EQ(other.count("DIMENSION Cotes_param"), 2);
        EXPECT_EQ(other.count("DIMENSION cotes_geom"), 5);
        EXPECT_EQ(other.count("TEXT Rep_points"), 3);
        EXPECT_EQ(other.count("TEXT Rep_pièces"), 2);
    }

    Document imported = Editor::newDrawing();
    QString left;
    ASSERT_TRUE(importDxf(path, {}, imported, &left, &error)) << error.toStdString();
    // The notes and the dimensions are the drawing's own: said, not brought back.
    EXPECT_EQ(left, "12 entités non importées : 7 DIMENSION, 5 TEXT");

    const Sketch& was = doc->model().sheet;
    const Sketch& now = imported.sheet;
    ASSERT_EQ(now.segments.size(), was.segments.size());
    // Every line where it was, within 1e-9 mm, on its layer; ends that met still meet.
    std::map<QString, QString> same;  // original point -> imported point
    for (const auto& s : was.segments) {
        const Point *a = pointOf(was, s.p1), *b = pointOf(was, s.p2);
        bool found = false;
        for (const auto& t : now.segments) {
            const Point *c = pointOf(now, t.p1), *d = pointOf(now, t.p2);
            if (std::hypot(a->x - c->x, a->y - c->y) < 1e-9 && std::hypot(b->x - d->x, b->y - d->y) < 1e-9) {
                found = true;
                EXPECT_EQ(t.layer, s.layer);
                for (const auto& [o, i] : {std::pair(s.p1, t.p1), std::pair(s.p2, t.p2)}) {
                    if (same.count(o)) {
                        EXPECT_EQ(same[o], i) << o.toStdString();
                    }
                    same[o] = i;
                }
            }
        }
        EXPECT_TRUE(found) << s.id.toStdString();
    }
    EXPECT_EQ(same.size(), 5u);  // O2, O4, A, B, C: one point each
    // The ground line is horizontal, and only it.
    ASSERT_EQ(now.relations.size(), 1u);
    EXPECT_EQ(now.relations[0].type, "horizontal");
    for (const auto& t : now.segments)
        if (t.id == now.relations[0].refs[0]) {
            EXPECT_EQ(QStringList({t.p1, t.p2}), QStringList({same["O2"], same["O4"]}));
        }
    // Layers come back with their looks, the prepared drawing's ones among them.
    for (const auto& l : doc->model().layers) {
        const Layer* back = layerOf(imported, l.name);
        ASSERT_TRUE(back) << l.name.toStdString();
        EXPECT_EQ(back->colour, l.colour) << l.name.toStdString();
        EXPECT_EQ(back->style, l.style) << l.name.toStdString();
        EXPECT_EQ(back->thickness, l.thickness) << l.name.toStdString();
    }
    EXPECT_TRUE(layerOf(imported, "RSG_Relations"));  // still prepared
    EXPECT_TRUE(imported.property("ECHSF"));
}

// Circles, arcs and a spline in a view moved on the sheet: written where the sheet shows
// them, the spline through its points, and read back sound by another reader.
TEST_F(Dxf, RoundsAndSplinesOfViewsGoWhereTheSheetShowsThem)
{
    DrawingFile file;
    auto model = file.load(example("roues.drw"));
    ASSERT_TRUE(model);
    View& v = model->views[0];
    v.position = QPointF(10, -5);
    Segment spline;
    spline.id = "courbe";
    spline.kind = SegmentKind::Spline;
    spline.splinePoints = {{0, 0}, {10, 5}, {20, 0}, {30, 8}};
    spline.layer = "Schema";
    spline.serial = model->nextSerial++;
    v.sketch.segments.push_back(spline);
    v.hidden = false;
    // Names DXF refuses are mended, and told apart whatever their case.
    for (const char* name : {"Repère/1", "repère:1"}) {
        Layer l;
        l.name = QString::fromUtf8(name);
        model->layers.push_back(l);
    }
    DrawingDoc doc(*model, {});
    const QString path = tmp.filePath("roues.dxf");
    QString error;
    ASSERT_TRUE(exportDxf(doc, path, &error)) << error.toStdString();
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import sys, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "print(len(doc.audit().errors))\n"
                                       "for e in doc.modelspace().query('SPLINE'):\n"
                                       "    print(len(e.control_points), [(round(c[0], 9), round(c[1], 9)) "
                                       "for c in list(e.control_points)[::3]])\n"
                                       "print(len(doc.modelspace().query('CIRCLE')), len(doc.modelspace().query('ARC')))\n"
                                       "print(sorted(l.dxf.name for l in doc.layers if 'ère' in l.dxf.name))\n",
                                 path});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() != 0) GTEST_SKIP() << "no other DXF reader (python3-ezdxf)";
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
    ASSERT_EQ(out.size(), 4) << out.join('|').toStdString();
    EXPECT_EQ(out[3].toStdString(), "['Repère_1', 'repère_1_2']");
    EXPECT_EQ(out[0], "0");
    EXPECT_EQ(out[1], "10 [(10.0, -5.0), (20.0, 0.0), (30.0, -5.0), (40.0, 3.0)]");
    int circles = 0, arcs = 0;
    for (const auto& s : model->sheet.segments) {
        circles += s.kind == SegmentKind::Circle;
        arcs += s.kind == SegmentKind::Arc;
    }
    EXPECT_EQ(out[2], QString("%1 %2").arg(circles).arg(arcs));
    // Read back: the rounds come home, the spline is told as left out.
    Document back = Editor::newDrawing();
    QString left;
    ASSERT_TRUE(importDxf(path, {}, back, &left, &error)) << error.toStdString();
    EXPECT_TRUE(left.contains("1 SPLINE")) << left.toStdString();
    int circlesBack = 0, arcsBack = 0;
    for (const auto& s : back.sheet.segments) {
        circlesBack += s.kind == SegmentKind::Circle;
        arcsBack += s.kind == SegmentKind::Arc;
    }
    EXPECT_EQ(circlesBack, circles);
    EXPECT_EQ(arcsBack, arcs);
}

TEST_F(Dxf, AnotherToolsFileComesWithItsLayersAndRelations)
{
    Document d = Editor::newDrawing();
    QString left, error;
    ASSERT_TRUE(importDxf(fixture("piece.dxf"), {}, d, &left, &error)) << error.toStdString();
    EXPECT_EQ(left, "2 entités non importées : 1 HATCH, 1 TEXT");
    const Sketch& sk = d.sheet;
    // The closed polyline: four lines and the arc of its rounded corner.
    int lines = 0, arcs = 0, circles = 0;
    for (const auto& s : sk.segments) {
        if (s.kind == SegmentKind::Line && s.layer == "Pièces") ++lines;
        if (s.kind == SegmentKind::Arc && s.layer == "Pièces") ++arcs;
        if (s.kind == SegmentKind::Circle && s.layer == "Bati") ++circles;
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(circles, 1);
    // Layer "0" is the drawing's "Schema"; the others come with their colour and style.
    const Layer* bati = layerOf(d, "Bati");
    const Layer* pieces = layerOf(d, "Pièces");
    ASSERT_TRUE(bati && pieces);
    EXPECT_EQ(bati->colour, "#FF0000");
    EXPECT_EQ(bati->style, 1);
    EXPECT_EQ(pieces->colour, "#0000FF");
    EXPECT_EQ(pieces->thickness, 3);
    // The line from the hole's centre shares the centre; the polyline's corners are shared.
    const Segment* fromCentre = nullptr;
    const Segment* hole = nullptr;
    for (const auto& s : sk.segments) {
        if (s.layer == "Schema") fromCentre = &s;
        if (s.kind == SegmentKind::Circle) hole = &s;
    }
    ASSERT_TRUE(fromCentre && hole);
    EXPECT_EQ(fromCentre->p1, hole->centre);
    // O, five corners, arc centre, hole centre, line end, point, the ends of the line across the hole.
    EXPECT_EQ(sk.points.size(), 1u + 5 + 1 + 1 + 1 + 1 + 2);
    // Nearly horizontal within the default 0.5°: made horizontal, straightened.
    QStringList rel = relationsOf(sk);
    // The line across the hole holds its centre.
    EXPECT_EQ(rel.filter("onLine:" + hole->centre + ",").size(), 1) << rel.join(" ").toStdString();
    EXPECT_EQ(rel.filter("horizontal").size(), 3) << rel.join(" ").toStdString();
    EXPECT_EQ(rel.filter("vertical").size(), 2) << rel.join(" ").toStdString();
    const Point *corner = nullptr, *end = nullptr;
    for (const auto& p : sk.points) {
        if (std::abs(p.x) < 1e-3 && std::abs(p.y) < 1) corner = &p;
        if (std::abs(p.x - 100) < 1e-3 && std::abs(p.y) < 1) end = &p;
    }
    ASSERT_TRUE(corner && end);
    EXPECT_NEAR(end->y, corner->y, 1e-9);
    // A tighter tolerance leaves it as drawn.
    Document tight = Editor::newDrawing();
    DxfImportOptions o;
    o.axisDegrees = 0.1;
    ASSERT_TRUE(importDxf(fixture("piece.dxf"), o, tight, &left, &error));
    EXPECT_EQ(relationsOf(tight.sheet).filter("horizontal").size(), 2);

    // A DXF R12 written by hand: a closed polyline with a bulge, an arc seen from below.
    Document r12 = Editor::newDrawing();
    ASSERT_TRUE(importDxf(fixture("r12.dxf"), {}, r12, &left, &error)) << error.toStdString();
    EXPECT_EQ(left, "");
    const Layer* contour = layerOf(r12, "Contour");
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->colour, "#00FF00");
    QStringList shapes;
    for (const auto& s : r12.sheet.segments) {
        auto at = [&](const QString& id) {
            const Point* p = pointOf(r12.sheet, id);
            return QString("(%1 %2)").arg(p->x, 0, 'g', 10).arg(p->y, 0, 'g', 10);
        };
        shapes << s.layer + (s.kind == SegmentKind::Line ? " ligne " + at(s.p1) + at(s.p2)
                                                          : " arc " + at(s.centre) + at(s.p1) + at(s.p2) +
                                                                (s.clockwise ? " horaire" : ""));
    }
    EXPECT_EQ(shapes.join("; ").toStdString(), "Contour arc (20 5)(20 0)(20 10); Schema arc (-10 5)(-10 10)(-15 5); "
                                               "Contour ligne (0 0)(20 0); Contour ligne (20 10)(0 0)");
}

TEST_F(Dxf, BadFilesAreRefusedWithWhyAndTheDrawingUntouched)
{
    const struct {
        const char* name;
        QByteArray text;
        const char* why;
    } cases[] = {
        {"vide.dxf", "", "il est vide"},
        {"dessin.dxf", bytes(example("quatre-barres.drw")), "ce n'est pas un fichier DXF"},
        {"binaire.dxf", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22), "DXF binaire"},
        {"texte.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n3\n1\nBonjour\n0\nENDSEC\n0\nEOF\n",
         "rien à importer (lignes, polylignes, cercles, arcs ou points) ; 1 entité non importée : 1 TEXT"},
        {"tronque.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1e400\n20\n", "rien à importer"},
    };
    for (const auto& c : cases) {
        Document d = Editor::newDrawing();
        const size_t layers = d.layers.size();
        QString left, error;
        EXPECT_FALSE(importDxf(write(c.name, c.text), {}, d, &left, &error)) << c.name;
        EXPECT_TRUE(error.startsWith(QString("Le fichier « ") + c.name + " » n'est pas importé : ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
        EXPECT_EQ(d.layers.size(), layers);
        EXPECT_EQ(d.sheet.points.size(), 1u);
    }
    Document d = Editor::newDrawing();
    QString left, error;
    EXPECT_FALSE(importDxf(tmp.filePath("absent.dxf"), {}, d, &left, &error));
    EXPECT_TRUE(error.contains("absent.dxf") && error.contains("n'existe pas")) << error.toStdString();

    // A write that fails leaves the previous file as it was, and says why.
    auto doc = load(example("quatre-barres.drw"));
    const QString path = write("ancien.dxf", "ancien");
    ecriture::simuleEchec(ENOSPC);
    const bool written = exportDxf(*doc, path, &error);
    ecriture::simuleEchec(0);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith("Le fichier DXF « " + path + " » ne peut pas être écrit : ")) << error.toStdString();
    EXPECT_EQ(bytes(path), "ancien");
    EXPECT_FALSE(exportDxf(*doc, tmp.path(), &error));  // a folder
    EXPECT_TRUE(QFileInfo(tmp.path()).isDir());
}

// The drawing window's File menu: a DXF imported into a new tab, told what was left out,
// finished in the editor (the ground fixed, the links dimensioned, the crank driven), and
// exported again.
TEST_F(Dxf, ImportedFourBarIsFinishedAndDrivenInTheDrawingWindow)
{
    auto doc = load(example("quatre-barres.drw"));
    const QString source = tmp.filePath("source.dxf");
    QString error;
    ASSERT_TRUE(exportDxf(*doc, source, &error));

    QStringList told, asked;
    QString answer = source;
    HostWindow::Dialogs d;
    d.message = [&](const QString& m) { told << m; };
    d.openDxf = [&] { return answer; };
    d.saveDxf = [&](const QString& proposed) {
        asked << proposed;
        return tmp.filePath("fini.dxf");
    };
    // The tolerance asked, refused out of its range, kept otherwise.
    double tolerance = 0.5;
    QString typed = "12";
    d.text = [&](const QString&, const QString&) { return typed; };
    d.dxfTolerance = [&] { return tolerance; };
    d.setDxfTolerance = [&](double v) { tolerance = v; };
    HostWindow window(host, d);
    window.show();
    auto action = [&](const char* name) {
        QAction* a = window.findChild<QAction*>(name);
        EXPECT_TRUE(a) << name;
        return a;
    };
    action("actionToleranceDxf")->trigger();
    EXPECT_EQ(tolerance, 0.5);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.takeFirst(), "« 12 » n'est pas un écart de 0 à 10 degrés.");
    typed = "0,25";
    action("actionToleranceDxf")->trigger();
    EXPECT_EQ(tolerance, 0.25);

    action("actionImporterDxf")->trigger();
    ASSERT_EQ(window.tabs()->count(), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "12 entités non importées : 7 DIMENSION, 5 TEXT");
    auto sheet = window.activeView()->document();
    EXPECT_TRUE(sheet->modified());

    Editor e(*sheet);
    const Sketch& sk = sheet->model().sheet;
    auto lineThrough = [&](QPointF a, QPointF b) -> std::uint64_t {
        for (const auto& s : sk.segments) {
            const Point *p = pointOf(sk, s.p1), *q = pointOf(sk, s.p2);
            if (p && q && std::hypot(p->x - a.x(), p->y - a.y()) < 1e-6 && std::hypot(q->x - b.x(), q->y - b.y()) < 1e-6)
                return s.serial;
        }
        ADD_FAILURE() << "no line";
        return 0;
    };
    const Sketch& was = doc->model().sheet;
    auto at = [&](const char* id) { return QPointF(pointOf(was, id)->x, pointOf(was, id)->y); };
    const std::uint64_t ground = lineThrough(at("O2"), at("O4")), crank = lineThrough(at("O2"), at("A"));
    // The ground: its first end fixed, its length given (it is horizontal already).
    for (const auto& s : sk.segments)
        if (s.serial == ground) {
            ASSERT_TRUE(e.setFixed(e.serialOf(s.p1), true)) << e.message().toStdString();
        }
    for (auto [a, b] : {std::pair("A", "B"), std::pair("O4", "B"), std::pair("A", "C"), std::pair("B", "C"),
                        std::pair("O2", "A"), std::pair("O2", "O4")}) {
        const std::uint64_t l = lineThrough(at(a), at(b));
        ASSERT_TRUE(e.addDimension({l}, DimKind::Linear, (at(a) + at(b)) / 2 + QPointF(3, 3))) << e.message().toStdString();
    }
    const std::uint64_t theta = e.addDimension({ground, crank}, DimKind::Angular, at("O2") + QPointF(20, 8), "Theta");
    ASSERT_TRUE(theta) << e.message().toStdString();
    ASSERT_TRUE(e.setDriving(theta, true)) << e.message().toStdString();
    EXPECT_EQ(e.freedom().degrees, 0);
    const QPointF before = at("A");
    ASSERT_TRUE(e.setValue(theta, 90)) << e.message().toStdString();
    for (const auto& s : sk.segments)
        if (s.serial == crank) {
            const Point* a = pointOf(sk, s.p2);
            EXPECT_NEAR(a->x, at("O2").x(), 1e-7);
            EXPECT_NEAR(a->y, at("O2").y() + 30, 1e-7);
            EXPECT_GT(std::hypot(a->x - before.x(), a->y - before.y()), 1);
        }

    action("actionExporterDxf")->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("fini.dxf")));
    EXPECT_EQ(told.size(), 1);

    // A file that is no DXF: told why, no new tab.
    answer = example("quatre-barres.drw");
    action("actionImporterDxf")->trigger();
    EXPECT_EQ(window.tabs()->count(), 1);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("n'est pas un fichier DXF")) << told[1].toStdString();
}

} // namespace

namespace {

// The command line's word: a prepared drawing written, never over a file; wrong arguments 2.
TEST_F(Dxf, ImportWordWritesAPreparedDrawingAndNeverReplacesOne)
{
    const QString drawing = tmp.filePath("piece.drw");
    auto run = [](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(ANIMACALC_EXE, args);
        p.waitForFinished(60000);
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString err;
    ASSERT_EQ(run({"import", fixture("piece.dxf"), "--sortie", drawing, "--tolerance", "0,1"}, &err), 0);
    EXPECT_EQ(err.trimmed(), "2 entités non importées : 1 HATCH, 1 TEXT.");
    DrawingFile file;
    auto d = file.load(drawing);
    ASSERT_TRUE(d) << file.lastError().toStdString();
    EXPECT_TRUE(d->property("ECHSF"));
    EXPECT_TRUE(d->layerIndex("Pièces") >= 0 && d->layerIndex("Cotes_param") >= 0);
    EXPECT_EQ(relationsOf(d->sheet).filter("horizontal").size(), 2);  // 0.3° is beyond 0.1°
    const QByteArray before = bytes(drawing);
    EXPECT_EQ(run({"import", fixture("piece.dxf"), "--sortie", drawing}, &err), 1);
    EXPECT_TRUE(err.contains("existe déjà")) << err.toStdString();
    EXPECT_EQ(bytes(drawing), before);
    EXPECT_EQ(run({"import", example("quatre-barres.drw"), "--sortie", tmp.filePath("x.drw")}, &err), 1);
    EXPECT_TRUE(err.contains("n'est pas un fichier DXF")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("x.drw")));
    EXPECT_EQ(run({"import", "--sortie", tmp.filePath("x.drw")}, &err), 2);
    EXPECT_TRUE(err.startsWith("Le fichier DXF n'est pas donné.")) << err.toStdString();
    for (const QStringList& wrong : {QStringList{"import", fixture("piece.dxf")},
                                     QStringList{"import", fixture("piece.dxf"), "--sortie", tmp.filePath("x.dxf")},
                                     QStringList{"import", fixture("piece.dxf"), "--sortie", tmp.filePath("x.drw"),
                                                 "--tolerance", "45"}})
        EXPECT_EQ(run(wrong), 2) << wrong.join(" ").toStdString();
}

} // namespace
