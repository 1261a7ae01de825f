// The start-up anchor: a Qt-only application (the widgets' application object built on the
// same platform the program's command words use, nothing else), what start-up cannot go
// below.
#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return 0;
}
