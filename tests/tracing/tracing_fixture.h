// The example slider-crank, copied (its views moved where a test wants them, layers
// added), calculated, with the program's tracing modes on it.
#pragma once

#include "../app/programme_fixture.h"
#include "calcul.h"
#include "tracage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

struct TracingFixture : ProgrammeFixture {
    QTemporaryDir tmp;
    QString dessin;

    // The example with its views at `vues` (mm on the sheet) and `calques` added.
    void prepare(QPointF vues = {}, const QStringList& calques = {},
                 const std::function<void(QJsonObject&)>& retouche = {})
    {
        QFile f(example("bielle-manivelle.drw"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject d = QJsonDocument::fromJson(f.readAll()).object();
        QJsonArray views = d["views"].toArray();
        for (auto v : views) {
            QJsonObject o = v.toObject();
            o["position"] = QJsonArray{vues.x(), vues.y()};
            v = o;
        }
        d["views"] = views;
        QJsonArray layers = d["layers"].toArray();
        for (const QString& c : calques)
            layers.append(QJsonObject{{"name", c}, {"description", "Ajout " + c}, {"colour", "#00A0A0"},
                                      {"style", 2}, {"thickness", 3}, {"visible", true}});
        d["layers"] = layers;
        if (retouche) retouche(d);
        dessin = tmp.filePath("bielle-manivelle.drw");
        QFile o(dessin);
        EXPECT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(QJsonDocument(d).toJson());
    }
    // Opened, started, the crank varied and the run made.
    app::Form1& calcule(const char* fin = "360", const char* div = "36")
    {
        if (dessin.isEmpty()) prepare();
        open(dessin);
        demarreProgramme(tmp.path() + "/produit/");
        auto& f = varie("Theta", "0", fin, div);
        f.LanceCalculs->setChecked(true);
        EXPECT_TRUE(prog->calcul().lance());
        messages.vus.clear();
        return f;
    }
    void onglet(const char* cle)
    {
        auto* t = prog->form().TabStrip1;
        for (int i = 0; i < t->count(); ++i)
            if (t->tabData(i).toStringList().value(0) == cle) t->setCurrentIndex(i);
    }
    drawing::DrawingDoc& interne() { return *host->internal(host->ActiveDoc()); }
    int vue(const QString& nom) { return interne().viewIndex(nom); }
    drawing::Sketch& esquisse(const QString& nom) { return interne().model().views[vue(nom)].sketch; }
    QPointF positionVue(const QString& nom) { return interne().model().views[vue(nom)].position; }
    // The segments and points of a view's sketch on a layer.
    std::vector<drawing::Segment> segments(const QString& nomVue, const QString& calque)
    {
        std::vector<drawing::Segment> out;
        for (const auto& s : esquisse(nomVue).segments)
            if (s.layer == calque) out.push_back(s);
        return out;
    }
    std::vector<QPointF> points(const QString& nomVue, const QString& calque)
    {
        std::vector<QPointF> out;
        for (const auto& p : esquisse(nomVue).points)
            if (p.layer == calque) out.emplace_back(p.x, p.y);
        return out;
    }
    QPointF point(const QString& nomVue, const QString& id)
    {
        for (const auto& p : esquisse(nomVue).points)
            if (p.id == id) return {p.x, p.y};
        ADD_FAILURE() << "no point " << id.toStdString();
        return {};
    }
    // A point of the sheet's sketch where the sheet shows it (mm).
    QPointF surFeuille(const QString& id)
    {
        for (const auto& p : interne().model().sheet.points)
            if (p.id == id) return QPointF(p.x, p.y) - interne().model().sketchOffset;
        ADD_FAILURE() << "no sheet point " << id.toStdString();
        return {};
    }
};
