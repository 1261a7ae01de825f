// animacalc: opens the drawings named on the command line in the drawing host.
#include "drawing_doc.h"
#include "drawing_host.h"
#include "sheet_view.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("animacalc");
    QApplication::setApplicationVersion(ANIMACALC_VERSION);

    auto host = drawing::DrawingHost::create();
    for (int i = 1; i < argc; ++i) {
        QString error;
        if (!host->open(QString::fromLocal8Bit(argv[i]), &error))
            QMessageBox::warning(nullptr, "animacalc", error);
    }
    drawing::SheetView view;
    view.resize(1024, 740);
    if (auto doc = host->ActiveDoc()) {
        view.setDocument(host->internal(doc));
        view.setWindowTitle(doc->GetTitle() + " - animacalc");
    } else {
        view.setWindowTitle("animacalc");
    }
    view.show();
    return qapp.exec();
}
