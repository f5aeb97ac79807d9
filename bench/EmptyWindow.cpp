// The yardstick for the program's start-up: an empty main window of the
// same Qt, timed to its first painted frame by the same probe.
#include "shell/FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1206, 608);
    FirstPaintProbe::watchIfAsked(&window);
    window.show();
    return app.exec();
}
