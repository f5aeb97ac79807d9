// The year summary: bills gathered by discount year, and the day the real
// remaining allowance runs out.

#include "CalcFixture.h"

#include "calc/BillCheck.h"
#include "calc/YearSummary.h"

#include <memory>

using namespace BillFields;
using namespace CalcTest;

namespace {

// An invalid date turns into an empty string here, which is why a year with no reading or no known
// period shows empty columns in the expected rows.
QString iso(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// An ordinary bill: category I 100, category II 0, payable 1000, not paid,
// no reading, nothing consumed.
Values bill(const QString &start, const QString &year, const Values &changes = {})
{
    return with({{KezdoDatum, start}, {Statusz, ""}, {KedvezmenyEve, year}, {ArkategoriaIKorrigalt, "100"},
                    {ArkategoriaII, "0"}, {Fizetendo, "1000"}, {Befizetett, "0"}, {ValosKedvezmenyesFogyasztas, "0"},
                    {KedvezmenyMaradekValos, "0"}, {KedvezmenyMaradekMvm, "0"}},
        changes);
}

// A bill typed in and not computed yet: every computed figure empty.
Values uncomputed(const QString &start, const QString &year, const Values &changes = {})
{
    // The blanks go in first and the caller's changes on top, so a caller can fill a blanked
    // figure again, as the opening remaining figures of a new file do. "Befizetett" keeps its "0",
    // since it is no computed figure.
    return with(bill(start, year,
                    {{ArkategoriaIKorrigalt, ""}, {ArkategoriaII, ""}, {Fizetendo, ""},
                        {ValosKedvezmenyesFogyasztas, ""}, {KedvezmenyMaradekValos, ""}, {KedvezmenyMaradekMvm, ""}}),
        changes);
}

// A bill read on day, having consumed the given quantity, leaving remaining
// both really and as the supplier counts.
Values read(const QString &start, const QString &year, const QString &day, double consumption, double remaining,
    const Values &changes = {})
{
    // QString::number writes a double with six significant digits by default. The quantities used
    // here, up to 50000, pass unharmed, but one with more digits would be rounded or written with
    // an exponent.
    return with(bill(start, year,
                    {{OraallasDatum, day}, {ValosKedvezmenyesFogyasztas, QString::number(consumption)},
                        {KedvezmenyMaradekValos, QString::number(remaining)},
                        {KedvezmenyMaradekMvm, QString::number(remaining)}}),
        changes);
}

// Discount year 2023 read at every month's end, each month at one rate a
// day: 10 from August to October, 100 in November, 200 in December, 300 in
// January and February (a leap February), 100 in March, 10 from April. It
// consumes 32440 of 50000.
QList<Values> profileYear()
{
    // One rate for each month from August to July. The consumptions are 310, 300, 310, 3000, 6200,
    // 9300, 8700, 3100, 300, 310, 300 and 310, together 32440. Changing a rate also moves
    // kProfileYearRow and the dates and allowances of the rows that use this year as their
    // profile.
    const QList<int> rates = {10, 10, 10, 100, 200, 300, 300, 100, 10, 10, 10, 10};
    QList<Values> bills;
    double remaining = 50000;
    QDate month(2023, 8, 1);
    for (int rate : rates) {
        const double consumption = double(rate) * month.daysInMonth();
        // The consumption is taken off before the bill is built, because a bill holds what is left
        // after its own reading: August uses 310 and stores 49690.
        remaining -= consumption;
        // The last day of the month is found as the day before the first of the next one, so
        // February 2024 is read on the 29th.
        bills << read(iso(month), "2023", iso(month.addMonths(1).addDays(-1)), consumption, remaining);
        month = month.addMonths(1);
    }
    return bills;
}

// August to October 2024 at 10 a day, leaving `left` at the last reading.
QList<Values> autumn2024(double left)
{
    // The remaining figures are worked backwards from the last reading: September and October take
    // 610 together, October alone 310. With August's 310 the three bills use 920, so the matching
    // allowance is left + 920, for example 22420 for 21500.
    return {read("2024-08-01", "2024", "2024-08-31", 310, left + 610),
        read("2024-09-01", "2024", "2024-09-30", 300, left + 310), read("2024-10-01", "2024", "2024-10-31", 310, left)};
}

// What the profile year has to give whenever it is complete: twelve default bills, and 50000 -
// 32440 = 17560 left both really and by the supplier's count. The forecast column is empty,
// because the last reading falls on the last day of the period.
const QString kProfileYearRow = QStringLiteral("2023 | 2023-08-01 | 2024-07-31 | 50000 | 12 | 1200 | 0 | 12000 | 0 | "
                                               "17560 | 17560 | 32440 | 2024-07-31 |  | A kedvezményes időszak az "
                                               "utolsó óraállásig véget ért. | ");

Values discount(const QString &year, const QString &quantity)
{
    // The period runs from 1 August to 31 July of the next year. The year has to be a number here,
    // since the closing date is made by adding one to it.
    return discountRow(year, year + "-08-01", QString::number(year.toInt() + 1) + "-07-31", quantity);
}

QString figure(const std::optional<double> &value)
{
    // Up to 15 significant digits in a form that follows no locale, so one expected text serves
    // every locale. A missing value gives an empty string and stays distinct from a computed 0.
    return value ? QString::number(*value, 'g', 15) : QString();
}

// Every plain value of a row, " | " between them.
QString render(const YearRow &row)
{
    // The order here is the order of the columns in the expected rows of rows_data(), so the two
    // have to change together. With no problems the last column is empty, and the row then ends in
    // a bare separator. The supplier's figures are left out; mismatches() and supplierBills()
    // write those in their own forms.
    return QStringList{row.year, iso(row.periodStart), iso(row.periodEnd), figure(row.allowance),
        QString::number(row.billCount), figure(row.categoryI), figure(row.categoryII), figure(row.payable),
        figure(row.paid), figure(row.remainingReal), figure(row.remainingMvm), figure(row.realDiscounted),
        iso(row.lastReading), row.forecast.text(), row.forecast.note, row.problems.join(QStringLiteral("; "))}
        .join(QStringLiteral(" | "));
}

// Two discount years and the row's bills, in the row's locale, with the
// supplier's column when the row has it.
std::unique_ptr<Fixture> supplierFixture()
{
    // QFETCH reads the current data row, so this helper works only inside a running test function
    // whose data has columns of exactly these names and types. mismatches_data() and
    // supplierBills_data() both declare them.
    QFETCH(QString, locale);
    QFETCH(bool, column);
    QFETCH(QList<Values>, bills);
    auto fixture = std::make_unique<Fixture>(formsFor(locale));
    fixture->addDiscounts({discount("2023", "50000"), discount("2024", "40000")});
    // The field is added ahead of the bills, so that it is there when their supplier's amounts are
    // stored.
    if (column)
        fixture->bills.addField(BillCheck::SupplierPayable);
    for (const Values &bill : bills)
        fixture->addBill(bill);
    return fixture;
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot of the same name ending in _data
// exists, once for each row that slot adds. Most tests fill a Fixture, call YearSummary::compute()
// on its bills and discounts, turn the result into text and compare it with the text in the data
// row. A new case is therefore usually just a new data row, while a change in the wording of a
// note or problem touches many expected texts.
class TestYearSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pdfName_data()
    {
        QTest::addColumn<QString>("billFile");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QString>("name");

        QTest::newRow("bill file and year")
            << "/home/anna/szamla.csv" << QStringList{"2025"} << "szamla-2025-osszesito.pdf";
        // The newest year stands in the middle here, so taking either the first or the last row
        // would give a wrong name. The suffix is also dropped when written in capitals.
        QTest::newRow("the newest year, wherever it stands")
            << "/home/anna/MINTA.CSV" << QStringList{"2024", "2025", "2023"} << "MINTA-2025-osszesito.pdf";
        QTest::newRow("only the last suffix goes")
            << "/tmp/gaz.2024.csv" << QStringList{"2024"} << "gaz.2024-2024-osszesito.pdf";
        QTest::newRow("no year") << "/home/anna/szamla.csv" << QStringList{} << "szamla-osszesito.pdf";
        // A year is free text in the bill file. This one would bring path separators into the
        // name, so the year is left out altogether and the name falls back to the form without a
        // year.
        QTest::newRow("a year that is no number")
            << "/home/anna/szamla.csv" << QStringList{"2024/../x"} << "szamla-osszesito.pdf";
        // With no bill file the name begins with the year itself, without a leading hyphen.
        QTest::newRow("no bill file") << "" << QStringList{"2025"} << "2025-osszesito.pdf";
    }

    // The name "Mentés PDF-be..." proposes never leaves the folder it is put in.
    void pdfName()
    {
        QFETCH(QString, billFile);
        QFETCH(QStringList, years);
        QFETCH(QString, name);
        // The rows are made by hand with nothing but a year, so the name can depend only on the
        // bill file and the years.
        YearSummary summary;
        for (const QString &year : years) {
            YearRow row;
            row.year = year;
            summary.rows << row;
        }
        QCOMPARE(summary.pdfFileName(billFile), name);
    }

    // Each expected row is written as render() gives it: year, period start and end, allowance,
    // number of bills, category I, category II, payable, paid, real remaining, supplier's
    // remaining, real consumption, last reading, forecast, note and problems.
    void rows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<Values>>("bills");
        QTest::addColumn<QList<Values>>("discounts");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("emptyReason");

        const QList<Values> both = {discount("2023", "50000"), discount("2024", "40000")};

        // "Befizetett" is a mark and not an amount: the two bills holding "1" put their payables
        // into the paid sum, 1000 + 2000 = 3000. Consumption is summed, 500 + 3000 + 400 = 3900,
        // while both remaining figures come from the last bill alone.
        QTest::newRow("complete year")
            << "hu"
            << QList<Values>{read("2024-08-01", "2024", "2024-11-30", 500, 39500,
                                 {{ArkategoriaII, "10.5"}, {Befizetett, "1"}, {KedvezmenyMaradekMvm, "39600"}}),
                   read("2024-12-01", "2024", "2025-03-31", 3000, 36500,
                       {{ArkategoriaIKorrigalt, "200"}, {Fizetendo, "2000"}, {Befizetett, "1"}}),
                   read("2025-04-01", "2024", "2025-07-31", 400, 36100,
                       {{ArkategoriaIKorrigalt, "300"}, {Fizetendo, "3000"}, {KedvezmenyMaradekMvm, "36200"}})}
            << both
            << QStringList{"2024 | 2024-08-01 | 2025-07-31 | 40000 | 3 | 600 | 10.5 | 6000 | 3000 | 36100 | 36200 | "
                           "3900 | 2025-07-31 |  | A kedvezményes időszak az utolsó óraállásig véget ért. | "}
            << QString();

        // The settlement bill's quantities and payable are not read; its
        // reading counts, and so does its consumption. No earlier year: this
        // year's average (600 over 61 days) lasts to the end.
        QTest::newRow("year split by a settlement bill")
            << "hu"
            << QList<Values>{read("2024-08-01", "2024", "2024-08-31", 200, 39800, {{Befizetett, "1"}}),
                   read("2024-08-01", "2024", "2024-09-15", 100, 39700,
                       {{Statusz, "Elszámoló"}, {ArkategoriaIKorrigalt, "0"}, {ArkategoriaII, "5000"}, {Fizetendo, ""},
                           {Befizetett, "1"}}),
                   read("2024-09-01", "2024", "2024-09-30", 300, 39400,
                       {{ArkategoriaIKorrigalt, "150"}, {ArkategoriaII, "50"}, {Fizetendo, "1500"},
                           {KedvezmenyMaradekMvm, "39550"}})}
            << both
            << QStringList{"2024 | 2024-08-01 | 2025-07-31 | 40000 | 2 | 250 | 50 | 2500 | 1000 | 39400 | 39550 | "
                           "600 | 2024-09-30 | nem fogy ki | Nincs előző év, az idei átlag alapján. | "}
            << QString();

        QTest::newRow("cancellation bill, no reading yet")
            << "hu"
            << QList<Values>{bill("2024-08-01", "2024", {{ArkategoriaII, "10"}, {Befizetett, "1"}}),
                   bill("2024-08-01", "2024", {{Statusz, "Sztornó"}, {ArkategoriaII, "10"}, {Fizetendo, "0"}}),
                   bill("2024-08-01", "2024",
                       {{ArkategoriaIKorrigalt, "90"}, {ArkategoriaII, "10"}, {Fizetendo, "900"},
                           {KedvezmenyMaradekValos, "40000"}, {KedvezmenyMaradekMvm, "40000"}})}
            << both
            << QStringList{"2024 | 2024-08-01 | 2025-07-31 | 40000 | 2 | 190 | 20 | 1900 | 1000 | 40000 | 40000 | 0 "
                           "|  |  | Ebben az évben még nincs óraállás. | "}
            << QString();

        // A late bill of 2023 after the first bill of 2024 stays with its year
        // and is that year's last bill; the rows keep the order of first appearance.
        QTest::newRow("two years")
            << "hu"
            << QList<Values>{bill("2024-08-01", "2024", {{Fizetendo, "700"}, {KedvezmenyMaradekValos, "4"}}),
                   bill("2023-07-01", "2023", {{KedvezmenyMaradekValos, "1"}, {KedvezmenyMaradekMvm, "2"}}),
                   bill("2023-07-01", "2023",
                       {{Statusz, "Pótlás"}, {ArkategoriaIKorrigalt, "5"}, {KedvezmenyMaradekValos, "3"}})}
            << both
            << QStringList{"2024 | 2024-08-01 | 2025-07-31 | 40000 | 1 | 100 | 0 | 700 | 0 | 4 | 0 | 0 |  |  | Ebben "
                           "az évben még nincs óraállás. | ",
                   "2023 | 2023-08-01 | 2024-07-31 | 50000 | 2 | 105 | 0 | 2000 | 0 | 3 | 0 | 0 |  |  | Ebben az "
                   "évben még nincs óraállás. | "}
            << QString();

        // The bills are still summed when the discount table lacks their year. Only the period,
        // the allowance and the forecast stay empty, and the note tells why.
        QTest::newRow("year missing from the discount table")
            << "hu" << QList<Values>{read("2022-08-01", "2022", "2022-08-31", 100, 900)} << both
            << QStringList{"2022 |  |  |  | 1 | 100 | 0 | 1000 | 0 | 900 | 900 | 100 | 2022-08-31 |  | A kedvezmény "
                           "éve nincs az alapbeállításoknál. | "}
            << QString();

        // November to January as a year before (3000 + 6200 + 9300), then
        // 300 a day: the ten days of February take the last 3000.
        QTest::newRow("previous year's profile, runs out in February")
            << "hu" << profileYear() + autumn2024(21500)
            << QList<Values>{discount("2023", "50000"), discount("2024", "22420")}
            << QStringList{kProfileYearRow,
                   "2024 | 2024-08-01 | 2025-07-31 | 22420 | 3 | 300 | 0 | 3000 | 0 | 21500 | 21500 | 920 | "
                   "2024-10-31 | 2025-02-10 | Az előző év napi fogyasztása alapján. | "}
            << QString();

        // November to July of the year before takes 31220, a leap day left out.
        QTest::newRow("previous year's profile, lasts")
            << "hu" << profileYear() + autumn2024(39080) << both
            << QStringList{kProfileYearRow,
                   "2024 | 2024-08-01 | 2025-07-31 | 40000 | 3 | 300 | 0 | 3000 | 0 | 39080 | 39080 | 920 | "
                   "2024-10-31 | nem fogy ki | Az előző év napi fogyasztása alapján. | "}
            << QString();

        // The edge between running out and lasting. November to July of the year before takes 3000
        // + 6200 + 9300 + 8400 + 3100 + 1220 = 31220, with February counted as 28 days. An
        // allowance that reaches zero exactly on 31 July gives that date and not "nem fogy ki".
        QTest::newRow("previous year's profile, zero on the last day")
            << "hu" << profileYear() + autumn2024(31220)
            << QList<Values>{discount("2023", "50000"), discount("2024", "32140")}
            << QStringList{kProfileYearRow,
                   "2024 | 2024-08-01 | 2025-07-31 | 32140 | 3 | 300 | 0 | 3000 | 0 | 31220 | 31220 | 920 | "
                   "2024-10-31 | 2025-07-31 | Az előző év napi fogyasztása alapján. | "}
            << QString();

        // 100 a day, the first bill counted from its own first day: 7000
        // lasts 31 days of October, 30 of November and 9 of December.
        const QList<Values> averageYear = {read("2024-08-01", "2024", "2024-08-31", 3100, 10000),
            read("2024-09-01", "2024", "2024-09-30", 3000, 7000, {{ArkategoriaII, "0.5"}})};
        // The average is 6100 over the 61 days from 1 August to 30 September. The forecast starts
        // from the 7000 stored in the last bill, which lasts 70 days. It does not start from
        // allowance minus consumption, as 3900 would be gone on 8 November.
        const QStringList averageRow = {"2024 | 2024-08-01 | 2025-07-31 | 10000 | 2 | 200 | 0.5 | 2000 | 0 | 7000 | "
                                        "7000 | 6100 | 2024-09-30 | 2024-12-09 | Nincs előző év, az idei átlag "
                                        "alapján. | "};
        QTest::newRow("this year's average")
            << "hu" << averageYear << QList<Values>{discount("2024", "10000")} << averageRow << QString();
        // The same bills and the same expected row as above: neither reading a fraction such as
        // 0.5 nor the forecast's date may change with the locale.
        QTest::newRow("this year's average, US English")
            << "en" << averageYear << QList<Values>{discount("2024", "10000")} << averageRow << QString();

        // A broken 2023 profile leaves 2024 to its own average.
        QTest::newRow("non-numbers")
            << "hu"
            << QList<Values>{bill("2023-08-01", "2023",
                                 {{Fizetendo, "12a"}, {Befizetett, "1"}, {ValosKedvezmenyesFogyasztas, "x"}}),
                   bill("2023-09-01", "2023", {{KedvezmenyMaradekValos, "49390"}, {KedvezmenyMaradekMvm, "12 300"}}),
                   read("2024-08-01", "2024", "2024-08-31", 3100, 10000),
                   read("2024-09-01", "2024", "2024-09-30", 3000, 7000)}
            << QList<Values>{discount("2023", "50000"), discount("2024", "10000")}
            << QStringList{"2023 | 2023-08-01 | 2024-07-31 | 50000 | 2 | 200 | 0 |  |  | 49390 |  |  |  |  | Hibás "
                           "adat miatt nincs előrejelzés. | 1. számla (2023. 08. 01.): a „Fizetendő” mező "
                           "nem szám: „12a”; 1. számla (2023. 08. 01.): a „Valós kedvezményes fogyasztás” mező nem "
                           "szám: „x”; 2. számla (2023. 09. 01.): a „Kedvezmény maradék MVM szerint” mező nem szám: "
                           "„12 300”",
                   "2024 | 2024-08-01 | 2025-07-31 | 10000 | 2 | 200 | 0 | 2000 | 0 | 7000 | 7000 | 6100 | "
                   "2024-09-30 | 2024-12-09 | Az előző év adatai hibásak, az idei átlag alapján. | "}
            << QString();

        // A file without bills gives no row at all, even though the discount table has years, and
        // the reason is told in emptyReason instead.
        QTest::newRow("empty file") << "hu" << QList<Values>{} << both << QStringList{}
                                    << QStringLiteral("A számlafájlban nincs számla.");
    }

    // Runs the whole computation on one data row, and also checks that it leaves both tables
    // standing on the record they were on before.
    void rows()
    {
        QFETCH(QString, locale);
        QFETCH(QList<Values>, bills);
        QFETCH(QList<Values>, discounts);
        QFETCH(QStringList, rows);
        QFETCH(QString, emptyReason);

        Fixture fixture(formsFor(locale));
        fixture.addDiscounts(discounts);
        for (const Values &bill : bills)
            fixture.addBill(bill);
        // An empty table has no first record to go to; its record number is then expected to be 0
        // after the computation as well.
        if (!bills.isEmpty())
            fixture.bills.setRecordNumber(1);
        // Puts the discount table on a known record, so that the last check can tell whether
        // compute() moved it. It relies on each data row having at least one discount year.
        fixture.discounts.first();

        const YearSummary summary = YearSummary::compute(fixture.bills, fixture.discounts);

        QStringList actual;
        for (const YearRow &row : summary.rows)
            actual << render(row);
        // Rendered rows are compared as a whole, so the order of the years counts too. One
        // unreadable input leaves its whole sum empty: in "non-numbers" the payable of 2023 is
        // empty although its second bill holds a good 1000.
        QCOMPARE(actual, rows);
        QCOMPARE(summary.emptyReason, emptyReason);
        // Reading stored rows leaves the window's current bill alone.
        QCOMPARE(fixture.bills.recordNumber(), bills.isEmpty() ? 0 : 1);
        QCOMPARE(fixture.discounts.recordNumber(), 1);
    }

    // One expected text for each year, its problems joined by "; ". Where a count of waiting bills
    // and named fields occur together, the count comes first.
    void notComputedYet_data()
    {
        QTest::addColumn<QList<Values>>("bills");
        QTest::addColumn<QStringList>("problems");

        // The first bill of a file holds its typed opening figures.
        const Values opening{{KedvezmenyMaradekValos, "40000"}, {KedvezmenyMaradekMvm, "40000"}};
        // The first bill has its remaining figures typed in and still counts as not computed, so a
        // filled remaining figure does not make a bill a computed one. The reading date on the
        // third bill makes no difference either.
        QTest::newRow("a new file, none computed") << QList<Values>{uncomputed("2024-08-01", "2024", opening),
            uncomputed("2024-09-01", "2024"), uncomputed("2024-10-01", "2024", {{OraallasDatum, "2024-10-31"}})}
                                                   << QStringList{"2024: 3 számla még nincs kiszámolva."};
        QTest::newRow("the last bills typed in") << QList<Values>{read("2024-08-01", "2024", "2024-08-31", 310, 39690),
            uncomputed("2024-09-01", "2024", {{OraallasDatum, "2024-09-30"}})}
                                                 << QStringList{"2024: 1 számla még nincs kiszámolva."};
        // These two kinds of bill stay out of the sums of a year, but they wait for the
        // calculation like others, so they have to be in this count.
        QTest::newRow("settlement and cancellation bills count too")
            << QList<Values>{uncomputed("2024-08-01", "2024", {{Statusz, "Elszámoló"}}),
                   uncomputed("2024-08-01", "2024", {{Statusz, "Sztornó"}})}
            << QStringList{"2024: 2 számla még nincs kiszámolva."};
        // The 2023 bill that has its figures is not counted, so that year reports one bill out of
        // two.
        QTest::newRow("each year on its own")
            << QList<Values>{uncomputed("2023-08-01", "2023", opening), bill("2023-09-01", "2023"),
                   uncomputed("2024-08-01", "2024"), uncomputed("2024-09-01", "2024")}
            << QStringList{"2023: 1 számla még nincs kiszámolva.", "2024: 2 számla még nincs kiszámolva."};
        // Without a year there is nothing to put before the count, so the message starts with the
        // number itself.
        QTest::newRow("no discount year")
            << QList<Values>{uncomputed("2024-08-01", "")} << QStringList{"1 számla még nincs kiszámolva."};
        // What is not empty, or not on a bill waiting for its calculation,
        // is named as before, after the count.
        QTest::newRow("unreadable figures still named")
            << QList<Values>{bill("2024-08-01", "2024", {{Fizetendo, "12a"}}),
                   bill("2024-09-01", "2024", {{ArkategoriaII, ""}}),
                   uncomputed("2024-10-01", "2024", {{KedvezmenyMaradekMvm, "sok"}})}
            << QStringList{"2024: 1 számla még nincs kiszámolva.; 1. számla (2024. 08. 01.): a „Fizetendő” mező nem "
                           "szám: „12a”; 2. számla (2024. 09. 01.): a „II.árkategória” mező nem szám: „”; 3. számla "
                           "(2024. 10. 01.): a „Kedvezmény maradék MVM szerint” mező nem szám: „sok”"};
        // A bill without its first day goes by its number alone, and a
        // text is quoted with its letters as typed.
        QTest::newRow("named without a first day, letters kept")
            << QList<Values>{bill("", "2024", {{Fizetendo, "ötezer"}}),
                   bill("2024-09-01", "2024", {{OraallasDatum, "tavaszán"}, {ArkategoriaII, "1 200"}})}
            << QStringList{"1. számla: a „Fizetendő” mező nem szám: „ötezer”; 2. számla (2024. 09. 01.): a "
                           "„II.árkategória” mező nem szám: „1 200”; 2. számla (2024. 09. 01.): a „Óraállás dátum” "
                           "mező nem dátum: „tavaszán”"};
        // A year without problems still has its row, so one empty text is expected here and not an
        // empty list.
        QTest::newRow("all computed") << QList<Values>{bill("2024-08-01", "2024"), bill("2024-09-01", "2024")}
                                      << QStringList{""};
    }

    // Bills not computed yet are counted once a year instead of an empty
    // figure named for each of them.
    void notComputedYet()
    {
        QFETCH(QList<Values>, bills);
        QFETCH(QStringList, problems);
        Fixture fixture(formsFor(QStringLiteral("hu")));
        fixture.addDiscounts({discount("2023", "50000"), discount("2024", "40000")});
        for (const Values &bill : bills)
            fixture.addBill(bill);

        const YearSummary summary = YearSummary::compute(fixture.bills, fixture.discounts);

        QStringList actual;
        for (const YearRow &row : summary.rows) {
            actual << row.problems.join(QStringLiteral("; "));
            // Such a year's forecast waits for the calculation; it is not called faulty.
            const bool waiting = row.problems.join(QString()).contains(QStringLiteral("még nincs kiszámolva"));
            // Checked in both directions: a year with waiting bills must have this note, and a
            // year without them must not, even when it has unreadable figures.
            QCOMPARE(row.forecast.note == QStringLiteral("Előrejelzés a számlák kiszámolása után."), waiting);
        }
        QCOMPARE(actual, problems);
    }

    // With "Szolgáltató szerint fizetendő" each year counts the bills whose
    // supplier's amount differs from "Fizetendő", as the bill check finds
    // them, and sums supplier's minus computed; an amount that is not a
    // number leaves the sum unknown and names the bill.
    void mismatches_data()
    {
        // Each expected row is the year, the number of differing bills and the sum of the
        // differences. The problems follow as a fourth part only when there are some.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("column");
        QTest::addColumn<QList<Values>>("bills");
        QTest::addColumn<QStringList>("rows");

        // The name is spelled out here, while supplierFixture() adds the field through
        // BillCheck::SupplierPayable, so the two texts have to agree.
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        auto asked = [&](const QString &start, const QString &year, const QString &amount, const Values &more = {}) {
            return bill(start, year, with({{supplier, amount}}, more));
        };
        // Without the column the sum is unknown and stays empty. With the column and no difference
        // it is 0, as in the next row.
        QTest::newRow("no column") << "hu" << false << QList<Values>{bill("2024-08-01", "2024")}
                                   << QStringList{"2024 | 0 | "};
        // "1000.0" and "1000" differ as texts but not as numbers, so the second bill is no
        // mismatch.
        QTest::newRow("equal, as text and as numbers")
            << "hu" << true << QList<Values>{asked("2024-08-01", "2024", "1000"), asked("2024-09-01", "2024", "1000.0")}
            << QStringList{"2024 | 0 | 0"};
        // An amount not filled in is neither a mismatch nor a problem, and it leaves the sum at 0.
        QTest::newRow("empty") << "hu" << true << QList<Values>{asked("2024-08-01", "2024", "")}
                               << QStringList{"2024 | 0 | 0"};
        // For 2024 the differences are 100 and -49.5, together 50.5, and the equal third bill is
        // not counted. For 2023 it is 1000 - 1200 = -200: the sign shows that the supplier asks
        // for less than was computed.
        QTest::newRow("differing, by year")
            << "hu" << true
            << QList<Values>{asked("2024-08-01", "2024", "1100"), asked("2024-09-01", "2024", "950.5"),
                   asked("2024-10-01", "2024", "1000"), asked("2023-07-01", "2023", "1000", {{Fizetendo, "1200"}})}
            << QStringList{"2024 | 2 | 50.5", "2023 | 1 | -200"};
        QTest::newRow("differing, US English")
            << "en" << true << QList<Values>{asked("2024-08-01", "2024", "1100"), asked("2024-09-01", "2024", "950.5")}
            << QStringList{"2024 | 2 | 50.5"};
        // The check looks at every bill: a settlement bill's amount counts too.
        QTest::newRow("a settlement bill")
            << "hu" << true
            << QList<Values>{asked("2024-08-01", "2024", "1300", {{Statusz, "Elszámoló"}, {Fizetendo, "1250"}})}
            << QStringList{"2024 | 1 | 50"};
        // The unreadable amount counts as differing, so the count is 2. The sum is empty even
        // though the second bill's difference of 100 is known, since a partial sum would pass for
        // the full one.
        QTest::newRow("unreadable")
            << "hu" << true << QList<Values>{asked("2024-08-01", "2024", "száz"), asked("2024-09-01", "2024", "1100")}
            << QStringList{"2024 | 2 |  | 1. számla (2024. 08. 01.): a „Szolgáltató szerint fizetendő” mező nem "
                           "szám: „száz”"};
        // Only the payable is empty while both categories have values, so the bill is not taken
        // for one waiting for its calculation and the empty field is named.
        QTest::newRow("computed, but no payable")
            << "hu" << true << QList<Values>{asked("2024-08-01", "2024", "1000", {{Fizetendo, ""}})}
            << QStringList{"2024 | 1 |  | 1. számla (2024. 08. 01.): a „Fizetendő” mező nem szám: „”"};
        // The payable and both categories are empty here while the consumption and the remaining
        // figures hold "0". That is enough for the bill to be counted as waiting, and its empty
        // payable is then not named separately. It still counts as a mismatch with an unknown sum.
        QTest::newRow("not computed yet") << "hu" << true
                                          << QList<Values>{asked("2024-08-01", "2024", "1000",
                                                 {{Fizetendo, ""}, {ArkategoriaIKorrigalt, ""}, {ArkategoriaII, ""}})}
                                          << QStringList{"2024 | 1 |  | 2024: 1 számla még nincs kiszámolva."};
    }

    void mismatches()
    {
        QFETCH(bool, column);
        QFETCH(QStringList, rows);
        // The locale and the bills of the data row are fetched inside supplierFixture(); only the
        // columns needed for the comparison are fetched here.
        const std::unique_ptr<Fixture> fixture = supplierFixture();
        const YearSummary summary = YearSummary::compute(fixture->bills, fixture->discounts);

        QCOMPARE(summary.supplierColumn, column);
        QStringList actual;
        for (const YearRow &row : summary.rows) {
            QStringList parts{row.year, QString::number(row.mismatchCount), figure(row.mismatchSum)};
            if (!row.problems.isEmpty())
                parts << row.problems.join(QStringLiteral("; "));
            actual << parts.join(QStringLiteral(" | "));
        }
        QCOMPARE(actual, rows);
        // The same bills as the check's.
        int counted = 0;
        // The counts of all years are added up and held against the findings of the bill check
        // over the whole file, so a bill lost between the years or counted in two of them would
        // show.
        for (const YearRow &row : summary.rows)
            counted += row.mismatchCount;
        QCOMPARE(counted, BillCheck::mismatchFindings(fixture->bills).size());
    }

    // With the supplier's column each year keeps its bills, whatever their
    // status, in file order, with both amounts as the file has them and
    // their values; a text that does not convert is listed as it stands,
    // leaves its sum empty and is no problem of the summary for it.
    void supplierBills_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("column");
        QTest::addColumn<QList<Values>>("bills");
        // Each expected row is the year, its bills separated by " / ", then the sums after "= ",
        // and any problems at the end. A bill is written as first day, last day, status, payable,
        // supplier's amount and difference; the sums are payable, supplier's and difference.
        QTest::addColumn<QStringList>("rows");

        // The last day is the 28th of the starting month: the first eight characters of
        // "2024-08-01" are "2024-08-", which gives "2024-08-28". A start that is no date makes
        // nonsense of this, so such a row has to pass its own last day in the further values.
        auto asked = [](const QString &start, const QString &year, const QString &amount, const Values &more = {}) {
            return bill(
                start, year, with({{ZaroDatum, start.left(8) + "28"}, {BillCheck::SupplierPayable, amount}}, more));
        };
        QTest::newRow("no column") << "hu" << false << QList<Values>{bill("2024-08-01", "2024")}
                                   << QStringList{"2024: none"};
        // Unlike the sums of the year's row, these take in bills of each status: 1000 + 1250 -
        // 1000 = 1250 computed and 1100 + 1300 - 1000 = 1400 from the supplier, so the difference
        // is 150.
        QTest::newRow("every status, by year")
            << "hu" << true
            << QList<Values>{asked("2024-08-01", "2024", "1100"),
                   asked("2024-09-01", "2024", "1300", {{Statusz, "Elszámoló"}, {Fizetendo, "1250"}}),
                   asked("2023-07-01", "2023", "1000", {{Fizetendo, "1200"}}),
                   asked("2024-09-01", "2024", "-1000", {{Statusz, "Sztornó"}, {Fizetendo, "-1000"}})}
            << QStringList{
                   "2024: 2024-08-01 | 2024-08-28 |  | 1000 | 1100 | 100 / 2024-09-01 | 2024-09-28 | Elszámoló | "
                   "1250 | 1300 | 50 / 2024-09-01 | 2024-09-28 | Sztornó | -1000 | -1000 | 0 / = 1250 | 1400 | "
                   "150",
                   "2023: 2023-07-01 | 2023-07-28 |  | 1200 | 1000 | -200 / = 1200 | 1000 | -200"};
        // The sums keep their fractions: 950.5 + 1000.25 = 1950.75, and -49.5 + 0.25 = -49.25.
        QTest::newRow("fractions, US English")
            << "en" << true
            << QList<Values>{asked("2024-08-01", "2024", "950.5"), asked("2024-09-01", "2024", "1000.25")}
            << QStringList{
                   "2024: 2024-08-01 | 2024-08-28 |  | 1000 | 950.5 | -49.5 / 2024-09-01 | 2024-09-28 |  | 1000 | "
                   "1000.25 | 0.25 / = 2000 | 1950.75 | -49.25"};
        // Only what depends on the unreadable amount is empty: that bill's difference, the
        // supplier's sum and the difference of the sums. The computed sum is still 2000. The
        // problem at the end comes from the mismatch figures of the year's row.
        QTest::newRow("a supplier's amount that is no number")
            << "hu" << true << QList<Values>{asked("2024-08-01", "2024", "száz"), asked("2024-09-01", "2024", "1100")}
            << QStringList{"2024: 2024-08-01 | 2024-08-28 |  | 1000 | „száz” |  / 2024-09-01 | 2024-09-28 |  | 1000 | "
                           "1100 | 100 / = 2000 |  |  | 1. számla (2024. 08. 01.): a „Szolgáltató szerint fizetendő” "
                           "mező nem szám: „száz”"};
        // A settlement bill's payable is no figure of the summary line, so
        // only the listing shows it empty.
        QTest::newRow("a settlement bill not computed yet")
            << "hu" << true
            << QList<Values>{asked("2024-08-01", "2024", "", {{Statusz, "Elszámoló"}, {Fizetendo, ""}}),
                   asked("2024-09-01", "2024", "1000")}
            << QStringList{
                   "2024: 2024-08-01 | 2024-08-28 | Elszámoló | „” | „” |  / 2024-09-01 | 2024-09-28 |  | 1000 | "
                   "1000 | 0 / =  |  | "};
        // Texts that are no dates are quoted as they stand, the empty one too. They touch neither
        // the amounts nor the sums, and no problem is reported for them.
        QTest::newRow("dates that are no dates")
            << "hu" << true << QList<Values>{asked("tavasz", "2024", "1000", {{ZaroDatum, ""}})}
            << QStringList{"2024: „tavasz” | „” |  | 1000 | 1000 | 0 / = 1000 | 1000 | 0"};
    }

