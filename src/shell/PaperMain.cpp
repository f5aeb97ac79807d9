#include "data/CsvTable.h"
#include "shell/CliCommands.h"
#include "ui/YearSummarySheet.h"

#include <QApplication>
#include <QDate>

// kalvinor-cli's main for `summary --pdf`, loaded from kalvinor-paper.
extern "C" Q_DECL_EXPORT int kalvinorPaperMain(int argc, char *argv[])
{
    // Nothing is ever shown, and the command line runs where there is no
    // display at all.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext context{LocaleForms(QLocale::system()), QCoreApplication::applicationDirPath(), out, err,
        [](const YearSummary &summary, const CsvTable &bills, const LocaleForms &forms) {
            return YearSummarySheet(summary, bills.fileName(), forms).pdf(QDate::currentDate());
        }};
    const int status = runCli(app.arguments().mid(1), context);
    out.flush();
    err.flush();
    return status;
}
