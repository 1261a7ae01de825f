// DXF exchange with other CAD programs, through dxflib: the drawing written as a DXF
// 2000 (AC1015) ASCII file in millimetres, and a DXF's geometry brought into a new
// prepared drawing, with the relations its geometry shows.
#pragma once

#include "model.h"

#include <QByteArray>
#include <QString>

namespace drawing {

class DrawingDoc;

// Writes the sheet's sketch and the sketches of the views that are shown, where the sheet
// shows them, in the sheet sketch's coordinates: lines, circles, arcs, splines, the
// points that end nothing, notes as texts, dimensions as DXF dimensions drawn by a block
// of their lines, arrows and text as the window draws them; the layers with their colour,
// line style, line weight and visibility. The file is written whole or not at all (the
// previous one kept); false with *error (French) saying why.
bool exportDxf(DrawingDoc& doc, const QString& path, QString* error);

struct DxfImportOptions {
    double axisDegrees = 0.5;      // a line this close to horizontal or vertical is made so
    double joinTolerance = 1e-6;   // mm: ends this close are one point
};

// Brings a DXF's lines, polylines (as lines and arcs), circles, arcs and points into
// `into` (a new prepared drawing), on the DXF's own layers (its layer "0" becomes the
// prepared drawing's "Schema"): ends that meet become one point, a line ending on a
// circle's or an arc's centre shares that centre, lines within `axisDegrees` of
// horizontal or vertical are made so. *notImported tells, in French, what the DXF held
// that was left out (empty when nothing was). False with *error (French) when the file
// cannot be read, is no DXF or holds nothing to import; `into` is then left as it was.
bool importDxf(const QString& path, const DxfImportOptions& options, Document& into, QString* notImported,
               QString* error);
// The same from a DXF's bytes (`name` names it in the messages).
bool importDxfText(const QByteArray& text, const QString& name, const DxfImportOptions& options, Document& into,
                   QString* notImported, QString* error);

// A DXF imported into a new prepared drawing ("Nouveau dessin") saved at `drawingPath`
// (written whole or not at all). False with *error (French) when either step failed.
bool importDxfAsDrawing(const QString& dxfPath, const DxfImportOptions& options, const QString& drawingPath,
                        QString* notImported, QString* error);

} // namespace drawing
