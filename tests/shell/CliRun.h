#pragma once

// Runs a kalvinor-cli verb in-process and captures what it prints.

#include "shell/CliCommands.h"

#include <QStringList>
#include <QTextStream>

struct CliResult {
    int status;
    QString out;
    QString err;

    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

// programFolder stands for the folder of the executable: its kalvinor.ini
// would be the settings file and its kedvezmeny/gaz.csv the discount file.
// summaryPdf draws the sheet of `summary --pdf`, where the test has a GUI application.
inline CliResult runCliCaptured(const QStringList &args, const QString &programFolder,
    const LocaleForms &forms = LocaleForms::hungarian(), const SummaryPdf &summaryPdf = {})
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliContext context{forms, programFolder, outStream, errStream, summaryPdf};
    const int status = runCli(args, context);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}
