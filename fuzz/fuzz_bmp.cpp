// Bitmaps read by the program's own reader; a bitmap it accepts is read whole.
#include "cdib.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("image.bmp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    recording::cDIB dib([](const QString&, const QString&) {});
    if (!dib.CreateFromFile(path)) return 0;
    // Every row the program will read lies inside what was read.
    const long long rows = std::llabs(dib.Height());
    if (static_cast<long long>(dib.Stride()) * rows > dib.SizeImage()) std::abort();
    volatile unsigned char last = dib.PointerToBits()[dib.SizeImage() - 1];
    (void)last;
    return 0;
}
