// Writes the two manual pages into the folder given, for the package.

#include "shell/ManPages.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Builds both pages before any file is opened, then writes them in turn as UTF-8, replacing older
// content. The folder must already exist, and the first failure ends the run with status 1,
// leaving pages written before it in place.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program's own name counts too, so 2 means exactly one folder.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kalvinor-manpages FOLDER\n");
        return 2;
    }
    const QString folder = arguments.at(1);
    const std::pair<QString, QString> pages[]
        = {{QStringLiteral("kalvinor.1"), ManPages::window()}, {QStringLiteral("kalvinor-cli.1"), ManPages::cli()}};
    for (const auto &[name, content] : pages) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content.toUtf8()) < 0) {
            std::fprintf(
                stderr, "kalvinor-manpages: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
