// The player's keys and modes, and the dimension texts brought up to date.
#include "animation_fixture.h"
#include "commun.h"
#include "notes.h"
#include "preferences.h"

#include <QElapsedTimer>

#include <QComboBox>
#include <QCoreApplication>
#include <QSlider>

namespace {

struct Lecteur : AnimationFixture {
    void pret(const QString& ini, const QString& fin, const QString& div)
    {
        open(example("bielle-manivelle.drw"));
        lance();
        choisit("Theta");
        variation(ini, fin, div);
        positions.clear();
    }
    void clique(const char* key) { form->touche(key)->trigger(); }
    std::vector<int> joue(const char* key)
    {
        positions.clear();
        clique(key);
        return positions;
    }
    using V = std::vector<int>;
};

// "Ajuster": the box of what the drawing shows at every position of the variation, worked
// out without a position written and with the drawing left where it was.
TEST_F(Lecteur, TheMotionsBoxCoversEveryPosition)
{
    pret("0", "360", "8");
    auto doc = host->ActiveDoc();
    EXPECT_TRUE(anim->boiteMouvement().size() == 4u);
    ASSERT_TRUE(anim->ModifCote(3));
    positions.clear();
    const auto avant = coordinates(doc);
    const auto boite = anim->boiteMouvement();
    ASSERT_EQ(boite.size(), 4u);
    EXPECT_TRUE(positions.empty());
    const auto apres = coordinates(doc);
    ASSERT_EQ(apres.size(), avant.size());
    for (size_t i = 0; i < avant.size(); ++i) EXPECT_NEAR(apres[i], avant[i], 1e-9) << i;
    // Wider than what one position shows, and holding every one of them.
    const auto ici = doc->GetVisibleBox();
    EXPECT_GT((boite[2] - boite[0]) * (boite[3] - boite[1]), 1.2 * (ici[2] - ici[0]) * (ici[3] - ici[1]));
    for (int k = 0; k <= 8; ++k) {
        ASSERT_TRUE(anim->ModifCote(k));
        const auto b = doc->GetVisibleBox();
        EXPECT_TRUE(b[0] >= boite[0] - 1e-9 && b[1] >= boite[1] - 1e-9 && b[2] <= boite[2] + 1e-9 &&
                    b[3] <= boite[3] + 1e-9)
            << k;
    }
    // Framed on it: the images show the whole box.
    ASSERT_TRUE(anim->cadreMecanisme());
    const QRectF mm(QPointF(boite[0], boite[1]) * 1000, QPointF(boite[2], boite[3]) * 1000);
    EXPECT_TRUE(host->internal(doc)->visibleArea().contains(mm));
}

TEST_F(Lecteur, PlayOrders)
{
    pret("0", "30", "3");
    form->Curs->setValue(3);
    EXPECT_EQ(joue("Joue"), V({3})) << "from the last position: shown once";
    EXPECT_FALSE(form->touche("Joue")->isChecked());
    form->Curs->setValue(0);
    form->touche("AlRet")->setChecked(true);
    EXPECT_EQ(joue("Joue"), V({0, 1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(joue("JoueI"), V({0, 1, 2, 3})) << "backward from 0, then back and forth";
    EXPECT_EQ(joue("JoueI"), V({3, 2, 1, 0, 1, 2, 3}));
    form->touche("AlRet")->setChecked(false);
    EXPECT_EQ(joue("JoueI"), V({3, 2, 1, 0}));
}

TEST_F(Lecteur, LoopUntilStop)
{
    pret("0", "30", "3");
    form->touche("Boucle")->setChecked(true);
    // Stop is pressed while the seventh position is shown: seen before the next step.
    QObject::connect(anim, &animation::Animation::positionEcrite, [this] {
        if (positions.size() == 7) form->touche("Stop")->setChecked(true);
    });
    EXPECT_EQ(joue("Joue"), V({0, 1, 2, 3, 0, 0, 1})) << "the loop-back step, then 0 again";
    EXPECT_FALSE(form->touche("Stop")->isChecked());
    EXPECT_FALSE(form->touche("Joue")->isChecked());
    EXPECT_EQ(form->Curs->value(), 1);
    EXPECT_FALSE(anim->enLecture());
}

TEST_F(Lecteur, StopPressedBeforeAPlay)
{
    pret("0", "30", "3");
    clique("Stop");
    EXPECT_TRUE(form->touche("Stop")->isChecked()) << "stays pressed";
    EXPECT_EQ(joue("Joue"), V({}));
    EXPECT_FALSE(form->touche("Stop")->isChecked());
    EXPECT_FALSE(form->touche("Joue")->isChecked());
}

TEST_F(Lecteur, SingleSteps)
{
    pret("0", "30", "3");
    EXPECT_EQ(joue("Avan"), V({})) << "nothing before 0";
    EXPECT_EQ(joue("Apre"), V({1}));
    EXPECT_EQ(joue("Debo"), V({3}));
    EXPECT_EQ(joue("Apre"), V({})) << "nothing after the last";
    EXPECT_EQ(joue("Avan"), V({2}));
    EXPECT_EQ(joue("Remb"), V({0}));
    form->Curs->setValue(2);
    positions.clear();
    anim->montrePosition(false);  // a click on the slider
    EXPECT_EQ(positions, V({2}));
    EXPECT_EQ(form->Text2->text(), "(2/3)");
}

// Unpaced, the tool window shows the positions at the screen's rate, not each one; where
// the play stops or ends, it shows exactly that position.
TEST_F(Lecteur, UnpacedPlayShowsWhereItStops)
{
    pret("0", "360", "360");
    form->Vitesse->setCurrentIndex(form->Vitesse->findData(0));
    ASSERT_EQ(form->Vitesse->currentText(), "Au plus vite");
    bool arrete = false;
    QObject::connect(anim, &animation::Animation::positionEcrite, [&](int k) {
        if (k == 200 && !arrete) arrete = true, form->touche("Stop")->setChecked(true);
    });
    joue("Joue");
    ASSERT_EQ(positions.back(), 200);
    EXPECT_EQ(form->Text2->text(), "(200/360)");
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(200));
    EXPECT_EQ(form->Curs->value(), 200);
    EXPECT_TRUE(form->Curs->updatesEnabled());
    joue("Joue");
    ASSERT_EQ(positions.back(), 360);
    EXPECT_EQ(form->Text2->text(), "(360/360)");
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(360));
    EXPECT_EQ(form->Curs->value(), 360);
    EXPECT_TRUE(form->Curs->updatesEnabled());
}

TEST_F(Lecteur, FullTurnEndsWhereItStarted)
{
    pret("30", "390", "36");
    auto doc = host->ActiveDoc();
    const auto start = coordinates(doc);
    clique("Joue");
    EXPECT_EQ(positions.size(), 37u);
    const auto end = coordinates(doc);
    ASSERT_EQ(start.size(), end.size());
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(start[i], end[i], 2e-5) << i;
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Lecteur, RefusedPositionStopsThePlayWithOneMessage)
{
    open(example("bielle-manivelle.drw"));
    lance();
    choisit("Xc");
    variation("260", "340", "8");
    clique("Joue");
    EXPECT_EQ(positions, V({0, 1, 2, 3, 4})) << "300 is the farthest the slider can go";
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("position 5"));
    EXPECT_EQ(form->Curs->value(), 4);
    EXPECT_FALSE(form->touche("Joue")->isChecked());
    EXPECT_NEAR(dim(host->ActiveDoc(), "Xc")->Value(), 300, 1e-6);
    // The slider taken to a refused position comes back to the one the drawing shows.
    form->Curs->setValue(7);
    anim->montrePosition(true);
    EXPECT_EQ(form->Curs->value(), 4);
    EXPECT_EQ(form->Text2->text(), "(4/8)");
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(300));
}

