#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The window's command line. It is read before QApplication exists: the
// application object needs a window system, and --version, --help and the
// message about a missing desktop must work without one.
struct WindowCommandLine {
    // The program ends here, printing output to standard output and
    // errorOutput to standard error, with exitStatus.
    bool finished = false;
    int exitStatus = 0;
    QString output;
    QString errorOutput;
    // The bill file to open at start instead of the remembered one, as a full
    // path; empty when none was named.
    QString billFile;
    // Qt's own -platform argument, empty when none was given.
    QString platform;
};

// The arguments as the program received them, its own name first.
QStringList argumentsOf(int argc, char *argv[]);

// Parses the arguments; a relative bill file name is taken from
// workingFolder. Qt's own options (-platform, -style, ...) are accepted and
// left to QApplication.
WindowCommandLine parseWindowCommandLine(const QStringList &arguments, const QString &workingFolder);

// Empty when the platform Qt will load (the -platform argument, else
// QT_QPA_PLATFORM, else X11 or Wayland) can reach a display; otherwise the
// one line to print instead of Qt's platform plugin failure. programName is
// how the program was started, for the xvfb-run hint.
QString missingDisplayLine(const QString &programName, const QString &platform, const QProcessEnvironment &environment);

// Both of the above: what main() calls first.
WindowCommandLine readWindowCommandLine(
    const QStringList &arguments, const QString &workingFolder, const QProcessEnvironment &environment);
