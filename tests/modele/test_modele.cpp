// The run model without any window: the variation read and worked out, the drive, and the
// calculation run, on a real drawing host.
#include "../app/programme_fixture.h"
#include "calcul.h"
#include "commun.h"
#include "fichier_resultats.h"
#include "modele.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace {

struct Modele : ProgrammeFixture {
    QTemporaryDir tmp;

    QString copie(const char* nom, const QString& dossier)
    {
        QDir().mkpath(dossier);
        const QString dest = dossier + "/" + nom;
        QFile::copy(example(nom), dest);
        return dest;
    }
    static QByteArray contenu(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The same run on the model alone and from the tool window: the model builds no widget, and
// both write the same results file, byte for byte.
TEST_F(Modele, ARunWithoutAWindowWritesWhatTheWindowWrites)
{
    const QString seul = copie("bielle-manivelle.drw", tmp.filePath("seul"));
    open(seul);
    modele::Modele m(etat, messages);
    ASSERT_EQ(m.ouvre(host), modele::Acceptation::Accepte);
    ASSERT_TRUE(m.choisit("Theta"));
    EXPECT_EQ(m.variation.genre, modele::Genre::Angulaire);
    ASSERT_TRUE(m.variation.fixe("0", "360", "24", modele::Saisie::ValeurFinale));
    int total = 0, dernier = -1, vus = 0, ramenee = -2;
    modele::Suivi s;
    s.debut = [&](int t) { total = t; };
    s.progres = [&](int fait, int i, bool) {
        EXPECT_GE(fait, vus);
        vus = fait;
        dernier = i;
    };
    s.ramene = [&](int k) { ramenee = k; };
    ASSERT_EQ(m.course.lance(s), modele::Issue::Terminee);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "a run on the model alone builds no widget";
    EXPECT_EQ(total, 2 * 24 + 2 + m.course.NbAnnotationsFeuille());
    EXPECT_EQ(dernier, 24);
    EXPECT_LE(vus, total);
    EXPECT_EQ(ramenee, -1) << "the drawing stood at none of the table's positions: back to its value";
    EXPECT_TRUE(messages.vus.back().texte.contains("succès"));
    const QByteArray parLeModele = contenu(app::cheminResultats(seul));
    ASSERT_FALSE(parLeModele.isEmpty());

    const QString fenetre = copie("bielle-manivelle.drw", tmp.filePath("fenetre"));
    host = drawing::DrawingHost::create();
    app::Etat autre;
    etat = autre;
    open(fenetre);
    demarreProgramme();
    varie("Theta", "0", "360", "24");
    prog->form().LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    EXPECT_EQ(contenu(app::cheminResultats(fenetre)), parLeModele);
}

// The variation as typed: each value read or refused with its reason, the value the mode
// leaves out worked out, the table's values in the host's units.
TEST_F(Modele, TheVariationReadsWorksOutAndRefuses)
{
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    open(example("bielle-manivelle.drw"));
    modele::Modele m(etat, messages);
    ASSERT_EQ(m.ouvre(host), modele::Acceptation::Accepte);
    modele::Variation& v = m.variation;
    EXPECT_FALSE(v.fixe("0", "90", "9", modele::Saisie::ValeurFinale)) << "no driving dimension yet";
    ASSERT_TRUE(m.choisit("Theta"));
    EXPECT_EQ(v.divisions.texte, "10") << "a pick starts with ten divisions";
    struct Cas {
        const char *ini, *autre, *div;
        modele::Saisie saisie;
        bool complete;
        const char* deduit;  // the final value or increment worked out
        const char* refus;   // the reason a value was refused
    };
    const Cas cas[] = {
        {"0", "90", "9", modele::Saisie::ValeurFinale, true, "10", ""},
        {"10", "2,5", "4", modele::Saisie::Increment, true, "20", ""},
        {"0.5", "1.5", "2", modele::Saisie::ValeurFinale, true, "0,5", ""},  // either separator
        {"0", "90", "2,5", modele::Saisie::ValeurFinale, true, "45", ""},   // halves to even
        {"abc", "90", "9", modele::Saisie::ValeurFinale, false, "", "« abc » n'est pas un nombre"},
        {"0", "90", "0", modele::Saisie::ValeurFinale, false, "", "« 0 » : un nombre entier de divisions de 1 à 32767"},
        {"0", "90", "32768", modele::Saisie::ValeurFinale, false, "",
         "« 32768 » : un nombre entier de divisions de 1 à 32767"},
        {"0", "", "9", modele::Saisie::Increment, false, "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.ini) + " " + c.autre + " " + c.div);
        for (modele::Champ* champ : {&v.ini, &v.fin, &v.increment, &v.divisions}) champ->refus.clear();
        EXPECT_EQ(v.fixe(c.ini, c.autre, c.div, c.saisie), c.complete);
        const modele::Champ& deduit = c.saisie == modele::Saisie::Increment ? v.fin : v.increment;
        EXPECT_EQ(deduit.texte, c.complete ? QString(c.deduit) : QString());
        QString refus;
        for (const modele::Champ* champ : {&v.ini, &v.fin, &v.increment, &v.divisions}) refus += champ->refus;
        EXPECT_EQ(refus, QString(c.refus));
    }
    ASSERT_TRUE(v.fixe("30", "390", "12", modele::Saisie::ValeurFinale));
    EXPECT_DOUBLE_EQ(v.systeme(3), 120 * M_PI / 180);
    EXPECT_EQ(v.position(120), 3);
    EXPECT_EQ(v.position(125), -1);
    EXPECT_EQ(v.position(400), -1) << "beyond the last position";
    v.genre = modele::Genre::Lineaire;
    EXPECT_DOUBLE_EQ(v.systeme(1), 0.06);
    v.genre = modele::Genre::Autre;
    EXPECT_DOUBLE_EQ(v.systeme(1), 60);
    QLocale::setDefault(avant);
}

// A run the drawing refuses: unsaved, no file asked; an unreachable position, the run stops
// there, names it, writes nothing and brings the drawing back where it stood.
TEST_F(Modele, RefusedRunsLeaveTheDrawingAndTheDiskAsTheyWere)
{
    auto doc = open(example("bielle-manivelle.drw"));
    const QString chemin = tmp.filePath("copie.drw");
    modele::Modele m(etat, messages);
    ASSERT_EQ(m.ouvre(host), modele::Acceptation::Accepte);
    ASSERT_TRUE(m.choisit("Xc"));
    ASSERT_TRUE(m.variation.fixe("285", "325", "4", modele::Saisie::ValeurFinale));
    ASSERT_TRUE(m.entrainement.amene(1));
    EXPECT_EQ(m.entrainement.position(), 1);

    host->save(doc, chemin);
    const QString resultats = app::cheminResultats(chemin);
    messages.vus.clear();
    EXPECT_EQ(m.course.lance(), modele::Issue::Abandonnee);
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("position 2")) << messages.vus[0].texte.toStdString();
    EXPECT_FALSE(QFile::exists(resultats));
    EXPECT_NEAR(dim(doc, "Xc")->Value(), 295, 1e-6) << "back to the position it stood at";
    EXPECT_FALSE(m.course.enCours());

    // A drawing not yet saved has nowhere to put its results: nothing moves.
    messages.vus.clear();
    modele::Course sansChemin(m.variation, messages, {[] { return false; }, [](int) {
                                                          ADD_FAILURE() << "driven";
                                                          return true;
                                                      }, {}, {}, {}, {}, {}});
    EXPECT_EQ(sansChemin.lance(), modele::Issue::NonLancee);
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].texte, "Vous devez enregistrer le dessin avant de lancer les calculs.");
}

} // namespace
