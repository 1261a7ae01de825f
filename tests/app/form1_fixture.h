// A tool window on a real drawing host, with recording services.
#pragma once

#include "../host/fixture.h"
#include "form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>

inline QString appFixture(const char* name) { return QString(FIXTURES_DIR) + "/app/fixtures/" + name; }

struct Form1Fixture : HostFixture {
    app::Etat etat;
    app::MessagesEnregistres messages;
    app::ChoisisseurEnregistre choisisseur;
    app::PlateformeEnregistree plateforme;
    bool hoteAbsent = false;
    std::unique_ptr<app::Form1> form;

    app::Form1& demarre()
    {
        form = std::make_unique<app::Form1>(
            etat, app::Services{messages, choisisseur, plateforme},
            [this]() -> host::Ptr<host::Application> {
                if (hoteAbsent) return nullptr;
                return host;
            },
            "/tmp/produit/");
        form->demarre();
        QApplication::processEvents();
        return *form;
    }
    bool travail() const { return form->TabStrip1->isEnabled(); }  // a working drawing is accepted
};
