#include "shell/CliCommands.h"
#include "shell/CliSession.h"

namespace {

// Plain general format with a point, whatever the user's locale: the output
// is read by scripts, not by people.
QString plain(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

int runChart(const CliArguments &args, CliContext &context)
{
    CliSession session(context);
    session.openBills(args.text(QStringLiteral("BILLFILE")));

    const BillWorkspace &workspace = session.workspace();
    const QList<ChartPoint> &bars = workspace.ListChartSource1;
    const QList<ChartPoint> &payable = workspace.ListChartSource2;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const ChartPoint &bar = bars.at(i);
        context.out << plain(bar.x) << '\t' << plain(bar.y1) << '\t' << plain(bar.y2) << '\t' << bar.label << '\t';
        if (i < payable.size())
            context.out << plain(payable.at(i).y1);
        context.out << '\n';
    }
    context.out.flush();

    session.exit();
    return session.errorLineCount() == 0 ? CliExit::Ok : CliExit::ErrorLines;
}
