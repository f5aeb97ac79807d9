// What navigator1Click adds to the navigator's buttons: the post check and
// the return to the selected bill; and the delete question.

#include "WorkspaceFixture.h"

#include <QtTest>

using BillFiles::Bill;
using NavButton = BillWorkspace::NavButton;
namespace F = BillFields;

// Presses the buttons of the first navigator and checks the two places errors can go: the lines of
// the errorlog for what the guard and the hooks report, and prompts.errors for a standard action
// that fails.
class TestNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void postCheck_data();
    void postCheck();
    void refusedNewBillIsReportedOnce();
    void returnToSelected_data();
    void returnToSelected();
    void refreshReloadsTheFile();
    void refreshRefusesUnwrittenChanges();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
};

// A line is expected only when the posted bill is itself closed; a closed bill elsewhere in the
// table does not matter. After a successful post the selected bill becomes current, so posting
// bill 1 with 2 selected ends on 2. After a refusal the selection is ignored: posting closed bill
// 3 with 1 selected stays on 3.
void TestNavigator::postCheck_data()
{
    QTest::addColumn<int>("billCount");
    QTest::addColumn<int>("closedBill");
    QTest::addColumn<int>("postedBill");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expectedLines");
    QTest::addColumn<int>("expectedCurrent");

    QTest::newRow("closed last bill, another bill posted") << 3 << 3 << 1 << 2 << 0 << 2;
    QTest::newRow("closed last bill, another bill posted, nothing selected") << 3 << 3 << 1 << 0 << 0 << 1;
    QTest::newRow("closed last bill posted") << 3 << 3 << 3 << 1 << 1 << 3;
    QTest::newRow("closed middle bill posted") << 3 << 2 << 2 << 1 << 1 << 2;
    // A closed bill with a two-digit number that is not the last one.
    QTest::newRow("closed 11th of 12 posted") << 12 << 11 << 11 << 2 << 1 << 11;
}

// Month and bill number are the same here, so closedBill picks the month that gets Lezart "1". The
// list counts from 0 and the bills from 1, hence postedBill - 1 below.
void TestNavigator::postCheck()
{
    QFETCH(int, billCount);
    QFETCH(int, closedBill);
    QFETCH(int, postedBill);
    QFETCH(int, selected);
    QFETCH(int, expectedLines);
    QFETCH(int, expectedCurrent);

    QList<Bill> bills;
    for (int month = 1; month <= billCount; ++month)
        bills.append(WorkspaceFixture::monthBill(month, month == closedBill ? "1" : "0"));
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    f.workspace.selectedrec = selected;
    f.bills().setRecordNumber(postedBill);
    f.bills().edit();
    f.set(F::Megjegyzes, QStringLiteral("küldve"));

    f.workspace.pressNavigator1(NavButton::Post);

    // A refused change is reported once, by the guard; the refused bill
    // stays current.
    const QString line = f.closedBillLine(bills[postedBill - 1][F::KezdoDatum], bills[postedBill - 1][F::ZaroDatum]);
    // This constructor repeats the line expectedLines times, so 0 gives an empty list and 1 a
    // single report.
    QCOMPARE(f.lines(), QStringList(expectedLines, line));
    QCOMPARE(f.bills().recordNumber(), expectedCurrent);
    // Also holds for a refused post: the navigator drops the change, whereas OK in the manual
    // entry leaves the bill in Edit.
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
}

void TestNavigator::refusedNewBillIsReportedOnce()
{
    QList<Bill> bills{WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2, "1")};
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    f.workspace.selectedrec = 1;
    f.bills().append();
    // Only the start date is filled in, so the expected line has an empty end date.
    f.set(F::KezdoDatum, QStringLiteral("2024. 03. 01."));
    f.set(F::Lezart, QStringLiteral("1"));

    f.workspace.pressNavigator1(NavButton::Post);

    // The new bill was dropped, so nothing was stored for the post check to
    // look at; the closed bill the cancel happened to land on was not posted.
    QCOMPARE(f.lines(), QStringList{f.closedBillLine(QStringLiteral("2024. 03. 01."), QString())});
    QCOMPARE(f.bills().recordCount(), 2);
    // Back on selectedrec: the refused new bill is gone, so there is no bill to stay on.
    QCOMPARE(f.bills().recordNumber(), 1);
}

