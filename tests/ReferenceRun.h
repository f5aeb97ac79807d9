#pragma once

// What the program's runs must leave in a bill file: the calculation run
// bill after bill on a plain table whose only hook writes the file, and the
// stored rows of a table or file to compare with.

#include "calc/CalculationRun.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/LocaleForms.h"

#include <QList>
#include <QStringList>

namespace ReferenceRun {

// Every stored value, bill by bill.
inline QList<QStringList> storedRows(const CsvTable &table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < table.fieldCount(); ++field)
            cells << table.storedText(row, field);
        rows << cells;
    }
    return rows;
}

// The same of a file, read and let go without writing it back.
inline QList<QStringList> storedRows(const QString &file)
{
    CsvTable table(QStringLiteral("check"), LocaleForms::hungarian());
    table.setFileName(file);
    table.open();
    const QList<QStringList> rows = storedRows(table);
    table.closeWithoutWriting();
    return rows;
}

struct Result {
    int computed = 0;
    QStringList lines; // the runs' error lines
};

// Bills first to last (0: to the last bill) of billFile computed one after
// another, up to the first that is not stored; the file keeps what was stored.
inline Result calculate(const QString &billFile, const QString &discountFile, int first = 1, int last = 0)
{
    const LocaleForms forms = LocaleForms::hungarian();
    Result result;
    ErrorLog errorlog(forms);
    CsvTable bills(QStringLiteral("CsvData1"), forms);
    CsvTable discounts(QStringLiteral("CSVData2"), forms);
    bills.setFileName(billFile);
    bills.open();
    bills.setAfterPost([](CsvTable &table) { table.writeToFile(table.fileName()); });
    discounts.setFileName(discountFile);
    discounts.open();
    const int end = last > 0 ? last : bills.recordCount();
    for (int record = first; record <= end; ++record) {
        bills.setRecordNumber(record);
        if (!calculateoneClick(bills, discounts, errorlog, record))
            break;
        ++result.computed;
    }
    // A run that stopped leaves its bill unstored; nothing else is written.
    bills.cancel();
    bills.closeWithoutWriting();
    discounts.closeWithoutWriting();
    result.lines = errorlog.lines();
    return result;
}

} // namespace ReferenceRun
