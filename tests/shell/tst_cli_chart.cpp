// kalvinor-cli chart: the chart's points as tab-separated lines, numbers with
// a point whatever the locale, error lines on standard error.

#include "BillFiles.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using BillFiles::Bill;
namespace F = BillFields;

namespace {

// Amounts and dates are passed as text, so each caller has to spell them in the forms its run will
// read. With the defaults a bill stands alone: it is neither joined to the next one nor given a
// status.
Bill chartBill(const QString &start, const QString &payable, const QString &categoryI, const QString &categoryII,
    const QString &belongs = QStringLiteral("0"), const QString &status = QString())
{
    return {{F::KezdoDatum, start}, {F::Fizetendo, payable}, {F::ArkategoriaIKorrigalt, categoryI},
        {F::ArkategoriaII, categoryII}, {F::KovetkezohozTartozo, belongs}, {F::Statusz, status}};
}

} // namespace

// One temporary folder serves all the tests, so each test and each data row needs a file name of
// its own; nincs.csv must stay unwritten for missingFile to mean anything.
class TestCliChart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    CliResult run(const QStringList &args, const LocaleForms &forms = LocaleForms::hungarian())
    {
        return runCliCaptured(args, m_dir.path(), forms);
    }

private Q_SLOTS:
    void points_data()
    {
        QTest::addColumn<bool>("hungarian");
        QTest::addColumn<QList<Bill>>("bills");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        // Empty means standard error must stay empty; otherwise it is the expected end of a single
        // error line.
        QTest::addColumn<QString>("errorEnd");

        const QString a = QStringLiteral("2024. 01. 01.");
        const QString b = QStringLiteral("2024. 02. 01.");
        const QString c = QStringLiteral("2024. 03. 01.");

        QTest::newRow("no bills") << true << QList<Bill>() << QString() << 0 << QString();
        // 12345,5 comes out as 12345.5, and a negative payable keeps its sign.
        QTest::newRow("decimal comma read, point written")
            << true << QList<Bill>{chartBill(a, "12345,5", "1,5", "0,25"), chartBill(b, "-200", "20", "0")}
            << "1\t1.5\t0.25\t" + a + "\t12345.5\n2\t20\t0\t" + b + "\t-200\n"
            << 0 << QString();
        // The date is printed as the file spells it, and 1234567.5 gets neither digit grouping nor
        // an exponent.
        QTest::newRow("US locale") << false
                                   << QList<Bill>{chartBill(QStringLiteral("1/1/2024"), "1234567.5", "0.1", "2")}
                                   << QStringLiteral("1\t0.1\t2\t1/1/2024\t1234567.5\n") << 0 << QString();
        // The first bill belongs to the next, so both make one point under the first one's date:
        // 10 + 20 = 30, 5 + 0 = 5 and 100 + 200 = 300. The settlement bill between them does not
        // break the pair. A bill with no date still gets a point, with that column empty.
        QTest::newRow("merged and skipped bills")
            << true
            << QList<Bill>{chartBill(a, "100", "10", "5", "1"),
                   chartBill(b, "", "", "", "0", QStringLiteral("Elszámoló")), chartBill(b, "200", "20", "0"),
                   chartBill(QString(), "1", "1", "1")}
            << "1\t30\t5\t" + a + "\t300\n2\t1\t1\t\t1\n"
            << 0 << QString();
        // The numbering counts points, not bills: the third bill becomes point 2.
        QTest::newRow("a bill not computed yet passed over in silence")
            << true
            << QList<Bill>{chartBill(a, "100", "10", "5"), chartBill(b, "", "", ""), chartBill(c, "300", "30", "0")}
            << "1\t10\t5\t" + a + "\t100\n2\t30\t0\t" + c + "\t300\n"
            << 0 << QString();
        // The third bill has its categories but no payable, so its line ends in an empty column.
        // The output stops there: the 400 bill is not printed, and the status is 1.
        QTest::newRow("a bar without a line point")
            << true
            << QList<Bill>{chartBill(a, "100", "10", "5"), chartBill(b, "200", "20", "0"), chartBill(c, "", "30", "3"),
                   chartBill(c, "400", "40", "4")}
            << "1\t10\t5\t" + a + "\t100\n2\t20\t0\t" + b + "\t200\n3\t30\t3\t" + c + "\t\n"
            << 1 << QStringLiteral(" - ConversionError - \"\" is an invalid float\n");
    }

    void points()
    {
        QFETCH(bool, hungarian);
        QFETCH(QList<Bill>, bills);
        QFETCH(QString, out);
        QFETCH(int, status);
        QFETCH(QString, errorEnd);

        const QString file = m_dir.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(file, BillFiles::content(bills)));

        // The forms must match the row's spelling, since the same text reads differently under the
        // other locale.
        const CliResult result
            = run({QStringLiteral("chart"), file}, hungarian ? LocaleForms::hungarian() : LocaleForms::usEnglish());

        QCOMPARE(result.out, out);
        QCOMPARE(result.status, status);
        if (errorEnd.isEmpty()) {
            QCOMPARE(result.err, QString());
        } else {
            // Only the end of the line is compared because it starts with a timestamp.
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY2(result.err.endsWith(errorEnd), qPrintable(result.err));
        }
    }

    // Closed as the exit button closes it: nothing was changed, so nothing
    // is written.
    void leavesTheFileAsItIs()
    {
        const QString file = m_dir.filePath(QStringLiteral("vissza.csv"));
        const QByteArray content = BillFiles::content({chartBill(QStringLiteral("2024. 01. 01."), "1", "1", "1")});
        // With LF line ends, even a rewrite of unchanged values would show up as different bytes.
        QByteArray withLf = content;
        withLf.replace("\r\n", "\n");
        QVERIFY(writeFile(file, withLf));

        const CliResult result = run({QStringLiteral("chart"), file});

        QCOMPARE(result.status, 0);
        QCOMPARE(readFile(file), withLf);
        QVERIFY(!QFileInfo::exists(file + u'x'));
    }

    void missingFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("nincs.csv"));

        const CliResult result = run({QStringLiteral("chart"), file});

        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err.count(u'\n'), 1);
        // The system's own reason follows the colon and is left uncompared.
        QVERIFY2(result.err.contains(QStringLiteral(" - FileOpenError - Unable to open file \"%1\": ").arg(file)),
            qPrintable(result.err));
        // A failed open must not leave an empty file behind.
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestCliChart)
#include "tst_cli_chart.moc"
