// The manual entry dialog's buttons and its closing, without the dialog:
// OK on open and closed bills, "Mégse", the close query, an empty bill file,
// the move to selectedrec and the errors that reach the general report.

#include "WorkspaceFixture.h"
#include "editing/ManualEntry.h"

#include <QtTest>

using BillFiles::Bill;
namespace F = BillFields;

namespace {

// Adds the two buttons of the dialog to the workspace fixture and counts how often the dialog is
// asked to close. The count is what tells an accepted OK from one that keeps the dialog open.
struct EntryFixture : WorkspaceFixture {
    int closeRequests = 0;
    // The lambda holds this, so the fixture must not be copied or moved: the copy's buttons would
    // count in the original.
    ManualEntry::CloseRequest askToClose = [this] { ++closeRequests; };

    void ok() { ManualEntry::acceptEdits(workspace, askToClose); }
    void cancel() { ManualEntry::cancelEdits(workspace, askToClose); }
    QByteArray file() const { return TestSupport::readFile(billFile()); }
};

} // namespace

// Drives the ManualEntry functions directly, with a counter in place of the dialog. The tests look
// at four things after each button: whether closing was requested, the state of the table, the
// stored values and the bytes of the file.
class TestManualEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void okOnAnOpenBill_data();
    void okOnAnOpenBill();
    void okOnAClosedBillKeepsEditing();
    void unlockingThenOkStores();
    void cancelAndCloseQueryDiscard_data();
    void cancelAndCloseQueryDiscard();
    void emptyBillFile_data();
    void emptyBillFile();
    void okErrorsReachTheErrorBox();
};

// The three bills are numbered from 1. Bill 3 edited with selectedrec 1 ends on bill 1, while 0
// and 9 name no bill and leave the edited one current.
void TestManualEntry::okOnAnOpenBill_data()
{
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("selectedrec");
    QTest::addColumn<int>("current");

    QTest::newRow("edited bill selected") << 2 << 2 << 2;
    QTest::newRow("another bill selected") << 3 << 1 << 1;
    // A selectedrec naming no bill leaves the bill just stored in front.
    QTest::newRow("nothing selected") << 2 << 0 << 2;
    QTest::newRow("selection past the last bill") << 1 << 9 << 1;
}

// The edited bill is set apart from selectedrec, so the test sees both halves of OK: the store
// into the edited bill and the move that follows it.
void TestManualEntry::okOnAnOpenBill()
{
    QFETCH(int, edited);
    QFETCH(int, selectedrec);
    QFETCH(int, current);

    EntryFixture f;
    QVERIFY(f.open({f.monthBill(1), f.monthBill(2), f.monthBill(3)}));
    f.workspace.selectedrec = selectedrec;
    f.bills().setRecordNumber(edited);
    f.bills().edit();
    f.set(F::Fizetendo, QStringLiteral("4321"));
    f.set(F::NapokSzama, QStringLiteral("27"));

    f.ok();

    QCOMPARE(f.closeRequests, 1);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.bills().recordNumber(), current);
    // Read by bill number and not from the current record, since OK may have moved to another bill
    // by now.
    QCOMPARE(f.stored(edited, F::Fizetendo), QStringLiteral("4321"));
    QCOMPARE(f.stored(edited, F::NapokSzama), QStringLiteral("27"));
    QVERIFY(f.file().contains(",4321,"));
    // OK also commits: the file already has the new amount, and no change is left waiting for a
    // later write.
    QCOMPARE(f.bills().pendingChangeCount(), 0);
    QVERIFY(f.lines().isEmpty());
}

// The refusal must not cost the user what was typed. The bill stays in Edit with 4321 in the
// field, the dialog is not asked to close, and only the cancel that follows throws the value away.
void TestManualEntry::okOnAClosedBillKeepsEditing()
{
    EntryFixture f;
    QVERIFY(f.open({f.monthBill(1), f.monthBill(2, QStringLiteral("1"))}));
    f.workspace.selectedrec = 1;
    f.bills().setRecordNumber(2);
    const QByteArray before = f.file();
    f.bills().edit();
    f.set(F::Fizetendo, QStringLiteral("4321"));

    f.ok();

    QCOMPARE(
        f.lines(), QStringList{f.closedBillLine(QStringLiteral("2024. 02. 01."), QStringLiteral("2024. 02. 28."))});
    QCOMPARE(f.closeRequests, 0);
    QCOMPARE(f.bills().state(), CsvTable::State::Edit);
    QCOMPARE(f.text(F::Fizetendo), QStringLiteral("4321"));
    QCOMPARE(f.file(), before);

    f.cancel();

    QCOMPARE(f.closeRequests, 1);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    // Cancelling does not go to selectedrec, which is 1 here; the bill that was being edited stays
    // current.
    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.text(F::Fizetendo), QStringLiteral("2000"));
    QCOMPARE(f.file(), before);
    QCOMPARE(f.lines().size(), 1);
}

