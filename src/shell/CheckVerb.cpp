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

int runCheck(const QStringList &args, CliContext &context)
{
    QStringList positional;
    QString discountFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--discounts") && discountFile.isNull() && i + 1 < args.size())
            discountFile = args.at(++i);
        else if (arg.startsWith(QStringLiteral("--")) || !positional.isEmpty())
            return usageError(context, QStringLiteral("check"));
        else
            positional << arg;
    }
    if (positional.size() != 1)
        return usageError(context, QStringLiteral("check"));

    CliSession session(context);
    BillWorkspace &workspace = session.workspace();
    qsizetype findings = 0;
    if (session.startUp(discountFile, positional.first())) {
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
