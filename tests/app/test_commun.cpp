// The drawing access helpers shared by the program's modules.
#include "../host/fixture.h"
#include "commun.h"

#include <QLocale>

namespace {

// Holds a bare Etat that attach wires to the host and one open drawing.
struct Commun : HostFixture {
    app::Etat e;
    // Sets the application, opens the example and takes its layer manager; swCalques stays null if
    // the open fails.
    void attach(const char* drawing)
    {
        e.swApp = host;
        e.swDessin = open(example(drawing));
        e.swCalques = e.swDessin ? e.swDessin->GetLayerManager() : nullptr;
    }
    // old is default-constructed before the constructor body runs, so it captures the current
    // default; the destructor restores it so that a failing expectation cannot leave the locale
    // changed for later tests.
    struct LocaleGuard {
        QLocale old;
        explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
        ~LocaleGuard() { QLocale::setDefault(old); }
    };
};

TEST_F(Commun, VersionMajeureReadsOneOrTwoDigits)
{
    // The major number is the one or two digits before the first period.
    const struct { const char* text; int major; } cases[] = {
        {"12.0.1", 12}, {"16.2.0", 16}, {"9.1", 9}, {"9.1.0", 9}, {"30.0.0", 30}};
    e.swApp = host;
    for (const auto& c : cases) {
        host->setRevisionNumber(c.text);
        EXPECT_EQ(app::VersionMajeure(e), c.major) << c.text;
    }
}

TEST(VersionHote, MajorAndMinorOfTheRevisionText)
{
    // A missing minor number reads as 0, and empty or non-numeric text gives 0 for both.
    const struct { const char* text; int major, minor; } cases[] = {
        {"16.2.0", 16, 2}, {"15.1.0", 15, 1}, {"9.1.0", 9, 1}, {"9", 9, 0}, {"12", 12, 0},
        {"30.12.1", 30, 1}, {"", 0, 0}, {"x.y", 0, 0}};
    for (const auto& c : cases) {
        const app::VersionHote v = app::lisVersionHote(c.text);
        EXPECT_EQ(v.majeure, c.major) << c.text;
        EXPECT_EQ(v.mineure, c.minor) << c.text;
    }
}

TEST_F(Commun, ActiveFeuilleByHostVersion)
{
    attach("bielle-manivelle.drw");
    // The active sketch's point count tells what is being edited: the sheet's count once
    // ActiveFeuille has worked, 0 while a view is active.
    auto sketchEdited = [&] { return e.swDessin->GetActiveSketch2()->GetSketchPoints2().size(); };
    const size_t sheetPoints = sketchEdited();
    auto selection = e.swDessin->SelectionManager();

    // Recent host: the current sheet is activated, nothing is selected.
    host->setRevisionNumber("16.2.0");
    ASSERT_TRUE(e.swDessin->ActivateView("Trajectoires"));
    EXPECT_EQ(sketchEdited(), 0u);
    app::ActiveFeuille(e);
    EXPECT_EQ(sketchEdited(), sheetPoints);
    EXPECT_EQ(selection->GetSelectedObjectCount(), 0);

    // Host 12 or older: first view activated, then the sheet selected and its sketch edited.
    host->setRevisionNumber("12.0.1");
    ASSERT_TRUE(e.swDessin->ActivateView("Positions"));
    app::ActiveFeuille(e);
    EXPECT_EQ(sketchEdited(), sheetPoints);
    // On host 12 or older the sheet is left selected: one object, of type selSheet.
    ASSERT_EQ(selection->GetSelectedObjectCount(), 1);
    EXPECT_EQ(selection->GetSelectedObjectType(1), host::selSheet);

    // Without a drawing it does nothing, and leaves the open drawing as it stands.
    ASSERT_TRUE(e.swDessin->ActivateView("Positions"));
    // The selection is cleared so that the counts below reflect only the call.
    e.swDessin->ClearSelection2(true);
    // An Etat with a host but no drawing: the call returns without touching the open drawing,
    // which stays in the Positions view.
    app::Etat none;
    none.swApp = host;
    app::ActiveFeuille(none);
    EXPECT_EQ(sketchEdited(), 0u);
    EXPECT_EQ(selection->GetSelectedObjectCount(), 0);
    EXPECT_FALSE(none.swDessin);
}

TEST_F(Commun, CalqueAnnotationNamesTheLayerOrNothing)
{
    attach("bielle-manivelle.drw");
    auto sheet = e.swDessin->GetFirstView();
    auto first = sheet->GetFirstDisplayDimension3();
    auto annotation = first->GetAnnotation();
    EXPECT_EQ(app::CalqueAnnotation(e, *annotation), "Cotes_param");
    EXPECT_EQ(annotation->GetProperties()[3], 2);  // its index among the layers

    // This drawing's annotation is on no layer: empty layer name and index -1, so CalqueAnnotation
    // returns an empty name.
    auto free = open(QString(FIXTURES_DIR) + "/host/fixtures/contradiction.drw");
    e.swDessin = free;
    auto bare = free->GetFirstView()->GetFirstDisplayDimension3()->GetAnnotation();
    EXPECT_EQ(bare->Layer(), "");
    EXPECT_EQ(bare->GetProperties()[3], -1);
    EXPECT_EQ(app::CalqueAnnotation(e, *bare), "");
}

TEST_F(Commun, LitDecalageEsquisseReadsTheSketchTranslation)
{
    attach("bielle-manivelle.drw");
    // Stores the sketch translation in DecalageEsquisse.
    app::LitDecalageEsquisse(e);
    EXPECT_DOUBLE_EQ(e.DecalageEsquisse.x(), 0.010);
    EXPECT_DOUBLE_EQ(e.DecalageEsquisse.y(), 0.005);
    // A note on a point sits on it: note + translation = point.
    auto note = e.swDessin->GetFirstView()->GetFirstNote();
    const auto at = note->GetTextPoint();
    auto a = note->GetAnnotation()->GetAttachedEntities();
    ASSERT_EQ(a.size(), 1u);
    auto point = std::dynamic_pointer_cast<host::SketchPoint>(a[0]);
    ASSERT_TRUE(point);
    EXPECT_NEAR(at[0] + e.DecalageEsquisse.x(), point->X(), 1e-12);
    EXPECT_NEAR(at[1] + e.DecalageEsquisse.y(), point->Y(), 1e-12);
}

TEST_F(Commun, ConvDecimalFollowsTheSystemSeparator)
{
    {
        LocaleGuard french(QLocale(QLocale::French, QLocale::France));
        // ConvDecimal swaps either separator for the locale's and leaves text with no separator,
        // or empty text, unchanged.
        EXPECT_EQ(app::ConvDecimal("1.5"), "1,5");
        EXPECT_EQ(app::ConvDecimal("2,25"), "2,25");
        EXPECT_EQ(app::ConvDecimal("abc"), "abc");
    }
    {
        LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(app::ConvDecimal("1.5"), "1.5");
        EXPECT_EQ(app::ConvDecimal("2,25"), "2.25");
        EXPECT_EQ(app::ConvDecimal(""), "");
    }
}

} // namespace
