// The host interface operations the program relies on, on the examples.
#include "fixture.h"

#include <cmath>
#include <numbers>

using std::numbers::pi;

namespace {

// Checks the host interface operations the program relies on, against the example drawings, with
// Interface adding nothing to HostFixture. One test drives a four-bar's input through a full turn
// while its link lengths hold and its output angle stays bounded. Others cover notes that move
// only on rebuild; geometry created on the current layer in the activated view, then fixed,
// deleted and hidden through the selection; custom properties, units, raw geometry records and
// dimension selection; and the document list with its activation and destroy events.
struct Interface : HostFixture {};

TEST_F(Interface, FourBarTurnsAndKeepsItsLinks)
{
    auto doc = open(example("quatre-barres.drw"));
    auto theta = dim(doc, "Theta");
    const double start = theta->Value();
    // Looks the dimension up again on every call, so each read reflects the latest drive.
    auto L = [&](const char* n) { return dim(doc, n)->Value(); };
    // Value() answers degrees and drive takes radians, so start plus k degrees is converted; k
    // runs 1, 6, …, 356, almost a full turn past the start.
    for (int k = 1; k <= 360; k += 5) {
        ASSERT_EQ(drive(theta, (start + k) * pi / 180), host::setValueOk) << k;
        // The links L2 and L3 must keep their lengths of 100 and 70 to within 1e-9 at every step.
        EXPECT_NEAR(L("L2"), 100, 1e-9);
        EXPECT_NEAR(L("L3"), 70, 1e-9);
    }
    // The rocker swings between its limits and never turns round.
    double lo = 360, hi = 0;
    auto phi = dim(doc, "Phi");
    // Absolute input angles 0, 10, …, 350: 36 positions over the turn.
    for (int k = 0; k < 360; k += 10) {
        ASSERT_EQ(drive(theta, k * pi / 180), host::setValueOk);
        lo = std::min(lo, phi->Value()), hi = std::max(hi, phi->Value());
    }
    // Phi staying strictly between 20 and 160 shows that the output only swings.
    EXPECT_GT(lo, 20);
    EXPECT_LT(hi, 160);
}

TEST_F(Interface, NotesFollowTheirPointsOnRebuild)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto note = doc->GetFirstView()->GetFirstNote();  // "A", on the crank pin
    ASSERT_EQ(note->GetText(), "A");
    const auto before = note->GetTextPoint();
    // Drives Theta to 1.0 radian.
    ASSERT_EQ(drive(dim(doc, "Theta"), 1.0), host::setValueOk);
    // Right after the drive, the note has not moved yet; only EditRebuild moves it.
    EXPECT_EQ(note->GetTextPoint(), before) << "notes move at the rebuild";
    ASSERT_TRUE(doc->EditRebuild());
    const auto after = note->GetTextPoint();
    auto pin = std::dynamic_pointer_cast<host::SketchPoint>(note->GetAnnotation()->GetAttachedEntities()[0]);
    // Coordinates are in metres, so after the rebuild the text point sits at the pin offset by
    // (-0.010, -0.005), that is 10 mm and 5 mm.
    EXPECT_NEAR(after[0] + 0.010, pin->X(), 1e-12);
    EXPECT_NEAR(after[1] + 0.005, pin->Y(), 1e-12);
    EXPECT_NE(after, before);
}

TEST_F(Interface, GeometryCreatedInTheEditedSketch)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto layers = doc->GetLayerManager();
    // New geometry takes the current layer; an unknown layer name is refused.
    ASSERT_TRUE(layers->SetCurrentLayer("Traject_A"));
    EXPECT_FALSE(layers->SetCurrentLayer("Inconnu"));
    ASSERT_TRUE(doc->ActivateView("Trajectoires"));
    // Endpoints are in metres: (10, 20) mm to (30, 40) mm.
    auto line = doc->CreateLine2(0.01, 0.02, 0, 0.03, 0.04, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetType(), 0);
    EXPECT_EQ(line->Layer(), "Traject_A");
    EXPECT_NEAR(line->GetEndPoint2()->Y(), 0.04, 1e-12);
    line->SetLayer("Traject_B");
    EXPECT_EQ(line->GetStartPoint2()->Layer(), "Traject_B") << "its own points go along";
    line->SetLayer("Traject_A");
    // A clockwise arc from (10, 0) to (0, 10) is answered counter-clockwise from its end.
    auto arc = doc->CreateArc2(0, 0, 0, 0.01, 0, 0, 0, 0.01, 0, -1);
    EXPECT_EQ(arc->GetRotationDir(), 1);
    EXPECT_NEAR(arc->GetStartPoint2()->Y(), 0.01, 1e-12);
    EXPECT_NEAR(arc->GetEndPoint2()->X(), 0.01, 1e-12);
    EXPECT_FALSE(arc->IsCircle());
    EXPECT_NEAR(arc->GetRadius(), 0.01, 1e-12);
    auto circle = doc->CreateCircle2(0.1, 0.1, 0, 0.12, 0.1, 0);
    EXPECT_TRUE(circle->IsCircle());
    EXPECT_NEAR(circle->GetStartPoint2()->X(), 0.12, 1e-12);
    // k counts down to 0; the view ends with four segments, so these calls add one segment beside
    // the line, arc and circle.
    for (int k = 3; k >= 0; --k) EXPECT_TRUE(doc->SketchSpline(k, 0.001 * k, 0.002 * k, 0));
    auto view = doc->GetFirstView()->GetNextView();
    ASSERT_EQ(view->Name(), "Trajectoires");
    EXPECT_EQ(view->GetSketch()->GetSketchSegments().size(), 4u);
    // The first view's sketch keeps the example's own geometry, untouched by the creations.
    EXPECT_TRUE(doc->GetFirstView()->GetSketch()->GetSketchSegments().size() > 4);

    // Selected, fixed, deleted.
    line->Select4(false, 0);
    // The line selected just above stays selected after the constraint, so EditDelete removes it.
    EXPECT_TRUE(doc->SketchAddConstraints("sgFIXED"));
    EXPECT_EQ(doc->SelectionManager()->GetSelectedObjectType(1), host::selSketchSegment);
    EXPECT_TRUE(doc->EditDelete());
    EXPECT_EQ(view->GetSketch()->GetSketchSegments().size(), 3u);
    EXPECT_EQ(line->GetType(), -1) << "a deleted entity answers empty";

    // Views hidden and shown through the selection.
    ASSERT_TRUE(doc->SelectByID("Trajectoires", "DRAWINGVIEW", 0, 0, 0));
    EXPECT_TRUE(doc->SuppressView());
    EXPECT_TRUE(view->Hidden());
    EXPECT_TRUE(doc->UnsuppressView());
    EXPECT_FALSE(view->Hidden());
}

