// Meter readings and the two running balances of the annual discount,
// chained from the previous bill's figures.

#include "CalcFixture.h"

#include "calc/PreviousFigures.h"
#include "calc/ReadingSteps.h"

// Checks ReadingSteps::run, which turns a meter reading and the figures of the bill before into
// consumption, the settlement mark and the two running balances. Those earlier figures come in as
// a PreviousFigures value made by hand, so no second bill is stored; declaring the type as a
// metatype lets it travel as a test data column. The annual discount and category I, which the
// steps read from the bill, are filled in before the run instead of being computed.
Q_DECLARE_METATYPE(PreviousFigures)

using namespace BillFields;
using namespace CalcTest;

class TestCalcReadings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingsAndRemaining_data();
    void readingsAndRemaining();
};

namespace {

// Reading 5000, no settlement mark in 2022, 1000 left really and 300 as the supplier counts.
PreviousFigures workedPrevious()
{
    // With the worked reading of 5100 this gives 5100 - 5000 = 100 units, 100 * 1.02 * 34.5 = 3519
    // of heat, and balances of 1000 - 3519 = -2519 and 300 - 3519 = -3219.
    PreviousFigures prev;
    prev.prevlastreading = 5000;
    prev.prevdiscountyear = 2022;
    prev.prevaftersettlement = 0;
    prev.prevremainingreal = 1000;
    prev.prevremainingmvm = 300;
    return prev;
}

PreviousFigures previous(const std::function<void(PreviousFigures &)> &change)
{
    PreviousFigures prev = workedPrevious();
    change(prev);
    return prev;
}

} // namespace

void TestCalcReadings::readingsAndRemaining_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Values>("changes");
    QTest::addColumn<PreviousFigures>("prev");
    QTest::addColumn<Values>("expected");

    const PreviousFigures worked = workedPrevious();
    const PreviousFigures afterSettlement = previous([](auto &p) { p.prevaftersettlement = 1; });
    const Values noReading = {{Oraallas, ""}};
    // An opening bill takes the annual discount over as its balance without rounding it, so a row
    // can put an exact half there: -0.5, -1.5 and -2.5 give a missing discount of 0, 2 and 2, the
    // even neighbours.
    const auto opening = [](const char *annual) { return Values{{KedvezmenyNyito, "1"}, {EvesKedvezmeny, annual}}; };

    // The bill's year is compared as text, so 02022 does not continue the previous year 2022 and
    // the mark falls back to 0. A changed year resets the bill's own mark, yet the previous mark
    // still decides what is taken off the balance. A reading below the last one is stored as it is
    // and counts as no consumption, not as a negative one.
    for (const auto &[tag, forms] : locales()) {
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };

        *row("worked example") << tag << Values{} << worked
                               << Values{{UtolsoOraallas, "5100"}, {ValosFogyasztas, "100"},
                                      {ValosKedvezmenyesFogyasztas, "3519"}, {ElszamoloUtaniSzamla, "0"},
                                      {KedvezmenyMaradekValos, "-2519"}, {KedvezmenyMaradekMvm, "-3219"},
                                      {HianyzoKedvezmeny, "3219"}};
        *row("no new reading repeats the previous one")
            << tag << noReading << previous([](auto &p) {
                   p.prevremainingreal = 1000.4;
                   p.prevremainingmvm = 300.6;
               })
            << Values{{UtolsoOraallas, "5000"}, {ValosFogyasztas, "0"}, {ValosKedvezmenyesFogyasztas, "0"},
                   {KedvezmenyMaradekValos, "1000"}, {KedvezmenyMaradekMvm, "301"}, {HianyzoKedvezmeny, "0"}};
        *row("no new reading after a settlement still takes category I")
            << tag << noReading << afterSettlement
            << Values{{ElszamoloUtaniSzamla, "1"}, {KedvezmenyMaradekValos, "1000"}, {KedvezmenyMaradekMvm, "153"}};
        *row("previous reading with a fraction in general format")
            << tag << noReading << previous([](auto &p) { p.prevlastreading = 12.5; })
            << Values{{UtolsoOraallas, "12.5"}, {ValosFogyasztas, "0"}};
        *row("reading below the previous one consumes nothing")
            << tag << Values{{Statusz, "Óracsere"}, {Oraallas, "10"}} << worked
            << Values{{UtolsoOraallas, "10"}, {ValosFogyasztas, "0"}, {ValosKedvezmenyesFogyasztas, "0"}};
        *row("opening bill starts both balances from the annual discount")
            << tag << opening("1729") << worked
            << Values{{ValosKedvezmenyesFogyasztas, "3519"}, {KedvezmenyMaradekValos, "1729"},
                   {KedvezmenyMaradekMvm, "1729"}, {HianyzoKedvezmeny, "0"}};
        *row("settlement bill is still counted by its metered consumption")
            << tag << Values{{Statusz, "Elszámoló"}} << worked
            << Values{{ElszamoloUtaniSzamla, "1"}, {KedvezmenyMaradekMvm, "-3219"}};
        *row("new discount year resets the mark, the previous mark still counts")
            << tag << Values{{KedvezmenyEve, "2023"}} << afterSettlement
            << Values{{ElszamoloUtaniSzamla, "0"}, {KedvezmenyMaradekMvm, "153"}};
        *row("settlement bill in a new discount year is marked")
            << tag << Values{{Statusz, "Elszámoló"}, {KedvezmenyEve, "2023"}} << afterSettlement
            << Values{{ElszamoloUtaniSzamla, "1"}};
        *row("year compared as text with the plain previous year")
            << tag << Values{{KedvezmenyEve, "02022"}} << afterSettlement << Values{{ElszamoloUtaniSzamla, "0"}};
        *row("missing discount -0.5 gives 0")
            << tag << opening("-0.5") << worked << Values{{KedvezmenyMaradekMvm, "-0.5"}, {HianyzoKedvezmeny, "0"}};
        *row("missing discount -1.5 gives 2") << tag << opening("-1.5") << worked << Values{{HianyzoKedvezmeny, "2"}};
        *row("missing discount -2.5 gives 2") << tag << opening("-2.5") << worked << Values{{HianyzoKedvezmeny, "2"}};
    }
}

void TestCalcReadings::readingsAndRemaining()
{
    QFETCH(QString, locale);
    QFETCH(Values, changes);
    QFETCH(PreviousFigures, prev);
    QFETCH(Values, expected);

    Fixture f(formsFor(locale));
    // Figures the earlier steps of a run have written.
    const Values computed = {{EvesKedvezmeny, "1729"}, {ArkategoriaI, "147"}};
    // The order of the two with calls matters: changes go on last, so an opening row's own annual
    // discount replaces the 1729 from computed.
    CurrentBill bill = f.editOnly(with(with(workedBill(), computed), changes));
    ReadingSteps::run(bill, prev);

    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_GUILESS_MAIN(TestCalcReadings)
#include "tst_calc_readings.moc"
