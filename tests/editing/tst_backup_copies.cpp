// The bill file's copies as the window offers them, putting one back from
// the window, and the copies the workspace keeps before rewriting the whole
// file.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"
#include "editing/BackupCopies.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Bills of 2024 from the first month to the last one given.
QByteArray months(int first, int last)
{
    QList<BillFiles::Bill> list;
    for (int m = first; m <= last; ++m) {
        // The month is padded to two digits, so 3 gives "2024. 03. 01." to "2024. 03. 28.". Day 28
        // exists in February too, so no month needs a case of its own. If first is greater than
        // last the loop adds nothing and the content is that of a file without bills.
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
        list.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(mm)},
            {F::ZaroDatum, QStringLiteral("2024. %1. 28.").arg(mm)}, {F::Lezart, QStringLiteral("0")},
            {F::ArkategoriaIKorrigalt, QStringLiteral("10")}, {F::ArkategoriaII, QStringLiteral("5")},
            {F::Fizetendo, QString::number(m * 100)}});
    }
    return BillFiles::content(list);
}

// The date is fixed and only the hour and minute vary, with the seconds left at zero. That is why
// the expected lines end in ":00", and at(9, 4) is printed as "9:04:00" with no leading zero on
// the hour.
QDateTime at(int hour, int minute)
{
    return LocaleForms::makeDateTime(2026, 12, 15, hour, minute);
}

using BillFiles::Cell;
using BillFiles::Cells;

QString sample(const QString &relative)
{
    // KALVINOR_SAMPLE has to be a string literal, because it is joined to "/" by the compiler
    // before QStringLiteral sees it. A variable holding the path would not compile here.
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

} // namespace

// QTest keeps its data columns as QVariant, so Cells must be a declared metatype before
// addColumn<Cells> and QFETCH can use it. The macro specialises a Qt template and therefore has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Cells)