TEST_F(Lecteur, VelocityAndForceTextsFollowThePlay)
{
    pret("30", "120", "3");
    auto doc = host->ActiveDoc();
    auto vb = [&] {
        for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
            if (d->GetDimension()->Name() == "VB") return d->GetText(0);
        return QString();
    };
    clique("Apre");
    const QString first = vb();
    EXPECT_TRUE(first.startsWith("VB=")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("m/s")) << first.toStdString();
    clique("Debo");
    EXPECT_NE(vb(), first);
}

struct Notes : AnimationFixture {};

TEST_F(Notes, TextsOfHiddenValues)
{
    auto doc = open(animFixture("cotes.drw"));
    lance();
    auto texte = [&](const char* nom) {
        for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
            if (d->GetDimension()->Name() == nom) {
                calculs::SetTextCote(etat, *d);
                return std::pair(d->GetText(0), d->GetText(1));
            }
        return std::pair(QString("?"), QString("?"));
    };
    {
        Locale english(QLocale::English, QLocale::UnitedStates);
        EXPECT_EQ(texte("F1").first, "F1=250N");
        EXPECT_EQ(texte("F3").first, "F3=12.5N");
    }
    Locale french(QLocale::French, QLocale::France);
    EXPECT_EQ(texte("F3").first, "F3=12,5N");
    EXPECT_EQ(texte("F2").first, "F2");
    EXPECT_EQ(texte("W").first, "W=45rad/s");
    EXPECT_EQ(texte("R1"), std::pair(QString(), QString("R")));
    EXPECT_EQ(texte("D1"), std::pair(QString(), QString("<MOD-DIAM>")));
    EXPECT_EQ(texte("X").first, "X=");
    EXPECT_EQ(texte("Y").first, "Y=") << "on no layer";
    // A scale that is missing or zero gives no number rather than an infinite one.
    doc->SetCustomInfo("ECHFR", "0");
    EXPECT_EQ(texte("F1").first, "F1=");
    doc->DeleteCustomInfo("ECHFF");
    EXPECT_EQ(texte("F1").first, "F1=");
}

} // namespace

