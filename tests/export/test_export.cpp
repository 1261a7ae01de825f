// The results the user keeps: the workbook read back cell by cell, the sequence saves and
// their refusals.
#include "../app/form1_fixture.h"
#include "../app/programme_fixture.h"
#include "animation.h"
#include "calcul.h"
#include "classeur.h"
#include "ecriture_sure.h"
#include "lecteur_xlsx.h"
#include "sequences.h"

#include <QComboBox>
#include <QDir>

#include <cmath>
#include <functional>
#include <tuple>
#include <QLineEdit>
#include <QToolButton>

namespace {

struct Export : ProgrammeFixture {
    QTemporaryDir tmp;

    // This starts the program with a product folder under the temporary one and runs Theta from 0
    // to 360 over `div` divisions, so 12 gives 13 positions. Messages are cleared so that each
    // test sees only its own.
    app::Form1& calcule(const char* div = "12")
    {
        const QString dessin = tmp.filePath("bielle-manivelle.drw");
        QFile::copy(example("bielle-manivelle.drw"), dessin);
        open(dessin);
        demarreProgramme(tmp.path() + "/produit/");
        auto& f = varie("Theta", "0", "360", div);
        f.LanceCalculs->setChecked(true);
        EXPECT_TRUE(prog->calcul().lance());
        messages.vus.clear();
        return f;
    }
};

// Column 2 gives "B". It is one letter only, enough for the sheets checked here.
QString colonne(int c) { return QString(QChar('A' + c - 1)); }

// A scale as the workbook's comments give it: the system's separator, no grouping.
QString sansGroupes(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // This uses the default locale, the one QLocale::setDefault changes, with 15 significant
    // digits and no grouping: 1234.5 gives "1234.5" in English and "1234,5" in French, never
    // "1,234.5".
    return l.toString(v, 'g', 15);
}

TEST_F(Export, TheWorkbookHoldsEveryResult)
{
    auto& f = calcule();
    // Until a workbook has been saved there is nothing to open.
    EXPECT_FALSE(f.VisuExcel->isEnabled());
    choisisseur.reponses = {tmp.filePath("essai")};  // ".xlsx" added
    f.SauveSeqXL->click();
    // On failure the first message is printed, and it says why the save failed.
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    EXPECT_EQ(choisisseur.titres.back(), "Enregistrer la séquence");
    const QString chemin = tmp.filePath("essai.xlsx");
    QString pourquoi;
    const auto feuilles = xlsx::lit(chemin, &pourquoi);
    ASSERT_EQ(feuilles.size(), 4u) << pourquoi.toStdString();
    EXPECT_EQ(feuilles[0].nom, "Cotes");
    EXPECT_EQ(feuilles[1].nom, "Points");
    EXPECT_EQ(feuilles[2].nom, "Pièces");
    EXPECT_EQ(feuilles[3].nom, "Cinématique");
    for (const auto& s : feuilles) {
        EXPECT_TRUE(s.lignes.count(1) && s.lignes.at(1).gras) << s.nom.toStdString();
        EXPECT_EQ(s.cellules.at("A1").texte, "Pos.");
        EXPECT_TRUE(s.cellules.at("A1").style.gras);
        // Rows 3 to 15 hold the positions 0 to 12, centred, hence a last row of 15.
        for (int i = 0; i <= 12; ++i) {
            const auto& c = s.cellules.at(QString("A%1").arg(3 + i));
            EXPECT_EQ(c.texte, QString::number(i));
            EXPECT_TRUE(c.style.centre);
        }
        EXPECT_EQ(s.derniereLigne(), 15);
    }
    // Dimensions: the driving one, the other parameters, the forces; the velocities on a
    // sheet of their own, after the driving dimension.
    struct Attendue {
        int feuille;
        QString nom, unite;
        const std::vector<double>* valeurs;
        double couleur, echelle;
        bool commentee;
    };
    std::vector<Attendue> attendues;
    auto cote = [&](const char* nom) -> const app::CoteCalcul& {
        for (const auto& c : etat.CotesCalcul)
            if (c.nom == nom) return c;
        // Throwing makes a dimension missing from the example fail the test, rather than having
        // the lambda return nothing.
        throw std::runtime_error(nom);
    };
    // On "Cotes" they fill columns B, C and D in this order, hence a last column of 4 further
    // down.
    for (const char* nom : {"Theta", "Xc", "F1"}) {
        const auto& c = cote(nom);
        attendues.push_back({0, c.nom, c.unite, &c.valeurs, c.couleur, c.echelle, true});
    }
    for (const auto& p : etat.ReperesPoints) {
        attendues.push_back({1, p.libelle, p.unite, &p.x, p.couleur, p.echelle, true});
        // A point takes two columns: x with header and scale comment, then y with neither.
        attendues.push_back({1, {}, {}, &p.y, p.couleur, p.echelle, false});
    }
    for (const auto& p : etat.ReperesPieces) attendues.push_back({2, p.libelle, p.unite, &p.angles, p.couleur, 0, false});
    // "Cinématique" starts with the driving dimension at scale 1, followed by each dimension from
    // a "Cinématique_" layer.
    attendues.push_back({3, "Theta", cote("Theta").unite, &cote("Theta").valeurs, cote("Theta").couleur, 1, true});
    int vitesses = 0;
    for (const auto& c : etat.CotesCalcul)
        if (c.calque.startsWith("Cinématique_")) {
            attendues.push_back({3, c.nom, c.unite, &c.valeurs, c.couleur, c.echelle, true});
            ++vitesses;
        }
    EXPECT_GE(vitesses, 2) << "the example measures its velocities";
    // Each sheet counts from column A. The pre-increment below makes B its first result column.
    int col[4] = {1, 1, 1, 1};
    for (const auto& a : attendues) {
        const auto& s = feuilles[a.feuille];
        const QString c = colonne(++col[a.feuille]);
        const std::string ou = s.nom.toStdString() + " " + c.toStdString();
        if (!a.nom.isEmpty()) {
            EXPECT_EQ(s.cellules.at(c + "1").texte, a.nom) << ou;
            const long rvb = long(a.couleur);
            EXPECT_EQ(s.cellules.at(c + "1").style.couleur,
                      QString("FF%1%2%3").arg(rvb & 0xFF, 2, 16, QChar('0')).arg((rvb >> 8) & 0xFF, 2, 16, QChar('0')).arg((rvb >> 16) & 0xFF, 2, 16, QChar('0')).toUpper())
                << ou;
            EXPECT_EQ(s.cellules.at(c + "2").texte, a.unite) << ou;
        } else {
            EXPECT_FALSE(s.cellules.count(c + "1")) << ou << ": rows 1 and 2 only above x";
            EXPECT_FALSE(s.cellules.count(c + "2")) << ou;
        }
        if (a.commentee) EXPECT_EQ(s.commentaires.at(c + "2"), sansGroupes(a.echelle)) << ou;
        else EXPECT_FALSE(s.commentaires.count(c + "2")) << ou;
        for (int i = 0; i <= 12; ++i) {
            const auto& v = s.cellules.at(c + QString::number(3 + i));
            ASSERT_TRUE(v.estNombre) << ou;
            EXPECT_DOUBLE_EQ(v.nombre, a.valeurs->at(i)) << ou << " " << i;
            EXPECT_EQ(v.style.format, "0.000");
            EXPECT_TRUE(v.style.centre);
        }
    }
    EXPECT_EQ(feuilles[0].derniereColonne(), 4);
    // That makes A, the driving dimension, and one column per velocity.
    EXPECT_EQ(feuilles[3].derniereColonne(), 2 + vitesses);
    EXPECT_TRUE(feuilles[0].commentairesCaches);
    // Shown in the desktop's spreadsheet; told when there is none.
    EXPECT_TRUE(f.VisuExcel->isEnabled());
    f.VisuExcel->click();
    EXPECT_EQ(plateforme.ouverts.back(), chemin);
    // Now no spreadsheet starts, and the click must be reported rather than silent.
    plateforme.rienNeDemarre = true;
    f.VisuExcel->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.startsWith("Aucun tableur ne peut ouvrir le classeur"));
}

