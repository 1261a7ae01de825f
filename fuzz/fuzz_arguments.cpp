// The command line's words and options, checked as the program checks them (nothing is
// run: a fuzzer must not write files where its input says).
#include "ligne_commande.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList args = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0));
    const int r = app::verifieArguments(args);
    if (r != 0 && r != 2) __builtin_trap();
    return 0;
}
