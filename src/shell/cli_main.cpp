#include "data/ProgramPaths.h"
#include "shell/CliCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

namespace {

// The sheet of `summary --pdf` needs fonts, and so a GUI application; its
// libraries take longer to load than most verbs take to run, so they sit in
// kalvinor-paper (beside the executable, or in lib/kalvinor/ of an install
// under /usr) and only that verb loads them.
int runWithPaper(int argc, char *argv[])
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QLibrary paper(ProgramPaths(folder, UserFolders{}).paperModule());
    using Main = int (*)(int, char *[]);
    const auto run = reinterpret_cast<Main>(paper.resolve("kalvinorPaperMain"));
    if (!run) {
        std::fprintf(stderr, "kalvinor-cli: cannot write a PDF: %s\n", qPrintable(paper.errorString()));
        return CliExit::ErrorLines;
    }
    return run(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (needsPaper(arguments))
        return runWithPaper(argc, argv);

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext context{LocaleForms(QLocale::system()), QCoreApplication::applicationDirPath(), out, err};
    const int status = runCli(app.arguments().mid(1), context);
    out.flush();
    err.flush();
    return status;
}