// Given the driving speed, the run works out every marker's velocity and acceleration: two
// more sheets, laid out as "Points" and "Pièces", in real units.
TEST_F(Export, VelocitiesAndAccelerationsGivenTheDrivingSpeed)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    open(dessin);
    demarreProgramme(tmp.path() + "/produit/");
    auto& f = varie("Theta", "0", "360", "12");
    // A speed of the wrong kind is refused in the box itself.
    f.VitPilote->setText("100mm/s");
    prog->animation().valideVitesse();
    // A linear speed for an angular driving dimension clears the box, and the reason goes into its
    // placeholder.
    EXPECT_TRUE(f.VitPilote->text().isEmpty());
    EXPECT_EQ(f.VitPilote->placeholderText(), "La cote pilote est angulaire : donnez sa vitesse en tr/min, °/s ou rad/s.");
    f.VitPilote->setText("60 tr/min");
    prog->animation().valideVitesse();
    EXPECT_EQ(etat.VitessePilote, "60 tr/min");
    // The accepted speed is stored in the drawing's custom info CINEVIT.
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("CINEVIT"), "60 tr/min") << "kept in the drawing";
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    messages.vus.clear();
    choisisseur.reponses = {tmp.filePath("vitesses")};
    f.SauveSeqXL->click();
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    QString pourquoi;
    const auto feuilles = xlsx::lit(tmp.filePath("vitesses.xlsx"), &pourquoi);
    ASSERT_EQ(feuilles.size(), 6u) << pourquoi.toStdString();
    EXPECT_EQ(feuilles[4].nom, "Vitesses");
    EXPECT_EQ(feuilles[5].nom, "Accélérations");
    // Crank 75 mm drawn at 3:2, at one turn a second: A goes round at 0.05 x 2 pi m/s, with
    // its centripetal acceleration; the crank ("1") turns at 2 pi rad/s, steadily.
    const double w = 2 * std::acos(-1.0);
    const auto& v = feuilles[4].cellules;
    const auto& a = feuilles[5].cellules;
    for (const auto& s : {v, a}) {
        // Each point takes two columns (A in B–C, B in D–E, M in F–G) and each part one (2 in H, 1
        // in I), in the same layout as "Points" and "Pièces".
        EXPECT_EQ(s.at("B1").texte, "A");
        EXPECT_EQ(s.at("D1").texte, "B");
        EXPECT_EQ(s.at("F1").texte, "M");
        EXPECT_EQ(s.at("H1").texte, "2");
        EXPECT_EQ(s.at("I1").texte, "1");
    }
    EXPECT_EQ(v.at("B2").texte, "m/s");
    EXPECT_EQ(feuilles[4].commentaires.at("B2"), "à 60 tr/min") << "the speed they were worked out at";
    EXPECT_EQ(v.at("H2").texte, "rad/s");
    EXPECT_EQ(a.at("B2").texte, "m/s²");
    EXPECT_EQ(a.at("I2").texte, "rad/s²");
    for (int i = 0; i <= 12; ++i) {
        const QString r = QString::number(3 + i);
        // 75 mm at 3:2 is 50 mm, so A moves at 0.05 × 2π ≈ 0.314 m/s and accelerates at 0.05 ×
        // (2π)² ≈ 1.97 m/s², at every position.
        EXPECT_NEAR(std::hypot(v.at("B" + r).nombre, v.at("C" + r).nombre), 0.05 * w, 1e-12) << i;
        EXPECT_NEAR(std::hypot(a.at("B" + r).nombre, a.at("C" + r).nombre), 0.05 * w * w, 1e-12) << i;
        EXPECT_NEAR(v.at("I" + r).nombre, w, 1e-12) << i;
        EXPECT_NEAR(a.at("I" + r).nombre, 0, 1e-12) << i;
        // The slider moves along its axis only.
        EXPECT_NEAR(v.at("E" + r).nombre, 0, 1e-12) << i;
    }
    // Without a speed, no kinematics and the four sheets only.
    f.VitPilote->clear();
    prog->animation().valideVitesse();
    // Clearing the box also clears the value kept in the drawing.
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("CINEVIT"), "");
    // A speed that does not suit the driving dimension: the run goes on without them.
    f.VitPilote->setText("100mm/s");
    f.LanceCalculs->setChecked(true);
    messages.vus.clear();
    ASSERT_TRUE(prog->calcul().lance());
    // The warning comes first, then the usual end-of-run message.
    ASSERT_EQ(messages.vus.size(), 2u);
    EXPECT_EQ(messages.vus[0].texte, "La cote pilote est angulaire : donnez sa vitesse en tr/min, °/s ou rad/s. Les "
                                     "vitesses et accélérations ne sont pas calculées.");
    EXPECT_EQ(messages.vus[1].titre, "Calcul terminé");
    messages.vus.clear();
    choisisseur.reponses = {tmp.filePath("sans")};
    f.SauveSeqXL->click();
    EXPECT_EQ(xlsx::lit(tmp.filePath("sans.xlsx"), &pourquoi).size(), 4u);
}

