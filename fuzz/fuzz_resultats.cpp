// Results files: read, written, read again to the same text.
#include "fichier_resultats.h"

#include <cstdlib>

// Input the reader accepts is written to text and read again. If that second reading fails, or
// writes a different text, the harness aborts, so whatever the program writes it must read back
// unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app::Etat e;
    if (calculs::litTexteResultats(e, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), nullptr) != 0)
        return 0;
    const QByteArray texte = calculs::texteResultats(e);
    app::Etat relu;
    if (calculs::litTexteResultats(relu, texte, nullptr) != 0) std::abort();
    if (calculs::texteResultats(relu) != texte) std::abort();
    return 0;
}
