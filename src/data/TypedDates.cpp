/*
 * Turns a date typed into a bill into the table's own date form. normaliseBill() walks the date
 * fields of the current edit or insert, normalised() converts one text, and read() decides whether
 * it is a date at all. Text that is no date passes through unchanged.
 */
#include "data/TypedDates.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/LocaleForms.h"

#include <QRegularExpression>

namespace TypedDates {

const QStringList &billFields()
{
    namespace F = BillFields;
    static const QStringList names = {F::KezdoDatum, F::ZaroDatum, F::OraallasDatum};
    return names;
}

std::optional<QDateTime> read(const QString &text, const LocaleForms &forms)
{
    // The file's own form goes first, so a text that both readings accept gets the file's meaning.
    try {
        return forms.toDateTime(text);
    } catch (const AppError &) {
        // Not the file's own form; perhaps year first.
    }
    // Dots with optional blanks and a closing dot, as Hungarian writes a
    // date, or dashes as ISO 8601 does.
    static const QRegularExpression yearFirst(QStringLiteral(
        "^\\s*([0-9]{4})(?:\\.\\s*([0-9]{1,2})\\.\\s*([0-9]{1,2})\\.?|-([0-9]{1,2})-([0-9]{1,2}))\\s*$"));
    const QRegularExpressionMatch match = yearFirst.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Groups 2 and 3 hold month and day with dots, 4 and 5 with dashes: "2024-08-01" leaves group
    // 2 empty, so 4 and 5 are used.
    const bool dotted = match.capturedLength(2) > 0;
    const QDate date(
        match.captured(1).toInt(), match.captured(dotted ? 2 : 4).toInt(), match.captured(dotted ? 3 : 5).toInt());
    // The pattern checks digits, not the calendar: "2024.13.01" matches but stops here.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QString normalised(const QString &text, const LocaleForms &forms)
{
    const std::optional<QDateTime> date = read(text, forms);
    return date ? forms.fromDateTime(*date) : text;
}

void normaliseBill(CsvTable &bills)
{
    const CsvTable::State state = bills.state();
    if (state != CsvTable::State::Edit && state != CsvTable::State::Insert)
        return;
    for (const QString &name : billFields()) {
        const int field = bills.findField(name);
        if (field < 0)
            continue;
        const QString text = bills.fieldText(field);
        if (text.isEmpty())
            continue;
        // A new bill has no stored row to compare with, so this test is for edits.
        if (state == CsvTable::State::Edit && text == bills.storedText(bills.currentRow(), field))
            continue;
        const QString written = normalised(text, bills.forms());
        if (written != text)
            bills.setFieldText(field, written);
    }
}

} // namespace TypedDates