// Workbooks of results put together by hand: no division, no part marker, two points.
TEST(Classeur, EdgeCasesOfTheLayout)
{
    QTemporaryDir tmp;
    app::Etat e;
    e.ResultatsEnMemoire = true;
    e.NomCourtPilote = "X";
    app::CoteCalcul x;
    x.nom = "X", x.calque = "Cotes_param", x.unite = "mm", x.echelle = 2, x.valeurs = {1.5};
    e.CotesCalcul = {x};
    // Zero divisions still give one position, hence one value and a last row of 3.
    e.NbPos = e.NbDivCalcul = 0;
    ASSERT_TRUE(exportation::ecritClasseur(e, tmp.filePath("a.xlsx"), nullptr));
    auto f = xlsx::lit(tmp.filePath("a.xlsx"));
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[3].derniereColonne(), 2) << "no velocity: the driving dimension only";
    EXPECT_EQ(f[3].cellules.at("B1").texte, "X");
    EXPECT_EQ(f[0].derniereLigne(), 3);
    EXPECT_EQ(f[0].cellules.at("B3").nombre, 1.5);
    EXPECT_EQ(f[0].cellules.at("B3").style.format, "0.000");
    EXPECT_EQ(f[2].derniereColonne(), 1) << "no part marker: Pos. and the positions only";
    // Only "Pos." in A1 and position 0 in A3 are on "Pièces".
    EXPECT_EQ(f[2].cellules.size(), 2u);
    // Two point markers: columns B, C then D, E.
    e.NbPos = e.NbDivCalcul = 1;
    e.CotesCalcul[0].valeurs = {1, 2};
    for (const char* nom : {"P", "Q"}) {
        app::ReperePoint p;
        p.libelle = nom, p.unite = "mm", p.x = {1, 2}, p.y = {3, 4};
        e.ReperesPoints.push_back(p);
    }
    ASSERT_TRUE(exportation::ecritClasseur(e, tmp.filePath("b.xlsx"), nullptr));
    f = xlsx::lit(tmp.filePath("b.xlsx"));
    EXPECT_EQ(f[1].cellules.at("B1").texte, "P");
    EXPECT_EQ(f[1].cellules.at("D1").texte, "Q");
    // E4 is Q's y at position 1.
    EXPECT_EQ(f[1].cellules.at("E4").nombre, 4);
    EXPECT_EQ(f[1].derniereColonne(), 5);
    // Results that no longer match the positions are refused.
    e.NbPos = 5;
    QString pourquoi;
    EXPECT_FALSE(exportation::ecritClasseur(e, tmp.filePath("c.xlsx"), &pourquoi));
    EXPECT_TRUE(pourquoi.contains("relancez le calcul"));
    // A refused workbook leaves no file at all.
    EXPECT_FALSE(QFile::exists(tmp.filePath("c.xlsx")));
}

