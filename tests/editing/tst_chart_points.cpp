// The chart's two point lists, rebuilt from the whole bill table: skipped
// bills (bills not computed yet among them), merged split bills, labels, and
// what an error leaves behind.

#include "WorkspaceFixture.h"

#include <QtTest>

using BillFiles::Bill;
using BillFiles::chartBill;
using BillFiles::marked;
using BillFiles::plain;
namespace F = BillFields;

namespace {

// The mark is 1 and the date is filled in, so a walk that took this bill for an ordinary marked
// one would show it: 2024. 06. 01. would turn up as the label of the group it opened.
Bill skipped(const QString &status)
{
    return chartBill(status, QStringLiteral("1"), QStringLiteral("2024. 06. 01."), QString(), QString(), QString());
}

// "X Y1 Y2 label" per bar and "X Y" per line point, so a failure shows the lists.
QStringList bars(const QList<ChartPoint> &points)
{
    // QString::arg writes a decimal point whatever the table's locale is, so a quantity stored as
    // 1,5 is expected here as 1.5.
    QStringList out;
    for (const ChartPoint &p : points)
        out.append(QStringLiteral("%1 %2 %3 %4").arg(p.x).arg(p.y1).arg(p.y2).arg(p.label));
    return out;
}

// Line points carry no label. One that has a label gets " ?" appended, which matches no expected
// entry and so fails the comparison.
QStringList linePoints(const QList<ChartPoint> &points)
{
    QStringList out;
    for (const ChartPoint &p : points)
        out.append(QStringLiteral("%1 %2").arg(p.x).arg(p.y1) + (p.label.isEmpty() ? QString() : QStringLiteral(" ?")));
    return out;
}

} // namespace

// Each test builds its own WorkspaceFixture, and does so again for every data row, so point lists,
// log lines and the bill file never carry over from one case to the next.
class TestChartPoints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its data by name: rebuild runs once for each row of rebuild_data,
    // so the two must be renamed together.
    void rebuild_data();
    void rebuild();
    void closedTable();
    void pendingEditIsStoredFirst_data();
    void pendingEditIsStoredFirst();
};

