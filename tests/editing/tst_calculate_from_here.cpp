// "Számítások végrehajtása innen az utolsó számláig": the current bill and
// every later one computed as single runs would compute them, one store each,
// up to the first bill that is not stored, and the count said in a line.

#include "ReferenceRun.h"
#include "WorkspaceFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

using BillFiles::Cell;
using BillFiles::Cells;

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

} // namespace

Q_DECLARE_METATYPE(Cells)

class TestCalculateFromHere : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromHere_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<int>("computed");
        QTest::addColumn<QString>("message");

        QTest::newRow("from the first") << 1 << Cells{} << 13 << "Kiszámolt számlák száma: 13.";
        QTest::newRow("from the fifth") << 5 << Cells{} << 9 << "Kiszámolt számlák száma: 9.";
        QTest::newRow("the last only") << 13 << Cells{} << 1 << "Kiszámolt számlák száma: 1.";
        QTest::newRow("stops at a missing quantity")
            << 5 << Cells{{8, F::AtalanyMennyiseg, ""}} << 3
            << "Kiszámolt számlák száma: 3; a számítás a(z) 8. számlánál megállt.";
        QTest::newRow("stops at a closed bill") << 5 << Cells{{7, F::Lezart, "1"}} << 2
                                                << "Kiszámolt számlák száma: 2; a számítás a(z) 7. számlánál megállt.";
        QTest::newRow("settlement and cancellation bills")
            << 1 << Cells{{6, F::Statusz, "Elszámoló"}, {6, F::SztornoEsElszamolo, "-5000"}, {7, F::Statusz, "Sztornó"}}
            << 13 << "Kiszámolt számlák száma: 13.";
        QTest::newRow("closed bills before the stretch")
            << 4 << Cells{{2, F::Lezart, "1"}, {3, F::Lezart, "1"}} << 10 << "Kiszámolt számlák száma: 10.";
        QTest::newRow("the first one fails") << 4 << Cells{{4, F::KezdoDatum, ""}} << 0
                                             << "Kiszámolt számlák száma: 0; a számítás a(z) 4. számlánál megállt.";
    }

    void fromHere()
    {
        QFETCH(int, from);
        QFETCH(Cells, cells);
        QFETCH(int, computed);
        QFETCH(QString, message);
        WorkspaceFixture f;
        const QString discountFile = f.dir.filePath(QStringLiteral("kedvezmeny/gaz.csv"));
        QVERIFY(writeFile(discountFile, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        QVERIFY(writeFile(f.billFile(), readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        // The bills before are computed, so the run is not offered a longer stretch.
        if (from > 1)
            QCOMPARE(ReferenceRun::calculate(f.billFile(), discountFile, 1, from - 1).computed, from - 1);
        f.workspace.CSVData2().setFileName(discountFile);
        f.workspace.CSVData2().open();
        f.bills().setFileName(f.billFile());
        f.bills().open();
        f.workspace.setStatusBarPath(f.billFile());
        // Closing a bill is let through as the closed-flag toggle lets it.
        f.workspace.closedtoggle = true;
        for (const Cell &cell : cells) {
            f.bills().setRecordNumber(cell.record);
            f.bills().edit();
            f.set(cell.field, cell.text);
            f.bills().post();
        }
        f.workspace.closedtoggle = false;

        // The same runs, bill after bill, on a plain table that only saves.
        const QString referenceFile = f.dir.filePath(QStringLiteral("reference.csv"));
        QVERIFY(writeFile(referenceFile, readFile(f.billFile())));
        const ReferenceRun::Result reference = ReferenceRun::calculate(referenceFile, discountFile, from);
        QCOMPARE(reference.computed, computed);
        const QList<QStringList> expected = ReferenceRun::storedRows(referenceFile);

        f.workspace.selectedrec = from;
        f.bills().setRecordNumber(from);
        const int linesBefore = f.lines().size();
        QSignalSpy charts(&f.workspace.notifier(), &WorkspaceNotifier::chartChanged);

        QCOMPARE(f.workspace.calculateFromHere(), computed);
        // One save and one chart for the whole stretch, not one a bill.
        QCOMPARE(charts.count(), computed > 0 ? 1 : 0);

        QCOMPARE(ReferenceRun::storedRows(f.bills()), expected);
        QCOMPARE(ReferenceRun::storedRows(f.billFile()), expected);
        // Stored in one pass, the file is what storing the bills one by one writes.
        QCOMPARE(readFile(f.billFile()), readFile(referenceFile));
        // The count, after the line that says why the run stopped or what the
        // last bill came to: the chart, rebuilt after every store, passes
        // over the bills not computed yet in silence.
        const bool stopped = message.contains(QStringLiteral("megállt"));
        QCOMPARE(f.lines().size() - linesBefore, 2);
        if (!stopped)
            QVERIFY(f.lines().at(f.lines().size() - 2).contains(QStringLiteral(" - Kiszámolva: ")));
        QCOMPARE(f.lines().last(), QStringLiteral("2026. 12. 15. 10:20:30 - ") + message);
        // A run that went through is news, one that stopped a failure.
        QCOMPARE(f.workspace.errorlog().weight(f.lines().size() - 1),
            stopped ? ErrorLog::Weight::Error : ErrorLog::Weight::Information);
    }

    // "Mégse" in the progress, after the first bill or half way: the bills
    // are computed on a copy, so the file keeps its bytes and there is
    // nothing to undo.
    void cancelledLeavesTheFile_data()
    {
        QTest::addColumn<int>("cancelAfter");
        QTest::newRow("after the first bill") << 1;
        QTest::newRow("half way") << 7;
        QTest::newRow("at the last bill") << 13;
    }

    void cancelledLeavesTheFile()
    {
        QFETCH(int, cancelAfter);
        WorkspaceFixture f;
        QVERIFY(f.openSample(QStringLiteral(KALVINOR_SAMPLE)));
        const QByteArray before = readFile(f.billFile());
        f.workspace.selectedrec = 1;
        f.bills().setRecordNumber(1);
        f.prompts.cancelAfter = cancelAfter;

        QCOMPARE(f.workspace.calculateFromHere(), 0);
        QCOMPARE(f.prompts.progressTexts, QStringList{QStringLiteral("A(z) 1–13. számla kiszámolása...\t13")});
        QCOMPARE(readFile(f.billFile()), before);
        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QVERIFY(!f.workspace.canUndo());
        QCOMPARE(f.lines().last(),
            QStringLiteral("2026. 12. 15. 10:20:30 - A számítás megszakítva: egyik számla sem változott."));
    }
    // A file that cannot be written: the stretch stops at its first bill
    // with the failed writes' lines, not a round of them for every bill, and
    // leaves no more bills computed in memory than that single run does.
    void unwritableFileStopsAtOnce()
    {
        WorkspaceFixture f;
        QVERIFY(f.openSample(QStringLiteral(KALVINOR_SAMPLE)));
        const QList<QStringList> rowsBefore = ReferenceRun::storedRows(f.bills());
        f.workspace.selectedrec = 1;
        f.bills().setRecordNumber(1);
        const int linesBefore = f.lines().size();
        QVERIFY(WorkspaceFixture::block(f.billFile()));
        const int computed = f.workspace.calculateFromHere();
        QVERIFY(WorkspaceFixture::unblock(f.billFile()));

        QCOMPARE(computed, 0);
        QCOMPARE(f.lines().last(),
            QStringLiteral(
                "2026. 12. 15. 10:20:30 - Kiszámolt számlák száma: 0; a számítás a(z) 1. számlánál megállt."));
        QVERIFY2(f.lines().size() - linesBefore < 13, qPrintable(f.lines().mid(linesBefore).join(u'\n')));
        QCOMPARE(ReferenceRun::storedRows(f.bills()).mid(1), rowsBefore.mid(1));
    }
};

QTEST_GUILESS_MAIN(TestCalculateFromHere)
#include "tst_calculate_from_here.moc"
