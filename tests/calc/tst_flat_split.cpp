// Splitting a flat quantity between two periods: day counts, the per-day
// quantity, half-to-even shares, and the errors in the order they arise.

#include "calc/FlatSplit.h"
#include "data/AppError.h"
#include "data/LocaleForms.h"

#include <QtTest>

namespace {

QDate day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth);
}

// The helper's start: every picker on 2023-08-22, every box "0".
FlatSplit::Input untouched()
{
    // Both periods have length 0 and the quantity is 0, so the per-day quantity comes to 0 / 0.
    const QDate start = day(2023, 8, 22);
    return {start, start, start, start, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

// Two periods of the given lengths from 2023-08-01, the second after the first.
FlatSplit::Input periods(int len1, int len2, const QString &q0, const QString &day1 = QStringLiteral("0"),
    const QString &day2 = QStringLiteral("0"))
{
    // The first period's end is also the second's start, so no day falls between them: periods(10,
    // 20, ...) runs from 1 to 11 August, then from 11 to 31 August. A length of 0 gives a period
    // whose two dates coincide.
    const QDate start = day(2023, 8, 1);
    return {start, start.addDays(len1), start.addDays(len1), start.addDays(len1 + len2), q0, day1, day2};
}

} // namespace

// Lets a QVariant hold an Input, which addColumn and QFETCH need to carry it through the data
// table. The macro specializes a Qt template, so it has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(FlatSplit::Input)

class TestFlatSplit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with compute() by the _data suffix and runs it first; compute() then runs
    // once for each row.
    void compute_data();
    void compute();
};

