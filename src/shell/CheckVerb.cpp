#include "calc/BillCheck.h"
#include "shell/CliCommands.h"
#include "shell/CliSession.h"

namespace {

// A tab or line break inside a text would split a line of the tab-separated form.
QString flat(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

int runCheck(const CliArguments &args, CliContext &context)
{
    CliSession session(context);
    BillWorkspace &workspace = session.workspace();
    qsizetype findings = 0;
    // The chart's walk would only repeat, as error lines, figures the check
    // reports as findings of its own.
    if (session.startUp(args.text(QStringLiteral("--discounts")), args.text(QStringLiteral("BILLFILE")),
            BillFileLifecycle::Chart::Skipped)) {
        const CsvTable &bills = workspace.CsvData1();
        const CsvTable &discounts = workspace.CSVData2();
        for (const BillFinding &finding : BillCheck::check(bills, discounts)) {
            context.out << finding.record << '\t' << flat(finding.field) << '\t' << BillCheck::kindName(finding.kind)
                        << '\t' << flat(finding.explanation) << '\n';
            ++findings;
        }
        context.out.flush();
        if (!discounts.isOpen() && bills.recordCount() > 1) {
            context.err << QStringLiteral("Nincs kedvezménytábla, ezért az elavult számlák keresése kimaradt.\n");
            ++findings;
        }
    }

    // Checking changes no file.
    workspace.CsvData1().closeWithoutWriting();
    workspace.CSVData2().closeWithoutWriting();
    session.exit();
    return findings == 0 && session.errorLineCount() == 0 ? CliExit::Ok : CliExit::ErrorLines;
}
