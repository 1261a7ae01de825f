// The program-wide state: the host references and the values every module shares.
// One object, handed to the modules that need it.
#pragma once

#include "host.h"

#include <QPointF>
#include <QString>

namespace app {

struct Etat {
    // Host references, replaced at each refresh.
    host::Ptr<host::Application> swApp;
    host::Ptr<host::Document> swDessin;
    host::Ptr<host::ModelView> swVue;
    host::Ptr<host::LayerManager> swCalques;

    int CouleurFond = 0;           // R + 256 G + 65536 B
    double OrigineX = 0, OrigineY = 0;  // mm, on the sheet
    QPointF DecalageEsquisse;      // metres: translation of the sheet's sketch
    QString CheminPlandrix;        // product folder, ends with a separator

    bool ResultatsEnMemoire = false;  // calculation results held for the current variation
    int NbRelationsRSG = 0;           // rolling-without-slipping relations of the drawing
    bool ModuleRSGPresent = false;    // the external drive module is running

    // Constant header values of the results file.
    int EnteteEntier = 4;
    bool EnteteDrapeau = false;
    double EnteteReel = 1.0;
};

} // namespace app
