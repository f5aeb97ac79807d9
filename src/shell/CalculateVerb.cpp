#include "AppError.h"
#include "CalculationRun.h"
#include "CliCommands.h"
#include "CliSession.h"
#include "ProgramPaths.h"

#include <QFileInfo>

#include <optional>

namespace {

constexpr int kUsageError = 2;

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

// The discount table and the bill file, opened in the order start-up opens
// them. A discount file that exists but fails to load ends start-up before
// any bill file is opened, and so it does here.
bool startUp(CliSession &session, const CliContext &context, const QString &discountFile, const QString &billFile)
{
    // Start-up passes over a missing discount file in silence; one the user
    // named on the command line is a typing error worth saying so.
    if (!discountFile.isEmpty() && !QFileInfo::exists(discountFile)) {
        session.workspace().errorlog().appendError(
            AppError::fileOpen(discountFile, QStringLiteral("No such file or directory")));
        return false;
    }
    const QString discounts
        = discountFile.isEmpty() ? ProgramPaths(context.programFolder).discountFile() : discountFile;
    const int linesBefore = session.errorLineCount();
    session.openDiscounts(discounts);
    if (session.errorLineCount() != linesBefore)
        return false;
    return session.openBills(billFile);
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

int usage(CliContext &context, const QString &synopsis)
{
    context.err << QStringLiteral("Usage: kalvinor-cli %1\n").arg(synopsis);
    return kUsageError;
}

const QString kCalculateSynopsis = QStringLiteral("calculate BILLFILE RECORD [--discounts FILE]");
const QString kRecalculateSynopsis = QStringLiteral("recalculate BILLFILE [--from N] [--discounts FILE]");

} // namespace

int runCalculate(const QStringList &args, CliContext &context)
{
    const auto parsed = parseArguments(args, {QStringLiteral("--discounts")});
    if (!parsed || parsed->positional.size() != 2)
        return usage(context, kCalculateSynopsis);
    const std::optional<int> record = parseRecord(parsed->positional.at(1));
    if (!record)
        return usage(context, kCalculateSynopsis);

    CliSession session(context);
    bool stored = false;
    if (startUp(session, context, parsed->discounts, parsed->positional.at(0)))
        stored = clickAndCalculate(session.workspace(), *record);
    // A bill a stop left in edit state is written back with its stored values.
    session.exit();
    return stored ? 0 : 1;
}

int runRecalculate(const QStringList &args, CliContext &context)
{
    const auto parsed = parseArguments(args, {QStringLiteral("--discounts"), QStringLiteral("--from")});
    if (!parsed || parsed->positional.size() != 1)
        return usage(context, kRecalculateSynopsis);
    std::optional<int> from = 1;
    if (!parsed->from.isNull())
        from = parseRecord(parsed->from);
    if (!from)
        return usage(context, kRecalculateSynopsis);

    CliSession session(context);
    int computed = 0;
    bool stored = false;
    if (startUp(session, context, parsed->discounts, parsed->positional.at(0))) {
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
    return stored ? 0 : 1;
}
