/*
 * Imports a DXF into a drawing created empty by the editor, then saves it; when the import fails
 * its own *error stands, and a failed save reports the file's last error.
 */
#include "drawing_file.h"
#include "dxf.h"
#include "editor.h"

namespace drawing {

bool importDxfAsDrawing(const QString& dxfPath, const DxfImportOptions& options, const QString& drawingPath,
                        QString* notImported, QString* error)
{
    Document d = Editor::newDrawing();
    if (!importDxf(dxfPath, options, d, notImported, error)) return false;
    DrawingFile file;
    if (file.save(d, drawingPath)) return true;
    if (error) *error = file.lastError();
    return false;
}

} // namespace drawing
