#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class CsvTable;
class LocaleForms;

// Dates as the user types them into a bill. Whatever the file's own date
// form, a household here types year first, the way Hungarian papers and
// ISO 8601 write it; the file keeps one form, so what was typed is stored in
// it. Dates already in a file are never rewritten: only a typed one.
namespace TypedDates {

// The bill file's fields that hold a date, in the order of a new file's
// header. A new date field goes here too: its typed text is then stored in
// the file's form, and one that reads as no date is marked.
const QStringList &billFields();

// The date a typed text stands for: read in the forms' own short date, or
// year first as "2024.08.01", "2024. 8. 1." or "2024-08-01". A year of four
// digits in front leaves no doubt which number is the month, so no order of
// month and day is ever guessed; nothing else is read.
std::optional<QDateTime> read(const QString &text, const LocaleForms &forms);

// The text a typed date is stored as: the forms' own short date. A text
// that reads as no date is returned as typed, to be marked, not changed.
QString normalised(const QString &text, const LocaleForms &forms);

// Writes each date field of the bill being edited or inserted that holds a
// typed text (one that differs from the stored bill's, or any text of a new
// bill) in the table's own date form. Outside an edit or insert it does
// nothing.
void normaliseBill(CsvTable &bills);

} // namespace TypedDates