    void supplierBills()
    {
        QFETCH(bool, column);
        QFETCH(QStringList, rows);
        const std::unique_ptr<Fixture> fixture = supplierFixture();
        const YearSummary summary = YearSummary::compute(fixture->bills, fixture->discounts);
        QCOMPARE(summary.supplierColumn, column);

        // Writes the converted value where there is one, and otherwise the text from the file in
        // Hungarian quotes. The quotes let an expected row tell a text that did not convert from a
        // value. Both branches have to give a QString, so the form passed in must return one.
        auto text = [](const auto &value, const QString &text, auto form) {
            return value ? form(*value) : QStringLiteral("„%1”").arg(text);
        };
        auto day = [](const QDate &value) { return iso(value); };
        auto amount = [](double value) { return figure(value); };
        QStringList actual;
        for (const YearRow &row : summary.rows) {
            QStringList lines;
            for (const YearBill &listed : row.supplierBills.bills) {
                // The difference goes through figure() and not through text(): it has no text of
                // its own in the file, so it is simply empty when either amount is missing.
                lines << QStringList{text(listed.start, listed.startText, day), text(listed.end, listed.endText, day),
                    listed.status, text(listed.payable, listed.payableText, amount),
                    text(listed.supplier, listed.supplierText, amount), figure(listed.difference())}
                             .join(QStringLiteral(" | "));
            }
            const YearBills &sums = row.supplierBills;
            // Without the supplier's column no bills are kept for the year; "none" marks that, and
            // no sums are written.
            if (lines.isEmpty())
                lines << QStringLiteral("none");
            else
                lines << "= "
                        + QStringList{figure(sums.payable), figure(sums.supplier), figure(sums.difference())}.join(
                            QStringLiteral(" | "));
            QString line = row.year + QStringLiteral(": ") + lines.join(QStringLiteral(" / "));
            if (!row.problems.isEmpty())
                line += QStringLiteral(" | ") + row.problems.join(QStringLiteral("; "));
            actual << line;
        }
        QCOMPARE(actual, rows);
    }