class TestBackupCopies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // One path serves the whole class. This is possible because init() empties the folder, so no
    // test finds the bill file or the copies of the one before it.
    QString billFile() const { return m_dir.filePath(QStringLiteral("szamla.csv")); }

    // Four copies, the last made after the clock was put back an hour.
    bool makeCopies()
    {
        // The versions stand oldest first, while the list of copies runs newest first: entry 0
        // here is index 3 there, and the 9:04 one is index 0. The second has a header and no
        // bills. The third has the single bytes F5 and E1, which are not UTF-8, and serves as the
        // copy that cannot be opened.
        const QList<std::pair<QByteArray, QDateTime>> versions = {
            {months(1, 2), at(10, 1)},
            {BillFiles::content({}), at(10, 2)},
            {QByteArray("Kezd\xF5 d\xE1tum\r\n"), at(10, 3)},
            {months(3, 5), at(9, 4)},
        };
        for (const auto &[content, when] : versions) {
            if (!writeFile(billFile(), content))
                return false;
            // A copy is taken of what the file holds at this moment, so the write has to come
            // before it in every round. The time is handed in rather than read from the system
            // clock, which lets the fourth copy be earlier by the clock than the three before it.
            FileBackups::keep(billFile(), when);
        }
        // The file ends with six bills and no copy of that state. Six differs from the counts in
        // the copies (2, 0 and 3), so a test can tell by the number of bills whether a copy was
        // put back.
        return writeFile(billFile(), months(1, 6));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // QTest calls init() before every test function and again for every data row.
        // removeRecursively() deletes the folder itself along with its content, so it has to be
        // made again before anything can be written there.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void listing_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDateTime>("made");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");

        // The hour of this copy is the earliest of the four, yet it must come first: the order
        // follows the order of keeping, not the time. Sorting by time would put it last and break
        // all four rows.
        QTest::newRow("newest by number, though its clock was back")
            << 0 << at(9, 4) << 3 << "2024. 03. 01. – 2024. 03. 28."
            << "2024. 05. 01. – 2024. 05. 28."
            << "2026. 12. 15. 9:04:00: 3 számla, az első 2024. 03. 01. – 2024. 03. 28., az utolsó 2024. 05. 01. – "
               "2024. 05. 28.";
        // A bill count of -1 marks a copy that could not be read, and its periods are empty. It
        // has to stay distinct from 0, which is a readable file without bills and gets a different
        // sentence.
        QTest::newRow("one that cannot be opened") << 1 << at(10, 3) << -1 << ""
                                                   << ""
                                                   << "2026. 12. 15. 10:03:00: nem nyitható meg";
        QTest::newRow("header only") << 2 << at(10, 2) << 0 << ""
                                     << ""
                                     << "2026. 12. 15. 10:02:00: nincs benne számla";
        QTest::newRow("oldest") << 3 << at(10, 1) << 2 << "2024. 01. 01. – 2024. 01. 28."
                                << "2024. 02. 01. – 2024. 02. 28."
                                << "2026. 12. 15. 10:01:00: 2 számla, az első 2024. 01. 01. – 2024. 01. 28., az "
                                   "utolsó 2024. 02. 01. – 2024. 02. 28.";
    }

    void listing()
    {
        QFETCH(int, index);
        QFETCH(QDateTime, made);
        QFETCH(int, bills);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, line);
        QVERIFY(makeCopies());

        const QList<BackupCopy> copies = BackupCopies::list(billFile());
        QCOMPARE(copies.size(), 4);
        const BackupCopy &copy = copies.at(index);
        // The window's list and the plain list of files must agree index by index, since the index
        // the user picks is what decides which copy is put back.
        QCOMPARE(copy.path, FileBackups::list(billFile()).at(index));
        QCOMPARE(copy.made, made);
        QCOMPARE(copy.bills, bills);
        QCOMPARE(copy.firstPeriod, first);
        QCOMPARE(copy.lastPeriod, last);
        QCOMPARE(BackupCopies::describe(copy, LocaleForms::hungarian()), line);
    }

    // Each line says what its copy was kept before; a copy of an earlier
    // version, which did not tell, reads as it always did.
    void reasonsInTheList_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");

        const QString bills
            = QStringLiteral("2 számla, az első 2024. 01. 01. – 2024. 01. 28., az utolsó 2024. 02. 01. – "
                             "2024. 02. 28.");
        // Without a reason the colon follows the time directly. With one, the line reads time,
        // comma, reason, colon, as the rows below expect.
        QTest::newRow("not told") << QString() << QStringLiteral("2026. 12. 15. 10:01:00: ") + bills;
        QTest::newRow("first change") << FileGuard::kBeforeFirstChange
                                      << QStringLiteral(
                                             "2026. 12. 15. 10:01:00, megnyitás utáni első módosítás előtt: ")
                + bills;
        QTest::newRow("while editing") << FileGuard::kWhileEditing
                                       << QStringLiteral("2026. 12. 15. 10:01:00, szerkesztés közben (tízpercenként): ")
                + bills;
        // A stretch names its first and last bill, so 3 and 300 give "3–300. számla". In the next
        // row both ends are 7 and the range shrinks to "7. számla" instead of "7–7.".
        QTest::newRow("a stretch computed") << BackupCopies::beforeComputing(
            3, 300) << QStringLiteral("2026. 12. 15. 10:01:00, számítás előtt (3–300. számla): ") + bills;
        QTest::newRow("one bill computed") << BackupCopies::beforeComputing(
            7, 7) << QStringLiteral("2026. 12. 15. 10:01:00, számítás előtt (7. számla): ") + bills;
        QTest::newRow("a column added")
            << BackupCopies::beforeAddingColumn(QStringLiteral("Szolgáltató szerint fizetendő"))
            << QStringLiteral("2026. 12. 15. 10:01:00, a „Szolgáltató szerint fizetendő” oszlop hozzáadása előtt: ")
                + bills;
        QTest::newRow("restore") << FileBackups::kBeforeRestore
                                 << QStringLiteral("2026. 12. 15. 10:01:00, visszaállítás előtt: ") + bills;
        QTest::newRow("undo") << BackupCopies::kBeforeUndo
                              << QStringLiteral("2026. 12. 15. 10:01:00, visszavonás előtt: ") + bills;
        QTest::newRow("replaced by a new file")
            << BackupCopies::kBeforeReplacing
            << QStringLiteral("2026. 12. 15. 10:01:00, felülírás előtt (új számlafájl): ") + bills;
    }

    void reasonsInTheList()
    {
        QFETCH(QString, reason);
        QFETCH(QString, line);
        QVERIFY(writeFile(billFile(), months(1, 2)));
        // The third argument is left empty here, and the copy must still hold the two bills of the
        // file, as the expected line counts them. The reason goes through unchanged: it is read
        // back from the copy and compared as a whole before the line is built from it.
        FileBackups::keep(billFile(), at(10, 1), QByteArrayView(), reason);
        const QList<BackupCopy> copies = BackupCopies::list(billFile());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().reason, reason);
        QCOMPARE(BackupCopies::describe(copies.first(), LocaleForms::hungarian()), line);
    }

    // A stretch computed, the supplier's column added and a copy put back
    // each rewrite the whole file: the file as it stood is kept first, saying
    // before what. The change typed before them kept the file as opened.
    void copyBeforeEachWholeFileAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Cells>("typed");
        QTest::addColumn<QString>("reason");

        // The remark is there only so that a change is stored before the action runs. It touches
        // bill 13 but no figure, so the computation started at bill 1 is expected to run on
        // through bill 13.
        const Cells remark{{13, F::Megjegyzes, "javítva"}};
        QTest::newRow("a stretch computed") << "compute" << remark << "számítás előtt (1–13. számla)";
        // Only the bills stored are named: the one pass stops before bill 8.
        QTest::newRow("a stretch that stops")
            << "compute" << Cells{{8, F::AtalanyMennyiseg, ""}} << "számítás előtt (1–7. számla)";
        QTest::newRow("the supplier's column added")
            << "column" << remark << "a „Szolgáltató szerint fizetendő” oszlop hozzáadása előtt";
        QTest::newRow("a copy put back") << "restore" << remark << "visszaállítás előtt";
    }

    void copyBeforeEachWholeFileAction()
    {
        QFETCH(QString, action);
        QFETCH(Cells, typed);
        QFETCH(QString, reason);
        WorkspaceFixture f;
        const QDateTime now = at(10, 30);
        // The guard's clock stands still at 10:30, so no copy of the kind made every ten minutes
        // can fall due during a slow run. The count of exactly two copies further down depends on
        // that.
        f.workspace.billGuard().setClock([now] { return now; });
        const QString discountFile = f.dir.filePath(QStringLiteral("kedvezmeny/gaz.csv"));
        // The samples are copied into the fixture's folder first. The test rewrites the bill file
        // several times, and must not do so to the sample that other tests may read.
        QVERIFY(writeFile(discountFile, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        const QByteArray opened = readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")));
        QVERIFY(writeFile(f.billFile(), opened));
        BillFileLifecycle lifecycle(f.workspace, f.dir.path() + u'/');
        QVERIFY(lifecycle.openDiscounts(discountFile));
        QVERIFY(lifecycle.openBills(f.billFile()));

        f.workspace.closedtoggle = true;
        // Every cell is a separate edit and post, so it reaches the file as a stored change. The
        // first of them is what makes the guard keep the file as it was opened, which becomes the
        // older of the two copies checked below.
        for (const Cell &cell : typed) {
            f.bills().setRecordNumber(cell.record);
            f.bills().edit();
            f.set(cell.field, cell.text);
            f.bills().post();
        }
        f.workspace.closedtoggle = false;
        const QByteArray standing = readFile(f.billFile());
        // The typed change must already be on disk. If it were not, the copy kept before the
        // action could not be told from the one kept before the first change, and the comparisons
        // below would prove nothing.
        QVERIFY(standing != opened);
        const int linesBefore = f.lines().size();

        if (action == u"compute") {
            // The computation is started from bill 1 by setting both the selected record and the
            // table's current record. A result above zero shows that it did run and did not stop
            // at the first bill.
            f.workspace.selectedrec = 1;
            f.bills().setRecordNumber(1);
            QVERIFY(f.workspace.calculateFromHere() > 0);
        } else if (action == u"column") {
            QVERIFY(f.workspace.addSupplierColumn());
        } else {
            // Answer 0 picks the newest copy. At this point the only copy is the one kept before
            // the first change, so putting it back must give the opened bytes again.
            f.prompts.listAnswers = {0};
            lifecycle.restoreBackup();
            QCOMPARE(readFile(f.billFile()), opened);
        }

        const QList<BackupCopy> copies = BackupCopies::list(f.billFile());
        // Two copies are expected whichever action ran: the newest holds the file as it stood just
        // before the action, the older one the file as opened. A third would mean that some step
        // kept the same state twice.
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.at(0).reason, reason);
        QCOMPARE(readFile(copies.at(0).path), standing);
        QCOMPARE(copies.at(1).reason, FileGuard::kBeforeFirstChange);
        QCOMPARE(readFile(copies.at(1).path), opened);
        QVERIFY2(BackupCopies::describe(copies.at(0), LocaleForms::hungarian())
                     .contains(QStringLiteral(", ") + reason + QStringLiteral(": ")),
            qPrintable(BackupCopies::describe(copies.at(0), LocaleForms::hungarian())));
        // Keeping the copy added no line of its own.
        for (const QString &line : f.lines().mid(linesBefore))
            QVERIFY2(!line.contains(QStringLiteral("mentesek")), qPrintable(line));
        lifecycle.exit();
    }

    void restoreFromTheWindow_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("billsAfter");
        QTest::addColumn<int>("linesAfter");
        QTest::addColumn<bool>("keptAsCopy");

        // The answers are indexes into the list shown, newest first. Index 0 is the copy of months
        // 3 to 5 and leaves three bills, index 3 that of months 1 and 2 and leaves two.
        QTest::newRow("the newest copy") << QList<int>{0} << 3 << 0 << true;
        QTest::newRow("the oldest copy") << QList<int>{3} << 2 << 0 << true;
        // Index 1 is the copy with the bytes that are not UTF-8. The six bills stay, one line goes
        // to the log and no further copy is kept.
        QTest::newRow("a copy that cannot be opened") << QList<int>{1} << 6 << 1 << false;
        // With no answer prepared the prompt counts as cancelled, which must leave no line, no
        // message and no copy.
        QTest::newRow("cancelled") << QList<int>{} << 6 << 0 << false;
    }

    void restoreFromTheWindow()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, billsAfter);
        QFETCH(int, linesAfter);
        QFETCH(bool, keptAsCopy);
        QVERIFY(makeCopies());
        // Both the bytes and the list of copies are taken before the workspace opens the file, so
        // the comparisons at the end also cover what opening and exit do to them.
        const QByteArray standing = readFile(billFile());
        const QStringList before = FileBackups::list(billFile());

        ScriptedPrompts prompts;
        prompts.listAnswers = answers;
        {
            BillWorkspace workspace(LocaleForms::hungarian(), prompts);
            pinClock(workspace.errorlog());
            BillFileLifecycle lifecycle(workspace, m_dir.path() + u'/');
            QVERIFY(lifecycle.openBills(billFile()));
            QCOMPARE(workspace.CsvData1().recordCount(), 6);

            lifecycle.restoreBackup();

            QCOMPARE(prompts.lists.size(), 1);
            // The copy that cannot be opened is offered too, so the list has four entries in every
            // row.
            QCOMPARE(prompts.lists.first().size(), 4);
            QVERIFY2(workspace.errorlog().lines().size() == linesAfter,
                qPrintable(workspace.errorlog().lines().join(u'\n')));
            if (linesAfter > 0)
                QVERIFY2(workspace.errorlog().lines().first().contains(QStringLiteral("is not put back")),
                    qPrintable(workspace.errorlog().lines().first()));
            // The file is open again in the window, locked, and shows what the file holds.
            QVERIFY(workspace.CsvData1().isOpen());
            // Putting a copy back must end with the file locked again, and so must a refused or a
            // cancelled attempt.
            QVERIFY(workspace.billGuard().holdsLock());
            QCOMPARE(workspace.statusBarPath(), billFile());
            QCOMPARE(workspace.CsvData1().recordCount(), billsAfter);
            QCOMPARE(prompts.messages.size(), keptAsCopy ? 1 : 0);
            lifecycle.exit();
        }
        // The files are looked at only after the block has ended, when the workspace is gone and
        // nothing more can be written.
        const QStringList after = FileBackups::list(billFile());
        if (keptAsCopy) {
            // The content that stood before is the newest copy now.
            QCOMPARE(after.size(), before.size() + 1);
            QCOMPARE(readFile(after.first()), standing);
            QCOMPARE(FileBackups::reason(after.first()), FileBackups::kBeforeRestore);
            // The path comes from the list taken before the restore, so this also requires that
            // keeping one more copy leaves the older ones under their names. answers.first() needs
            // a non-empty list, which holds in the rows that set keptAsCopy.
            QCOMPARE(readFile(billFile()), readFile(before.at(answers.first())));
            // The message has to name the new copy by its path, so that the user can find the
            // content that was just replaced.
            QVERIFY(prompts.messages.first().contains(after.first()));
        } else {
            QCOMPARE(after, before);
            QCOMPARE(readFile(billFile()), standing);
        }
    }

    void noCopiesNoList()
    {
        // The file is written without keeping a copy, and opening it must not make one either, or
        // a list would be shown in place of the message.
        QVERIFY(writeFile(billFile(), months(1, 1)));
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        BillFileLifecycle lifecycle(workspace, m_dir.path() + u'/');
        QVERIFY(lifecycle.openBills(billFile()));
        lifecycle.restoreBackup();
        QCOMPARE(prompts.lists.size(), 0);
        // Comparing the whole list of messages checks the text and also that it came exactly once.
        QCOMPARE(prompts.messages, QStringList{BillFileLifecycle::kNoCopies});
        QVERIFY(workspace.CsvData1().isOpen());
        lifecycle.exit();
    }
};

// The tests need no window, so a QCoreApplication is enough and they run without a display. The
// .moc include after it is required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBackupCopies)
#include "tst_backup_copies.moc"
