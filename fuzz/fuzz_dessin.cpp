// Drawing files: read, written back, read again (the two writings must be the same), then
// opened and solved as the host opens them.
#include "drawing_doc.h"
#include "drawing_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    drawing::DrawingFile f;
    auto doc = f.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc) return 0;
    const QByteArray une = f.serialise(*doc);
    auto relu = f.parse(une);
    if (!relu) std::abort();  // what the program writes, it reads
    if (f.serialise(*relu) != une) std::abort();
    drawing::DrawingDoc ouvert(std::move(*relu), QString());
    return 0;
}
