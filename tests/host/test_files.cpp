// Drawing files: what is read is written back, bad files are refused with a clear message.
#include "drawing_file.h"
#include "ecriture_sure.h"
#include "fixture.h"

namespace {

// Reads drawing files and writes them back through the fixture's host, and checks what happens
// when that goes wrong. One test loads several files, saves them, reloads and saves again, and
// requires the two saves to match byte for byte with unknown keys kept. Others feed malformed text
// and expect a refusal whose message names the file, with the file on disk untouched.
// Contradictions in a sketch are reported while the drawing still opens. Failed saves, including a
// simulated full disk and non-finite coordinates, must leave the previous file as it was.
QString fixture(const char* name) { return QString(FIXTURES_DIR) + "/host/fixtures/" + name; }

// An unreadable or missing file yields an empty array, so a comparison fails on content rather
// than on an exception.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Files : FilesFixture {};

TEST_F(Files, LoadSaveLoadKeepsEverythingUnknownKeysIncluded)
{
    // Each drawing is saved, reopened and saved again. Comparing the second save with the first,
    // not with the source, shows anything lost or reordered by reading without depending on the
    // source's own layout.
    for (const QString& path : {fixture("inconnus.drw"), example("bielle-manivelle.drw"),
                                example("roues.drw"), example("piece.drw")}) {
        auto doc = open(path);
        ASSERT_TRUE(doc);
        // Both saves go to the same path, so each pass of the loop overwrites the previous file's
        // copy.
        const QString copy = tmp.filePath("copie.drw");
        QString error;
        ASSERT_TRUE(host->save(doc, copy, &error)) << error.toStdString();
        const QByteArray first = bytes(copy);
        auto again = open(copy);
        ASSERT_TRUE(again);
        EXPECT_EQ(values(again), values(doc));
        EXPECT_EQ(coordinates(again), coordinates(doc));
        ASSERT_TRUE(host->save(again, copy));
        EXPECT_EQ(bytes(copy), first) << path.toStdString();
        // Only this fixture is checked key by key: unknown keys at every level must come back with
        // the same names and values.
        if (path.endsWith("inconnus.drw")) {
            const auto j = drawing::Json::parse(first.toStdString());
            EXPECT_EQ(j["auteur"]["outil"], 3);
            EXPECT_EQ(j["units"]["echelle"], "1:1");
            EXPECT_EQ(j["layers"][0]["verrou"], true);
            EXPECT_EQ(j["sheet"]["cartouche"][1], 2);
            const auto& sk = j["sheet"]["sketch"];
            EXPECT_EQ(sk["points"][0]["poids"], 2);
            EXPECT_EQ(sk["segments"][0]["style"], "gras");
            EXPECT_EQ(sk["relations"][0]["note"], "h");
            EXPECT_EQ(sk["dimensions"][0]["tolerance"], 0.1);
            EXPECT_EQ(sk["dimensions"][0]["text"]["police"], 9);
            EXPECT_EQ(sk["notes"][0]["cadre"], "rond");
            EXPECT_EQ(sk["calques"][0], "x");
            EXPECT_EQ(j["views"][0]["echelle"], 2);
            // Properties keep their order.
            auto it = j["properties"].begin();
            // The key at index 2 must still be "Zeta" after the round trip, which holds only if
            // property order is kept rather than sorted.
            std::advance(it, 2);
            EXPECT_EQ(it.key(), "Zeta");
        }
        host->close(again);
        host->close(doc);
    }
}

TEST_F(Files, MalformedFilesAreRefusedByName)
{
    // The same point text is used twice in one case to produce a duplicated id.
    const QByteArray point = R"({"id": "A", "at": [0, 0]})";
    // The header passes the format, version and type checks, so each case built with it fails only
    // on its sketch.
    auto drawingWith = [](const QByteArray& sketch) {
        return R"({"format": "dessin", "version": 1, "type": "drawing", "sheet": {"sketch": )" + sketch + "}}";
    };
    const struct {
        QByteArray text;
        const char* says;
    } cases[] = {
        {"{ pas du json", "n'est pas un JSON valide (ligne 1, colonne 3)"},
        {"{\n  \"a\": 1,\n  \"é\" 2\n}", "n'est pas un JSON valide (ligne 3, colonne 7)"},  // characters, not bytes
        {R"({"format": "image", "version": 1, "type": "drawing"})", "n'est pas un dessin"},
        {R"({"format": "dessin", "version": 1, "type": "maquette"})", "Type de document inconnu"},
        {R"({"format": "dessin", "version": 1, "type": "drawing"})", "« sheet » manque"},
        {drawingWith(R"({"points": [)" + point + "," + point + "]}"), "« A » est utilisé deux fois"},
        {drawingWith(R"({"points": [{"id": "A"}]})"), "« at » manque"},
        {drawingWith(R"({"points": [{"id": "A", "at": [0, "x"]}]})"), "paire de nombres"},
        {drawingWith(R"({"points": [)" + point + R"(], "segments": [{"id": "L", "line": ["A", "Z"]}]})"),
         "« Z » n'existe pas"},
        {drawingWith(R"({"points": [)" + point + R"(], "relations": [{"type": "fixed", "point": "B"}]})"),
         "« B » n'existe pas"},
        {drawingWith(R"({"points": [)" + point + R"(], "relations": [{"type": "collé", "point": "A"}]})"),
         "type de relation inconnu « collé »"},
        {drawingWith(R"({"points": [)" + point + R"(], "relations": [{"type": "horizontal", "line": "A"}]})"),
         "« A » devrait être une ligne"},
        {drawingWith(R"({"points": [)" + point + R"(, {"id": "B", "at": [1, 0]}], "dimensions": [{"name": "d", "kind": "linear", "between": ["A", "B"], "driving": true}]})"),
         "« value » manque"},
        {drawingWith(R"({"points": [)" + point + R"(, {"id": "B", "at": [1, 0]}], "dimensions": [{"name": "d", "kind": "linear", "between": ["A", "B"]}, {"name": "d", "kind": "linear", "between": ["A", "B"]}]})"),
         "« d » est définie deux fois"},
        // A number too large for a double, even under an unknown key; nesting without end.
        {"4E333", "hors des limites"},
        {drawingWith(R"({"points": [], "extra": 1e309})"), "hors des limites"},
        {QByteArray(100000, '[') + QByteArray(100000, ']'), "imbrique plus de"},
        // Whole numbers out of range or not whole, checked before any conversion.
        {R"({"format": "dessin", "version": 1, "type": "drawing", "units": {"length": 3e9}})", "entier de 0 à 4"},
        {R"({"format": "dessin", "version": 1, "type": "drawing", "units": {"length": -1e300}})", "entier de 0 à 4"},
        {R"({"format": "dessin", "version": 1, "type": "drawing", "units": {"angle": 1.5}})", "entier de 0 à 3"},
        {R"({"format": "dessin", "version": 1e19, "type": "drawing"})", "entier de 1 à 1"},
    };
    // Every case is written under the same name, so each error must mention "mauvais.drw". The
    // file is read back to prove that opening never rewrote it, and no document may stay active
    // after a refusal.
    for (const auto& c : cases) {
        const QString path = write("mauvais.drw", c.text);
        QString error;
        EXPECT_FALSE(host->open(path, &error)) << c.says;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains("mauvais.drw")) << error.toStdString();
        EXPECT_EQ(bytes(path), c.text) << "the file on disk is untouched";
        EXPECT_FALSE(host->ActiveDoc());
    }
    QString error;
    // A path that does not exist gets its own message, apart from the parse errors.
    EXPECT_FALSE(host->open(tmp.filePath("absent.drw"), &error));
    EXPECT_TRUE(error.contains("Impossible d'ouvrir")) << error.toStdString();
}

