#pragma once

#include "calc/CalculationInputs.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/LocaleForms.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The current bill of a table as the calculation sees it: fields by name,
// converted with the table's locale forms. Every read that fails throws the
// table's or the conversion's error, quoting the offending text. Inputs are
// read through their row of CalculationInputs, which says how they read.
class CurrentBill {
public:
    explicit CurrentBill(CsvTable &table)
        : m_table(table)
    {
    }

    CsvTable &table() { return m_table; }
    const LocaleForms &forms() const { return m_table.forms(); }

    QString text(const QString &field) { return m_table.fieldByName(field).text(); }
    bool isEmpty(const QString &field) { return bytes(field).isEmpty(); }
    bool flag(const QString &field) { return bytes(field) == QByteArrayView("1"); }
    // Read from the cell's bytes; a text that does not read as a number goes
    // the text's way, which throws the error that quotes it.
    double number(const QString &field)
    {
        if (const std::optional<double> value = forms().number(bytes(field)))
            return *value;
        return forms().toNumber(text(field));
    }
    qint32 whole(const QString &field) { return forms().toWhole(text(field)); }
    QDateTime date(const QString &field) { return forms().toDateTime(text(field)); }

    QString text(const CalculationInput &input) { return text(input.field); }
    bool isEmpty(const CalculationInput &input) { return isEmpty(input.field); }
    bool flag(const CalculationInput &input);
    double number(const CalculationInput &input);
    qint32 whole(const CalculationInput &input);
    QDateTime date(const CalculationInput &input);

    void write(const QString &field, const QString &value) { m_table.fieldByName(field).setText(value); }
    void writeRounded(const QString &field, double value) { write(field, LocaleForms::rounded(value)); }
    void writeWhole(const QString &field, qint64 value) { write(field, LocaleForms::whole(value)); }
    void copy(const QString &to, const QString &from) { write(to, text(from)); }

private:
    // A run reads a score of fields a bill, most of them plain numbers.
    QByteArrayView bytes(const QString &field) { return m_table.fieldView(m_table.fieldByName(field).index()); }

    CsvTable &m_table;
};

// Arithmetic of the calculation: every result is checked, so an overflow or an
// invalid operation fails the run instead of writing "inf" or "nan".
namespace CheckedMath {
inline double times(double a, double b)
{
    return LocaleForms::checked(a * b);
}
inline double plus(double a, double b)
{
    return LocaleForms::checked(a + b);
}
inline double minus(double a, double b)
{
    return LocaleForms::checked(a - b);
}
inline double dividedBy(double a, double b)
{
    return LocaleForms::divide(a, b);
}
} // namespace CheckedMath
