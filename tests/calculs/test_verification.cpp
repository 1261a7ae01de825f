// "Vérifier la construction": the example's velocity construction confirmed at every
// position, the same drawing with one construction line turned by 2° flagged at the right
// dimension, and what cannot be checked said.
#include "../app/programme_fixture.h"
#include "courbes.h"
#include "verification.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QTemporaryDir>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include "drawing_doc.h"

#include <cmath>

namespace {

struct Verification : ProgrammeFixture {
    QTemporaryDir tmp;

    // The example, changed by `change` (its sheet's sketch), saved in the scratch folder.
    QString exemple(const std::function<void(QJsonObject&)>& change = {})
    {
        QFile f(example("bielle-manivelle.drw"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject dessin = QJsonDocument::fromJson(f.readAll()).object();
        if (change) {
            QJsonObject feuille = dessin["sheet"].toObject();
            QJsonObject esquisse = feuille["sketch"].toObject();
            change(esquisse);
            feuille["sketch"] = esquisse;
            dessin["sheet"] = feuille;
        }
        const QString chemin = tmp.filePath("meca.drw");
        QFile sortie(chemin);
        EXPECT_TRUE(sortie.open(QIODevice::WriteOnly));
        sortie.write(QJsonDocument(dessin).toJson());
        return chemin;
    }
    calculs::RapportConstruction verifie(const QString& chemin)
    {
        open(chemin);
        demarreProgramme(tmp.path() + "/produit/");
        varie("Theta", "0", "360", "36");
        return calculs::verifieConstruction(etat, etat.NbPos, [this](int k) { return prog->animation().ModifCote(k, false); });
    }
    static const calculs::CoteVerifiee& cote(const calculs::RapportConstruction& r, const char* nom)
    {
        for (const auto& c : r.cotes)
            if (c.nom == nom) return c;
        throw std::runtime_error(nom);
    }
};

} // namespace

TEST_F(Verification, TheExampleConstructionIsRightAtEveryPosition)
{
    const auto r = verifie(exemple());
    ASSERT_TRUE(r.erreur.isEmpty()) << r.erreur.toStdString();
    EXPECT_EQ(r.entree, "LvA");
    // 25 mm drawn for 0.5 m/s, on a 50 mm crank: 10 rad/s.
    EXPECT_NEAR(std::abs(r.vitesse), 10, 1e-9);
    const auto& vb = cote(r, "VB");
    EXPECT_TRUE(vb.juste());
    EXPECT_LT(vb.ecart, 1e-9);
    EXPECT_FALSE(vb.entree);
    ASSERT_EQ(vb.calculee.size(), 37u);
    // At a dead point of the slider, its velocity is nothing.
    EXPECT_NEAR(vb.calculee[0], 0, 1e-9);
    EXPECT_NEAR(vb.calculee[9], 0.5, 1e-9) << "at 90°, the slider moves with the crank pin";
    EXPECT_TRUE(cote(r, "VA").entree);
    EXPECT_TRUE(cote(r, "VA").juste());

    // From the tool window: the report, the drawing back where it stood.
    const double avant = dim(host->ActiveDoc(), "Theta")->Value();
    messages.vus.clear();
    prog->form().findChild<QToolButton*>("VerifConstruction")->click();
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].titre, "Vérifier la construction");
    EXPECT_TRUE(messages.vus[0].texte.contains("VB : juste")) << messages.vus[0].texte.toStdString();
    EXPECT_TRUE(messages.vus[0].texte.contains("« LvA »"));
    EXPECT_NEAR(dim(host->ActiveDoc(), "Theta")->Value(), avant, 1e-9);
    // Asked, the plot window shows the construction and the calculated values together,
    // against the driving dimension.
    EXPECT_EQ(messages.vus[0].boutons, app::Boutons::OuiNon);
    QWidget* courbes = prog->courbes().fenetre();
    ASSERT_TRUE(courbes && courbes->isVisible());
    auto* series = courbes->findChild<QListWidget*>("Series");
    QStringList cochees;
    for (int k = 0; k < series->count(); ++k)
        if (series->item(k)->checkState() == Qt::Checked) cochees << series->item(k)->data(Qt::UserRole).toString();
    EXPECT_TRUE(cochees.contains("VB") && cochees.contains("VB calculée")) << cochees.join(", ").toStdString();
    EXPECT_EQ(courbes->findChild<QComboBox*>("Abscisse")->currentData().toString(), "Theta");
    // Declined, nothing more opens.
    courbes->hide();
    messages.reponses = {app::Reponse::Non};
    prog->form().findChild<QToolButton*>("VerifConstruction")->click();
    EXPECT_FALSE(courbes->isVisible());
}