namespace {

// A play owns the window while it lasts, and stops when the window closes or its drawing
// is closed: nothing keeps running on a closed drawing or after the last window.
TEST_F(Lecteur, APlayOwnsTheWindowAndStopsWithIt)
{
    pret("0", "30", "3");
    form->touche("Boucle")->setChecked(true);
    std::vector<bool> libres;
    QObject::connect(anim, &animation::Animation::positionEcrite, [this, &libres] {
        libres.push_back(form->ValNpos->isEnabled() || form->ChoixCOtpil->isEnabled() || form->TabStrip1->isEnabled());
        if (positions.size() == 5) form->close();
        if (positions.size() > 50) form->touche("Stop")->setChecked(true);  // never reached when sound
    });
    joue("Joue");
    EXPECT_EQ(positions.size(), 5u) << "stopped by the window's closing";
    EXPECT_FALSE(anim->enLecture());
    EXPECT_EQ(std::count(libres.begin(), libres.end(), true), 0) << "variation, choice and tabs waited";
}

TEST_F(Lecteur, ClosingTheDrawingStopsThePlay)
{
    pret("0", "30", "3");
    form->touche("Boucle")->setChecked(true);
    QObject::connect(anim, &animation::Animation::positionEcrite, [this] {
        if (positions.size() == 3) host->close(host->ActiveDoc());
        if (positions.size() > 50) form->touche("Stop")->setChecked(true);
    });
    joue("Joue");
    EXPECT_LE(positions.size(), 4u);
    EXPECT_FALSE(anim->enLecture());
    EXPECT_FALSE(etat.CotePilote) << "the closed drawing's dimension is forgotten";
}

// The drawing closed, or a part shown, during a play: when the play ends the window is as
// the refresh left it, not as it was before the play.
TEST_F(Lecteur, APlayEndsOnTheStateTheRefreshDecided)
{
    for (const bool ferme : {true, false}) {
        SCOPED_TRACE(ferme ? "last drawing closed" : "a part shown");
        form.reset();
        host = drawing::DrawingHost::create();
        pret("0", "30", "3");
        form->touche("Boucle")->setChecked(true);
        QObject::connect(anim, &animation::Animation::positionEcrite, [this, ferme] {
            if (positions.size() == 2) {
                if (ferme) host->close(host->ActiveDoc());
                else open(example("piece.drw"));
            }
            if (positions.size() > 50) form->touche("Stop")->setChecked(true);  // never reached when sound
        });
        joue("Joue");
        EXPECT_FALSE(anim->enLecture());
        verifieFenetreSansDessin(*form);
        EXPECT_FALSE(form->touche("Joue")->isChecked());
        anim->choisitDansListe(0);  // a pick from the emptied list: nothing
        EXPECT_TRUE(messages.vus.empty()) << messages.vus.front().texte.toStdString();
        EXPECT_FALSE(form->termine());
    }
}

// "Joue" clicked again during a play stays pressed; during a play backwards it stays up.
TEST_F(Lecteur, JoueShowsTheDirectionOfThePlayInProgress)
{
    pret("0", "30", "3");
    QAction* joueAvant = form->touche("Joue");
    std::vector<bool> enfonce;
    QObject::connect(anim, &animation::Animation::positionEcrite, [&] {
        if (positions.size() != 2) return;
        joueAvant->trigger();
        enfonce.push_back(joueAvant->isChecked());
        form->touche("Stop")->setChecked(true);
    });
    joue("Joue");
    clique("Debo");
    joue("JoueI");
    EXPECT_EQ(enfonce, std::vector<bool>({true, false}));
    EXPECT_FALSE(joueAvant->isChecked()) << "released when the play stopped";
    EXPECT_FALSE(anim->enLecture());
}

// Switching to another drawing forgets the driving dimension: nothing moves the previous
// drawing, and a drawing the tool refuses leaves the player disabled.
TEST_F(Lecteur, AnotherDrawingForgetsTheDrivingDimension)
{
    pret("0", "30", "3");
    EXPECT_TRUE(form->touche("Debo")->isEnabled());
    open(example("piece.drw"));  // refused: not a drawing
    EXPECT_FALSE(etat.CotePilote);
    for (QAction* a : form->touches) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(form->Curs->isEnabled());
    EXPECT_FALSE(form->Text2->isVisible());
    open(example("roues.drw"));  // prepared, no dimension picked yet
    EXPECT_FALSE(etat.CotePilote);
    tape(form->ValIni, "0");
    tape(form->ValFin, "10");
    EXPECT_FALSE(form->touche("Debo")->isEnabled());
    positions.clear();
    form->touche("Debo")->trigger();
    EXPECT_TRUE(positions.empty());
}

TEST_F(Lecteur, NumbersShowNoGroupingOfThousands)
{
    pret("0", "30", "3");
    {
        Locale anglais(QLocale::English, QLocale::UnitedStates);
        EXPECT_EQ(app::texteNombre(1200), "1200.000");
        EXPECT_EQ(app::texteNombre(-2.7e306), "-2.7E+306");
    }
    Locale francais(QLocale::French, QLocale::France);
    EXPECT_EQ(app::texteNombre(1234567.5), "1234567,500");
}

} // namespace

