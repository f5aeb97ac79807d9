// The bill table's hooks: the closed-bill guard before every store, the
// saving after every store and delete.

#include "WorkspaceFixture.h"
#include "data/FileBackups.h"
#include "editing/BackupCopies.h"

#include <QtTest>

using BillFiles::Bill;
namespace F = BillFields;

// Drives a bill table opened from a real file in a WorkspaceFixture and checks what store, delete
// and adding a column leave in memory, on disk, in the log and in the chart source. The tests
// share one pattern: open known bills, type through f.set(), trigger the hooks with post() or
// remove(), then compare the file with BillFiles::content() byte by byte. A store passes the
// closed-bill guard first, then records the standing data, then writes the bill file, and
// refreshes the chart last. The failure cases block a file before the action and unblock it to
// show that a later store catches up.
class TestBillSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closedBillGuard_data();
    void closedBillGuard();
    void refusedNewBillIsDropped();
    void failedWriteKeepsTheChange_data();
    void failedWriteKeepsTheChange();
    void cursorAfterStore_data();
    void cursorAfterStore();
    void hooksWriteTheTablesOwnFile();
    void deleteRewritesTheFileOnly();
    void failedDeleteReachesTheFileLater();
    void droppingANewBillWritesNothing();
    void addSupplierColumn_data();
    void addSupplierColumn();
    void addSupplierColumnOnlyOnce();
};

// Each row stores one typed field into the second of three bills. The guard judges the record as
// it is about to be stored, so the typed value of Lezart counts, not the one on disk.
void TestBillSaving::closedBillGuard_data()
{
    QTest::addColumn<QString>("storedLezart");
    QTest::addColumn<QString>("storedStart");
    QTest::addColumn<QString>("storedEnd");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("closedtoggle");
    QTest::addColumn<bool>("refused");
    // Start and end date expected in the refusal line, joined by a slash. Rows that are not
    // refused leave it empty, and it is then not looked at.
    QTest::addColumn<QString>("lineDates");

    const QString start = QStringLiteral("2024. 02. 01.");
    const QString end = QStringLiteral("2024. 02. 28.");
    QTest::newRow("open bill") << "0" << start << end << F::Megjegyzes << "új" << false << false << "";
    QTest::newRow("closed bill") << "1" << start << end << F::Megjegyzes << "új" << false << true
                                 << "2024. 02. 01./2024. 02. 28.";
    // The line is built from the typed record before the change is undone: it shows 02. 05. as the
    // start although 02. 01. stays stored.
    QTest::newRow("closed bill, line shows the typed date")
        << "1" << start << end << F::KezdoDatum << "2024. 02. 05." << false << true << "2024. 02. 05./2024. 02. 28.";
    QTest::newRow("closed bill without dates") << "1"
                                               << ""
                                               << "" << F::Megjegyzes << "új" << false << true << "/";
    // The typed 0 replaces the stored 1 before the guard looks, so this store goes through with
    // closedtoggle off. The next row is the reverse: a typed 1 blocks its own store.
    QTest::newRow("unlocking a closed bill") << "1" << start << end << F::Lezart << "0" << false << false << "";
    QTest::newRow("locking by typing is refused")
        << "0" << start << end << F::Lezart << "1" << false << true << "2024. 02. 01./2024. 02. 28.";
    QTest::newRow("closedtoggle lets a closed bill through")
        << "1" << start << end << F::Megjegyzes << "új" << true << false << "";
    // The flag is compared as text: "01" equals 1 as a number but does not close the bill.
    QTest::newRow("only the exact 1 closes") << "01" << start << end << F::Megjegyzes << "új" << false << false << "";
}

