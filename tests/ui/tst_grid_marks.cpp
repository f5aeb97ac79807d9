// How the bill grid draws a finding by its weight, on a light and a dark
// desktop: an unreadable text in a red frame, a supplier's figure that
// differs in an amber dashed one, and neither frame where nothing was found.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "editing/BillMarks.h"
#include "editing/BillWorkspace.h"
#include "ui/BillGridColumns.h"
#include "ui/CsvTableModel.h"
#include "ui/DataGrid.h"
#include "ui/ReadableColours.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// KALVINOR_SAMPLE has to be a string literal supplied by the build: the compiler joins it to the
// slash as adjacent literals. A QString variable in its place would not compile here.
QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

// The frame's colours along the cell's left edge, top to bottom.
QList<QColor> leftEdge(const QImage &cell)
{
    QList<QColor> edge;
    // Two pixels are left out at either end, so the samples come from the side of a frame and not
    // from its corners: a cell 24 pixels high gives y = 2 to 21, twenty samples.
    for (int y = 2; y < cell.height() - 2; ++y)
        edge << cell.pixelColor(1, y);
    return edge;
}

} // namespace

// One test, run once for each desktop. It puts an unreadable text and a differing supplier's sum
// on the same bill, checks first that the model gives each its weight, and then looks at the
// painted pixels, so a failure shows whether the finding or its drawing is off.
class TestGridMarks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void weightsLookApart_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << false;
        QTest::newRow("dark desktop") << true;
    }

    void weightsLookApart()
    {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark) {
            QPalette palette;
            palette.setColor(QPalette::Base, QColor(35, 35, 35));
            palette.setColor(QPalette::Text, Qt::white);
            palette.setColor(QPalette::Window, QColor(53, 53, 53));
            palette.setColor(QPalette::WindowText, Qt::white);
            QApplication::setPalette(palette);
        }
        // The guard also runs when a failing check returns early from the test. It is declared
        // before the grid, so the grid is destroyed first and the old palette comes back last.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

        QTemporaryDir dir;
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        const QString discountFile = dir.filePath(QStringLiteral("gaz.csv"));
        const QString billFile = dir.filePath(QStringLiteral("szamla.csv"));
        // The test posts a change, so it works on copies in the temporary folder and leaves the
        // sample files as they are.
        QVERIFY(writeFile(discountFile, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        QVERIFY(writeFile(billFile, readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        CsvTable &bills = workspace.CsvData1();
        workspace.CSVData2().setFileName(discountFile);
        workspace.CSVData2().open();
        bills.setFileName(billFile);
        bills.open();
        bills.addField(F::SzolgaltatoSzerintFizetendo);
        // The supplier asks a sum for a bill not computed yet.
        bills.first();
        bills.edit();
        bills.fieldByName(F::SzolgaltatoSzerintFizetendo).setText(QStringLiteral("5000"));
        bills.fieldByName(F::AtalanyMennyiseg).setText(QStringLiteral("sok"));
        bills.post();

        // The model is handed a plain pointer to the marks. Declared before the model and the
        // grid, they outlive both.
        BillMarks marks(bills, workspace.CSVData2());
        CsvTableModel model(bills, workspace.errorlog(), ResolvedColumns(BillGridColumns::shown()));
        model.setMarks(&marks);
        DataGrid grid(model, workspace);
        grid.resize(1200, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The roles are read straight after this without waiting for events, so the check has to
        // be brought to its end here.
        marks.finish();

        const auto column = [&](const QString &field) {
            for (int c = 0; c < model.columnCount(); ++c) {
                if (model.columns().at(c).field == field)
                    return c;
            }
            return -1;
        };
        // The cell is scrolled into view first, because a cell outside the viewport has nothing
        // painted to grab. In the image (0, 0) is the cell's own corner, so x = 1 is its edge and
        // x = 4 its inside.
        const auto grab = [&](const QString &field) {
            const QModelIndex cell = model.index(0, column(field));
            grid.scrollTo(cell);
            QCoreApplication::processEvents();
            return grid.viewport()->grab(grid.visualRect(cell)).toImage();
        };

        const QModelIndex errorCell = model.index(0, column(F::AtalanyMennyiseg));
        const QModelIndex warningCell = model.index(0, column(F::SzolgaltatoSzerintFizetendo));
        QCOMPARE(errorCell.data(CsvTableModel::FindingWeightRole).toInt(), int(BillFinding::Weight::Error));
        QCOMPARE(warningCell.data(CsvTableModel::FindingWeightRole).toInt(), int(BillFinding::Weight::Warning));
        QVERIFY(warningCell.data(CsvTableModel::FindingRole).toString().contains(u"A szolgáltató szerint 5000"));
        // A cell without a finding answers with an invalid QVariant, not with some lowest weight.
        QCOMPARE(model.index(0, column(F::Alapdij)).data(CsvTableModel::FindingWeightRole), QVariant());

        // Red, unbroken, standing out against the cell.
        const QImage error = grab(F::AtalanyMennyiseg);
        const QList<QColor> errorEdge = leftEdge(error);
        const QColor inside = error.pixelColor(4, error.height() / 2);
        for (const QColor &c : errorEdge) {
            QVERIFY2(c.red() > c.green() && c.red() > c.blue(), qPrintable(c.name()));
            QVERIFY2(ReadableColours::contrast(c, inside) >= 3, qPrintable(c.name() + u' ' + inside.name()));
        }

        // Amber, broken into dashes: some of its edge is the cell's own colour.
        const QImage warning = grab(F::SzolgaltatoSzerintFizetendo);
        const QColor warningInside = warning.pixelColor(4, warning.height() / 2);
        // Edge pixels equal to the inside are gaps between dashes. With 12 of 20 samples coloured,
        // framed is 12: above 0, so a frame is there, and below 20, so it is broken. A solid frame
        // would reach 20.
        int framed = 0;
        for (const QColor &c : leftEdge(warning)) {
            if (c == warningInside)
                continue;
            ++framed;
            // Amber is told from red by its green: red > green > blue must hold, and a pure red,
            // whose green equals its blue, fails.
            QVERIFY2(c.red() > c.blue() && c.green() > c.blue() && c.red() > c.green(), qPrintable(c.name()));
            QVERIFY2(ReadableColours::contrast(c, warningInside) >= 3, qPrintable(c.name()));
        }
        QVERIFY(framed > 0);
        QVERIFY(framed < leftEdge(warning).size());

        // No frame where nothing was found.
        const QImage plain = grab(F::Alapdij);
        QCOMPARE(plain.pixelColor(1, plain.height() / 2), plain.pixelColor(4, plain.height() / 2));
    }
};

// QTEST_MAIN makes the QApplication that palettes and widgets need. The class is declared in a
// .cpp file, so its moc output is included below.
QTEST_MAIN(TestGridMarks)
#include "tst_grid_marks.moc"