    // Both listings show the two figures, after "Befizetett", only for a
    // bill file with the supplier's column.
    void mismatchColumns()
    {
        // A column has two titles. The plain ones are used to find the place of a column, the
        // shown ones to check the longer wording.
        QStringList plain;
        QStringList shown;
        for (const YearColumn &column : yearColumns(true)) {
            plain << column.plainTitle;
            shown << column.title;
        }
        QCOMPARE(yearColumns(true).size(), yearColumns(false).size() + 2);
        // If the title were not found this would be -1. The comparison on the next line would then
        // fail and end the test before the index is used with at().
        const qsizetype paid = plain.indexOf(Befizetett);
        QCOMPARE(plain.mid(paid, 3), (QStringList{Befizetett, "Eltérő számlák", "Eltérések összege"}));
        QCOMPARE(shown.at(paid + 2), QStringLiteral("Eltérések összege (szolgáltató − számított)"));
        QVERIFY(yearColumns(true).at(paid + 1).isFigure());
        QVERIFY(yearColumns(true).at(paid + 2).isFigure());
        // Both added titles begin with "Eltér", so this one prefix covers them when the column is
        // not wanted.
        for (const YearColumn &column : yearColumns(false))
            QVERIFY(!column.plainTitle.startsWith(QStringLiteral("Eltér")));

        YearRow row;
        row.year = QStringLiteral("2024");
        row.mismatchCount = 3;
        row.mismatchSum = 120.5;
        // The two forms decide how yearCells() writes numbers and dates. Giving it figure() and
        // iso() keeps the cells free of any locale.
        const YearForms forms{[](const std::optional<double> &value) { return figure(value); },
            [](const QDate &day) { return iso(day); }};
        const QStringList cells = yearCells(row, forms, true);
        // The cells have to stand in the order of the columns from yearColumns(), so the position
        // found among the titles is used for the cells as well.
        QCOMPARE(cells.mid(paid + 1, 2), (QStringList{"3", "120.5"}));
        QCOMPARE(yearCells(row, forms, false).size(), cells.size() - 2);
    }

