/*
 * Drives a CsvTable over small files written for each test and compares what its observers are
 * told with the expected events. Most cases are rows of a data table: steps bring the table into a
 * starting state, an observer is attached, and further steps give the events to compare. The
 * observer also checks the view's row count at each event, since a view relies on it. The other
 * tests cover an empty table, the lifetimes of tables and observer handles, walks, and observers
 * that throw. An observation lasts as long as its ObserverHandle, so each handle is kept in a
 * variable while events are expected.
 */
#include "TableSteps.h"
#include "TestSupport.h"
#include "data/AppError.h"
#include "data/CsvTable.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

// What a view over a table is told: which rows come and go, in which order,
// and where the current row is while a new row is being inserted.
class TestTableEvents : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives the kind's short name and the zero-based row, as in "aboutToInsert 1". A kind missing
    // from the map gives an empty name, so it shows up as " 1" and fails the comparison instead of
    // passing unseen.
    static QString describe(const TableEvent &event)
    {
        using K = TableEvent::Kind;
        static const QMap<K, QString> names = {
            {K::AboutToReset, "aboutToReset"},
            {K::Opened, "opened"},
            {K::Closed, "closed"},
            {K::CurrentChanged, "current"},
            {K::Reread, "reread"},
            {K::FieldWritten, "written"},
            {K::EditBegun, "editBegun"},
            {K::RowAboutToBeInserted, "aboutToInsert"},
            {K::RowInserted, "inserted"},
            {K::RowAboutToBeRemoved, "aboutToRemove"},
            {K::RowRemoved, "removed"},
            {K::RowStored, "stored"},
            {K::AboutToPost, "aboutToPost"},
        };
        return names.value(event.kind) + u' ' + QString::number(event.row);
    }

    static void run(CsvTable &table, const QString &steps) { TableSteps::run(table, steps); }

    // Reads the rows as a view sees them, so a new row not stored yet is included, with empty text
    // until a field is set.
    static QStringList viewColumn(const CsvTable &table)
    {
        QStringList values;
        for (int r = 0; r < table.viewRowCount(); ++r)
            values << table.viewText(r, 0);
        return values;
    }

