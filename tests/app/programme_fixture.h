// The whole program on a real drawing host, with recording services.
#pragma once

#include "../host/fixture.h"
#include "animation.h"
#include "form1.h"
#include "programme.h"

#include <QComboBox>
#include <QLineEdit>

struct ProgrammeFixture : HostFixture {
    app::Etat etat;
    app::MessagesEnregistres messages;
    app::ChoisisseurEnregistre choisisseur;
    app::PlateformeEnregistree plateforme;
    std::unique_ptr<app::Programme> prog;

    // The program started on the host's active drawing, frames going below `produit`.
    app::Programme& demarreProgramme(const QString& produit = "/tmp/")
    {
        prog = std::make_unique<app::Programme>(etat, app::Services{messages, choisisseur, plateforme},
                                                [this] { return host; }, produit);
        prog->form().demarre();
        return *prog;
    }
    // Picks a driving dimension in the window's list and sets its variation on the model.
    app::Form1& varie(const char* cote, const char* ini, const char* fin, const char* div)
    {
        auto& f = prog->form();
        prog->animation().choisitDansListe(f.ListCotpar->findText(cote));
        prog->animation().fixeVariation(ini, fin, div, modele::Saisie::ValeurFinale);
        return f;
    }
};
