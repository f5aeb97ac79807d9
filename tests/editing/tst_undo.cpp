// "Visszavonás": the latest stored change, delete or whole-file action taken
// back through the same store and save, so the file holds again the bytes it
// held before, bill by bill and as a whole.

#include "WorkspaceFixture.h"
#include "data/FileBackups.h"

#include <QTest>

#include <functional>

using namespace TestSupport;
namespace F = BillFields;

namespace {

using Action = std::function<void(WorkspaceFixture &)>;

// Stores one field of one bill as a single step: edit() opens the record, post() stores it, and
// only then does the undo history gain an entry. Records count from 1. Leaving out post() would
// leave the table in an open edit, which is a cancel for Ctrl+Z and not an undo, as
// ctrlZCancelsAnEditFirst shows.
void editBill(WorkspaceFixture &f, int record, const QString &field, const QString &text)
{
    f.bills().setRecordNumber(record);
    f.bills().edit();
    f.set(field, text);
    f.bills().post();
}

} // namespace

// Lets the data table carry the std::function as a column type. The macro specializes a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Action)

class TestUndo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is one action that must add exactly one entry to the history, with the log line its
    // undo must write. The timestamp is left out of the expected line, as the test compares only
    // the end.
    void takesBackTheLatestChange_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("line");

        QTest::newRow("a stored edit") << Action([](WorkspaceFixture &f) {
            editBill(f, 2, F::AtalanyMennyiseg, QStringLiteral("999"));
        }) << "Visszavonva: a(z) 2. számla (2024. 02. 01. – 2024. 02. 28.) módosítása.";
        // Two cells emptied within one post count as one change. The note emptied here is the one
        // the test stored just before, with a comma and quotes in it, so the undo must also write
        // the quoting back byte for byte.
        QTest::newRow("a cell emptied") << Action([](WorkspaceFixture &f) {
            f.bills().setRecordNumber(3);
            f.bills().edit();
            f.bills().fieldByName(F::Megjegyzes).clear();
            f.bills().fieldByName(F::Fizetendo).clear();
            f.bills().post();
        }) << "Visszavonva: a(z) 3. számla (2024. 03. 01. – 2024. 03. 28.) módosítása.";
        // Insert pressed on the last bill adds after it, so the line names bill 4. Only the start
        // date is typed here; the end date in the line is filled in without the row's help.
        QTest::newRow("a new bill at the end") << Action([](WorkspaceFixture &f) {
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Last);
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
            f.set(F::KezdoDatum, QStringLiteral("2024. 04. 01."));
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Post);
        }) << "Visszavonva: a(z) 4. számla (2024. 04. 01. – 2024. 03. 31.) felvétele.";
        // The new bill takes number 2 and pushes the old second and third bills down, so the undo
        // must remove a row from the middle. With no end date stored, the line has nothing after
        // the dash.
        QTest::newRow("a new bill before the selected one") << Action([](WorkspaceFixture &f) {
            f.bills().setRecordNumber(2);
            f.bills().insert();
            f.set(F::KezdoDatum, QStringLiteral("2023. 12. 01."));
            f.bills().post();
        }) << "Visszavonva: a(z) 2. számla (2023. 12. 01. – ) felvétele.";
        // The scripted answer accepts the one question a delete asks. The line names the bill by
        // the number it had before the delete.
        QTest::newRow("a delete") << Action([](WorkspaceFixture &f) {
            f.prompts.okCancelAnswers = {true};
            f.bills().setRecordNumber(2);
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Delete);
        }) << "Visszavonva: a(z) 2. számla (2024. 02. 01. – 2024. 02. 28.) törlése.";
        // No bill follows the deleted one, so the undo must put it back at the very end of the
        // file, together with the note stored in it earlier.
        QTest::newRow("the last bill deleted") << Action([](WorkspaceFixture &f) {
            f.prompts.okCancelAnswers = {true};
            f.bills().setRecordNumber(3);
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Delete);
        }) << "Visszavonva: a(z) 3. számla (2024. 03. 01. – 2024. 03. 28.) törlése.";
        // A deleted closed bill can be brought back, although undo refuses to change a closed bill
        // that is still in the file (see aClosedBillIsNotChanged).
        QTest::newRow("a closed bill deleted") << Action([](WorkspaceFixture &f) {
            f.prompts.okCancelAnswers = {true};
            f.bills().setRecordNumber(1);
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Delete);
        }) << "Visszavonva: a(z) 1. számla (2024. 01. 01. – 2024. 01. 28.) törlése.";
        QTest::newRow("a flag toggled") << Action([](WorkspaceFixture &f) {
            f.bills().setRecordNumber(2);
            f.workspace.selectedrec = 2;
            f.workspace.togglePaid();
        }) << "Visszavonva: a(z) 2. számla (2024. 02. 01. – 2024. 02. 28.) módosítása.";
        // A whole-file action, so its line names the column and no bill. A QVERIFY that fails in
        // the lambda leaves only the lambda; the test itself goes on to its next check.
        QTest::newRow("the supplier's column")
            << Action([](WorkspaceFixture &f) { QVERIFY(f.workspace.addSupplierColumn()); })
            << "Visszavonva: a(z) „Szolgáltató szerint fizetendő” oszlop hozzáadása.";
    }

    void takesBackTheLatestChange()
    {
        QFETCH(Action, action);
        QFETCH(QString, line);
        WorkspaceFixture f;
        QVERIFY(f.open({WorkspaceFixture::monthBill(1, QStringLiteral("1")), WorkspaceFixture::monthBill(2),
            WorkspaceFixture::monthBill(3)}));
        // A change first, so undo takes back only the latest one.
        editBill(f, 3, F::Megjegyzes, QStringLiteral("első, \"idézett\" megjegyzés"));
        // Read after the first edit, so these bytes already contain the quoted note; the first
        // undo must stop here and not at the file as opened.
        const QByteArray before = readFile(f.billFile());
        const int undoable = f.workspace.undoHistory().size();

        action(f);
        QCOMPARE(f.workspace.undoHistory().size(), undoable + 1);
        // Without this an action that changed nothing would let the comparison after the undo pass
        // for no reason.
        QVERIFY(readFile(f.billFile()) != before);
        // Emptied so that the single line counted below can only come from the undo.
        f.workspace.errorlog().clear();

        QVERIFY(f.workspace.undo());
        QCOMPARE(readFile(f.billFile()), before);
        QCOMPARE(f.lines().size(), 1);
        QVERIFY2(f.lines().first().endsWith(QStringLiteral(" - ") + line), qPrintable(f.lines().first()));
        QCOMPARE(f.workspace.undoHistory().size(), undoable);
        // The undo itself is not a change to take back: the one before is next.
        QVERIFY(f.workspace.undo());
        QCOMPARE(f.stored(3, F::Megjegyzes), QString());
    }

    void aStretchComputedIsTakenBackAsOne()
    {
        WorkspaceFixture f;
        QVERIFY(f.openSample(QStringLiteral(KALVINOR_SAMPLE)));
        const QByteArray before = readFile(f.billFile());
        f.bills().setRecordNumber(1);
        f.workspace.selectedrec = 1;
        // The return value is the number of bills computed, here 13 from the first one on. The
        // history must still grow by one entry only, so that one undo restores them all.
        QCOMPARE(f.workspace.calculateFromHere(), 13);
        QVERIFY(readFile(f.billFile()) != before);
        QCOMPARE(f.workspace.undoHistory().size(), 1);

        const QByteArray computed = readFile(f.billFile());
        QVERIFY(f.workspace.undo());
        QCOMPARE(readFile(f.billFile()), before);
        QVERIFY(f.lines().last().endsWith(QStringLiteral("Visszavonva: a(z) 1–13. számla kiszámolása.")));
        // What the undo replaced is kept, and says so in the restore list.
        const QString kept = FileBackups::list(f.billFile()).value(0);
        // The copy made for the undo is expected first in the list. value(0) gives an empty name
        // on an empty list, where at(0) would read past its end.
        QCOMPARE(readFile(kept), computed);
        QCOMPARE(FileBackups::reason(kept), QStringLiteral("visszavonás előtt"));
        QVERIFY(!f.workspace.canUndo());
    }

    void aClosedBillIsNotChanged()
    {
        WorkspaceFixture f;
        QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
        editBill(f, 2, F::AtalanyMennyiseg, QStringLiteral("999"));
        f.bills().setRecordNumber(2);
        f.workspace.selectedrec = 2;
        // The history now holds two entries, the edit and the closing on top of it. The undo meets
        // the closing first, and must not step over it to the edit.
        f.workspace.toggleClosed();
        QCOMPARE(f.stored(2, F::Lezart), QStringLiteral("1"));
        const QByteArray closed = readFile(f.billFile());
        f.workspace.errorlog().clear();

        // Opening the bill again is the toggle's work, not the undo's; the
        // edit under it stays out of reach while the bill is closed.
        QVERIFY(!f.workspace.undo());
        QCOMPARE(readFile(f.billFile()), closed);
        QCOMPARE(
            f.lines(), QStringList{f.closedBillLine(QStringLiteral("2024. 02. 01."), QStringLiteral("2024. 02. 28."))});
        // A refused undo keeps its entry, so both are still there.
        QCOMPARE(f.workspace.undoHistory().size(), 2);
    }

    void keepsTheLatestTwentySinceTheFileWasOpened()
    {
        WorkspaceFixture f;
        QVERIFY(f.open({WorkspaceFixture::monthBill(1)}));
        // Three changes more than the history holds, with the values 1, 2, 3 and so on. With kKept
        // at 20 that makes 23 edits, and the entries of the first three are dropped.
        for (int change = 1; change <= UndoHistory::kKept + 3; ++change)
            editBill(f, 1, F::AtalanyMennyiseg, QString::number(change));
        QCOMPARE(f.workspace.undoHistory().size(), UndoHistory::kKept);
        for (int undone = 0; undone < UndoHistory::kKept; ++undone)
            QVERIFY(f.workspace.undo());
        // Undoing the edits to 23 down to 4 leaves 3, the value stored by the last edit whose
        // entry was dropped. The expected 3 comes from the "+ 3" above and holds for any kKept.
        QCOMPARE(f.stored(1, F::AtalanyMennyiseg), QStringLiteral("3"));
        f.workspace.errorlog().clear();
        QVERIFY(!f.workspace.undo());
        QVERIFY(f.lines().last().endsWith(QStringLiteral(" - Nincs visszavonható változtatás.")));

        editBill(f, 1, F::AtalanyMennyiseg, QStringLiteral("7"));
        QVERIFY(f.workspace.canUndo());
        // Closing and opening the table again forgets the history, even though the file is the
        // same one and its last change could still be taken back a moment before.
        f.bills().close();
        f.bills().open();
        QVERIFY(!f.workspace.canUndo());
    }

    void ctrlZCancelsAnEditFirst()
    {
        WorkspaceFixture f;
        QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
        QVERIFY(!f.workspace.canUndoOrCancel());
        f.bills().setRecordNumber(1);
        f.bills().edit();
        // An edit is dropped even with nothing stored to take back.
        QVERIFY(!f.workspace.canUndo());
        QVERIFY(f.workspace.canUndoOrCancel());
        f.bills().cancel();
        // Sets up both cases at once: a stored change in bill 1 and, below, an open edit in bill 2
        // that is never posted.
        editBill(f, 1, F::AtalanyMennyiseg, QStringLiteral("181"));
        f.bills().setRecordNumber(2);
        f.bills().edit();
        f.set(F::AtalanyMennyiseg, QStringLiteral("500"));

        // The first call only drops the open edit: bill 2 keeps its 180, and the stored 181 of
        // bill 1 must stay.
        f.workspace.undoOrCancel();
        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QCOMPARE(f.stored(2, F::AtalanyMennyiseg), QStringLiteral("180"));
        QCOMPARE(f.stored(1, F::AtalanyMennyiseg), QStringLiteral("181"));

        // With the table browsing again, the same call now takes back the stored change, and 181
        // becomes 180.
        f.workspace.undoOrCancel();
        QCOMPARE(f.stored(1, F::AtalanyMennyiseg), QStringLiteral("180"));
    }
};

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
