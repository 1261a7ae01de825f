// The whole program on a real drawing host, with recording services.
#pragma once

#include "../host/fixture.h"
#include "programme.h"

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
};
