// A tool window with its animation module, on a real drawing host.
#pragma once

#include "../app/form1_fixture.h"
#include "animation.h"
#include "choix_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>

inline QString animFixture(const char* name) { return QString(FIXTURES_DIR) + "/animation/fixtures/" + name; }

struct AnimationFixture : Form1Fixture {
    std::unique_ptr<modele::Modele> leModele;
    animation::Animation* anim = nullptr;
    std::vector<int> positions;  // every position the drive wrote

    app::Form1& lance()
    {
        form = std::make_unique<app::Form1>(
            etat, app::Services{messages, choisisseur, plateforme},
            [this]() -> host::Ptr<host::Application> { return hoteAbsent ? nullptr : host; }, "/tmp/produit/");
        leModele = std::make_unique<modele::Modele>(etat, messages);
        anim = new animation::Animation(*form, *leModele);
        QObject::connect(anim, &animation::Animation::positionEcrite, [this](int k) { positions.push_back(k); });
        form->demarre();
        return *form;
    }
    // Picks a catalogued dimension as the hidden list's click would.
    void choisit(const QString& nom)
    {
        const int i = form->ListCotpar->findText(nom);
        ASSERT_GE(i, 0) << nom.toStdString();
        anim->choisitDansListe(i);
    }
    // Types in a box and leaves it.
    void tape(QLineEdit* boite, const QString& texte)
    {
        boite->setText(texte);
        anim->valideBoite(boite);
    }
    // The whole variation set on the model, the window showing it.
    void variation(const QString& ini, const QString& fin, const QString& div)
    {
        anim->fixeVariation(ini, fin, div, modele::Saisie::ValeurFinale);
    }
    ~AnimationFixture() override { form.reset(); }  // the window goes before the model it binds to
    struct Locale {
        QLocale old;
        explicit Locale(QLocale::Language l, QLocale::Territory t) { QLocale::setDefault(QLocale(l, t)); }
        ~Locale() { QLocale::setDefault(old); }
    };
};