private Q_SLOTS:
    // The step r2 goes to record 2, counted from one, while events and currentRow count rows from
    // zero, so r2 is row 1. lastStored is a record number again, with 0 when nothing was stored.
    void rowEvents_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("guardDropsNewRows");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("lastStored");
        QTest::addColumn<QStringList>("rows");

        const QStringList abc{"a", "b", "c"};
        // The new row takes the place of the current one: with b current at row 1, the empty row
        // becomes row 1 and b moves to row 2. The move of the current row is told last, when the
        // row is already there.
        QTest::newRow("insert before the current row")
            << "r2"
            << "ins" << false << QStringList{"aboutToInsert 1", "inserted 1", "editBegun 1", "current 1"} << 1 << 0
            << QStringList{"a", "", "b", "c"};
        QTest::newRow("insert at the first row")
            << "r1"
            << "ins" << false << QStringList{"aboutToInsert 0", "inserted 0", "editBegun 0", "current 0"} << 0 << 0
            << QStringList{"", "a", "b", "c"};
        // The current row plays no part in an append: from b at row 1 the new row still goes to
        // row 3, after c.
        QTest::newRow("append after the last row")
            << "r2"
            << "app" << false << QStringList{"aboutToInsert 3", "inserted 3", "editBegun 3", "current 3"} << 3 << 0
            << QStringList{"a", "b", "c", ""};
        QTest::newRow("cancel of an insert")
            << "r2 ins"
            << "cancel" << false << QStringList{"aboutToRemove 1", "removed 1", "reread 1"} << 1 << 0 << abc;
        QTest::newRow("store of an edit") << "r2 edit set:X"
                                          << "post" << false << QStringList{"aboutToPost 1", "stored 1", "reread 1"}
                                          << 1 << 2 << QStringList{"a", "X", "c"};
        // Storing brings no second insert event, because the row has been in the view since ins.
        // Row 2 is stored as record 3.
        QTest::newRow("store of an insert") << "r3 ins set:X"
                                            << "post" << false << QStringList{"aboutToPost 2", "stored 2", "reread 2"}
                                            << 2 << 3 << QStringList{"a", "b", "X", "c"};
        QTest::newRow("store of an append") << "app set:X"
                                            << "post" << false << QStringList{"aboutToPost 3", "stored 3", "reread 3"}
                                            << 3 << 4 << QStringList{"a", "b", "c", "X"};
        QTest::newRow("delete of the first row")
            << "r1"
            << "del" << false << QStringList{"aboutToRemove 0", "removed 0", "reread 0"} << 0 << 0
            << QStringList{"b", "c"};
        QTest::newRow("delete of a middle row")
            << "r2"
            << "del" << false << QStringList{"aboutToRemove 1", "removed 1", "reread 1"} << 1 << 0
            << QStringList{"a", "c"};
        // Row 2 is gone after the removal, so the reread names row 1, the new last row. Deleting
        // the first or a middle row keeps the row number, and the next record moves up into it.
        QTest::newRow("delete of the last row")
            << "r3"
            << "del" << false << QStringList{"aboutToRemove 2", "removed 2", "reread 1"} << 1 << 0
            << QStringList{"a", "b"};
        QTest::newRow("delete of a new row only drops it")
            << "r2 ins"
            << "del" << false << QStringList{"aboutToRemove 1", "removed 1", "reread 1"} << 1 << 0 << abc;
        // The new row is dropped before the move, so r3 is counted without it and lands on c at
        // row 2.
        QTest::newRow("leaving an untouched new row for another row")
            << "r2 ins"
            << "r3" << false << QStringList{"aboutToRemove 1", "removed 1", "reread 1", "current 2"} << 2 << 0 << abc;
        // Here the new row is stored first and the table has four records, so r4 is c at row 3.
        // lastStored stays at 2, since the move stores nothing itself.
        QTest::newRow("leaving a changed new row stores it")
            << "r2 ins set:X"
            << "r4" << false << QStringList{"aboutToPost 1", "stored 1", "reread 1", "current 3"} << 3 << 2
            << QStringList{"a", "X", "b", "c"};
        // The edit is stored once, before the first move. The two moves after it are told one by
        // one, as they are no Walk.
        QTest::newRow("a walk from the first row stores a pending edit")
            << "r3 edit set:X"
            << "first next" << false << QStringList{"aboutToPost 2", "stored 2", "reread 2", "current 0", "current 1"}
            << 1 << 3 << QStringList{"a", "b", "X"};
        // The guard calls cancel within the post. That gives the same removal and reread as the
        // plain cancel above, and then the post ends with a reread of its own. No stored event may
        // come, and lastStored stays 0.
        QTest::newRow("a guard that drops a new row")
            << "app set:X"
            << "post" << true << QStringList{"aboutToPost 3", "aboutToRemove 3", "removed 3", "reread 2", "reread 2"}
            << 2 << 0 << abc;
        // The cancel puts a back, heard as the first reread, but the row exists in the file, so
        // the post goes on and stores it as it was. lastStored is therefore 1 although no text
        // changed.
        QTest::newRow("a guard that refuses an edit stores the row unchanged")
            << "r1 edit set:X"
            << "post" << true << QStringList{"aboutToPost 0", "reread 0", "stored 0", "reread 0"} << 0 << 1 << abc;
    }

    void rowEvents()
    {
        QFETCH(QString, before);
        QFETCH(QString, steps);
        QFETCH(bool, guardDropsNewRows);
        QFETCH(QStringList, events);
        QFETCH(int, currentRow);
        QFETCH(int, lastStored);
        QFETCH(QStringList, rows);

        const QString file = m_dir.filePath(QStringLiteral("events.csv"));
        // The folder is shared by all data rows, so the file is written anew for each and no row
        // sees what an earlier one stored.
        QVERIFY(writeFile(file, "name\r\na\r\nb\r\nc\r\n"));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        if (guardDropsNewRows)
            table.setBeforePost([](CsvTable &t) { t.cancel(); });
        // Runs before the observer is attached, so the events of the starting state stay out of
        // the list.
        run(table, before);

        QStringList seen;
        // A view's row count must already be right when each event arrives.
        QStringList countProblems;
        // Holds the count as of the previous event. With three rows, aboutToInsert must still see
        // 3 and inserted must see 4; for a delete, aboutToRemove sees 3 and removed sees 2.
        int countBefore = table.viewRowCount();
        const ObserverHandle observer = table.observe([&](CsvTable &t, const TableEvent &e) {
            // Field writes are left out of the expected lists, and they do not take part in the
            // count check either.
            if (e.kind == TableEvent::Kind::FieldWritten)
                return;
            seen << describe(e);
            using K = TableEvent::Kind;
            if ((e.kind == K::RowAboutToBeInserted || e.kind == K::RowAboutToBeRemoved)
                && t.viewRowCount() != countBefore)
                countProblems << describe(e);
            if (e.kind == K::RowInserted && t.viewRowCount() != countBefore + 1)
                countProblems << describe(e);
            if (e.kind == K::RowRemoved && t.viewRowCount() != countBefore - 1)
                countProblems << describe(e);
            countBefore = t.viewRowCount();
        });
        run(table, steps);

        QCOMPARE(seen, events);
        // Problems are gathered in a list and compared here, so a failure names the events that
        // came with a wrong count.
        QCOMPARE(countProblems, QStringList());
        QCOMPARE(table.currentRow(), currentRow);
        QCOMPARE(table.lastStoredRecord(), lastStored);
        QCOMPARE(viewColumn(table), rows);
    }

    void insertingKeepsTheRecordNumberAtZero()
    {
        const QString file = m_dir.filePath(QStringLiteral("insert.csv"));
        // Only the header line, so the table opens with no record and its current row is -1.
        QVERIFY(writeFile(file, "name\r\n"));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        QCOMPARE(table.currentRow(), -1);
        // An edit of an empty table starts a new row in its place.
        table.edit();
        QCOMPARE(table.state(), CsvTable::State::Insert);
        QCOMPARE(table.currentRow(), 0);
        // The new row is row 0 of the view but no record yet. The view counts 1 row while
        // recordCount and the record number stay at 0 until it is stored.
        QCOMPARE(table.recordNumber(), 0);
        QCOMPARE(table.viewRowCount(), 1);
        QCOMPARE(table.recordCount(), 0);
        table.close();
        QCOMPARE(table.currentRow(), -1);
    }

    void observersAndTablesGoInEitherOrder()
    {
        const QString file = m_dir.filePath(QStringLiteral("order.csv"));
        QVERIFY(writeFile(file, "name\r\na\r\nb\r\n"));
        // Shared by several blocks below and never set back, so those that check it compare with a
        // value taken just before.
        int calls = 0;
        auto counter = [&](CsvTable &, const TableEvent &) { ++calls; };

        // The table first: the handle that outlives it does nothing.
        {
            auto table = std::make_unique<CsvTable>(QStringLiteral("CsvData1"));
            table->setFileName(file);
            ObserverHandle handle = table->observe(counter);
            QVERIFY(handle.isActive());
            table->open();
            // Destroys the table while its handle lives on. The handle must notice this, and its
            // own reset afterwards must not reach for the table that is gone.
            table.reset();
            QVERIFY(!handle.isActive());
            handle.reset();
        }
        // The handle first: the table calls nobody afterwards.
        {
            CsvTable table(QStringLiteral("CsvData1"));
            table.setFileName(file);
            {
                const ObserverHandle handle = table.observe(counter);
                table.open();
            }
            // Taken after the inner block has ended the handle. Opening the table above was still
            // counted, so only the step to the next row is measured.
            const int before = calls;
            table.next();
            QCOMPARE(calls, before);
        }
        // An observer that drops another one while being told: the dropped
        // one is not called any more, not even for the same event.
        {
            CsvTable table(QStringLiteral("CsvData1"));
            table.setFileName(file);
            table.open();
            // Held by pointer so that the first observer can destroy the handle from within its
            // call. Later events reset a pointer that is already empty, which does nothing.
            auto second = std::make_unique<ObserverHandle>();
            int secondCalls = 0;
            // Registered before the second observer, and so told first: by the time the second
            // one's turn comes for the same event, its handle is gone.
            const ObserverHandle first = table.observe([&](CsvTable &, const TableEvent &) { second.reset(); });
            *second = table.observe([&](CsvTable &, const TableEvent &) { ++secondCalls; });
            table.next();
            QCOMPARE(secondCalls, 0);
        }
        // Moving a handle keeps one registration.
        {
            CsvTable table(QStringLiteral("CsvData1"));
            table.setFileName(file);
            ObserverHandle moved;
            {
                // The original goes out of scope after the move. Its end must not take the
                // registration along, and the move must not add another, so opening is counted
                // exactly once per event.
                ObserverHandle original = table.observe(counter);
                moved = std::move(original);
                QVERIFY(!original.isActive());
            }
            const int before = calls;
            table.open();
            QCOMPARE(calls, before + 2); // about to reset, opened
        }
        QVERIFY(QFile::exists(file));
    }

    // A walk: every move is told as it happens, marked as part of the walk,
    // and the row it ends on once more after it; a failure on the way stops
    // the walk, and the observers still hear where it stopped.
    void walks()
    {
        const QString file = m_dir.filePath(QStringLiteral("walk.csv"));
        QVERIFY(writeFile(file, "name\r\na\r\nbad\r\nc\r\n"));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        QStringList seen;
        bool failOnBad = false;
        // The event is noted before the throw, so a row that fails still appears in the list. The
        // suffix tells the moves within a walk from the closing repeat, which comes when
        // isWalking() is already false.
        const ObserverHandle observer = table.observe([&](CsvTable &t, const TableEvent &e) {
            seen << describe(e) + (t.isWalking() ? QStringLiteral(" walking") : QString());
            if (failOnBad && t.fieldText(0) == u"bad")
                throw t.tableError(QStringLiteral("bad row"));
        });
        // An observer that only shows the current row hears of the row the
        // walk ends on, and of nothing on the way.
        QStringList shown;
        // With WalkRows::Skipped the moves within a walk are not passed on. Of the three events
        // the first observer gets, this one gets only the last, "current 2".
        const ObserverHandle shower = table.observe(
            [&](CsvTable &t, const TableEvent &e) {
                shown << describe(e) + (t.isWalking() ? QStringLiteral(" walking") : QString());
            },
            CsvTable::WalkRows::Skipped);
        {
            CsvTable::Walk walk(table);
            while (!table.atEnd())
                table.next();
            walk.finish();
        }
        QCOMPARE(seen, (QStringList{"current 1 walking", "current 2 walking", "current 2"}));
        QCOMPARE(shown, QStringList{"current 2"});
        QVERIFY(!table.isWalking());
        // Outside a walk both kinds of observer hear each move, so the one that skips walk rows
        // gets this one too.
        table.prior();
        QCOMPARE(shown, (QStringList{"current 2", "current 1"}));

        seen.clear();
        failOnBad = true;
        table.first();
        try {
            // The row after a is bad, so the observer throws there and finish() is not reached.
            // Leaving the block ends the walk, and the row is told once more without the mark. The
            // observer throws on that event as well, since the field still reads bad, and this
            // second failure must not replace or add to the one caught below.
            CsvTable::Walk walk(table);
            while (!table.atEnd())
                table.next();
            walk.finish();
            QFAIL("walked past the bad row");
        } catch (const AppError &error) {
            QCOMPARE(error.text(), QStringLiteral("CsvData1 : bad row"));
        }
        QCOMPARE(seen, (QStringList{"current 0", "current 1 walking", "current 1"}));
        QVERIFY(!table.isWalking());
        QCOMPARE(table.currentRow(), 1);
    }

    void rowEventFailuresWaitForTheEndOfTheOperation()
    {
        const QString file = m_dir.filePath(QStringLiteral("failing.csv"));
        QVERIFY(writeFile(file, "name\r\na\r\nb\r\n"));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        // Throws before the row is gone, the point where an exception passed on at once would
        // leave the delete half done.
        const ObserverHandle failing = table.observe([](CsvTable &t, const TableEvent &e) {
            if (e.kind == TableEvent::Kind::RowAboutToBeRemoved)
                throw t.tableError(QStringLiteral("view"));
        });
        table.setRecordNumber(1);
        // The failure reaches the caller only after the delete: record 1, a, is gone and b has
        // become the first stored row.
        QVERIFY_THROWS_EXCEPTION(AppError, table.remove());
        // The delete itself went through in full.
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.storedText(0, 0), QStringLiteral("b"));
        // And the failure was passed on once, not again at the next move.
        table.first();
    }
};

QTEST_GUILESS_MAIN(TestTableEvents)
#include "tst_table_events.moc"
