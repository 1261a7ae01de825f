// Saves a drawing again and again, a little moved each time, until it is killed: the
// killed-save test's victim. Usage: sauve_en_boucle SOURCE.drw TARGET.drw
#include "drawing_host.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    auto host = drawing::DrawingHost::create();
    auto doc = host->open(argv[1]);
    if (!doc) return 1;
    host::Ptr<host::Dimension> theta;
    for (auto d = doc->GetFirstView()->GetFirstDisplayDimension3(); d; d = d->GetNext())
        if (d->GetDimension()->Name() == "Theta") theta = d->GetDimension();
    std::printf("pret\n");
    std::fflush(stdout);
    for (int k = 0;; ++k) {
        theta->SetDrivenState(2);
        theta->SetSystemValue3(std::fmod(k, 360) * M_PI / 180, 1, {});
        theta->SetDrivenState(1);
        if (!host->save(doc, argv[2])) return 1;
    }
}