void TestBillSaving::closedBillGuard()
{
    QFETCH(QString, storedLezart);
    QFETCH(QString, storedStart);
    QFETCH(QString, storedEnd);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, closedtoggle);
    QFETCH(bool, refused);
    QFETCH(QString, lineDates);

    Bill second = WorkspaceFixture::monthBill(2, storedLezart);
    second[F::KezdoDatum] = storedStart;
    second[F::ZaroDatum] = storedEnd;
    const QList<Bill> before{WorkspaceFixture::monthBill(1), second, WorkspaceFixture::monthBill(3)};
    QList<Bill> after = before;
    // Only the middle bill differs, so the byte comparison with the file also shows that its
    // neighbours were left alone.
    after[1][field] = value;

    WorkspaceFixture f;
    QVERIFY(f.open(before));
    f.workspace.selectedrec = 2;
    f.bills().setRecordNumber(2);
    f.bills().edit();
    f.set(field, value);
    // Set only after the typing, right before post(), because the guard reads the toggle when the
    // bill is stored.
    f.workspace.closedtoggle = closedtoggle;
    f.bills().post();

    if (refused) {
        // Splitting "/" gives two empty strings, so dates.at(1) exists even for the row without
        // dates. A refused row must therefore keep the slash in lineDates.
        const QStringList dates = lineDates.split(u'/');
        QCOMPARE(f.lines(), QStringList{f.closedBillLine(dates.at(0), dates.at(1))});
        // A refusal also takes the typed value back out of the table, so memory and file still
        // agree.
        QCOMPARE(f.stored(2, field), before[1].value(field));
        QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(before));
    } else {
        QCOMPARE(f.lines(), QStringList());
        QCOMPARE(f.stored(2, field), value);
        QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(after));
    }
}

// A refused change to a stored bill falls back to its old values, but a new bill has none, so the
// whole record goes: the count returns to 2 and the table to Browse.
void TestBillSaving::refusedNewBillIsDropped()
{
    const QList<Bill> bills{WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)};
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    f.bills().append();
    f.set(F::KezdoDatum, QStringLiteral("2024. 03. 01."));
    f.set(F::Lezart, QStringLiteral("1"));
    f.bills().post();

    QCOMPARE(f.bills().recordCount(), 2);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    // The end date was never typed, so the line carries an empty one.
    QCOMPARE(f.lines(), QStringList{f.closedBillLine(QStringLiteral("2024. 03. 01."), QString())});
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(bills));
}

void TestBillSaving::failedWriteKeepsTheChange_data()
{
    QTest::addColumn<bool>("blockStandingFile");

    QTest::newRow("bill file cannot be written") << false;
    QTest::newRow("standing-data file cannot be written") << true;
}

// A store that cannot be written is kept in the table as a pending change, not rolled back. Each
// row blocks one of the two files a store writes, then lets a second store through.
void TestBillSaving::failedWriteKeepsTheChange()
{
    QFETCH(bool, blockStandingFile);

    const QList<Bill> before{WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)};
    WorkspaceFixture f;
    QVERIFY(f.open(before));
    const QString blocked = blockStandingFile ? f.standingFile() : f.billFile();
    QVERIFY(WorkspaceFixture::block(blocked));

    Bill changed = before[0];
    changed[F::Fizetendo] = QStringLiteral("7777");
    // The quantity is changed as well because it goes into the standing data: 190 is looked for
    // below as the first line of that file.
    changed[F::AtalanyMennyiseg] = QStringLiteral("190");
    f.bills().setRecordNumber(1);
    f.bills().edit();
    f.set(F::Fizetendo, changed[F::Fizetendo]);
    f.set(F::AtalanyMennyiseg, changed[F::AtalanyMennyiseg]);
    f.bills().post();

    // One line for either file: when the standing data fails, the bill file is not tried, so no
    // second error follows.
    QCOMPARE(f.lines().size(), 1);
    QVERIFY2(
        f.lines().first().contains(QStringLiteral(" - FileCreateError - Unable to create file \"%1\"").arg(blocked)),
        qPrintable(f.lines().first()));
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("7777"));
    // Two fields were changed but stored with one post(), which counts as one pending change.
    QCOMPARE(f.bills().pendingChangeCount(), 1);
    if (blockStandingFile) {
        QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(before));
    } else {
        // The standing data is recorded before the bill file is tried.
        QVERIFY(TestSupport::readFile(f.standingFile()).startsWith("190\r\n1,0256\r\n"));
        // While blocked, the path holds no regular file, so there is no content to compare.
        QVERIFY(!QFileInfo(f.billFile()).isFile());
    }
    // The chart is refreshed only after a successful save. It still holds 1000 here while the
    // table already has 7777.
    QCOMPARE(f.workspace.ListChartSource2.at(0).y1, 1000.0);

    // The next store that can write takes the earlier change along.
    QVERIFY(WorkspaceFixture::unblock(blocked));
    // The expected file holds both changes: 7777 and 190 in the first bill, the remark in the
    // second. The second store writes the whole table, not just its own record.
    QList<Bill> after{changed, before[1]};
    after[1][F::Megjegyzes] = QStringLiteral("második");
    f.bills().setRecordNumber(2);
    f.bills().edit();
    f.set(F::Megjegyzes, after[1][F::Megjegyzes]);
    f.bills().post();

    // Still the one line from the failed store; the successful one adds none.
    QCOMPARE(f.lines().size(), 1);
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(after));
    QCOMPARE(f.bills().pendingChangeCount(), 0);
    QCOMPARE(f.workspace.ListChartSource2.at(0).y1, 7777.0);
}