void TestChartPoints::rebuild_data()
{
    QTest::addColumn<QList<Bill>>("bills");
    QTest::addColumn<QStringList>("expectedBars");
    QTest::addColumn<QStringList>("expectedLine");
    QTest::addColumn<QString>("errorEnd");
    QTest::addColumn<int>("expectedCurrent");

    const QString a = QStringLiteral("2024. 01. 01.");
    const QString b = QStringLiteral("2024. 02. 01.");
    const QString c = QStringLiteral("2024. 03. 01.");

    QTest::newRow("no bills") << QList<Bill>() << QStringList() << QStringList() << QString() << 0;
    QTest::newRow("only settlement and cancellation bills")
        << QList<Bill>{skipped(QStringLiteral("Elszámoló")), skipped(QStringLiteral("Sztornó"))} << QStringList()
        << QStringList() << QString() << 2;
    // x counts the points made, not the bills: the third bill gets x 2, because the settlement
    // bill uses up no number.
    QTest::newRow("a settlement bill in between is left out")
        << QList<Bill>{plain(a, "100", "10", "5"), skipped(QStringLiteral("Elszámoló")), plain(c, "300", "30", "0")}
        << QStringList{"1 10 5 " + a, "2 30 0 " + c} << QStringList{"1 100", "2 300"} << QString() << 3;
    // Only the exact status texts leave a bill out. Elszámoló in lower case is an ordinary bill
    // and gets its point.
    QTest::newRow("other statuses make points")
        << QList<Bill>{chartBill(QStringLiteral("Pótlás"), "0", a, "100", "10", "5"),
               chartBill(QStringLiteral("elszámoló"), "0", b, "200", "20", "0")}
        << QStringList{"1 10 5 " + a, "2 20 0 " + b} << QStringList{"1 100", "2 200"} << QString() << 2;
    // The sums of the pair are 100 + 200 = 300 payable and 10 + 20 = 30 and 5 + 0 = 5 for the
    // quantities, shown as one point under the start date of the first.
    QTest::newRow("a split bill is merged into the next")
        << QList<Bill>{marked(a, "100", "10", "5"), plain(b, "200", "20", "0")} << QStringList{"1 30 5 " + a}
        << QStringList{"1 300"} << QString() << 2;
    // The cancellation bill neither ends the group nor lends it a date, so the first and third
    // bills still add up to 300, and the fourth bill becomes point 2.
    QTest::newRow("merged across a cancellation bill")
        << QList<Bill>{marked(a, "100", "10", "5"), skipped(QStringLiteral("Sztornó")), plain(b, "200", "20", "0"),
               plain(c, "50", "1,5", "2,25")}
        << QStringList{"1 30 5 " + a, "2 1.5 2.25 " + c} << QStringList{"1 300", "2 50"} << QString() << 4;
    QTest::newRow("a group of three") << QList<Bill>{marked(a, "1", "1", "1"), marked(b, "2", "2", "2"),
        plain(c, "4", "4", "4")} << QStringList{"1 7 7 " + a}
                                      << QStringList{"1 7"} << QString() << 3;
    // A group is shown when an unmarked bill ends it. Here none follows, so the 200 of the second
    // bill appears in neither list.
    QTest::newRow("a marked last bill shows nothing")
        << QList<Bill>{plain(a, "100", "10", "5"), marked(b, "200", "20", "0")} << QStringList{"1 10 5 " + a}
        << QStringList{"1 100"} << QString() << 2;
    // The date of the bill that ends a group is not used as a substitute: the label stays empty
    // although the second bill has one.
    QTest::newRow("a marked bill without date leaves an empty label")
        << QList<Bill>{marked(QString(), "100", "10", "5"), plain(b, "200", "20", "0")} << QStringList{"1 30 5 "}
        << QStringList{"1 300"} << QString() << 2;
    // Among the marked bills an empty date is filled by the next one that has a date, here the
    // second, while the ending bill's own date is again not taken.
    QTest::newRow("the first start date of the group is the label")
        << QList<Bill>{marked(QString(), "1", "1", "1"), marked(b, "2", "2", "2"), plain(c, "4", "4", "4")}
        << QStringList{"1 7 7 " + b} << QStringList{"1 7"} << QString() << 3;
    // The mark is compared as text, so empty, "igen" and a 1 after a space all leave the bill
    // standing alone.
    QTest::newRow("only the exact 1 marks a bill")
        << QList<Bill>{chartBill(QString(), QString(), a, "1", "1", "1"),
               chartBill(QString(), QStringLiteral("igen"), b, "2", "2", "2"),
               chartBill(QString(), QStringLiteral(" 1"), c, "3", "3", "3")}
        << QStringList{"1 1 1 " + a, "2 2 2 " + b, "3 3 3 " + c} << QStringList{"1 1", "2 2", "3 3"} << QString() << 3;
    // Typed in, not computed yet: the payable amount and both quantities empty.
    const auto uncomputed = [](const QString &start) { return plain(start, QString(), QString(), QString()); };
    QTest::newRow("bills not computed yet are passed over in silence")
        << QList<Bill>{plain(a, "100", "10", "5"), uncomputed(b), plain(c, "300", "30", "0"), uncomputed(a)}
        << QStringList{"1 10 5 " + a, "2 30 0 " + c} << QStringList{"1 100", "2 300"} << QString() << 4;
    QTest::newRow("no bill computed yet")
        << QList<Bill>{uncomputed(a), uncomputed(b)} << QStringList() << QStringList() << QString() << 2;
    // The bill in the middle is unmarked, yet being uncomputed it is passed over before its mark
    // counts, and the group runs on to the third: 100 + 200 = 300.
    QTest::newRow("a bill not computed yet does not end a group")
        << QList<Bill>{marked(a, "100", "10", "5"), uncomputed(b), plain(c, "200", "20", "0")}
        << QStringList{"1 30 5 " + a} << QStringList{"1 300"} << QString() << 3;
    // Its date is ignored along with its mark, so the third bill keeps its own label.
    QTest::newRow("a marked bill not computed yet adds nothing") << QList<Bill>{plain(a, "100", "10", "5"),
        chartBill(QString(), QStringLiteral("1"), b, QString(), QString(), QString()), plain(c, "300", "30", "0")}
                                                                 << QStringList{"1 10 5 " + a, "2 30 0 " + c}
                                                                 << QStringList{"1 100", "2 300"} << QString() << 3;
    // A bill counts as not computed only when all three figures are empty. With 200 payable, the
    // empty quantity is a conversion error, and the walk ends on bill 2.
    QTest::newRow("a computed bill with an empty quantity stops the walk")
        << QList<Bill>{plain(a, "100", "10", "5"), plain(b, "200", "20", ""), uncomputed(c)}
        << QStringList{"1 10 5 " + a} << QStringList{"1 100"}
        << QStringLiteral(" - ConversionError - \"\" is an invalid float") << 2;
    // The quantities are converted and the bar added before the payable amount is read, so the
    // failing bill leaves three bars against two line points. The fourth bill is not reached.
    QTest::newRow("empty payable in third place: a bar without a line point")
        << QList<Bill>{plain(a, "100", "10", "5"), plain(b, "200", "20", "0"), plain(c, "", "30", "3"),
               plain(a, "400", "40", "4")}
        << QStringList{"1 10 5 " + a, "2 20 0 " + b, "3 30 3 " + c} << QStringList{"1 100", "2 200"}
        << QStringLiteral(" - ConversionError - \"\" is an invalid float") << 3;
    // Here the conversion fails before the bar is added, so both lists end with the first bill.
    QTest::newRow("non-numeric category I: nothing of that bill")
        << QList<Bill>{plain(a, "100", "10", "5"), plain(b, "200", "sok", "0")} << QStringList{"1 10 5 " + a}
        << QStringList{"1 100"} << QStringLiteral(" - ConversionError - \"sok\" is an invalid float") << 2;
    // The figures of a marked bill are converted as well, even though it would make no point of
    // its own.
    QTest::newRow("a point in the wrong locale stops the walk")
        << QList<Bill>{plain(a, "100", "10", "5"), marked(b, "200.5", "20", "0"), plain(c, "1", "1", "1")}
        << QStringList{"1 10 5 " + a} << QStringList{"1 100"}
        << QStringLiteral(" - ConversionError - \"200.5\" is an invalid float") << 2;
}

