#pragma once

#include "LocaleForms.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The headless verbs of kalvinor-cli. Each verb gets its arguments (without
// the verb) and returns the exit status: 0 when no error line was written,
// 1 when one was, 2 for a usage error.
struct CliContext {
    LocaleForms forms;
    QString programFolder;
    QTextStream &out;
    QTextStream &err;
};

struct CliVerb {
    QString name;
    QString synopsis;
    QString description;
    std::function<int(const QStringList &args, CliContext &context)> run;
};

const QList<CliVerb> &cliVerbs();
QString cliUsage();
int runCli(const QStringList &arguments, CliContext &context);

// Verb implementations.
int runResave(const QStringList &args, CliContext &context);
int runChart(const QStringList &args, CliContext &context);
// These two judge by the calculation instead of by the error lines: 0 when
// the (last) run computed and stored its bill, 1 when it did not.
int runCalculate(const QStringList &args, CliContext &context);
int runRecalculate(const QStringList &args, CliContext &context);
int runSummary(const QStringList &args, CliContext &context);