// The chart refresh after a store walks the table only when selectedrec names an existing bill.
// With three bills, 0 and 9 leave the cursor where it was, while 2 moves it to record 3.
void TestBillSaving::cursorAfterStore_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("newBillBeforeSecond");
    QTest::addColumn<int>("expectedCurrent");

    QTest::newRow("nothing selected: the stored bill stays") << 0 << false << 1;
    QTest::newRow("selection past the last bill") << 9 << false << 1;
    // Inserting at record 2 puts the new bill before the old second one, so it becomes record 2
    // itself.
    QTest::newRow("new bill, nothing selected: it stays current") << 0 << true << 2;
    QTest::newRow("a bill selected: the chart's walk ends on the last") << 2 << false << 3;
}

void TestBillSaving::cursorAfterStore()
{
    QFETCH(int, selected);
    QFETCH(bool, newBillBeforeSecond);
    QFETCH(int, expectedCurrent);

    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2), WorkspaceFixture::monthBill(3)}));
    f.workspace.selectedrec = selected;
    if (newBillBeforeSecond) {
        f.bills().setRecordNumber(2);
        f.bills().insert();
        const Bill bill = WorkspaceFixture::monthBill(4);
        for (auto it = bill.begin(); it != bill.end(); ++it)
            f.set(it.key(), it.value());
    } else {
        f.bills().setRecordNumber(1);
        f.bills().edit();
    }
    // Typed after the loop that fills the new bill, so that the loop cannot overwrite it.
    f.set(F::Megjegyzes, QStringLiteral("tárolva"));
    f.bills().post();

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().recordNumber(), expectedCurrent);
    QCOMPARE(f.stored(newBillBeforeSecond ? 2 : 1, F::Megjegyzes), QStringLiteral("tárolva"));
    QVERIFY(TestSupport::readFile(f.billFile()).contains("tárolva"));
    // The chart source is rebuilt with one entry per bill, so the inserted bill makes it four.
    QCOMPARE(f.workspace.ListChartSource1.size(), f.bills().recordCount());
}

void TestBillSaving::hooksWriteTheTablesOwnFile()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1)}));
    const QString other = f.dir.filePath(QStringLiteral("masik.csv"));
    QVERIFY(TestSupport::writeFile(other, "idegen\r\n"));
    // From here the status bar names another file than the table has open. The hooks must take the
    // path from the table, or the save would overwrite this one.
    f.workspace.setStatusBarPath(other);

    f.bills().edit();
    f.set(F::Megjegyzes, QStringLiteral("saját"));
    f.bills().post();

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(TestSupport::readFile(other), QByteArray("idegen\r\n"));
    // No standing-data file may appear next to the other file either; it belongs with the bill
    // file.
    QVERIFY(!QFileInfo::exists(other + u'x'));
    QVERIFY(QFileInfo::exists(f.standingFile()));
    QVERIFY(TestSupport::readFile(f.billFile()).contains("saját"));
}