// The kinematics layers' dimensions go to "Cinématique" only, after the driving dimension;
// every scale comment is written without grouping, in the system's decimal separator.
TEST(Classeur, KinematicsSheetAndUngroupedScales)
{
    QTemporaryDir tmp;
    app::Etat e;
    e.ResultatsEnMemoire = true;
    e.NomCourtPilote = "X";
    app::CoteCalcul x, v;
    x.nom = "X", x.calque = "Cotes_param", x.unite = "mm", x.echelle = 2, x.valeurs = {1.5, 2};
    v.nom = "V", v.calque = "Cinématique_vitesses", v.unite = "m/s", v.echelle = 1234.5, v.valeurs = {0.25, 0.5};
    // V comes first here, yet it goes after X on "Cinématique", in column C, and is left out of
    // "Cotes".
    e.CotesCalcul = {v, x};
    e.NbPos = e.NbDivCalcul = 1;
    const QLocale avant;
    for (const auto& [langue, pays, texte] : {std::tuple{QLocale::English, QLocale::UnitedStates, "1234.5"},
                                              std::tuple{QLocale::French, QLocale::France, "1234,5"}}) {
        QLocale::setDefault(QLocale(langue, pays));
        ASSERT_TRUE(exportation::ecritClasseur(e, tmp.filePath("k.xlsx"), nullptr));
        // The default locale is restored right after the write, so the reader and later tests run
        // in the locale they started with.
        QLocale::setDefault(avant);
        const auto f = xlsx::lit(tmp.filePath("k.xlsx"));
        ASSERT_EQ(f.size(), 4u);
        EXPECT_EQ(f[0].derniereColonne(), 2) << "\"Cotes\" as before: no velocity";
        EXPECT_EQ(f[3].cellules.at("B1").texte, "X");
        EXPECT_EQ(f[3].cellules.at("C1").texte, "V");
        EXPECT_EQ(f[3].cellules.at("C2").texte, "m/s");
        EXPECT_EQ(f[3].commentaires.at("C2"), texte);
        // C4 is V at position 1.
        EXPECT_EQ(f[3].cellules.at("C4").nombre, 0.5);
    }
}

