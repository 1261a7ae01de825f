// "Vérifier la construction": the example's velocity construction confirmed at every
// position, the same drawing with one construction line turned by 2° flagged at the right
// dimension, and what cannot be checked said.
#include "../app/programme_fixture.h"
#include "verification.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QTemporaryDir>
#include <QToolButton>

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