// The deleted bill is a closed one and goes without a refusal: the guard stands before stores, not
// before deletes.
void TestBillSaving::deleteRewritesTheFileOnly()
{
    const Bill first = WorkspaceFixture::monthBill(1);
    const Bill closed = WorkspaceFixture::monthBill(2, QStringLiteral("1"));
    const Bill third = WorkspaceFixture::monthBill(3);
    WorkspaceFixture f;
    QVERIFY(f.open({first, closed, third}));
    f.bills().setRecordNumber(2);
    f.bills().remove();

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content({first, third}));
    QCOMPARE(f.bills().recordNumber(), 1);
    // Neither the chart nor the standing data hear of a delete.
    QCOMPARE(f.workspace.ListChartSource1.size(), 3);
    QVERIFY(!QFileInfo::exists(f.standingFile()));
}

// A delete whose write fails still removes the record from the table. Nothing is retried at once;
// the next store rewrites the file from the table, and the deleted bill disappears from it then.
void TestBillSaving::failedDeleteReachesTheFileLater()
{
    const Bill first = WorkspaceFixture::monthBill(1);
    const Bill second = WorkspaceFixture::monthBill(2);
    WorkspaceFixture f;
    QVERIFY(f.open({first, second}));
    QVERIFY(WorkspaceFixture::block(f.billFile()));
    f.bills().setRecordNumber(2);
    f.bills().remove();

    QCOMPARE(f.lines().size(), 1);
    QVERIFY(f.lines().first().contains(QStringLiteral("FileCreateError")));
    QCOMPARE(f.bills().recordCount(), 1);

    QVERIFY(WorkspaceFixture::unblock(f.billFile()));
    Bill changed = first;
    changed[F::Megjegyzes] = QStringLiteral("később");
    f.bills().setRecordNumber(1);
    f.bills().edit();
    f.set(F::Megjegyzes, changed[F::Megjegyzes]);
    f.bills().post();

    QCOMPARE(f.lines().size(), 1);
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content({changed}));
}

void TestBillSaving::droppingANewBillWritesNothing()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1)}));
    // Any write would now fail with an error line.
    QVERIFY(WorkspaceFixture::block(f.billFile()));
    // The new bill was never stored, so remove() only discards it. Running the delete hook here
    // would hit the blocked file and log an error.
    f.bills().append();
    f.set(F::Megjegyzes, QStringLiteral("félbehagyott"));
    f.bills().remove();

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().recordCount(), 1);
    QVERIFY(WorkspaceFixture::unblock(f.billFile()));
}

// "Szolgáltató szerinti összeg oszlop hozzáadása": the bill file is rewritten
// with the column last and empty, the bills as they were; a bill being edited
// is stored first, an untouched new one dropped, as leaving it would.
void TestBillSaving::addSupplierColumn_data()
{
    // Says what is under way when the column is added: "edit" opens the second bill, a leading
    // "insert" starts a new one before it, and a trailing "typed" fills that one in.
    QTest::addColumn<QString>("pending");
    QTest::addColumn<int>("bills");
    QTest::addColumn<QString>("remark");

    QTest::newRow("browsing the second bill") << "" << 3 << "";
    QTest::newRow("a change typed into the second bill") << "edit" << 3 << "gépelt";
    QTest::newRow("an untouched new bill") << "insert" << 3 << "";
    QTest::newRow("a typed new bill") << "insert typed" << 4 << "gépelt";
}

