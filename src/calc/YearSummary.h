#pragma once

#include "calc/YearForecast.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class CsvTable;
class LocaleForms;

// A bill with its payable amount beside the supplier's, as the printed
// sheet lists them for a disputed bill. A value is set when its text
// converts; the text is kept as the file has it only where it does not
// (empty texts included), for the listings to show instead of the value: a
// year can list thousands of bills.
struct YearBill {
    QString startText;
    std::optional<QDate> start;
    QString endText;
    std::optional<QDate> end;
    QString status;
    QString payableText;
    std::optional<double> payable;
    QString supplierText;
    std::optional<double> supplier;

    // Supplier's minus computed, when both are numbers.
    std::optional<double> difference() const;
};

// Moved in memory as it is, as a year's list of bills grows.
Q_DECLARE_TYPEINFO(YearBill, Q_RELOCATABLE_TYPE);

// A year's bills, whatever their status, with both amounts and their sums;
// a sum stays empty once one of its amounts is not a number.
struct YearBills {
    QList<YearBill> bills;
    std::optional<double> payable = 0.0;
    std::optional<double> supplier = 0.0;

    // Of the sums, when both are numbers.
    std::optional<double> difference() const;
};

// One discount year of the bill file. A figure is empty when a value it is
// built from is not a number; problems then names the bill and the field,
// or, for bills not computed yet (payable and both quantities empty), says
// once how many of the year's bills those are.
struct YearRow {
    QString year;
    // From the discount table; null when it has no usable row for the year.
    QDate periodStart;
    QDate periodEnd;
    std::optional<double> allowance;

    // Sums over the year's bills with settlement and cancellation bills
    // left out, as the chart leaves them out; billCount counts those bills.
    int billCount = 0;
    std::optional<double> categoryI;
    std::optional<double> categoryII;
    std::optional<double> payable;
    std::optional<double> paid;

    // The year's last bill in file order.
    std::optional<double> remainingReal;
    std::optional<double> remainingMvm;
    // Over every bill of the year: the remaining allowance is counted down by them all.
    std::optional<double> realDiscounted;

    // With the supplier's column: the year's bills, whatever their status,
    // whose "Szolgáltató szerint fizetendő" differs from "Fizetendő" as the
    // bill check finds them, and the sum of their differences (supplier's
    // minus computed).
    int mismatchCount = 0;
    std::optional<double> mismatchSum;

    // "Óraállás dátum" of the year's last bill that has one.
    QDate lastReading;
    YearForecast forecast;
    QStringList problems;

    // With the supplier's column: every bill of the year, in file order.
    YearBills supplierBills;

    // For drawing: the real remaining allowance day by day from the year's
    // first reading to its last (even between readings), and its forecast
    // from the last reading (that day included) to the day it runs out or
    // the period's end. Empty when there is nothing to draw.
    QList<DayValue> remainingByDay;
    QList<DayValue> forecastByDay;
};

// The bill file gathered by discount year, in the order the years first
// appear in it. Reads stored rows only: neither table's cursor moves, and a
// bill being edited counts with its stored values.
struct YearSummary {
    QList<YearRow> rows;
    // Hungarian; set when there are no rows.
    QString emptyReason;
    // Whether the bill file has "Szolgáltató szerint fizetendő": only then
    // do the listings show the mismatches.
    bool supplierColumn = false;

    // The row of the highest year (the last row when years are not numbers).
    const YearRow *newest() const;
    // The name the summary's PDF is proposed under: the bill file's name,
    // the newest year's and the sheet's ("szamla-2025-osszesito.pdf"). A
    // year that is not all digits is left out: it is the file's text and
    // may hold anything, a folder separator included.
    QString pdfFileName(const QString &billFile) const;

    static YearSummary compute(const CsvTable &bills, const CsvTable &discounts);
};

// A column of the summary as both of its listings show it, the command
// line's and the "Összesítő" tab's: their titles and the row's value.
struct YearColumn {
    using Value = std::variant<QString YearRow::*, int YearRow::*, std::optional<double> YearRow::*, QDate YearRow::*,
        YearForecast YearRow::*>;

    // The command line's: the files' field names, where there is one.
    QString plainTitle;
    // The tab's.
    QString title;
    Value value;

    // A count or a sum, which a table aligns right.
    bool isFigure() const;
};

// How a listing writes numbers and dates; texts and counts are written as
// they are, and a forecast by its day or as "nem fogy ki".
struct YearForms {
    std::function<QString(const std::optional<double> &)> number;
    std::function<QString(const QDate &)> date;

    // The user's forms, as the "Összesítő" tab and the printed sheet show
    // them: an empty text for a figure or a day that is not known.
    static YearForms user(const LocaleForms &forms);
};

// The columns both listings start with, in their order, the mismatches
// among them for a bill file with the supplier's column; each lists the
// forecast's note and the problems after them in its own way.
const QList<YearColumn> &yearColumns(bool supplierColumn);
QStringList yearCells(const YearRow &row, const YearForms &forms, bool supplierColumn);