TEST_F(Verification, ALineTurnedByTwoDegreesIsFlaggedAtItsDimension)
{
    const auto r = verifie(exemple([](QJsonObject& esquisse) {
        // nB, the perpendicular to the rod through PB, drawn at 92° to it instead.
        QJsonArray relations;
        for (const auto& v : esquisse["relations"].toArray()) {
            const QJsonObject o = v.toObject();
            if (o["type"] == "perpendicular" && o["lines"].toArray().contains("nB")) continue;
            relations.append(o);
        }
        esquisse["relations"] = relations;
        QJsonArray cotes = esquisse["dimensions"].toArray();
        QJsonObject angle = cotes[0].toObject();  // Theta's form
        angle["name"] = "Faux";
        angle["between"] = QJsonArray{"AB", "nB"};
        angle["driving"] = true;
        angle["layer"] = "cotes_geom";
        // The angle from the rod to nB as drawn, and 2° more.
        QMap<QString, QPointF> p;
        for (const auto& v : esquisse["points"].toArray())
            p[v.toObject()["id"].toString()] = {v.toObject()["at"].toArray()[0].toDouble(),
                                                v.toObject()["at"].toArray()[1].toDouble()};
        auto direction = [&](const char* a, const char* b) { return std::atan2(p[b].y() - p[a].y(), p[b].x() - p[a].x()); };
        double deg = (direction("PB", "NB") - direction("A", "B")) * 180 / std::acos(-1.0);
        deg = std::fmod(deg + 720, 360.0);
        angle["value"] = deg + 2;
        cotes.append(angle);
        // A dimension of the construction between two of its own points: not a velocity.
        QJsonObject entre = cotes[0].toObject();
        entre["name"] = "Ppp";
        entre["kind"] = "linear";
        entre["between"] = QJsonArray{"PA", "PB"};
        entre["layer"] = QString::fromUtf8("Cinématique_vitesses");
        cotes.append(entre);
        esquisse["dimensions"] = cotes;
    }));
    ASSERT_TRUE(r.erreur.isEmpty()) << r.erreur.toStdString();
    const auto& vb = cote(r, "VB");
    EXPECT_FALSE(vb.juste());
    EXPECT_GT(vb.pourcent, 1);
    EXPECT_GE(vb.position, 0);
    EXPECT_TRUE(cote(r, "VA").juste()) << "the input vector is not what was turned";
    EXPECT_FALSE(cote(r, "Ppp").raison.isEmpty());
    const QString texte = calculs::texteRapport(r);
    EXPECT_TRUE(texte.contains("VB : FAUSSE")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("Ppp : non vérifiée, ses deux extrémités sont des points de la construction"));
}

TEST_F(Verification, WithoutAnInputVectorNothingIsChecked)
{
    const auto r = verifie(exemple([](QJsonObject& esquisse) {
        QJsonArray cotes;
        for (const auto& v : esquisse["dimensions"].toArray())
            if (v.toObject()["name"] != "LvA") cotes.append(v);
        esquisse["dimensions"] = cotes;
    }));
    EXPECT_TRUE(r.erreur.startsWith("Aucun vecteur d'entrée")) << r.erreur.toStdString();
}