    // What the chart of the newest year draws: the real remaining allowance
    // between the readings, then the forecast down to zero.
    void newestYearSeries()
    {
        Fixture fixture(LocaleForms::hungarian());
        fixture.addDiscounts({discount("2023", "50000"), discount("2024", "22420")});
        for (const Values &bill : profileYear() + autumn2024(21500))
            fixture.addBill(bill);

        const YearSummary summary = YearSummary::compute(fixture.bills, fixture.discounts);
        const YearRow *newest = summary.newest();

        // newest() may give no row, so the pointer is checked before use; a failed QVERIFY leaves
        // the test function here. It is used only while the summary it came from is alive.
        QVERIFY(newest != nullptr);
        QCOMPARE(newest->year, QStringLiteral("2024"));
        const QList<DayValue> &real = newest->remainingByDay;
        // One value a day, both ends included, from the first reading on 31 August to the last on
        // 31 October: 1 + 30 + 31 = 62. The days before the first reading have no value.
        QCOMPARE(real.size(), 62);
        QCOMPARE(real.first(), (DayValue{QDate(2024, 8, 31), 22110}));
        // Between two readings the value falls evenly: 15 days after 31 August at 10 a day, 22110
        // - 150 = 21960.
        QCOMPARE(real.at(15), (DayValue{QDate(2024, 9, 15), 21960}));
        QCOMPARE(real.last(), (DayValue{QDate(2024, 10, 31), 21500}));
        const QList<DayValue> &forecast = newest->forecastByDay;
        // The forecast starts with the day of the last reading itself, then has 30 days of
        // November, 31 of December, 31 of January and 10 of February.
        QCOMPARE(forecast.size(), 1 + 30 + 31 + 31 + 10);
        // The two series share this point, so the drawn lines meet without a gap.
        QCOMPARE(forecast.first(), real.last());
        QCOMPARE(forecast.at(30), (DayValue{QDate(2024, 11, 30), 18500}));
        // 18500 at the end of November, less 6200 for December and 9300 for January, leaves 3000,
        // which ten days at 300 bring to exactly 0. The series stops there and does not go below
        // zero.
        QCOMPARE(forecast.last(), (DayValue{QDate(2025, 2, 10), 0}));
        // An ended year draws no forecast.
        QVERIFY(summary.rows.first().forecastByDay.isEmpty());
        // From 31 August 2023 to 31 July 2024, both included: the 366 days of the period less the
        // 30 before the first reading. The leap day has its own value among the readings, although
        // the forecast leaves it out of the profile.
        QCOMPARE(summary.rows.first().remainingByDay.size(), 336);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// is included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestYearSummary)
#include "tst_year_summary.moc"
