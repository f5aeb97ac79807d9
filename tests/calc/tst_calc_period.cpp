// Period, quantities and the share of the annual discount: the steps up to
// category I, run on one bill against a discount table.

#include "CalcFixture.h"

#include "calc/PeriodSteps.h"

using namespace BillFields;
using namespace CalcTest;

// Runs PeriodSteps::run on one bill at a time and compares the fields it wrote with expected
// figures, in the number and date forms of several locales. The data slot describes a case as
// changes to the worked bill plus the rows of the discount table; the test slot builds both in a
// Fixture, runs the steps and asks the fixture for differences. The last test keeps one fixture
// for three runs in a row, so its steps depend on their order.
class TestCalcPeriod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void periodAndShare_data();
    void periodAndShare();
    void manyDiscountYears();
};

void TestCalcPeriod::periodAndShare_data()
{
    // QFETCH looks a column up by name and type at run time, and each row below streams its values
    // in the order of these calls, so both sides have to change together.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Values>("changes");
    QTest::addColumn<QList<Values>>("discountRows");
    QTest::addColumn<Values>("expected");

    // The worked bill runs from 1 to 31 August, 30 days as a difference of dates, while the share
    // counts both ends: 1729 / 365 * 31 = 146.85, so 147. The quantities are 100 * 1.02 = 102 and
    // 102 * 34.5 = 3519.
    const Values worked = {{NapokSzama, "30"}, {KorrigaltMennyiseg, "102"}, {Homennyiseg, "3519"},
        {EvesKedvezmeny, "1729"}, {EvesNapokSzama, "365"}, {ArkategoriaI, "147"}};
    // A two-day discount period makes a one-day bill's share half the quantity.
    const Values oneDay = {{KezdoDatum, "2022-08-01"}, {ZaroDatum, "2022-08-01"}};

    for (const auto &[tag, forms] : locales()) {
        // addRow returns a reference to a QTestData, which cannot be copied. The deduced return
        // type of a lambda would drop the reference, so the address is returned and the rows
        // dereference it.
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };

        *row("worked example") << tag << Values{} << QList<Values>{discount2022()} << worked;
        *row("empty base fee becomes 0") << tag << Values{{Alapdij, ""}} << QList<Values>{discount2022()}
                                         << Values{{Alapdij, "0"}, {ArkategoriaI, "147"}};
        *row("equal dates: no days, share of one day")
            << tag << oneDay << QList<Values>{discount2022()}
            << Values{{NapokSzama, "0"}, {ArkategoriaI, "5"}}; // 1729 / 365 = 4.74
        *row("time of day: 30 days 20 hours count 30") << tag << Values{{ZaroDatum, "2022-08-31 20:00"}}
                                                       << QList<Values>{discount2022()} << Values{{NapokSzama, "30"}};
        *row("discount period with 29 February has 366 days")
            << tag << Values{{KedvezmenyEve, "2023"}}
            << QList<Values>{discountRow("2023", "2023-08-01", "2024-07-31", "1729")}
            << Values{{EvesNapokSzama, "366"}, {ArkategoriaI, "146"}}; // 1729 / 366 * 31 = 146.44
        *row("last matching row wins, other years are not read")
            << tag << Values{}
            << QList<Values>{discountRow("2022", "2022-08-01", "2023-07-31", "1000"), discountRow("2021", "", "", "x"),
                   discountRow("2022", "2022-08-01", "2023-07-31", "1729")}
            << worked;
        *row("year not in the table keeps the bill's own figures")
            << tag << Values{{KedvezmenyEve, "2031"}, {EvesKedvezmeny, "1000"}, {EvesNapokSzama, "100"}}
            << QList<Values>{discount2022()}
            << Values{{EvesKedvezmeny, "1000"}, {EvesNapokSzama, "100"}, {ArkategoriaI, "310"}};
        *row("year text with a leading blank does not match")
            << tag << Values{{KedvezmenyEve, " 2022"}, {EvesKedvezmeny, "1000"}, {EvesNapokSzama, "100"}}
            << QList<Values>{discount2022()} << Values{{EvesKedvezmeny, "1000"}, {EvesNapokSzama, "100"}};
        *row("settlement bill: category I is 0, quantity not converted")
            << tag << Values{{Statusz, "Elszámoló"}}
            << QList<Values>{discountRow("2022", "2022-08-01", "2023-07-31", "sok")}
            << Values{{EvesKedvezmeny, "sok"}, {EvesNapokSzama, "365"}, {Homennyiseg, "3519"}, {ArkategoriaI, "0"}};
        *row("heat below the share gives the heat")
            << tag << Values{{AtalanyMennyiseg, "2"}} << QList<Values>{discount2022()}
            << Values{{KorrigaltMennyiseg, "2"}, {Homennyiseg, "69"}, {ArkategoriaI, "69"}}; // 2.04 rounds to 2
        *row("share of 146.5 rounds to 146")
            << tag << oneDay << QList<Values>{discountRow("2022", "2022-08-01", "2022-08-02", "293")}
            << Values{{EvesNapokSzama, "2"}, {ArkategoriaI, "146"}};
        *row("share of 147.5 rounds to 148")
            << tag << oneDay << QList<Values>{discountRow("2022", "2022-08-01", "2022-08-02", "295")}
            << Values{{ArkategoriaI, "148"}};
        *row("corrected quantity rounds half to even")
            << tag << Values{{AtalanyMennyiseg, "5"}, {AtalanyKorrekciosTenyezo, "0.5"}, {AtalanyFutoertek, "1"}}
            << QList<Values>{discount2022()} << Values{{KorrigaltMennyiseg, "2"}, {Homennyiseg, "2"}};
    }
}