TEST_F(Interface, PropertiesUnitsRecordsAndSelection)
{
    auto doc = open(example("bielle-manivelle.drw"));
    EXPECT_EQ(doc->GetType(), 3);
    EXPECT_EQ(doc->CustomInfo("ECHSF"), "3");
    EXPECT_EQ(doc->CustomInfo("absente"), "");
    EXPECT_FALSE(doc->AddCustomInfo2("ECHSF", 30, "4")) << "adding an existing key fails";
    EXPECT_TRUE(doc->DeleteCustomInfo("ECHSF"));
    EXPECT_TRUE(doc->AddCustomInfo2("ECHSF", 30, "4"));
    doc->SetCustomInfo("CINENOM", "Theta");
    EXPECT_EQ(doc->CustomInfo("CINENOM"), "Theta");
    EXPECT_EQ(doc->GetUnits()[0], 0);
    EXPECT_EQ(doc->GetAngularUnits()[0], 0);

    // The origin mark is a point record on the layer "Origine".
    auto sheet = doc->GetFirstView();
    const auto rec = sheet->GetGeometryRecords();
    // Each record is 16 doubles, so the flat array holds 16 times the record count.
    ASSERT_EQ(int(rec.size()), 16 * sheet->GetGeometryRecordCount());
    const int origine = doc->GetLayerManager()->GetLayer("Origine")->GetID();
    int found = 0;
    for (size_t i = 0; i < rec.size(); i += 16)
        if (rec[i + 2] == 5 && rec[i + 3] == origine) {
            ++found;
            EXPECT_DOUBLE_EQ(rec[i + 12], 0.088);
            EXPECT_DOUBLE_EQ(rec[i + 13], 0.130);
        }
    EXPECT_EQ(found, 1);

    // A dimension selected by its annotation reads back as a dimension.
    auto dd = sheet->GetFirstDisplayDimension3();
    ASSERT_TRUE(dd->GetAnnotation()->Select3(false, 0));
    auto sel = doc->SelectionManager();
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
    EXPECT_EQ(sel->GetSelectedObjectType(1), host::selDimension);
    auto d = std::dynamic_pointer_cast<host::Dimension>(sel->GetSelectedObject(1));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FullName(), "Theta@Feuille1");
    EXPECT_EQ(doc->Parameter("Theta@Feuille1")->Name(), "Theta");
    // Value answers degrees and SystemValue answers radians, so their ratio is 180/π.
    EXPECT_NEAR(d->Value() / d->SystemValue(), 180 / pi, 1e-9);
    doc->ClearSelection2(true);
    EXPECT_EQ(sel->GetSelectedObjectCount(), 0);
}

TEST_F(Interface, DocumentsAndTheirEvents)
{
    int changes = 0, closing = 0;
    // Each open activates its document, so two opens count 2.
    host->onActiveDocChange([&] { ++changes; });
    auto a = open(example("bielle-manivelle.drw"));
    auto b = open(example("roues.drw"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(host->ActiveDoc(), b);
    EXPECT_EQ(host->GetFirstDocument(), a);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_FALSE(b->GetNext());
    b->onDestroy([&] { ++closing; });
    // Activating the other document counts a third change.
    host->activate(a);
    EXPECT_EQ(changes, 3);
    host->close(b);
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(changes, 3) << "closing an inactive document changes nothing";
    host->close(a);
    // Closing the active document, the last one open, counts a change and leaves no active
    // document.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(host->ActiveDoc());
    host->setRevisionNumber("9.1.0");
    EXPECT_EQ(host->RevisionNumber(), "9.1.0");
    EXPECT_NE(host->GetUserPreferenceIntegerValue(132), 0);
}

} // namespace
