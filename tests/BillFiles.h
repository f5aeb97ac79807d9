#pragma once

// Bill files for tests, built from a few named fields per bill and written
// exactly as the bill table writes them.

#include "data/BillFields.h"
#include "data/CsvFormat.h"
#include "data/CsvTable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace BillFiles {

// Field name to text; fields left out are empty cells.
using Bill = QMap<QString, QString>;

// A field of a bill, by record number: typed in before a run, or expected
// in the file afterwards.
struct Cell {
    int record;
    QString field;
    QString text;
};
using Cells = QList<Cell>;

// Types the cells into a Hungarian bill file as a user would, stored with
// no hook: no run, no copy, no standing data.
inline void typeInto(const QString &file, const Cells &cells)
{
    CsvTable table(QStringLiteral("edit"), LocaleForms::hungarian());
    table.setFileName(file);
    table.open();
    for (const Cell &cell : cells) {
        table.setRecordNumber(cell.record);
        table.edit();
        table.fieldByName(cell.field).setText(cell.text);
        table.post();
    }
    table.close();
}

inline QByteArray content(const QList<Bill> &bills, const QStringList &header = BillFields::headerNames())
{
    QByteArray out;
    auto line = [&out](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            Csv::appendCell(out, cells.at(i).toUtf8());
        }
        out += "\r\n";
    };
    line(header);
    for (const Bill &bill : bills) {
        QStringList cells;
        for (const QString &name : header)
            cells.append(bill.value(name));
        line(cells);
    }
    return out;
}

// A bill for the chart: "Státusz", "Következőhöz tartozó", "Kezdő dátum",
// "Fizetendő", "I.árkategória korrigált", "II.árkategória".
inline Bill chartBill(const QString &status, const QString &belongs, const QString &start, const QString &payable,
    const QString &categoryI, const QString &categoryII)
{
    return {{BillFields::Statusz, status}, {BillFields::KovetkezohozTartozo, belongs}, {BillFields::KezdoDatum, start},
        {BillFields::Fizetendo, payable}, {BillFields::ArkategoriaIKorrigalt, categoryI},
        {BillFields::ArkategoriaII, categoryII}};
}

// A bill of its own on the chart, and one that belongs to the next bill.
inline Bill plain(const QString &start, const QString &payable, const QString &categoryI, const QString &categoryII)
{
    return chartBill(QString(), QStringLiteral("0"), start, payable, categoryI, categoryII);
}

inline Bill marked(const QString &start, const QString &payable, const QString &categoryI, const QString &categoryII)
{
    return chartBill(QString(), QStringLiteral("1"), start, payable, categoryI, categoryII);
}

} // namespace BillFiles
