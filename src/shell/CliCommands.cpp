/*
 * Drives the command line from one table of verbs: runCli() finds the verb by name, lets its
 * syntax parse the remaining arguments and returns what the verb's function returns. The usage
 * text and needsPaper() read the same table, so an entry added there reaches all three.
 * runResave() works without a CliSession: it sets up its own log, echoes it to standard error and
 * runs each file step under the log's guard.
 */
#include "shell/CliCommands.h"

#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/FileGuard.h"

namespace {

// Every error line goes to standard error as it is written.
void echoToStandardError(ErrorLog &log, QTextStream &err)
{
    // The log is also the context object, so the connection ends with it. The stream is captured
    // by reference and must outlive the log.
    QObject::connect(&log, &ErrorLog::lineAppended, &log, [&err](const QString &line) {
        err << line << '\n';
        err.flush();
    });
}

} // namespace

// Built at the first call and handed out by reference from then on. The order here is the order in
// the usage text. The names must match those the verb functions pass to CliArguments, which stops
// the program at an undeclared one.
const QList<CliVerb> &cliVerbs()
{
    static const CliPositional billFile{QStringLiteral("BILLFILE")};
    static const CliOption discounts{QStringLiteral("--discounts"), QStringLiteral("FILE")};
    static const QList<CliVerb> verbs = {
        {QStringLiteral("resave"), {{billFile}},
            QStringLiteral("load the bill file as the program does and write it back"), runResave},
        {QStringLiteral("chart"), {{billFile}},
            QStringLiteral("print the chart's points: X, category I, category II, label, payable (tab-separated)"),
            runChart},
        {QStringLiteral("calculate"), {{billFile, {QStringLiteral("RECORD"), CliValue::Number}}, {discounts}},
            QStringLiteral("click bill RECORD and run the calculation on it, as the program does; exit status 0 only "
                           "when the bill was computed and stored"),
            runCalculate},
        {QStringLiteral("recalculate"),
            {{billFile}, {{QStringLiteral("--from"), QStringLiteral("N"), CliValue::Number}, discounts}},
            QStringLiteral("calculate bills N (default 1) to the last in table order, stopping after the first that "
                           "is not stored; print how many were computed; exit status as calculate's for the last run"),
            runRecalculate},
        {QStringLiteral("summary"),
            {{billFile},
                {discounts, {QStringLiteral("--csv")},
                    {.name = QStringLiteral("--pdf"), .valueName = QStringLiteral("OUT.pdf"), .draws = true}}},
            QStringLiteral("print one line per discount year (tab-separated, or CSV with --csv): sums, remaining "
                           "allowance and the day it runs out; --pdf also writes the \"Összesítő\" tab's sheet, "
                           "as its \"Mentés PDF-be...\" does; changes no other file"),
            runSummary},
        {QStringLiteral("check"), {{billFile}, {discounts}},
            QStringLiteral(
                "print one line per finding (tab-separated): record, field, kind (olvashatatlan, hianyzik, "
                "elavult, elteres, hibas) and what to do; changes no file; exit status 0 with no finding, 1 with "
                "findings"),
            runCheck},
        {QStringLiteral("backups"), {{billFile}},
            QStringLiteral("list the dated copies of the bill file in the \"mentesek\" folder beside it, newest first"),
            runBackups},
        {QStringLiteral("restore"), {{billFile, {QStringLiteral("BACKUP")}}},
            QStringLiteral("put a copy (a path, or a name that backups lists) back as the bill file, keeping the "
                           "replaced content as a new copy first; refused while a running program has the file open"),
            runRestore},
    };
    return verbs;
}

// Parses nothing and only looks for a drawing option's name after the verb: "kalvinor-cli summary
// bills.csv --pdf out.pdf" gives true, "kalvinor-cli summary bills.csv --csv" false. A command
// line that parse() refuses can therefore still give true.
bool needsPaper(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    for (const CliVerb &verb : cliVerbs()) {
        if (verb.name != arguments.at(1))
            continue;
        for (const CliOption &option : verb.syntax.options) {
            if (option.draws && arguments.mid(2).contains(option.name))
                return true;
        }
    }
    return false;
}

QString cliUsage()
{
    QString text = QStringLiteral("Usage: kalvinor-cli VERB ARGUMENTS...\n\nVerbs:\n");
    // Both texts go into a single arg() call, so a "%1" inside a synopsis or description would
    // stay as it is.
    for (const CliVerb &verb : cliVerbs())
        text += QStringLiteral("  %1\n      %2\n").arg(verb.synopsis(), verb.description);
    text += QStringLiteral("\nError lines go to standard error. Exit status: 0 when none was written, "
                           "1 when any was, 2 for a usage error.\n");
    return text;
}

int runCli(const QStringList &arguments, CliContext &context)
{
    // Here the verb comes first, without the program's name. A missing verb is a usage error on
    // standard error, while help that was asked for goes to standard output with status 0.
    if (arguments.isEmpty()) {
        context.err << cliUsage();
        return CliExit::Usage;
    }
    const QString &verbName = arguments.first();
    if (verbName == QStringLiteral("--help") || verbName == QStringLiteral("-h")
        || verbName == QStringLiteral("help")) {
        context.out << cliUsage();
        return CliExit::Ok;
    }
    if (verbName == QStringLiteral("--version")) {
        context.out << QStringLiteral("kalvinor-cli " KALVINOR_VERSION "\n");
        return 0;
    }
    for (const CliVerb &verb : cliVerbs()) {
        if (verb.name != verbName)
            continue;
        // Empty for a wrong number of positionals, an unknown or repeated option, or a value that
        // is not a number where one is declared: "calculate bills.csv x" ends here with status 2,
        // before any file is touched.
        const std::optional<CliArguments> args = verb.syntax.parse(arguments.mid(1));
        if (!args) {
            context.err << QStringLiteral("Usage: kalvinor-cli %1\n").arg(verb.synopsis());
            return CliExit::Usage;
        }
        return verb.run(*args, context);
    }
    context.err << QStringLiteral("Unknown verb \"%1\".\n\n").arg(verbName) << cliUsage();
    return CliExit::Usage;
}

int runResave(const CliArguments &args, CliContext &context)
{
    ErrorLog log(context.forms);
    echoToStandardError(log, context.err);
    CsvTable table(QStringLiteral("CsvData1"), context.forms);
    FileGuard guard(table, log, FileGuard::Lock::Yes);
    table.setFileName(args.text(QStringLiteral("BILLFILE")));
    // A file that fails to load stays closed, and a closed table writes nothing.
    // Closing writes only changed rows: the write is asked for.
    if (log.guard([&] { table.open(); }) && log.guard([&] { table.writeToFile(table.fileName()); }))
        log.guard([&] { table.close(); });
    // Judged by the log and not by the guards' results, so a single line in it is enough for
    // status 1.
    return log.lines().isEmpty() ? CliExit::Ok : CliExit::ErrorLines;
}
