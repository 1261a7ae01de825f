// The variation parameters, the memory in the drawing and the drive.
#include "animation_fixture.h"
#include "commun.h"

#include <QFile>

namespace {

// Opens a drawing, starts the animation with lance and picks its driving dimension; tests that
// must run without a pick call open and lance themselves.
struct Variation : AnimationFixture {
    // The defaults give the crank-slider example driven by Theta; the linear tests pass Xc
    // instead.
    void pret(const char* dessin = "bielle-manivelle.drw", const char* cote = "Theta")
    {
        open(example(dessin));
        lance();
        choisit(cote);
    }
};

TEST_F(Variation, FinalValueMode)
{
    pret();
    // Initial 0, final 90, 9 divisions: the increment is (90 - 0) / 9 = 10, and the 10 positions
    // numbered 0 to 9 give the slider its range 0..9.
    variation("0", "90", "9");
    EXPECT_EQ(form->ValIncr->text(), "10");
    EXPECT_EQ(form->Text2->text(), "(-/9)") << "the drawing stands at none of the positions yet";
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(etat.CotePilote->Value()));
    EXPECT_EQ(form->Curs->value(), 0);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Text2->isVisible());
    EXPECT_EQ(form->Curs->minimum(), 0);
    EXPECT_EQ(form->Curs->maximum(), 9);
    EXPECT_TRUE(form->touche("Joue")->isEnabled());
    // Position k sits at ValeurIni + k * Increment, so position 9 lands on the final value 90
    // exactly.
    for (int k = 0; k <= 9; ++k) EXPECT_DOUBLE_EQ(etat.ValeurIni + k * etat.Increment, 10.0 * k);
    // Final value equal to the initial value: increment 0, still complete.
    tape(form->ValFin, "0");
    // With final and initial both 0 the increment is (0 - 0) / 9 = 0, and play stays enabled.
    EXPECT_EQ(form->ValIncr->text(), "0");
    EXPECT_TRUE(form->touche("Joue")->isEnabled());
}

TEST_F(Variation, IncrementModeAndBadDivisions)
{
    pret();
    // Option4 selects increment mode: the final value is computed, so its field turns read-only
    // and PhotoValfin is disabled.
    form->Option4->click();
    EXPECT_TRUE(form->ValFin->isReadOnly());
    EXPECT_FALSE(form->ValIncr->isReadOnly());
    EXPECT_FALSE(form->PhotoValfin->isEnabled());
    tape(form->ValIni, "10");
    tape(form->ValIncr, "-2");
    tape(form->ValNpos, "5");
    // In this mode final = initial + divisions * increment: 10 + 5 * (-2) = 0.
    EXPECT_EQ(form->ValFin->text(), "0");
    EXPECT_TRUE(form->touche("Joue")->isEnabled());
    // Zero, negative, non-numeric and too large counts are each refused: the field is emptied, and
    // play and the slider are disabled.
    for (const char* bad : {"0", "-3", "abc", "40000"}) {
        tape(form->ValNpos, bad);
        EXPECT_TRUE(form->ValNpos->text().isEmpty()) << bad;
        EXPECT_FALSE(form->touche("Joue")->isEnabled()) << bad;
        EXPECT_FALSE(form->Curs->isEnabled());
    }
    tape(form->ValNpos, "2.5");  // rounded halves to even: 2
    EXPECT_EQ(etat.NbPos, 2);
}

TEST_F(Variation, DecimalSeparatorOfTheSystem)
{
    // Under the French locale a typed period is shown as a comma, and the memory written into the
    // drawing keeps that comma.
    Locale french(QLocale::French, QLocale::France);
    pret();
    tape(form->ValIni, "2.5");
    EXPECT_EQ(form->ValIni->text(), "2,5");
    tape(form->ValFin, "7,5");
    tape(form->ValNpos, "2");
    // (7.5 - 2.5) / 2 = 2.5, shown with the locale's comma.
    EXPECT_EQ(form->ValIncr->text(), "2,5");
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("CINEVIN"), "2,5");
}

TEST_F(Variation, NoDriveBeforeAPick)
{
    // No choisit here: without a driving dimension the variation alone enables neither play nor
    // the slider, and ModifCote refuses, recording no position.
    open(example("bielle-manivelle.drw"));
    lance();
    variation("0", "90", "9");
    EXPECT_FALSE(form->touche("Joue")->isEnabled());
    EXPECT_FALSE(form->Curs->isEnabled());
    EXPECT_FALSE(anim->ModifCote(3));
    EXPECT_TRUE(positions.empty());
}

