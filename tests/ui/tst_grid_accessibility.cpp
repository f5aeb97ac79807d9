// The bill grid read by a screen reader while its rows come and go. The
// desktop's accessibility bridge is stood in for by an update handler that
// asks the grid what the bridge and a reader ask after each event: the cell
// that got the focus, and later whether the cell at that row and column is
// selected. Qt 6.4's bridge uses the table's answer for a cell without
// looking, so a cell the grid cannot name ends the program.

#include "BillFiles.h"
#include "GridColumnOf.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/ErrorLog.h"
#include "editing/BillWorkspace.h"
#include "ui/BillGridColumns.h"
#include "ui/CsvTableModel.h"
#include "ui/DataGrid.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TestSupport;
namespace F = BillFields;

QT_BEGIN_NAMESPACE
// Qt switches accessibility on in its platform layer when a screen reader
// connects. None connects to the offscreen platform, so the test flips that
// switch itself, through the entry points QtGui exports for its platforms.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility *accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration *platform_integration;
};
QT_END_NAMESPACE

namespace {

void setAccessibilityActive(bool active)
{
    QGuiApplicationPrivate::platform_integration->accessibility()->setActive(active);
}

struct Told {
    int row;
    int column;
};

QList<Told> g_focused;

void reader(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *cell = event->accessibleInterface();
    if (cell && cell->tableCellInterface())
        g_focused.append({cell->tableCellInterface()->rowIndex(), cell->tableCellInterface()->columnIndex()});
}

// The bill grid on a file of these bills, as the window shows it.
struct GridOnBills {
    explicit GridOnBills(const QList<BillFiles::Bill> &bills)
        : workspace(LocaleForms::hungarian(), prompts)
    {
        const QString file = dir.filePath(QStringLiteral("szamla.csv"));
        written = writeFile(file, BillFiles::content(bills));
        table().setFileName(file);
        table().open();
        model = std::make_unique<CsvTableModel>(table(), workspace.errorlog(), ResolvedColumns(BillGridColumns::all()));
        grid = std::make_unique<DataGrid>(*model, workspace);
        grid->resize(900, 400);
        grid->show();
    }

    CsvTable &table() { return workspace.CsvData1(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    BillWorkspace workspace;
    bool written = false;
    std::unique_ptr<CsvTableModel> model;
    std::unique_ptr<DataGrid> grid;
};

} // namespace

class TestGridAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(reader);
        setAccessibilityActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void cleanupTestCase()
    {
        setAccessibilityActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    void untouchedNewBillDropped_data()
    {
        QTest::addColumn<int>("newRowBefore");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("expectedCurrent");

        QTest::newRow("clicking the last bill below the new one") << 1 << 5 << 4;
        QTest::newRow("clicking a bill above the new one") << 3 << 0 << 0;
        QTest::newRow("clicking the bill just below the new one") << 2 << 3 << 2;
    }

    // An untouched new bill is dropped when the user clicks another bill; the
    // rows below it move up while the reader still holds the row numbers it
    // was told. Every cell it asks for by those numbers is answered.
    void untouchedNewBillDropped()
    {
        QFETCH(int, newRowBefore);
        QFETCH(int, clicked);
        QFETCH(int, expectedCurrent);

        QList<BillFiles::Bill> bills;
        for (int month = 1; month <= 5; ++month)
            bills.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(month, 2, 10, QChar(u'0'))}});
        GridOnBills g(bills);
        QVERIFY(g.written);
        CsvTable &table = g.table();
        ErrorLog &log = g.workspace.errorlog();
        CsvTableModel &model = *g.model;
        DataGrid &grid = *g.grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(iface && iface->tableInterface());
        QAccessibleTableInterface *cells = iface->tableInterface();

