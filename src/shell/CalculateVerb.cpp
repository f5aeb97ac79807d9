#include "calc/CalculationRun.h"
#include "shell/CliCommands.h"
#include "shell/CliSession.h"

#include <optional>

namespace {

struct Arguments {
    QStringList positional;
    QString discounts;
    QString from;
};

// Positional arguments keep their order; options, each with its value, may
// stand anywhere. An option the verb does not know is a usage error.
std::optional<Arguments> parseArguments(const QStringList &args, const QStringList &knownOptions)
{
    Arguments result;
    QStringList seen;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(QStringLiteral("--"))) {
            result.positional << arg;
            continue;
        }
        if (!knownOptions.contains(arg) || seen.contains(arg) || i + 1 >= args.size())
            return std::nullopt;
        seen << arg;
        const QString &value = args.at(++i);
        if (arg == QStringLiteral("--discounts"))
            result.discounts = value;
        else
            result.from = value;
    }
    return result;
}

std::optional<int> parseRecord(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Clicking a bill in the grid selects it and makes it current; the menu item
// then runs the calculation on it. Returns whether the bill was computed and
// stored.
bool clickAndCalculate(BillWorkspace &workspace, int record)
{
    workspace.selectedrec = record;
    if (!workspace.errorlog().guard([&] { workspace.CsvData1().setRecordNumber(record); }))
        return false;
    return calculateoneClick(workspace.CsvData1(), workspace.CSVData2(), workspace.errorlog(), workspace.selectedrec);
}

} // namespace

int runCalculate(const QStringList &args, CliContext &context)
{
    const auto parsed = parseArguments(args, {QStringLiteral("--discounts")});
    if (!parsed || parsed->positional.size() != 2)
        return usageError(context, QStringLiteral("calculate"));
    const std::optional<int> record = parseRecord(parsed->positional.at(1));
    if (!record)
        return usageError(context, QStringLiteral("calculate"));

    CliSession session(context);
    bool stored = false;
    if (session.startUp(parsed->discounts, parsed->positional.at(0)))
        stored = clickAndCalculate(session.workspace(), *record);
    // A bill a stop left in edit state is written back with its stored values.
    session.exit();
    return stored ? CliExit::Ok : CliExit::ErrorLines;
}

int runRecalculate(const QStringList &args, CliContext &context)
{
    const auto parsed = parseArguments(args, {QStringLiteral("--discounts"), QStringLiteral("--from")});
    if (!parsed || parsed->positional.size() != 1)
        return usageError(context, QStringLiteral("recalculate"));
    std::optional<int> from = 1;
    if (!parsed->from.isNull())
        from = parseRecord(parsed->from);
    if (!from)
        return usageError(context, QStringLiteral("recalculate"));

    CliSession session(context);
    int computed = 0;
    bool stored = false;
    if (session.startUp(parsed->discounts, parsed->positional.at(0))) {
        BillWorkspace &workspace = session.workspace();
        // The first bill is clicked even when it is out of range, so a --from
        // past the last bill is reported instead of doing nothing quietly.
        int record = *from;
        do {
            stored = clickAndCalculate(workspace, record);
            if (stored)
                ++computed;
            ++record;
        } while (stored && record <= workspace.CsvData1().recordCount());
    }
    context.out << computed << '\n';
    context.out.flush();
    session.exit();
    return stored ? CliExit::Ok : CliExit::ErrorLines;
}
