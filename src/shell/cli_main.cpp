#include "CliCommands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext context{LocaleForms(QLocale::system()), QCoreApplication::applicationDirPath(), out, err};
    const int status = runCli(app.arguments().mid(1), context);
    out.flush();
    err.flush();
    return status;
}