// The stored bill is closed, but the same edit sets Lezart to 0. The guard goes by the value being
// posted, so the unlocking and the new amount are stored together in one OK.
void TestManualEntry::unlockingThenOkStores()
{
    EntryFixture f;
    QVERIFY(f.open({f.monthBill(1, QStringLiteral("1"))}));
    f.workspace.selectedrec = 1;
    f.bills().edit();
    f.set(F::Lezart, QStringLiteral("0"));
    f.set(F::Fizetendo, QStringLiteral("4321"));

    f.ok();

    QVERIFY(f.lines().isEmpty());
    QCOMPARE(f.closeRequests, 1);
    QCOMPARE(f.stored(1, F::Lezart), QStringLiteral("0"));
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
    QVERIFY(f.file().contains(",4321,"));
}

void TestManualEntry::cancelAndCloseQueryDiscard_data()
{
    QTest::addColumn<bool>("byCloseQuery");
    QTest::newRow("Mégse") << false;
    QTest::newRow("close box") << true;
}

// Both ways out have to leave the same result: the old amount of 2000, an untouched file and bill
// 2 still current. They differ in that the button asks for the closing, while the close query only
// permits one already under way.
void TestManualEntry::cancelAndCloseQueryDiscard()
{
    QFETCH(bool, byCloseQuery);

    EntryFixture f;
    QVERIFY(f.open({f.monthBill(1), f.monthBill(2), f.monthBill(3)}));
    f.workspace.selectedrec = 1;
    f.bills().setRecordNumber(2);
    const QByteArray before = f.file();
    f.bills().edit();
    f.set(F::Fizetendo, QStringLiteral("4321"));

    if (byCloseQuery) {
        // Starts as false so that the check below proves that cancelOnClose set it.
        bool canClose = false;
        ManualEntry::cancelOnClose(f.workspace, canClose);
        QVERIFY(canClose);
    } else {
        f.cancel();
        QCOMPARE(f.closeRequests, 1);
    }

    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.text(F::Fizetendo), QStringLiteral("2000"));
    QCOMPARE(f.file(), before);

    // After a store there is nothing left for the close query to drop.
    f.bills().edit();
    f.set(F::Fizetendo, QStringLiteral("55"));
    f.ok();
    bool canClose = false;
    ManualEntry::cancelOnClose(f.workspace, canClose);
    QVERIFY(canClose);
    // OK moved to bill 1 because selectedrec is 1, so the value is looked up under bill 2, where
    // it was stored.
    QCOMPARE(f.stored(2, F::Fizetendo), QStringLiteral("55"));
}

void TestManualEntry::emptyBillFile_data()
{
    QTest::addColumn<bool>("pressOk");
    QTest::newRow("OK stores the new bill") << true;
    QTest::newRow("Mégse drops it") << false;
}

// In an empty table edit starts a new bill, which is why the state is Insert. OK keeps that bill
// and Mégse must leave no empty one behind.
void TestManualEntry::emptyBillFile()
{
    QFETCH(bool, pressOk);

    EntryFixture f;
    QVERIFY(f.open({}));
    f.bills().edit();
    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    f.set(F::Megjegyzes, QStringLiteral("kézzel"));

    if (pressOk)
        f.ok();
    else
        f.cancel();

    QCOMPARE(f.closeRequests, 1);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.bills().recordCount(), pressOk ? 1 : 0);
    // The header is always one line, so one stored bill makes two and a dropped one leaves one.
    QCOMPARE(f.file().count("\r\n"), pressOk ? 2 : 1);
    // A bill without figures is not computed yet: the chart passes over it
    // without a line.
    QCOMPARE(f.lines(), QStringList());
}

void TestManualEntry::okErrorsReachTheErrorBox()
{
    // The bill file cannot be written: the after-store hook reports it in
    // errorlog, and the commit that follows fails into the general error
    // report before the dialog is asked to close.
    EntryFixture f;
    QVERIFY(f.open({f.monthBill(1)}));
    f.workspace.selectedrec = 1;
    f.bills().edit();
    f.set(F::Fizetendo, QStringLiteral("4321"));
    // Blocked only now, because opening the fixture needs a readable file.
    QVERIFY(WorkspaceFixture::block(f.billFile()));

    f.ok();
    QCOMPARE(f.prompts.errors.size(), 1);
    QVERIFY(f.prompts.errors.first().contains(QStringLiteral("could not be applied")));

    QCOMPARE(f.closeRequests, 0);
    // The store into the table succeeded before the write failed, so the table is back in Browse
    // and keeps 4321 in memory, although the dialog stays open.
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
    QCOMPARE(f.lines().size(), 1);
    QVERIFY(f.lines().first().contains(QStringLiteral("Unable to create file")));
    QVERIFY(WorkspaceFixture::unblock(f.billFile()));
}

QTEST_GUILESS_MAIN(TestManualEntry)
#include "tst_manual_entry.moc"