namespace {

// The player keeps the pace chosen, remembered for the next time; the slider moves the
// drawing while it is dragged; the counter, the slider and the value always agree.
TEST_F(Lecteur, PaceDragAndOneShownPosition)
{
    pret("0", "40", "4");
    const int i = form->Vitesse->findData(25);
    form->Vitesse->setCurrentIndex(i);
    emit form->Vitesse->activated(i);
    EXPECT_EQ(settings::vitesseLecteur(), 25);
    QElapsedTimer horloge;
    horloge.start();
    EXPECT_EQ(joue("Joue"), V({0, 1, 2, 3, 4}));
    EXPECT_GE(horloge.elapsed(), 4 * 40 - 10) << "four waits of 40 ms";
    form->Vitesse->setCurrentIndex(form->Vitesse->findData(0));
    // Dragging: the positions passed over are not all shown, the last one is.
    positions.clear();
    form->Curs->setSliderDown(true);
    for (int k : {3, 2, 1}) {
        form->Curs->setSliderPosition(k);
        form->Curs->triggerAction(QAbstractSlider::SliderMove);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(positions, V({1}));
    EXPECT_EQ(form->Text2->text(), "(1/4)");
    EXPECT_EQ(form->ValSel->text(), app::texteNombre(10));
    form->Curs->setSliderDown(false);
    // A new table: none of its positions is shown yet; the slider at its start.
    tape(form->ValNpos, "8");
    EXPECT_EQ(form->Text2->text(), "(-/8)");
    EXPECT_EQ(form->Curs->value(), 0);
}

TEST_F(Lecteur, AnEmptiedBoxSaysWhy)
{
    pret("0", "40", "4");
    tape(form->ValIni, "abc");
    EXPECT_TRUE(form->ValIni->text().isEmpty());
    EXPECT_EQ(form->ValIni->placeholderText(), "« abc » n'est pas un nombre");
    tape(form->ValNpos, "0");
    EXPECT_TRUE(form->ValNpos->placeholderText().contains("de 1 à 32767"));
    EXPECT_TRUE(messages.vus.empty()) << "never a modal box";
}

} // namespace

namespace {

// Quitting stops the play first, then asks about the drawings; cancelled, the tool window
// stays with the program.
TEST_F(Lecteur, QuittingCancelledKeepsTheWindow)
{
    pret("0", "30", "3");
    form->touche("Boucle")->setChecked(true);
    int questions = 0;
    form->avantFermeture = [&] {
        EXPECT_FALSE(anim->enLecture() && !form->touche("Stop")->isChecked()) << "the play stops before";
        ++questions;
        return false;
    };
    QObject::connect(anim, &animation::Animation::positionEcrite, [this] {
        if (positions.size() == 3) form->close();
        if (positions.size() > 50) form->touche("Stop")->setChecked(true);
    });
    joue("Joue");
    EXPECT_EQ(questions, 1);
    EXPECT_LE(positions.size(), 4u);
    EXPECT_FALSE(form->termine());
    EXPECT_TRUE(form->isVisible());
}

} // namespace