TEST_F(Variation, ResultsFileBesideTheDrawingIsDeletedWhenTheVariationChanges)
{
    // The results path swaps the drawing's extension for .pdx and keeps the base name as written:
    // Bielle.DRW gives Bielle.pdx.
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("Bielle.DRW");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    auto doc = open(dessin);
    lance();
    choisit("Theta");
    // CheminFichierCalculs returns 0 here and sets etat.FichierCalculs.
    EXPECT_EQ(anim->CheminFichierCalculs(), 0);
    EXPECT_EQ(etat.FichierCalculs, tmp.filePath("Bielle.pdx"));
    QFile f(etat.FichierCalculs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    variation("0", "90", "9");  // another variation deletes the file
    EXPECT_FALSE(QFile::exists(etat.FichierCalculs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // With a results file on disk, MajVariation sets the TRAJ tab image to TRAJON while POSI keeps
    // its plain image.
    anim->MajVariation();
    EXPECT_EQ(form->imageOnglet("TRAJ"), "TRAJON");
    EXPECT_EQ(form->imageOnglet("POSI"), "POSI");
    tape(form->ValNpos, form->ValNpos->text());  // left unchanged: the results still match
    EXPECT_TRUE(QFile::exists(etat.FichierCalculs));
    // "90,0" reads as the same value 90, so the file is kept: the variation is compared by value,
    // not by text.
    tape(form->ValFin, "90,0");
    EXPECT_TRUE(QFile::exists(etat.FichierCalculs)) << "the same value written otherwise";
    tape(form->ValNpos, "18");  // changed: they no longer do
    EXPECT_FALSE(QFile::exists(etat.FichierCalculs));
    EXPECT_EQ(form->imageOnglet("TRAJ"), "TRAJOFF");
    anim->DelFitempo();  // silent when missing
    // Other names: their own file, never another drawing's.
    host->save(doc, tmp.filePath("autre.json"));
    // Saving under another name derives the results path from the new name.
    EXPECT_EQ(anim->CheminFichierCalculs(), 0);
    EXPECT_EQ(etat.FichierCalculs, tmp.filePath("autre.pdx"));
    // A drawing named like a results file is never written over by its results.
    host->save(doc, tmp.filePath("dessin.pdx"));
    EXPECT_EQ(anim->CheminFichierCalculs(), 0);
    // A drawing already ending in .pdx gets the suffix appended instead of replaced, so its
    // results never land on the drawing itself.
    EXPECT_EQ(etat.FichierCalculs, tmp.filePath("dessin.pdx.pdx"));
}

TEST_F(Variation, MemoryRecalledAtRefresh)
{
    QTemporaryDir tmp;
    const QString dessin = tmp.filePath("bielle.drw");
    {
        pret();
        variation("0", "360", "36");
        host->save(host->ActiveDoc(), dessin);
        // Ismem shows "M" once the variation is stored in the drawing.
        EXPECT_EQ(form->Ismem->text(), "M");
    }
    host->close(host->ActiveDoc());
    // Positions are cleared so the reopened drawing starts with no recorded drive.
    positions.clear();
    open(dessin);
    // The reopened drawing recalls the dimension as name@sheet along with its stored variation.
    EXPECT_EQ(form->Nom->text(), "Theta@Feuille1");
    EXPECT_EQ(form->ValIni->text(), "0");
    EXPECT_EQ(form->ValFin->text(), "360");
    EXPECT_EQ(form->ValNpos->text(), "36");
    EXPECT_EQ(form->ValIncr->text(), "10");
    EXPECT_TRUE(form->touche("Joue")->isEnabled());
    // "MC": the next refresh finds nothing.
    form->Effmem->click();
    EXPECT_TRUE(form->Ismem->text().isEmpty());
    // With the memory cleared, a refresh falls back to 10 divisions, an empty initial value and
    // play disabled.
    form->Rafraichit();
    EXPECT_EQ(form->ValNpos->text(), "10");
    EXPECT_TRUE(form->ValIni->text().isEmpty());
    EXPECT_FALSE(form->touche("Joue")->isEnabled());
}

TEST_F(Variation, MemoryWrittenWithACommaReadWithAPeriod)
{
    auto doc = open(example("bielle-manivelle.drw"));
    // The memory is written directly: dimension name, initial, final and division count, with
    // comma decimals.
    for (auto [k, v] : {std::pair{"CINENOM", "Theta"}, {"CINEVIN", "2,5"}, {"CINEVFI", "12,5"}, {"CINENPO", "4"}})
        doc->SetCustomInfo(k, v);
    // The locale is changed before lance, so the memory is read under the period separator.
    Locale english(QLocale::English, QLocale::UnitedStates);
    lance();
    EXPECT_EQ(form->ValIni->text(), "2.5");
    EXPECT_EQ(form->ValFin->text(), "12.5");
    // (12.5 - 2.5) / 4 = 2.5.
    EXPECT_EQ(form->ValIncr->text(), "2.5");
}

TEST_F(Variation, WritePathByHostVersion)
{
    pret("bielle-manivelle.drw", "Theta");
    variation("0", "90", "9");
    auto& journal = host->internal(host->ActiveDoc())->journal();
    // The command depends on the minor number as well as the major: 16.0.0 still takes
    // SetSystemValue2 while 15.2.0 and 30.2.1 take SetSystemValue3, and 9.1.0 the plain
    // SetSystemValue.
    const struct { const char* version; const char* how; } cases[] = {
        {"15.2.0", "SetSystemValue3"}, {"15.1.0", "SetSystemValue2"}, {"16.0.0", "SetSystemValue2"},
        {"10.0.0", "SetSystemValue2"}, {"9.1.0", "SetSystemValue"}, {"30.2.1", "SetSystemValue3"}};
    for (const auto& c : cases) {
        host->setRevisionNumber(c.version);
        journal.clear();
        // Position 9 of 0..90 in 9 steps is 90 degrees, written in radians as pi / 2.
        ASSERT_TRUE(anim->ModifCote(9)) << c.version;
        ASSERT_EQ(journal.size(), 1) << c.version;
        // pi / 2, with the full value of pi.
        EXPECT_EQ(journal[0], QString("%1 Theta 1.5707963267949").arg(c.how)) << c.version;
        // Every write, whatever its command, leaves the dimension's DrivenState at 1.
        EXPECT_EQ(etat.CotePilote->DrivenState(), 1);
    }
    // The old path writes 0 as 1e-6 first.
    host->setRevisionNumber("9.1.0");
    journal.clear();
    ASSERT_TRUE(anim->ModifCote(0));
    EXPECT_EQ(journal.lines(), QStringList({"SetSystemValue Theta 1e-06", "SetSystemValue Theta 0"}));
    // Position 0 of 9 is reached and shown after the two writes.
    EXPECT_EQ(form->Text2->text(), "(0/9)");
}

TEST_F(Variation, LinearDriveShowsThePosition)
{
    Locale french(QLocale::French, QLocale::France);
    pret("bielle-manivelle.drw", "Xc");
    // A decreasing variation: increment (230 - 280) / 10 = -5, so position 3 is 280 - 3 * 5 = 265.
    variation("280", "230", "10");
    ASSERT_TRUE(anim->ModifCote(3));
    // The linear value is shown with three decimals and the locale's comma.
    EXPECT_EQ(form->ValSel->text(), "265,000");
    EXPECT_EQ(form->Text2->text(), "(3/10)");
    EXPECT_NEAR(etat.CotePilote->Value(), 265, 1e-9);
    // The host receives 265 / 1000 = 0.265 through the recent command.
    EXPECT_EQ(host->internal(host->ActiveDoc())->journal().back(), "SetSystemValue3 Xc 0.265");
}

TEST_F(Variation, UnreachablePositionIsRefusedOnceAndNamed)
{
    pret("bielle-manivelle.drw", "Xc");
    // Increment (320 - 280) / 4 = 10: position 1 is 290 and position 3 is 310.
    variation("280", "320", "4");
    const auto before = coordinates(host->ActiveDoc());
    ASSERT_TRUE(anim->ModifCote(1));  // 290
    const auto at290 = coordinates(host->ActiveDoc());
    EXPECT_FALSE(anim->ModifCote(3));  // 310: beyond 75 + 225
    // The refusal produces exactly one message, naming both the position number and its value.
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("position 3")) << messages.vus[0].texte.toStdString();
    EXPECT_TRUE(messages.vus[0].texte.contains("310")) << messages.vus[0].texte.toStdString();
    // The failed drive leaves the geometry as it stood at 290, which itself differs from the
    // start.
    EXPECT_EQ(coordinates(host->ActiveDoc()), at290);
    EXPECT_EQ(form->Text2->text(), "(1/4)");
    EXPECT_NE(before, at290);
}

} // namespace