void TestChartPoints::rebuild()
{
    QFETCH(QList<Bill>, bills);
    QFETCH(QStringList, expectedBars);
    QFETCH(QStringList, expectedLine);
    QFETCH(QString, errorEnd);
    QFETCH(int, expectedCurrent);

    WorkspaceFixture f;
    // The spy has to exist before the table is opened, since opening is what triggers the first
    // rebuild.
    QSignalSpy redraws(&f.workspace.notifier(), &WorkspaceNotifier::chartChanged);
    QVERIFY(f.open(bills));

    QCOMPARE(bars(f.workspace.ListChartSource1), expectedBars);
    QCOMPARE(linePoints(f.workspace.ListChartSource2), expectedLine);
    QCOMPARE(f.bills().recordNumber(), expectedCurrent);
    // One redraw is announced for the whole walk, also when there are no bills or an error cut it
    // short.
    QCOMPARE(redraws.count(), 1);
    if (errorEnd.isEmpty()) {
        QCOMPARE(f.lines(), QStringList());
    } else {
        // Only the end of the line is compared, which leaves out the time stamp in front.
        QCOMPARE(f.lines().size(), 1);
        QVERIFY2(f.lines().first().endsWith(errorEnd), qPrintable(f.lines().first()));
    }

    // A second rebuild starts afresh instead of adding to what is there.
    f.workspace.refreshchart();
    QCOMPARE(bars(f.workspace.ListChartSource1), expectedBars);
    QCOMPARE(linePoints(f.workspace.ListChartSource2), expectedLine);
}

void TestChartPoints::closedTable()
{
    WorkspaceFixture f;
    QVERIFY(f.open({plain(QStringLiteral("2024. 01. 01."), "100", "10", "5")}));
    // There must be a point to lose, or the empty lists below would prove nothing.
    QCOMPARE(f.workspace.ListChartSource1.size(), 1);
    f.bills().close();

    f.workspace.refreshchart();

    QCOMPARE(f.lines().size(), 1);
    QVERIFY2(f.lines().first().endsWith(
                 QStringLiteral(" - TableError - CsvData1 : Operation cannot be performed on an inactive dataset")),
        qPrintable(f.lines().first()));
    // A failed rebuild leaves both lists empty instead of keeping the points of the table that was
    // open before.
    QVERIFY(f.workspace.ListChartSource1.isEmpty());
    QVERIFY(f.workspace.ListChartSource2.isEmpty());
}

void TestChartPoints::pendingEditIsStoredFirst_data()
{
    QTest::addColumn<bool>("changed");

    QTest::newRow("changed bill is stored") << true;
    QTest::newRow("unchanged bill is cancelled") << false;
}

void TestChartPoints::pendingEditIsStoredFirst()
{
    QFETCH(bool, changed);

    const QList<Bill> bills{plain(QStringLiteral("2024. 01. 01."), "100", "10", "5"),
        plain(QStringLiteral("2024. 02. 01."), "200", "20", "0")};
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    // The edit is on the first of two bills, so the check for record 2 further down shows that the
    // walk moved on after ending the edit.
    f.bills().setRecordNumber(1);
    f.bills().edit();
    if (changed)
        f.set(F::Fizetendo, QStringLiteral("150"));

    f.workspace.refreshchart();

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    QCOMPARE(linePoints(f.workspace.ListChartSource2), (QStringList{changed ? "1 150" : "1 100", "2 200"}));
    QCOMPARE(bars(f.workspace.ListChartSource1).size(), 2);
    QCOMPARE(f.bills().recordNumber(), 2);
    // Only a store writes; a cancelled edit leaves the file alone.
    QCOMPARE(TestSupport::readFile(f.billFile()).contains(",150,"), changed);
}

// This main creates a QCoreApplication, so the test needs no display. The moc output is included
// below it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChartPoints)
#include "tst_chart_points.moc"
