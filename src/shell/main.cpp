#include "data/LocaleForms.h"
#include "shell/BuildSettings.h"
#include "shell/BusyWindow.h"
#include "shell/FeedbackMail.h"
#include "shell/FirstPaintProbe.h"
#include "shell/NetworkHttpGet.h"
#include "shell/UpdateCheck.h"
#include "shell/WindowCommandLine.h"
#include "ui/Tmainfrm.h"
#include "ui/WidgetPrompts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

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
    QApplication::setApplicationDisplayName(QStringLiteral("Dorlomat kalkulátor"));
    // Wayland shows the icon of the .desktop file named here.
    QGuiApplication::setDesktopFileName(QStringLiteral(KALVINOR_APP_ID));

    // Qt's own buttons and dialogs in the user's language; the program's
    // texts are Hungarian whatever the language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    WidgetPrompts prompts;
    const QString programFolder = QCoreApplication::applicationDirPath();
    Tmainfrm mainfrm(LocaleForms(QLocale::system()), programFolder, prompts);
    prompts.setParent(&mainfrm);
    mainfrm.setCommandLineBillFile(commandLine.billFile);

    // The two buttons that reach outside the program.
    NetworkHttpGet http;
    BusyWindow busy;
    const FeedbackMail feedback(BuildSettings::feedbackMail());
    QObject::connect(&mainfrm, &Tmainfrm::updateCheckRequested, &mainfrm, [&] {
        UpdateCheck check(
            mainfrm.workspace(), programFolder, mainfrm.version->text(), http, BuildSettings::updateUrl());
        check.beginBusy = [&] { busy.begin(); };
        check.endBusy = [&] { busy.end(); };
        check.closebtn1Click();
    });
    QObject::connect(&mainfrm, &Tmainfrm::feedbackMailRequested, &mainfrm, [&] { feedback.closebtn2Click(); });
    FirstPaintProbe::watchIfAsked(&mainfrm);
    mainfrm.show();
    return app.exec();
}