void TestBillSaving::addSupplierColumn()
{
    QFETCH(QString, pending);
    QFETCH(int, bills);
    QFETCH(QString, remark);
    const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
    const QList<Bill> before
        = {WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2), WorkspaceFixture::monthBill(3)};
    WorkspaceFixture f;
    QVERIFY(f.open(before));
    f.bills().setRecordNumber(2);
    if (pending == QStringLiteral("edit"))
        f.bills().edit();
    else if (pending.startsWith(QStringLiteral("insert")))
        f.bills().insert();
    if (pending.endsWith(QStringLiteral("typed"))) {
        const Bill typed = WorkspaceFixture::monthBill(4);
        for (auto field = typed.begin(); field != typed.end(); ++field)
            f.set(field.key(), field.value());
    }
    if (!remark.isEmpty())
        f.set(F::Megjegyzes, remark);
    QVERIFY(f.workspace.canAddSupplierColumn());

    QVERIFY(f.workspace.addSupplierColumn());

    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.bills().recordCount(), bills);
    // Record 2 in each row, for different reasons: the browsed or edited bill stays current, a
    // typed new bill takes that place, and a dropped one gives it back to the old second bill.
    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.stored(2, F::Megjegyzes), remark);
    QVERIFY2(f.lines().size() == 1, qPrintable(f.lines().join(u'\n')));
    QVERIFY2(f.lines().last().endsWith(QStringLiteral(" - ") + BillWorkspace::kSupplierColumnAdded.arg(supplier)),
        qPrintable(f.lines().first()));
    // Success is logged too, but as information, so the single line must not weigh as an error.
    QCOMPARE(f.workspace.errorlog().weight(0), ErrorLog::Weight::Information);
    QVERIFY(!f.workspace.canAddSupplierColumn());

    // The file: the bill's fields as before, the new one last and empty.
    const QStringList header = F::headerNames() << supplier;
    // A second table reads the file afresh, so the header is checked as written and not as the
    // workspace holds it.
    CsvTable written(QStringLiteral("written"), LocaleForms::hungarian());
    written.setFileName(f.billFile());
    written.open();
    QCOMPARE(written.fieldNames(), header);
    QList<Bill> expected;
    // Takes only the original fields from the table. The supplier field is left out of the
    // expected bills, so content() with the longer header has to give it as an empty last column.
    for (int r = 0; r < f.bills().recordCount(); ++r) {
        Bill bill;
        for (int field = 0; field < F::headerNames().size(); ++field)
            bill.insert(header.at(field), f.bills().storedText(r, field));
        expected << bill;
    }
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(expected, header));
    if (pending.isEmpty())
        QCOMPARE(BillFiles::content(expected), BillFiles::content(before));
    written.setFileName(QString());
    written.close();

    // The file as it stood before the column is kept as a copy first,
    // saying so; a bill stored first was saved as every change is, keeping
    // the file as it was opened.
    const QByteArray beforeColumn = BillFiles::content(expected);
    const QStringList copies = FileBackups::list(f.billFile());
    // One copy when the file was still as opened, two when an edited or typed bill was stored
    // first: one copy before that store, one before the column. The newest comes first, and with a
    // single copy first() and last() are the same file.
    QCOMPARE(copies.size(), beforeColumn == BillFiles::content(before) ? 1 : 2);
    QCOMPARE(TestSupport::readFile(copies.first()), beforeColumn);
    QCOMPARE(FileBackups::reason(copies.first()), BackupCopies::beforeAddingColumn(supplier));
    QCOMPARE(TestSupport::readFile(copies.last()), BillFiles::content(before));
}

// Both calls must refuse quietly, returning false without a log line, in two situations: no bill
// file is open, or the file already has the column.
void TestBillSaving::addSupplierColumnOnlyOnce()
{
    const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
    WorkspaceFixture f;
    QVERIFY(!f.workspace.canAddSupplierColumn());
    QVERIFY(!f.workspace.addSupplierColumn());
    QCOMPARE(f.lines(), QStringList());

    Bill bill = WorkspaceFixture::monthBill(1);
    // A real amount in the column, so that adding it again and blanking the values would show up
    // in the final byte comparison.
    bill[supplier] = QStringLiteral("1000");
    const QByteArray content = BillFiles::content({bill}, F::headerNames() << supplier);
    QVERIFY(TestSupport::writeFile(f.billFile(), content));
    f.bills().setFileName(f.billFile());
    f.bills().open();
    QVERIFY(!f.workspace.canAddSupplierColumn());
    QVERIFY(!f.workspace.addSupplierColumn());
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().fieldCount(), int(F::headerNames().size()) + 1);
    f.bills().close();
    // Compared after close(), so a write made while closing would be caught as well.
    QCOMPARE(TestSupport::readFile(f.billFile()), content);
}

// Runs the slots under a QCoreApplication without a GUI. The .moc include after it is needed
// because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestBillSaving)
#include "tst_bill_saving.moc"