// The vectors and the instant centres drawn over the drawing where it stands, following it:
// marks of the window, not part of the drawing.
TEST_F(Verification, VectorsAndInstantCentresFollowTheDrawing)
{
    open(exemple());
    demarreProgramme(tmp.path() + "/produit/");
    auto& f = varie("Theta", "0", "360", "12");
    auto* vecteurs = prog->form().findChild<QToolButton*>("Vecteurs");
    ASSERT_TRUE(vecteurs);
    auto action = [&](const char* texte) {
        for (QAction* a : vecteurs->menu()->actions())
            if (a->text() == texte) return a;
        throw std::runtime_error(texte);
    };
    auto doc = host->internal(host->ActiveDoc());
    // No speed yet: told, nothing drawn.
    messages.vus.clear();
    action("Vecteurs vitesse")->setChecked(true);
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.startsWith("Donnez la vitesse de la cote pilote"));
    EXPECT_TRUE(doc->overlays().empty());
    f.VitPilote->setText("60tr/min");
    prog->animation().valideVitesse();
    action("Vecteurs accélération")->setChecked(true);
    action("Centres instantanés de rotation")->setChecked(true);
    const double pi = std::acos(-1.0);
    const size_t segments = doc->sketch(-1).segments.size();
    for (int k : {1, 5}) {
        ASSERT_TRUE(prog->animation().ModifCote(k, false));
        auto pt = [&](const char* id) {
            const auto* p = doc->findPoint(-1, id);
            return QPointF(p->point()->x, p->point()->y);
        };
        const QPointF O = pt("O"), A = pt("A"), B = pt("B");
        const auto& o = doc->overlays();
        ASSERT_EQ(o.count("Vecteurs_vitesses"), 1u);
        const auto& v = o.at("Vecteurs_vitesses");
        ASSERT_EQ(v.lines.size(), 3u) << "A, B and M";
        EXPECT_TRUE(v.arrows);
        // A's: from A, square to the crank, 0.05 x 2 pi m/s at 50 mm for a m/s.
        EXPECT_NEAR(v.lines[0].p1().x(), A.x(), 1e-9);
        EXPECT_NEAR(v.lines[0].length(), 0.05 * 2 * pi * 50, 1e-6);
        const QPointF r = A - O, d = v.lines[0].p2() - v.lines[0].p1();
        EXPECT_NEAR(r.x() * d.x() + r.y() * d.y(), 0, 1e-6);
        EXPECT_NEAR(v.lines[1].dy(), 0, 1e-9) << "the slider's along its axis";
        // A's acceleration points at the pivot: 0.05 x (2 pi)² m/s², at 10 mm for a m/s²
        // (the drawing has no scale of its own for them).
        const QLineF acc = o.at("Vecteurs_accélérations").lines[0];
        EXPECT_NEAR(acc.length(), 0.05 * 4 * pi * pi * 10, 1e-6);
        EXPECT_NEAR(acc.dx() * r.y() - acc.dy() * r.x(), 0, 1e-6);
        EXPECT_LT(acc.dx() * r.x() + acc.dy() * r.y(), 0);
        // Centres: the rod's where the crank's line meets the slider's normal, the crank's
        // at its pivot (a cross, two strokes each).
        const auto& c = o.at("Centres_instantanés").lines;
        ASSERT_EQ(c.size(), 4u);
        const QPointF rod = (c[0].p1() + c[0].p2()) / 2, crank = (c[2].p1() + c[2].p2()) / 2;
        EXPECT_NEAR(rod.x(), B.x(), 1e-6);
        EXPECT_NEAR((rod - O).x() * r.y() - (rod - O).y() * r.x(), 0, 1e-6);
        EXPECT_NEAR(crank.x(), O.x(), 1e-6);
        EXPECT_NEAR(crank.y(), O.y(), 1e-6);
    }
    // A view edited meanwhile (the tracing modes edit theirs): still the sheet's markers.
    ASSERT_TRUE(host->ActiveDoc()->ActivateView("Trajectoires"));
    ASSERT_TRUE(prog->animation().ModifCote(3, false));
    EXPECT_EQ(doc->overlays().at("Vecteurs_vitesses").lines.size(), 3u);
    for (const char* a : {"Vecteurs vitesse", "Vecteurs accélération", "Centres instantanés de rotation"})
        action(a)->setChecked(false);
    EXPECT_TRUE(doc->overlays().empty());
    EXPECT_EQ(doc->sketch(-1).segments.size(), segments) << "the marks are not part of the drawing";
}
