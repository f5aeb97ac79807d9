#include "Tmainfrm.h"
#include "WindowCommandLine.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Before QApplication: it would fail with Qt's own message where there is
    // no display, and --version and --help need none.
    const WindowCommandLine commandLine
        = readWindowCommandLine(argumentsOf(argc, argv), QDir::currentPath(), QProcessEnvironment::systemEnvironment());
    if (commandLine.finished) {
        QTextStream(stdout) << commandLine.output;
        QTextStream(stderr) << commandLine.errorOutput;
        return commandLine.exitStatus;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVINOR_VERSION));
    // Wayland shows the icon of the .desktop file named here.
    QGuiApplication::setDesktopFileName(QStringLiteral(KALVINOR_APP_ID));
    Tmainfrm mainfrm;
    mainfrm.show();
    return app.exec();
}