void TestCalcPeriod::periodAndShare()
{
    QFETCH(QString, locale);
    QFETCH(Values, changes);
    QFETCH(QList<Values>, discountRows);
    QFETCH(Values, expected);

    Fixture f(formsFor(locale));
    f.addDiscounts(discountRows);
    CurrentBill bill = f.editOnly(with(workedBill(), changes));
    PeriodSteps::run(bill, f.discounts);

    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The whole table is always scanned.
    QVERIFY(f.discounts.atEnd());
}

// A table of many discount years: each bill's year is found without a walk
// over every year (a check of every bill would grow with bills times
// years), and a change of the table is seen by the next bill.
void TestCalcPeriod::manyDiscountYears()
{
    Fixture f(LocaleForms::hungarian());
    QList<Values> rows;
    for (int year = 1000; year < 3000; ++year) {
        // The other 1999 years get the same dates but a quantity of 1; picking one of them would
        // give a share of 1 / 365 * 31 = 0.08, rounded to 0, instead of 147.
        if (year != 2022)
            rows << discountRow(QString::number(year), "2022-08-01", "2023-07-31", "1");
    }
    // Index 1000 counts from 0 and follows the years 1000 to 1999, so this row becomes record
    // 1001, which the edit below relies on.
    rows.insert(1000, discount2022());
    f.addDiscounts(rows);
    int moves = 0;
    const ObserverHandle counter = f.discounts.observe([&moves](CsvTable &, const TableEvent &event) {
        if (event.kind == TableEvent::Kind::CurrentChanged)
            ++moves;
    });

    CurrentBill bill = f.editOnly(workedBill());
    PeriodSteps::run(bill, f.discounts);

    // Stepping through the table record by record would cause about 2000 moves. The table must
    // still end up past its last record, as after a full scan.
    QVERIFY2(moves < 10, qPrintable(QString::number(moves)));
    QVERIFY(f.discounts.atEnd());
    QCOMPARE(f.bills.fieldByName(ArkategoriaI).text(), QStringLiteral("147"));

    // The year's allowance halved in the table: the next run reads it.
    f.discounts.setRecordNumber(1001);
    // Makes sure that the edit below hits the 2022 row; a change to another year would not show in
    // the second run.
    QCOMPARE(f.discounts.fieldByName(DiscountFields::KedvezmenyEve).text(), QStringLiteral("2022"));
    f.discounts.edit();
    f.discounts.fieldByName(DiscountFields::Mennyiseg).setText(QStringLiteral("864,5"));
    f.discounts.post();
    PeriodSteps::run(bill, f.discounts);
    QCOMPARE(f.bills.fieldByName(EvesKedvezmeny).text(), QStringLiteral("864,5"));
    // 864.5 / 365 * 31 = 73.42, so 73; a remembered 1729 would give 147 again.
    QCOMPARE(f.bills.fieldByName(ArkategoriaI).text(), QStringLiteral("73"));

    // Another discount file opened in the same table.
    f.setDiscountFile(
        TestSupport::crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség", "2022,2022. 08. 01.,2023. 07. 31.,365"}));
    PeriodSteps::run(bill, f.discounts);
    QCOMPARE(f.bills.fieldByName(EvesKedvezmeny).text(), QStringLiteral("365"));
}

QTEST_GUILESS_MAIN(TestCalcPeriod)
#include "tst_calc_period.moc"
