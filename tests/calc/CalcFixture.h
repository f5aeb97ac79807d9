#pragma once

// Bill and discount tables for the calculation tests, built in a temporary
// folder. Test values are written locale-neutral (numbers with a decimal
// point, dates as yyyy-MM-dd with an optional " hh:mm") and turned into the
// text forms of the locale under test, so every case runs in Hungarian and in
// US English from one row of data.

#include "TestSupport.h"

#include "calc/CurrentBill.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/LocaleForms.h"

#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using Values = QList<std::pair<QString, QString>>;

namespace CalcTest {

inline const QList<std::pair<QString, LocaleForms>> &locales()
{
    static const QList<std::pair<QString, LocaleForms>> all = {
        {QStringLiteral("hu"), LocaleForms::hungarian()},
        {QStringLiteral("en"), LocaleForms::usEnglish()},
    };
    return all;
}

inline LocaleForms formsFor(const QString &tag)
{
    for (const auto &[name, forms] : locales()) {
        if (name == tag)
            return forms;
    }
    qFatal("unknown locale tag");
}

// The neutral text of a test value in the locale's own forms.
inline QString localText(const LocaleForms &forms, const QString &neutral)
{
    static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}))?$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (const auto m = date.match(neutral); m.hasMatch()) {
        return forms.fromDateTime(LocaleForms::makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(),
            m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()));
    }
    if (number.match(neutral).hasMatch()) {
        QString text = neutral;
        text.replace(u'.', forms.decimalSeparator());
        return text;
    }
    return neutral;
}

inline Values with(Values base, const Values &changes)
{
    for (const auto &change : changes) {
        auto it = std::find_if(base.begin(), base.end(), [&](const auto &v) { return v.first == change.first; });
        if (it != base.end())
            it->second = change.second;
        else
            base.append(change);
    }
    return base;
}

// The bill of the worked examples: August 2022, an ordinary bill with a new
// meter reading of 5100 and the inputs that price it at 44561.
inline Values workedBill()
{
    using namespace BillFields;
    return {
        {KezdoDatum, "2022-08-01"},
        {ZaroDatum, "2022-08-31"},
        {Statusz, ""},
        {AtalanyMennyiseg, "100"},
        {KorrekciosTenyezo, "1.02"},
        {Futoertek, "34.5"},
        {ArkategoriaINettoAra, "2.5"},
        {ArkategoriaIINettoAra, "10"},
        {Alapdij, "1000"},
        {KedvezmenyEve, "2022"},
        {Oraallas, "5100"},
        {KedvezmenyNyito, "0"},
        {KedvezmenyZaro, "0"},
        {Lezart, "0"},
        {Befizetett, "0"},
        {AtalanyKorrekciosTenyezo, "1.02"},
        {AtalanyFutoertek, "34.5"},
        {KovetkezohozTartozo, "0"},
    };
}

// A computed July 2022 bill that the worked bill follows: reading 5000, no
// settlement yet, enough discount left for the worked bill's consumption.
inline Values previousBill()
{
    using namespace BillFields;
    return with(workedBill(),
        {
            {KezdoDatum, "2022-07-01"},
            {ZaroDatum, "2022-07-31"},
            {Oraallas, "5000"},
            {UtolsoOraallas, "5000"},
            {Egyenleg, "0"},
            {ElszamoloUtaniSzamla, "0"},
            {KedvezmenyMaradekValos, "1000"},
            {KedvezmenyMaradekMvm, "5000"},
        });
}

// The discount row of the worked examples.
inline Values discount2022()
{
    return {
        {"Kedvezmény éve", "2022"}, {"Kezdő dátum", "2022-08-01"}, {"Záró dátum", "2023-07-31"}, {"Mennyiség", "1729"}};
}

inline Values discountRow(const QString &year, const QString &start, const QString &end, const QString &quantity)
{
    return {{"Kedvezmény éve", year}, {"Kezdő dátum", start}, {"Záró dátum", end}, {"Mennyiség", quantity}};
}

class Fixture {
public:
    explicit Fixture(const LocaleForms &forms)
        : forms(forms)
        , errorlog(forms)
        , bills(QStringLiteral("CsvData1"), forms)
        , discounts(QStringLiteral("CSVData2"), forms)
    {
        TestSupport::pinClock(errorlog);
        TestSupport::writeFile(billFile(), BillFields::newFileContent());
        bills.setFileName(billFile());
        bills.open();
        // Saving as the program does it: the whole file rewritten, and the
        // chart rebuild leaving the last bill current.
        bills.setAfterPost([](CsvTable &table) {
            table.writeToFile(table.fileName());
            table.last();
        });
        setDiscountFile(TestSupport::crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség"}));
    }

    QString billFile() const { return dir.filePath(QStringLiteral("szamla.csv")); }
    QString discountFile() const { return dir.filePath(QStringLiteral("gaz.csv")); }
    QString local(const QString &neutral) const { return localText(forms, neutral); }

    void setDiscountFile(const QByteArray &content)
    {
        discounts.close();
        TestSupport::writeFile(discountFile(), content);
        discounts.setFileName(discountFile());
        discounts.open();
    }

    void addDiscount(const Values &values)
    {
        discounts.append();
        for (const auto &[name, value] : values)
            discounts.fieldByName(name).setText(local(value));
        discounts.post();
    }

    void addDiscounts(const QList<Values> &rows)
    {
        for (const Values &row : rows)
            addDiscount(row);
    }

    // Writes values into the current row, which must be in edit or insert state.
    void fill(const Values &values)
    {
        for (const auto &[name, value] : values)
            bills.fieldByName(name).setText(local(value));
    }

    void addBill(const Values &values)
    {
        bills.append();
        fill(values);
        bills.post();
    }

    // One bill, in edit state, for running single groups of steps.
    CurrentBill editOnly(const Values &values)
    {
        addBill(values);
        bills.first();
        bills.edit();
        return CurrentBill(bills);
    }

    QString stored(int record, const QString &field) const
    {
        return bills.storedText(record - 1, bills.findField(field));
    }

    QString current(const QString &field) { return bills.fieldByName(field).text(); }

    QString lastLine() const { return errorlog.lines().isEmpty() ? QString() : errorlog.lines().last(); }

    // The fields of the current row that differ from neutral expectations.
    QString differences(const Values &expected)
    {
        QStringList out;
        for (const auto &[name, value] : expected) {
            const QString actual = current(name);
            if (actual != local(value))
                out << QStringLiteral("%1: \"%2\", expected \"%3\"").arg(name, actual, local(value));
        }
        return out.join(QStringLiteral("; "));
    }

    LocaleForms forms;
    QTemporaryDir dir;
    ErrorLog errorlog;
    CsvTable bills;
    CsvTable discounts;
};

// The error-line prefix of the pinned clock in a locale.
inline QString linePrefix(const LocaleForms &forms)
{
    return forms.timestamp(LocaleForms::makeDateTime(2026, 12, 15, 10, 20, 30)) + QStringLiteral(" - ");
}

} // namespace CalcTest