        const int start = gridColumnOf(model, F::KezdoDatum);
        auto click = [&](int row) {
            const QRect cell = grid.visualRect(model.index(row, start));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            QCoreApplication::processEvents();
        };
        click(newRowBefore);
        QTest::keyClick(&grid, Qt::Key_Insert);
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 6);
        // The reader walks the whole grid, as it does when it reads a table.
        for (int r = 0; r < cells->rowCount(); ++r) {
            for (int c = 0; c < cells->columnCount(); ++c)
                QVERIFY(cells->cellAt(r, c));
        }
        g_focused.clear();

        click(clicked);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(table.currentRow(), expectedCurrent);
        QVERIFY(!g_focused.isEmpty());

        // What the reader asks next, by the numbers it was told.
        for (const Told &told : std::as_const(g_focused)) {
            QAccessibleInterface *cell = cells->cellAt(told.row, told.column);
            QVERIFY2(
                cell && cell->tableCellInterface(), qPrintable(QStringLiteral("%1,%2").arg(told.row).arg(told.column)));
            cell->tableCellInterface()->isSelected();
            QCOMPARE(cell->tableCellInterface()->rowExtent(), 1);
        }
        // And the grid as it is now: every cell where it stands, with its text.
        QCOMPARE(cells->rowCount(), 5);
        for (int r = 0; r < cells->rowCount(); ++r) {
            QAccessibleInterface *cell = cells->cellAt(r, start);
            QVERIFY(cell && cell->isValid());
            QCOMPARE(cell->tableCellInterface()->rowIndex(), r);
            QCOMPARE(cell->text(QAccessible::Name), model.index(r, start).data().toString());
        }
        QVERIFY(cells->cellAt(expectedCurrent, start)->tableCellInterface()->isSelected());
        QCOMPARE(log.lines(), QStringList());
    }

    // A reader that has read every cell of a few hundred bills holds a
    // persistent index for each; a delete or an insert then froze the
    // window for minutes while Qt moved them one by one.
    void rowsComeAndGoAfterEveryCellWasRead()
    {
        QList<BillFiles::Bill> bills;
        for (int bill = 0; bill < 300; ++bill)
            bills.append({{F::KezdoDatum, QStringLiteral("%1. 01. 01.").arg(1900 + bill)},
                {F::Megjegyzes, QString::number(bill)}});
        GridOnBills g(bills);
        QVERIFY(g.written);
        CsvTable &table = g.table();
        ScriptedPrompts &prompts = g.prompts;
        BillWorkspace &workspace = g.workspace;
        CsvTableModel &model = *g.model;
        DataGrid &grid = *g.grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
        const auto readEveryCell = [&] {
            for (int r = 0; r < cells->rowCount(); ++r) {
                for (int c = 0; c < cells->columnCount(); ++c)
                    cells->cellAt(r, c)->text(QAccessible::Name);
            }
        };
        readEveryCell();
        const int remark = gridColumnOf(model, F::Megjegyzes);
        table.setRecordNumber(6);
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        prompts.okCancelAnswers = {true};
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCoreApplication::processEvents();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(model.rowCount(), 299);
        // The grid shows the bill the table is on.
        QCOMPARE(grid.currentIndex().row(), table.currentRow());
        QCOMPARE(cells->cellAt(5, remark)->text(QAccessible::Name), QStringLiteral("6"));

        readEveryCell();
        clock.restart();
        QTest::keyClick(&grid, Qt::Key_Insert);
        QCoreApplication::processEvents();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(model.rowCount(), 300);
        QCOMPARE(table.state(), CsvTable::State::Insert);
        QCOMPARE(grid.currentIndex().row(), table.currentRow());
        QCOMPARE(cells->cellAt(table.currentRow() + 1, remark)->text(QAccessible::Name),
            table.storedText(table.currentRow(), table.findField(F::Megjegyzes)));
        QCOMPARE(workspace.errorlog().lines(), QStringList());
    }
};

QTEST_MAIN(TestGridAccessibility)
#include "tst_grid_accessibility.moc"