TEST_F(Files, ContradictionsAndRepetitionsAreReportedButTheDrawingOpens)
{
    auto doc = open(fixture("contradiction.drw"));
    ASSERT_TRUE(doc);
    // The problems are joined only to search them all at once. Exactly two are expected: one about
    // L1, and one about the repeated length, which may name either L2 or L3.
    const QString report = host->problems(doc).join(" | ");
    EXPECT_TRUE(report.contains("L1")) << report.toStdString();    // horizontal, vertical and long
    EXPECT_TRUE(report.contains("L3") || report.contains("L2")) << report.toStdString();  // the same length twice
    EXPECT_EQ(host->problems(doc).size(), 2);
    // A clean example must open with an empty list, so the list is not simply always filled.
    EXPECT_TRUE(open(example("bielle-manivelle.drw")) && host->problems(host->ActiveDoc()).isEmpty());
}

TEST_F(Files, AFailedSaveLeavesTheOldFile)
{
    auto doc = open(example("quatre-barres.drw"));
    const QString target = tmp.filePath("garde.drw");
    ASSERT_TRUE(host->save(doc, target));
    const QByteArray old = bytes(target);
    // A directory bearing a drawing's name makes the save fail at the target itself, and a path
    // under a regular file makes it fail at the parent.
    ASSERT_TRUE(QDir(tmp.path()).mkdir("dossier.drw"));
    QString error;
    EXPECT_FALSE(host->save(doc, tmp.filePath("dossier.drw"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(host->save(doc, target + "/dans-un-fichier.drw", &error));
    EXPECT_EQ(bytes(target), old);
    // After both failures, the document's path is still the last file it was successfully saved
    // to.
    EXPECT_EQ(doc->GetPathName(), target) << "the document keeps the file it was last saved to";
    // A full disk is told as such.
    ecriture::simuleEchec(ENOSPC);
    EXPECT_FALSE(host->save(doc, target, &error));
    ecriture::simuleEchec(0);
    EXPECT_TRUE(error.contains("le disque est plein")) << error.toStdString();
    EXPECT_EQ(bytes(target), old);
}

// A number that is not finite would be written as null: such a drawing is never saved.
TEST_F(Files, ANumberThatIsNotFiniteIsNeverWritten)
{
    // The file layer is used directly here, without the host.
    drawing::DrawingFile f;
    auto doc = f.load(example("bielle-manivelle.drw"));
    ASSERT_TRUE(doc);
    const QString target = tmp.filePath("garde.drw");
    ASSERT_TRUE(f.save(*doc, target));
    const QByteArray old = bytes(target);
    // Each value goes into a fresh copy of the loaded drawing, so only the last point's x differs
    // from a savable drawing.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        drawing::Document d = *doc;
        ASSERT_FALSE(d.sheet.points.empty());
        d.sheet.points.back().x = v;
        // The save is refused with the message about non-finite values, and the file saved before
        // stays byte for byte the same.
        EXPECT_FALSE(f.save(d, target));
        EXPECT_TRUE(f.lastError().contains("infini ou indéfini")) << f.lastError().toStdString();
        EXPECT_EQ(bytes(target), old);
    }
}

} // namespace