// Colours a results file may hold that are none (beyond 24 bits, negative): headers in
// black, the workbook written.
TEST(Classeur, ColoursThatAreNoneComeOutBlack)
{
    QTemporaryDir tmp;
    app::Etat e;
    e.ResultatsEnMemoire = true;
    e.NomCourtPilote = "X";
    for (double couleur : {1.27778e43, -5.0, 255.0}) {
        app::CoteCalcul x;
        x.nom = QString("X%1").arg(e.CotesCalcul.size()), x.calque = "Cotes_param", x.unite = "mm";
        x.couleur = couleur, x.valeurs = {1.5, 2};
        e.CotesCalcul.push_back(x);
    }
    e.NbPos = e.NbDivCalcul = 1;
    const QString chemin = tmp.filePath("couleurs.xlsx");
    QString pourquoi;
    ASSERT_TRUE(exportation::ecritClasseur(e, chemin, &pourquoi)) << pourquoi.toStdString();
    const auto f = xlsx::lit(chemin);
    ASSERT_FALSE(f.empty());
    // Both colours outside 24 bits come out the same, and different from red.
    EXPECT_EQ(f[0].cellules.at("B1").style.couleur, f[0].cellules.at("C1").style.couleur);
    EXPECT_EQ(f[0].cellules.at("D1").style.couleur, "FFFF0000") << "red stays red";
    EXPECT_NE(f[0].cellules.at("B1").style.couleur, "FFFF0000");
}

