// The libraries only some commands need are modules of the program, loaded the first time
// they are used, so that the others start without them: FFmpeg (films), libxlsxwriter
// (workbooks), Qt Charts and Qt Svg (plots). Each module, libanimacalc_NOM.so, gives one
// entry, animacalc_NOM(), returning its engine (an abstract class of the subsystem that
// uses it), and the program's version it was built with, animacalc_NOM_version.
//
// A module is looked for only where the program put it: in lib/animacalc beside the
// program's bin folder (installed), or beside the executable (the build tree); never in
// the current folder nor along a path from the environment.
#pragma once

#include <QString>

namespace app {

// The engine of module NOM: `lie`'s when the module is linked into the program itself (the
// tests and benchmarks link the modules' code), else its entry's, the module loaded; null
// with *pourquoi telling the user, in French, which module is missing or unusable
// (`libelle` names it: "des films"). A module is loaded once; its engine lives as long as
// the program.
void* moteurDuModule(const char* nom, void* (*lie)(), const QString& libelle, QString* pourquoi);

} // namespace app

// The entry of module NOM as the code that uses it declares it: weak, null unless the
// module's code is linked in.
#define ANIMACALC_ENTREE_LIEE(nom) extern "C" void* animacalc_##nom() __attribute__((weak))
// What a module's entry file says: its engine and the version it was built for.
#define ANIMACALC_MODULE(nom, moteur)                                                                                 \
    extern "C" __attribute__((visibility("default"))) const char animacalc_##nom##_version[] = ANIMACALC_VERSION;  \
    extern "C" __attribute__((visibility("default"))) void* animacalc_##nom() { return static_cast<void*>(moteur); }
