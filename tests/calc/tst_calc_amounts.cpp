// Price categories, the bill amount and the money carried from bill to bill.

#include "CalcFixture.h"

#include "calc/AmountSteps.h"

using namespace BillFields;
using namespace CalcTest;

class TestCalcAmounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountsAndBalance_data();
    void amountsAndBalance();
};

void TestCalcAmounts::amountsAndBalance_data()
{
    // The expected column names just the fields a row is about; other fields of the bill are not
    // compared.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Values>("changes");
    QTest::addColumn<double>("prevbalance");
    QTest::addColumn<Values>("expected");

    // The worked amount is (147 × 2.5 + 3372 × 10 + 1000) × 1.27 = 44561.125, stored as 44561. A
    // credit of 50000 leaves 50000 - 44561 = 5439 as balance and nothing to pay; a debt comes in
    // as a negative balance, so -100 makes 44661 payable.
    const auto money = [](const char *bill, const char *storno, const char *payable, const char *balance) {
        return Values{{Szamla, bill}, {SztornoEsElszamolo, storno}, {Fizetendo, payable}, {Egyenleg, balance}};
    };
    // Only the base fee is priced: t is the fee times 1.27 exactly.
    const auto feeOnly = [](const char *fee) {
        return Values{{ArkategoriaI, "0"}, {Homennyiseg, "0"}, {Alapdij, fee}};
    };
    // In the storno rows the balance ends as the larger of amount and credit: 44561 against 0, but
    // 50000 against 50000.4.
    const Values storno = {{Statusz, "Sztornó"}};

    for (const auto &[tag, forms] : locales()) {
        // Returns a pointer because a plain auto return type would try to copy the QTestData,
        // which cannot be copied.
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };

        *row("worked example, nothing carried in")
            << tag << Values{} << 0.0
            << with(money("44561", "0", "44561", "0"), {{ArkategoriaIKorrigalt, "147"}, {ArkategoriaII, "3372"}});
        *row("worked example, credit of 50000 carried in")
            << tag << Values{} << 50000.0 << money("44561", "0", "0", "5439");
        *row("amount equal to the credit") << tag << Values{} << 44561.0 << money("44561", "0", "0", "0");
        *row("debt carried in is added") << tag << Values{} << -100.0 << money("44561", "0", "44661", "0");
        *row("storno above the credit becomes the balance")
            << tag << storno << 0.0 << money("44561", "44561", "0", "44561");
        *row("storno within the credit keeps the credit")
            << tag << storno << 50000.4 << money("44561", "44561", "0", "50000");
        *row("settlement bill reads no price and keeps the credit")
            << tag << Values{{Statusz, "Elszámoló"}, {ArkategoriaINettoAra, "sok"}, {ArkategoriaIINettoAra, ""}}
            << 1234.5 << money("0", "0", "0", "1234");
        *row("missing discount above category I") << tag << Values{{HianyzoKedvezmeny, "200"}} << 0.0
                                                  << Values{{ArkategoriaIKorrigalt, "0"}, {ArkategoriaII, "3519"}};
        *row("missing discount equal to category I")
            << tag << Values{{HianyzoKedvezmeny, "147"}} << 0.0 << Values{{ArkategoriaIKorrigalt, "0"}};
        *row("missing discount is taken off category I")
            << tag << Values{{HianyzoKedvezmeny, "47"}} << 0.0
            << Values{{ArkategoriaIKorrigalt, "100"}, {ArkategoriaII, "3419"}};
        *row("category I above the heat leaves category II negative")
            << tag << Values{{ArkategoriaI, "4000"}} << 0.0
            << Values{{ArkategoriaIKorrigalt, "4000"}, {ArkategoriaII, "-481"}};
        *row("amount of 63.5 rounds to 64") << tag << feeOnly("50") << 0.0 << Values{{Szamla, "64"}};
        *row("amount of 190.5 rounds to 190") << tag << feeOnly("150") << 0.0 << Values{{Szamla, "190"}};
    }
}

void TestCalcAmounts::amountsAndBalance()
{
    QFETCH(QString, locale);
    QFETCH(Values, changes);
    QFETCH(double, prevbalance);
    QFETCH(Values, expected);

    Fixture f(formsFor(locale));
    // Figures the earlier steps of a run have written for the worked bill.
    const Values computed = {{ArkategoriaI, "147"}, {HianyzoKedvezmeny, "0"}, {Homennyiseg, "3519"}};
    CurrentBill bill = f.editOnly(with(with(workedBill(), computed), changes));
    AmountSteps::run(bill, prevbalance);

    // Read from the row still in edit state, as nothing is posted after the steps. All differing
    // fields come out in one message.
    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_GUILESS_MAIN(TestCalcAmounts)
#include "tst_calc_amounts.moc"
