#pragma once

#include <QDate>
#include <QString>

class LocaleForms;

// Splits a monthly flat-rate quantity between two periods by their length
// in days, less the days missed in each; the split helper's "Kiszámol".
namespace FlatSplit {

struct Input {
    // A null date is a cleared picker.
    QDate date1;
    QDate date2;
    QDate date3;
    QDate date4;
    // The texts as typed: the flat quantity and the days missed per period.
    QString q0;
    QString day1;
    QString day2;
};

// The two shares as they are shown: whole numbers in plain digits.
struct Shares {
    QString q1;
    QString q2;
};

// Throws AppError at the first input that cannot be used, in the order the
// inputs are read: the dates (math), the quantity and the missed days
// (conversion, naming the text), then a period sum of zero days (division by
// zero, or an invalid operation when the quantity is 0 as well).
Shares compute(const Input &input, const LocaleForms &forms);

} // namespace FlatSplit
