#pragma once

#include "data/LocaleForms.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class CsvTable;
struct YearSummary;

// The headless verbs of kalvinor-cli. Each verb gets its arguments (without
// the verb) and returns the exit status.
namespace CliExit {
inline constexpr int Ok = 0; // no error line was written
inline constexpr int ErrorLines = 1; // one was, or the verb's work was not done
inline constexpr int Usage = 2;
} // namespace CliExit

// The summary's sheet as a PDF, drawn from the bill table it was computed from.
using SummaryPdf
    = std::function<QByteArray(const YearSummary &summary, const CsvTable &bills, const LocaleForms &forms)>;

struct CliContext {
    LocaleForms forms;
    QString programFolder;
    QTextStream &out;
    QTextStream &err;
    // Drawing needs a GUI application, so only the run of `summary --pdf`
    // has this (PaperMain.cpp, which cli_main.cpp loads); empty elsewhere.
    SummaryPdf summaryPdf = {};
};

struct CliVerb {
    QString name;
    QString synopsis;
    QString description;
    std::function<int(const QStringList &args, CliContext &context)> run;
};

const QList<CliVerb> &cliVerbs();
QString cliUsage();
// Prints "Usage: kalvinor-cli " and the verb's synopsis; returns CliExit::Usage.
int usageError(CliContext &context, const QString &verbName);
int runCli(const QStringList &arguments, CliContext &context);

// Whether a command line asks for `summary --pdf`, the one verb that draws.
bool wantsSummaryPdf(const QStringList &arguments);

// Verb implementations.
int runResave(const QStringList &args, CliContext &context);
int runChart(const QStringList &args, CliContext &context);
// These two judge by the calculation instead of by the error lines: 0 when
// the (last) run computed and stored its bill, 1 when it did not.
int runCalculate(const QStringList &args, CliContext &context);
int runRecalculate(const QStringList &args, CliContext &context);
int runSummary(const QStringList &args, CliContext &context);
// 0 when the check found nothing, 1 when it printed a finding or could not
// check (an error line, or no discount table to compute with).
int runCheck(const QStringList &args, CliContext &context);
int runBackups(const QStringList &args, CliContext &context);
int runRestore(const QStringList &args, CliContext &context);
