/*
 * Prints a yearly summary of a bill file as tab-separated or CSV text and, on request, also writes
 * it as a PDF. The session loads the bills and discounts, the summary is computed from both
 * tables, and the same title and cell builders feed either text form. The PDF is drawn by a
 * function the context may or may not carry. Both tables are closed without writing whether or not
 * loading succeeded, and the session's count of error lines then decides the exit status.
 */
#include "calc/YearSummary.h"
#include "data/AppError.h"
#include "data/CsvFormat.h"
#include "data/OutputFile.h"
#include "shell/CliCommands.h"
#include "shell/CliSession.h"

namespace {

// Plain forms whatever the user's locale: the output is read by scripts.
QString plain(const std::optional<double> &value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004. A missing value gives an empty cell rather than a zero.
    return value ? QString::number(*value, 'g', 15) : QString();
}

QString plain(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

QStringList titles(bool supplierColumn)
{
    QStringList names;
    for (const YearColumn &column : yearColumns(supplierColumn))
        names << column.plainTitle;
    // These two columns are added by hand, so cells() must append the forecast and the problems in
    // this same order, or values would stand under the wrong titles.
    return names << QStringLiteral("Előrejelzés") << QStringLiteral("Hibák");
}

QStringList cells(const YearRow &row, bool supplierColumn)
{
    const YearForms forms{
        [](const std::optional<double> &value) { return plain(value); }, [](const QDate &day) { return plain(day); }};
    // The supplier flag must be the one given to titles(), otherwise the row and the title line
    // differ in length.
    return yearCells(row, forms, supplierColumn) << row.forecast.note << row.problems.join(QStringLiteral("; "));
}

// A tab or line break inside a text would split a line of the tab-separated form.
QString tabLine(const QStringList &values)
{
    QStringList flat;
    // Taken by value because replace() changes the string in place; the caller's list stays as it
    // was.
    for (QString value : values)
        flat << value.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return flat.join(u'\t') + u'\n';
}

QByteArray csvLine(const QStringList &values)
{
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += ',';
        // Cells are encoded before they are appended, so the line is UTF-8 bytes throughout. The
        // caller decodes the finished text once for the output stream.
        Csv::appendCell(line, values.at(i).toUtf8());
    }
    return line + "\r\n";
}

} // namespace

int runSummary(const CliArguments &args, CliContext &context)
{
    const QString pdfFile = args.text(QStringLiteral("--pdf"));
    CliSession session(context);
    BillWorkspace &workspace = session.workspace();
    if (session.startUp(args.text(QStringLiteral("--discounts")), args.text(QStringLiteral("BILLFILE")))) {
        const YearSummary summary = YearSummary::compute(workspace.CsvData1(), workspace.CSVData2());
        if (args.isSet(QStringLiteral("--csv"))) {
            QByteArray out = csvLine(titles(summary.supplierColumn));
            for (const YearRow &row : summary.rows)
                out += csvLine(cells(row, summary.supplierColumn));
            context.out << QString::fromUtf8(out);
        } else {
            context.out << tabLine(titles(summary.supplierColumn));
            for (const YearRow &row : summary.rows)
                context.out << tabLine(cells(row, summary.supplierColumn));
        }
        if (summary.rows.isEmpty())
            context.err << summary.emptyReason << '\n';
        // The table leaves the buffer before the PDF is begun, so a drawing that fails does not
        // hold it back.
        context.out.flush();
        if (!pdfFile.isNull()) {
            // An error thrown in here becomes an error line, and the closing steps below still
            // run.
            workspace.errorlog().guard([&] {
                if (!context.summaryPdf)
                    throw AppError::fileCreate(pdfFile, QStringLiteral("this run of kalvinor-cli cannot draw"));
                // Refused before the drawing, which takes a while on a large file.
                const QStringList kept = workspace.householdFiles();
                OutputFile::checkTarget(pdfFile, kept);
                OutputFile::write(pdfFile, context.summaryPdf(summary, workspace.CsvData1(), context.forms), kept);
            });
        }
    }

    // Reading changes no file.
    workspace.CsvData1().closeWithoutWriting();
    workspace.CSVData2().closeWithoutWriting();
    // The error count is read after this call, so it has to stay ahead of the return.
    session.exit();
    return session.errorLineCount() == 0 ? CliExit::Ok : CliExit::ErrorLines;
}