// Buttons and states are passed as int and cast back in the test. With a bill selected, Edit moves
// to it, and leaving bill 1 ends the edit just begun, so the table is in Browse. With 0, or 4 out
// of three bills, there is no move and the edit goes on.
void TestNavigator::returnToSelected_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<int>("expectedState");

    const int edit = static_cast<int>(NavButton::Edit);
    const int refresh = static_cast<int>(NavButton::Refresh);
    const int browse = static_cast<int>(CsvTable::State::Browse);
    QTest::newRow("edit, a bill selected") << edit << 3 << 3 << browse;
    QTest::newRow("edit, nothing selected") << edit << 0 << 1 << static_cast<int>(CsvTable::State::Edit);
    QTest::newRow("edit, selection past the last bill") << edit << 4 << 1 << static_cast<int>(CsvTable::State::Edit);
    QTest::newRow("refresh, a bill selected") << refresh << 2 << 2 << browse;
    QTest::newRow("refresh, nothing selected") << refresh << 0 << 1 << browse;
}

void TestNavigator::returnToSelected()
{
    QFETCH(int, button);
    QFETCH(int, selected);
    QFETCH(int, expectedCurrent);
    QFETCH(int, expectedState);

    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2), WorkspaceFixture::monthBill(3)}));
    // Starts on bill 1, so that a move to bill 2 or 3 can be told from standing still.
    f.bills().setRecordNumber(1);
    f.workspace.selectedrec = selected;

    f.workspace.pressNavigator1(static_cast<NavButton>(button));

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().recordNumber(), expectedCurrent);
    QCOMPARE(static_cast<int>(f.bills().state()), expectedState);
}

// The file gains a second bill behind the table's back. Refresh must take it over and must not
// write the table's single bill back, hence the comparison of the file's bytes.
void TestNavigator::refreshReloadsTheFile()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1)}));
    const QByteArray changedElsewhere
        = BillFiles::content({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)});
    QVERIFY(TestSupport::writeFile(f.billFile(), changedElsewhere));

    f.workspace.pressNavigator1(NavButton::Refresh);

    QCOMPARE(f.bills().recordCount(), 2);
    QCOMPARE(TestSupport::readFile(f.billFile()), changedElsewhere);
}

void TestNavigator::refreshRefusesUnwrittenChanges()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1)}));
    QVERIFY(WorkspaceFixture::block(f.billFile()));
    f.bills().edit();
    f.set(F::Megjegyzes, QStringLiteral("nincs kiírva"));
    // The write fails here and logs one line, but the bill stays stored in the table as an
    // unwritten change.
    f.bills().post();
    QCOMPARE(f.lines().size(), 1);
    f.workspace.selectedrec = 1;

    // The standard action fails before the handler runs, so the error goes
    // to the general error report and the change stays in the table.
    f.workspace.pressNavigator1(NavButton::Refresh);
    QCOMPARE(f.prompts.errors.size(), 1);
    QVERIFY(f.prompts.errors.first().contains(QStringLiteral("Unable to create file")));
    QCOMPARE(f.lines().size(), 1);
    // Reloading would have replaced the remark with the one in the file, so finding it here shows
    // that the table was not reloaded.
    QCOMPARE(f.stored(1, F::Megjegyzes), QStringLiteral("nincs kiírva"));
    QVERIFY(WorkspaceFixture::unblock(f.billFile()));
}

void TestNavigator::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("expectedCount");

    QTest::newRow("OK") << true << 1;
    QTest::newRow("Cancel") << false << 2;
}

// The question comes in both rows; only OK removes the bill.
void TestNavigator::deleteAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(int, expectedCount);

    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    f.prompts.okCancelAnswers = {answer};

    f.workspace.pressNavigator1(NavButton::Delete);

    QCOMPARE(f.prompts.questions, QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(f.bills().recordCount(), expectedCount);
    // The header adds one line to the bills: 2 lines after OK, 3 after Cancel. A confirmed
    // deletion is thus already in the file when the button returns.
    QVERIFY(TestSupport::readFile(f.billFile()).count("\r\n") == expectedCount + 1);
}

QTEST_GUILESS_MAIN(TestNavigator)
#include "tst_navigator.moc"
