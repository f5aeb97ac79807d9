#pragma once

#include "data/LocaleForms.h"
#include "shell/CliSyntax.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class CsvTable;
struct YearSummary;

// The headless verbs of kalvinor-cli. Each verb gets its arguments as its
// syntax read them and returns the exit status.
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

// A verb's syntax is all there is of its command line: the parser reads the
// arguments by it, and the usage texts and the manual page are written from it.
struct CliVerb {
    QString name;
    CliSyntax syntax;
    QString description;
    std::function<int(const CliArguments &args, CliContext &context)> run;

    // "calculate BILLFILE RECORD [--discounts FILE]"
    QString synopsis() const { return name + u' ' + syntax.synopsis(); }
};

const QList<CliVerb> &cliVerbs();
QString cliUsage();
int runCli(const QStringList &arguments, CliContext &context);

// Whether a command line (with the program's name first) gives an option
// that draws, so that the GUI libraries must be loaded for it.
bool needsPaper(const QStringList &arguments);

// Verb implementations.
int runResave(const CliArguments &args, CliContext &context);
int runChart(const CliArguments &args, CliContext &context);
// These two judge by the calculation instead of by the error lines: 0 when
// the (last) run computed and stored its bill, 1 when it did not.
int runCalculate(const CliArguments &args, CliContext &context);
int runRecalculate(const CliArguments &args, CliContext &context);
int runSummary(const CliArguments &args, CliContext &context);
// 0 when the check found nothing, 1 when it printed a finding or could not
// check (an error line, or no discount table to compute with).
int runCheck(const CliArguments &args, CliContext &context);
int runBackups(const CliArguments &args, CliContext &context);
int runRestore(const CliArguments &args, CliContext &context);
