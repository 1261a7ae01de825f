// DXF files: imported into a new prepared drawing as the drawing window imports them;
// what imports is opened, exported, and the export must import again.
#include "drawing_doc.h"
#include "dxf.h"
#include "editor.h"

#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    drawing::Document d = drawing::Editor::newDrawing();
    QString left, error;
    if (!drawing::importDxfText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), "fuzz.dxf", {}, d,
                                &left, &error))
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath("export.dxf");
    drawing::DrawingDoc opened(std::move(d), QString());
    if (!drawing::exportDxf(opened, path, &error)) std::abort();  // a drawing it made, it writes
    drawing::Document again = drawing::Editor::newDrawing();
    if (!drawing::importDxf(path, {}, again, &left, &error)) std::abort();  // and what it writes, it reads
    return 0;
}
