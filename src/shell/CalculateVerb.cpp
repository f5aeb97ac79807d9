#include "calc/CalculationRun.h"
#include "shell/CliCommands.h"
#include "shell/CliSession.h"

namespace {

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

int runCalculate(const CliArguments &args, CliContext &context)
{
    CliSession session(context);
    bool stored = false;
    if (session.startUp(args.text(QStringLiteral("--discounts")), args.text(QStringLiteral("BILLFILE")))) {
        BillWorkspace &workspace = session.workspace();
        const int record = args.number(QStringLiteral("RECORD"));
        // The run goes ahead as asked; the household is told what it built on.
        const QString warning = workspace.previousBillWarning(record);
        if (!warning.isEmpty())
            workspace.errorlog().appendNote(warning);
        stored = clickAndCalculate(workspace, record);
    }
    // A bill a stop left in edit state is written back with its stored values.
    session.exit();
    return stored ? CliExit::Ok : CliExit::ErrorLines;
}

int runRecalculate(const CliArguments &args, CliContext &context)
{
    CliSession session(context);
    int computed = 0;
    bool stored = false;
    if (session.startUp(args.text(QStringLiteral("--discounts")), args.text(QStringLiteral("BILLFILE")))) {
        BillWorkspace &workspace = session.workspace();
        int record = args.number(QStringLiteral("--from"), 1);
        const int last = workspace.CsvData1().recordCount();
        if (record >= 1 && record <= last && session.errorLineCount() == 0) {
            // In one pass, as the window's stretch: one restore point, one
            // save and one chart, the same bytes and, when the file cannot be
            // written, the same lines as computing the bills one by one.
            workspace.selectedrec = record;
            const int stop = workspace.computeStretch(record, last);
            computed = stop - record;
            stored = stop > last;
        } else {
            // A --from past the last bill is clicked all the same, so that it
            // is reported instead of doing nothing quietly. A chart walk that
            // fails says so after every store: a file with such a line goes
            // on bill by bill, so that it is said as often as ever.
            stored = clickAndCalculate(workspace, record);
            while (stored) {
                ++computed;
                if (++record > last)
                    break;
                stored = clickAndCalculate(workspace, record);
            }
        }
    }
    context.out << computed << '\n';
    context.out.flush();
    session.exit();
    return stored ? CliExit::Ok : CliExit::ErrorLines;
}
