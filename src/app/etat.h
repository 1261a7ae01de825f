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
};

} // namespace app