void TestFlatSplit::compute_data()
{
    // QFETCH looks the columns up by these names and types, and every row has to stream its values
    // in this order.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<FlatSplit::Input>("input");
    QTest::addColumn<QString>("q1");
    QTest::addColumn<QString>("q2");
    // An error's line form, "kind - text"; empty when the split succeeds.
    QTest::addColumn<QString>("error");

    const QString hu = QStringLiteral("hu");
    const QString en = QStringLiteral("en");
    const QString invalidOperation = QStringLiteral("MathError - Invalid floating point operation");

    // There are 30 days in all, so 100 / 30 = 3.33 a day. The missed days come off only
    // afterwards: 8 * 3.33 = 26.67 gives 27 and 20 * 3.33 = 66.67 gives 67. Dividing by the 28
    // days left would give 29 and 71 instead.
    QTest::newRow("missed days lower a share, not the per-day quantity")
        << hu << periods(10, 20, "100", "2", "0") << "27"
        << "67" << QString();
    // 45 / 10 = 4.5 a day makes the shares 4.5 and 40.5. Each is rounded on its own, so the
    // results add up to 44, not 45.
    QTest::newRow("both shares on a half go to the even neighbour") << hu << periods(1, 9, "45") << "4"
                                                                    << "40" << QString();
    QTest::newRow("2.5 gives 2") << hu << periods(2, 2, "10", "1", "1") << "2"
                                 << "2" << QString();
    // (2 - 3) * 2.5 = -2.5: the counted days may go below zero and are not clamped.
    QTest::newRow("-2.5 gives -2, more missed days than the period has") << hu << periods(2, 2, "10", "3", "0") << "-2"
                                                                         << "5" << QString();
    // A length is the distance between the two dates, here 16 and 13 days; the step from 31 July
    // to 1 August belongs to neither. 31 / 29 = 1.069 a day gives 17.1 and 13.9.
    QTest::newRow("end of July and start of August")
        << hu << FlatSplit::Input{day(2023, 7, 15), day(2023, 7, 31), day(2023, 8, 1), day(2023, 8, 14), "31", "0", "0"}
        << "17"
        << "14" << QString();
    QTest::newRow("the order of a period's dates does not matter")
        << hu << FlatSplit::Input{day(2023, 7, 31), day(2023, 7, 15), day(2023, 8, 14), day(2023, 8, 1), "31", "0", "0"}
        << "17"
        << "14" << QString();
    QTest::newRow("1 July to 31 July is 30 days, an empty second period gets 0")
        << hu << FlatSplit::Input{day(2023, 7, 1), day(2023, 7, 31), day(2023, 8, 9), day(2023, 8, 9), "30", "0", "0"}
        << "30"
        << "0" << QString();
    QTest::newRow("February of a leap year")
        << hu << FlatSplit::Input{day(2024, 2, 1), day(2024, 3, 1), day(2024, 3, 1), day(2024, 3, 30), "58", "0", "0"}
        << "29"
        << "29" << QString();
    // -20 / 20 = -1 a day, and -1 missed days lengthen the first period to 11 counted days.
    QTest::newRow("negative quantity and missed days are used as they are")
        << hu << periods(10, 10, "-20", "-1", "0") << "-11"
        << "-10" << QString();
    QTest::newRow("hu: a decimal comma is accepted") << hu << periods(5, 5, "12,5") << "6"
                                                     << "6" << QString();
    QTest::newRow("hu: a decimal point is a conversion error")
        << hu << periods(5, 5, "12.5") << QString() << QString()
        << QStringLiteral("ConversionError - \"12.5\" is an invalid float");
    QTest::newRow("en: a decimal point is accepted") << en << periods(5, 5, "12.5") << "6"
                                                     << "6" << QString();
    QTest::newRow("en: a decimal comma is a conversion error")
        << en << periods(5, 5, "12,5") << QString() << QString()
        << QStringLiteral("ConversionError - \"12,5\" is an invalid float");

    // The quantity is unreadable too, so this row fails if the quantity is ever parsed before the
    // dates are checked.
    FlatSplit::Input cleared1 = periods(10, 20, "x");
    cleared1.date1 = QDate();
    QTest::newRow("a cleared first date, before the quantity is read")
        << hu << cleared1 << QString() << QString() << invalidOperation;
    FlatSplit::Input cleared4 = periods(10, 20, "30");
    cleared4.date4 = QDate();
    QTest::newRow("a cleared last date") << hu << cleared4 << QString() << QString() << invalidOperation;
    QTest::newRow("an empty quantity") << hu << periods(10, 20, "") << QString() << QString()
                                       << QStringLiteral("ConversionError - \"\" is an invalid float");
    // Both texts are invalid; the float message, not the integer one, shows which was read first.
    QTest::newRow("the quantity is read before the missed days")
        << hu << periods(10, 20, "sok", "") << QString() << QString()
        << QStringLiteral("ConversionError - \"sok\" is an invalid float");
    QTest::newRow("empty missed days") << hu << periods(10, 20, "30", "") << QString() << QString()
                                       << QStringLiteral("ConversionError - \"\" is an invalid integer");
    QTest::newRow("fractional missed days") << hu << periods(10, 20, "30", "0", "1,5") << QString() << QString()
                                            << QStringLiteral("ConversionError - \"1,5\" is an invalid integer");
    // Zero total days would raise a division error as well, so the conversion error proves that
    // the parsing comes first.
    QTest::newRow("missed days are read before the division")
        << hu << periods(0, 0, "30", "0", "két") << QString() << QString()
        << QStringLiteral("ConversionError - \"két\" is an invalid integer");
    QTest::newRow("no days in either period")
        << hu << periods(0, 0, "30") << QString() << QString() << QStringLiteral("MathError - Division by zero");
    // 0 / 0 is reported as an invalid operation, unlike 30 / 0 in the row above, which is a
    // division by zero.
    QTest::newRow("nothing changed: zero by zero") << hu << untouched() << QString() << QString() << invalidOperation;
    // The per-day quantity, 1e308 / 1, still fits a double. The overflow comes with the share: (1
    // + 10) * 1e308 = 1.1e309 is past the limit of about 1.8e308.
    QTest::newRow("a share beyond the double range")
        << hu << periods(1, 0, "1e308", "-10") << QString() << QString() << invalidOperation;
}

void TestFlatSplit::compute()
{
    QFETCH(QString, locale);
    QFETCH(FlatSplit::Input, input);
    QFETCH(QString, q1);
    QFETCH(QString, q2);
    QFETCH(QString, error);

    const LocaleForms forms = locale == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
    try {
        const FlatSplit::Shares shares = FlatSplit::compute(input, forms);
        // Reached only when compute() did not throw, so a row that expects an error has to fail
        // here, before the shares are compared.
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("no error, expected ") + error));
        QCOMPARE(shares.q1, q1);
        QCOMPARE(shares.q2, q2);
    } catch (const AppError &e) {
        // Also covers a row that expects success: its expected error is empty, so an unexpected
        // AppError fails the comparison and shows its text.
        QCOMPARE(e.kindName() + QStringLiteral(" - ") + e.text(), error);
    }
}

QTEST_GUILESS_MAIN(TestFlatSplit)
#include "tst_flat_split.moc"