// A workbook that would be wrong is refused with the reason, never written: the old one
// stays as it was.
TEST(Classeur, WhatASheetCannotHoldIsRefused)
{
    QTemporaryDir tmp;
    auto resultats = [] {
        app::Etat e;
        e.ResultatsEnMemoire = true;
        e.NomCourtPilote = "X";
        app::CoteCalcul x;
        x.nom = "X", x.calque = "Cotes_param", x.unite = "mm", x.echelle = 2, x.valeurs = {1.5, 2};
        e.CotesCalcul = {x};
        e.NbPos = e.NbDivCalcul = 1;
        return e;
    };
    const QString chemin = tmp.filePath("garde.xlsx");
    ASSERT_TRUE(exportation::ecritClasseur(resultats(), chemin, nullptr));
    const QByteArray avant = [&] {
        QFile f(chemin);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const struct {
        std::function<void(app::Etat&)> change;
        const char* dit;
        int simule = 0;
    } cas[] = {
        {[](app::Etat& e) { e.CotesCalcul[0].valeurs[1] = std::nan(""); }, "n'est pas un nombre fini"},
        {[](app::Etat& e) { e.CotesCalcul[0].valeurs[0] = -HUGE_VAL; }, "n'est pas un nombre fini"},
        {[](app::Etat& e) {
             app::ReperePoint p;
             p.libelle = "P", p.unite = "mm", p.x = {1, HUGE_VAL}, p.y = {3, 4};
             e.ReperesPoints.push_back(p);
         },
         "n'est pas un nombre fini"},
        // 8 192 point markers take two columns each: more than a sheet's 16 384.
        {[](app::Etat& e) {
             app::ReperePoint p;
             p.libelle = "P", p.unite = "mm", p.x = {1, 2}, p.y = {3, 4};
             // 8 192 points take 16 384 columns, plus the "Pos." column, which gives the 16 385 in
             // the message.
             e.ReperesPoints.assign(8192, p);
         },
         "16385 colonnes"},
        {[](app::Etat& e) { e.CotesCalcul[0].nom = QString(32768, QChar(0x00E9)); }, "plus long que les 32767 caractères"},
        {[](app::Etat&) {}, "le disque est plein", ENOSPC},
    };
    for (const auto& c : cas) {
        app::Etat e = resultats();
        // Each case starts from fresh results, so only one fault is present at a time.
        c.change(e);
        QString pourquoi;
        ecriture::simuleEchec(c.simule);
        EXPECT_FALSE(exportation::ecritClasseur(e, chemin, &pourquoi)) << c.dit;
        ecriture::simuleEchec(0);
        EXPECT_TRUE(pourquoi.contains(QString::fromUtf8(c.dit))) << pourquoi.toStdString();
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The workbook written before the loop must be unchanged byte for byte after every
        // refusal.
        EXPECT_EQ(f.readAll(), avant) << c.dit;
    }
    // The longest name a cell holds is written whole.
    app::Etat e = resultats();
    e.CotesCalcul[0].nom = QString(32767, QChar(0x00E9));
    ASSERT_TRUE(exportation::ecritClasseur(e, chemin, nullptr));
    EXPECT_EQ(xlsx::lit(chemin)[0].cellules.at("B1").texte, e.CotesCalcul[0].nom);
    // No temporary file is left beside the workbook, hidden or not.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"garde.xlsx"});
}

TEST_F(Export, RefusalsLeaveEverythingAsItWas)
{
    auto& f = calcule();
    // A workbook that cannot take the place chosen (a folder stands there).
    QDir().mkpath(tmp.filePath("pris.xlsx"));
    choisisseur.reponses = {tmp.filePath("pris.xlsx")};
    f.SauveSeqXL->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("ne peut pas être écrit : c'est un dossier")) << messages.vus[0].texte.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.filePath("pris.xlsx")).isDir());
    // A failed save leaves no ".tmp" file behind.
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
    // The sequence saved onto the drawing's own results file.
    messages.vus.clear();
    QFile resultats(etat.FichierCalculs);
    resultats.open(QIODevice::ReadOnly);
    const QByteArray avant = resultats.readAll();
    resultats.close();
    choisisseur.reponses = {etat.FichierCalculs};
    f.SauveSeq->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    // The save is refused instead of copying the results file onto itself.
    EXPECT_TRUE(messages.vus[0].texte.contains("fichier de résultats du dessin lui-même"));
    resultats.open(QIODevice::ReadOnly);
    // The results file keeps its content.
    EXPECT_EQ(resultats.readAll(), avant);
    resultats.close();
    // Cancelled choosers do nothing.
    messages.vus.clear();
    f.SauveSeq->click();
    f.SauveSeqXL->click();
    EXPECT_TRUE(messages.vus.empty());
    // After the variation changed without a new calculation, both are refused.
    f.ValNpos->setText("24");
    prog->animation().valideBoite(f.ValNpos);
    for (QToolButton* b : {f.SauveSeq, f.SauveSeqXL}) {
        messages.vus.clear();
        const size_t demandes = choisisseur.titres.size();
        // The button is forced on so that the refusal is checked in its handler, whatever its
        // enabled state.
        b->setEnabled(true);
        b->click();
        ASSERT_EQ(messages.vus.size(), 1u) << b->objectName().toStdString();
        EXPECT_TRUE(messages.vus[0].texte.contains("relancez le calcul"));
        // The refusal comes before the chooser would ask, so no title is added.
        EXPECT_EQ(choisisseur.titres.size(), demandes) << "nothing asked";
    }
}

TEST_F(Export, TheSequenceIsCopiedAndLeftInTheProductFolder)
{
    auto& f = calcule();
    QDir().mkpath(tmp.filePath("essais"));
    choisisseur.reponses = {tmp.filePath("essais/Bielle2")};
    f.SauveSeq->click();
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    // The ".pdx" extension is added to the chosen name, and another copy under the same name goes
    // to the product folder.
    EXPECT_EQ(choisisseur.titres.back(), "Enregistrer la séquence sous");
    QFile source(etat.FichierCalculs), copie(tmp.filePath("essais/Bielle2.pdx")), produit(tmp.filePath("produit/Bielle2.pdx"));
    for (QFile* q : {&source, &copie, &produit}) ASSERT_TRUE(q->open(QIODevice::ReadOnly)) << q->fileName().toStdString();
    const QByteArray attendu = source.readAll();
    EXPECT_EQ(copie.readAll(), attendu);
    // All three files are byte-identical to the drawing's results file.
    EXPECT_EQ(produit.readAll(), attendu);
}

} // namespace
