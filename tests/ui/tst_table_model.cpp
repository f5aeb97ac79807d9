// The grids' model over a table: it must stay a valid Qt model through every
// table operation, and tell views exactly which rows came, went or changed,
// so a store never resets the view (scroll position and selection kept).

#include "BillFiles.h"
#include "TableSteps.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/ErrorLog.h"
#include "ui/BillGridColumns.h"
#include "ui/CsvTableModel.h"
#include "ui/ReadableColours.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// The bill grid's model on a bill file, checked by Qt's model tester.
struct BillGrid {
    // The members are initialised before this body runs, so the model and its tester already watch
    // the table when it opens, and the opening itself is checked. The file must be on disk before
    // a BillGrid is made.
    explicit BillGrid(const QString &file)
    {
        table.setFileName(file);
        table.open();
    }
    // The declaration order matters: the model holds on to the table and the log, and the tester
    // to the model, so each is built after what it uses and destroyed before it.
    CsvTable table{QStringLiteral("CsvData1")};
    ErrorLog log{LocaleForms::hungarian()};
    CsvTableModel model{table, log, ResolvedColumns(BillGridColumns::shown())};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot of the same name ending
// in _data. All tests write into one temporary folder, each under its own file name; a test with
// data rows writes its file afresh for each row.
class TestTableModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Turns a spy on rowsInserted or rowsRemoved into text. Those signals carry parent, first and
    // last, so arguments 1 and 2 are the zero-based row range: one row added at index 1 gives
    // "1-1", two signals are joined by a space, and no signal gives an empty string.
    static QString rows(const QSignalSpy &spy)
    {
        QStringList out;
        for (const QList<QVariant> &args : spy)
            out << QStringLiteral("%1-%2").arg(args.at(1).toInt()).arg(args.at(2).toInt());
        return out.join(u' ');
    }

    // The table's own steps, and two of the window's: walk (the chart's walk
    // over every row) and view:N (the user moves to view row N).
    static void run(CsvTableModel &model, const QString &steps)
    {
        CsvTable &table = model.table();
        // The callback returns true for the two steps it carries out itself and false for every
        // other word, which tells TableSteps that the step was not handled here.
        TableSteps::run(table, steps, [&](const QString &step) {
            if (step == QStringLiteral("walk")) {
                // An open edit has to be settled before the walk leaves its row: changed text is
                // stored, an untouched edit or new row is dropped.
                if (table.state() != CsvTable::State::Browse)
                    table.isModified() ? table.post() : table.cancel();
                // The walk ends with the last row current, which is why the chart walk case
                // expects row 2 in a table of three rows.
                for (table.first(); !table.atEnd(); table.next()) { }
                return true;
            }
            if (step.startsWith(QStringLiteral("view:"))) {
                // The number after "view:" is a zero-based view row, while the table's own "r2"
                // means the second row, index 1. The move goes through the model, as a click in a
                // grid would, so the model decides what becomes of an unfinished row.
                model.moveToRow(step.mid(5).toInt());
                return true;
            }
            return false;
        });
    }

    // Reads the first column through the model, not the table, so the texts are those a view would
    // draw, including the blank of a row that is not stored yet.
    static QStringList shown(const CsvTableModel &model)
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts << model.index(r, 0).data().toString();
        return texts;
    }

private Q_SLOTS:
    void operations_data()
    {
        // "before" brings the table into its starting state and is not measured; only the signals
        // of "steps" are compared with "inserted" and "removed". "current" is the zero-based
        // current row at the end.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("current");

        // "r2" makes b current, index 1; the new row takes that index and pushes b to 2, so views
        // hear of exactly one row, "1-1", and the blank row is current.
        QTest::newRow("insert before the current row") << "r2"
                                                       << "ins"
                                                       << "1-1"
                                                       << "" << QStringList{"a", "", "b", "c"} << 1;
        QTest::newRow("insert after the last row") << "r3"
                                                   << "app"
                                                   << "3-3"
                                                   << "" << QStringList{"a", "b", "c", ""} << 3;
        // The blank row at index 1 goes and b moves back into its place, so the current index
        // stays 1 although it now means another row.
        QTest::newRow("cancel of an insert") << "r2 ins"
                                             << "cancel"
                                             << ""
                                             << "1-1" << QStringList{"a", "b", "c"} << 1;
        // Views learned of the new row when it was inserted, in "before". Storing it must not
        // announce it a second time, so both ranges are empty.
        QTest::newRow("store of an insert") << "r2 ins set:X"
                                            << "post"
                                            << ""
                                            << "" << QStringList{"a", "X", "b", "c"} << 1;
        // Nothing follows the deleted row, so the current row falls back from index 2 to 1, the
        // new last row.
        QTest::newRow("delete of the last row") << "r3"
                                                << "del"
                                                << ""
                                                << "2-2" << QStringList{"a", "b"} << 1;
        QTest::newRow("delete of the first row") << "r1"
                                                 << "del"
                                                 << ""
                                                 << "0-0" << QStringList{"b", "c"} << 0;
        QTest::newRow("a store during the chart walk") << "r2 edit set:X"
                                                       << "walk"
                                                       << ""
                                                       << "" << QStringList{"a", "X", "c"} << 2;
        // The target is counted while the blank row still stands: a, blank, b, c makes view row 3
        // the c. Dropping the blank row shifts c to index 2, so moving to a plain 3 after the
        // removal would miss it.
        QTest::newRow("leaving an untouched new row for a later row") << "r2 ins"
                                                                      << "view:3"
                                                                      << ""
                                                                      << "1-1" << QStringList{"a", "b", "c"} << 2;
        // With text in it the new row is stored instead of dropped, so nothing shifts and c is
        // still row 3.
        QTest::newRow("leaving a changed new row for a later row") << "r2 ins set:X"
                                                                   << "view:3"
                                                                   << ""
                                                                   << "" << QStringList{"a", "X", "b", "c"} << 3;
        // The dropped row lies at index 2, behind the target, so row 0 needs no correction;
        // compare the case of a later row above.
        QTest::newRow("leaving an untouched new row for an earlier row") << "r3 ins"
                                                                         << "view:0"
                                                                         << ""
                                                                         << "2-2" << QStringList{"a", "b", "c"} << 0;
    }

    void operations()
    {
        QFETCH(QString, before);
        QFETCH(QString, steps);
        QFETCH(QString, inserted);
        QFETCH(QString, removed);
        QFETCH(QStringList, texts);
        QFETCH(int, current);

        const QString file = m_dir.filePath(QStringLiteral("model.csv"));
        QVERIFY(writeFile(file, "name,other\r\na,1\r\nb,2\r\nc,3\r\n"));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        ErrorLog log(LocaleForms::hungarian());
        CsvTableModel model(table, log, ResolvedColumns());
        // The tester listens to the model's signals from here on and reports any break of the
        // model rules as a test failure, even where the comparisons below would not notice it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        run(model, before);

        // The spies are made only after "before" has run, so its inserts are not counted among the
        // signals of the steps under test.
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        QSignalSpy settled(&model, &CsvTableModel::currentRowSettled);
        run(model, steps);

        QCOMPARE(rows(insertedSpy), inserted);
        QCOMPARE(rows(removedSpy), removed);
        // A reset would make views lose scroll position and selection, and could hide a wrong row
        // range behind a correct final text.
        QCOMPARE(resetSpy.count(), 0);
        QCOMPARE(shown(model), texts);
        QCOMPARE(log.lines(), QStringList());
        // Views follow the current row once the handler is over, once.
        QTRY_COMPARE(settled.count(), 1);
        // The signal's argument is the row that views will follow. It is held against the table
        // here and the table against the expected row next, so all three must agree.
        QCOMPARE(settled.first().first().toInt(), table.currentRow());
        QCOMPARE(table.currentRow(), current);
    }

    void openAndCloseReset()
    {
        const QString file = m_dir.filePath(QStringLiteral("reset.csv"));
        QVERIFY(writeFile(file, BillFiles::content({{{F::KezdoDatum, "2024. 01. 01."}}})));
        CsvTable table(QStringLiteral("CsvData1"));
        ErrorLog log(LocaleForms::hungarian());
        CsvTableModel model(table, log, ResolvedColumns(BillGridColumns::all()));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        // The full column list was handed over, yet a closed table has no columns: the list is
        // matched to the table's fields only once a file is open.
        QCOMPARE(model.columnCount(), 0);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        table.setFileName(file);
        table.open();
        // Here rows and columns both change, so a reset is right, and exactly one: a view should
        // not rebuild twice for one opening.
        QCOMPARE(resetSpy.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), BillGridColumns::all().size());
        table.close();
        QCOMPARE(resetSpy.count(), 2);
        QCOMPARE(model.rowCount(), 0);
    }

    void cellRoles_data()
    {
        QTest::addColumn<QString>("lezart");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("background");
        QTest::addColumn<QVariant>("foreground");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QVariant>("check");
        QTest::addColumn<bool>("editable");

        // An invalid QVariant means that the model must leave the role unanswered, so the view
        // uses its own default.
        const QVariant none;
        const QVariant yellow = QColor(0xFF, 0xFF, 0x80);
        const QVariant green = QColor(0xC0, 0xDC, 0xC0);
        // Only a marker for "a readable red": cellRoles does not compare this colour exactly but
        // checks a range and a contrast.
        const QVariant red = QColor(Qt::red);
        const QVariant black = QColor(Qt::black);
        QTest::newRow("editable") << "0"
                                  << "Kezdő dátum"
                                  << "2024. 01. 01." << none << none << false << none << true;
        QTest::newRow("protected") << "0"
                                   << "Számla"
                                   << "100" << yellow << black << false << none << false;
        QTest::newRow("payable") << "0"
                                 << "Fizetendő"
                                 << "200" << yellow << red << true << none << false;
        QTest::newRow("flag set") << "0"
                                  << "Befizetett"
                                  << "1" << yellow << black << false << QVariant(Qt::Checked) << false;
        QTest::newRow("flag clear") << "0"
                                    << "Kedvezmény nyitó"
                                    << "0" << yellow << black << false << QVariant(Qt::Unchecked) << false;
        // Only "1" and "0" are a definite yes and no. Empty text here, and "2" in the next row,
        // give the partly checked box. Neither an empty closed flag nor "x" turns the row green.
        QTest::newRow("flag empty") << ""
                                    << "Kedvezmény záró"
                                    << "" << yellow << black << false << QVariant(Qt::PartiallyChecked) << false;
        QTest::newRow("flag other text") << "x"
                                         << "Következőhöz tartozó"
                                         << "2" << yellow << black << false << QVariant(Qt::PartiallyChecked) << false;
        QTest::newRow("title differs from field") << "0"
                                                  << "Korrekciós tényező elszámolás"
                                                  << "1,02" << none << none << false << none << true;
        // Closing changes the colour but does not lock the cell: it is green and still editable.
        QTest::newRow("closed: editable cell") << "1"
                                               << "Kezdő dátum"
                                               << "2024. 01. 01." << green << black << false << none << true;
        QTest::newRow("closed: protected cell") << "1"
                                                << "Számla"
                                                << "100" << green << black << false << none << false;
        // On green the payable sum is black, not red; only the bold type still sets it apart.
        QTest::newRow("closed: payable stays bold") << "1"
                                                    << "Fizetendő"
                                                    << "200" << green << black << true << none << false;
        QTest::newRow("closed: its own flag") << "1"
                                              << "Lezárt"
                                              << "1" << green << black << false << QVariant(Qt::Checked) << false;
    }

    void cellRoles()
    {
        QFETCH(QString, lezart);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QVariant, background);
        QFETCH(QVariant, foreground);
        QFETCH(bool, bold);
        QFETCH(QVariant, check);
        QFETCH(bool, editable);

        // Columns are looked up by title, since that is what the data rows name; the value is then
        // written under the column's field name, which can differ from the title. A title without
        // a column leaves -1 and stops the test.
        int column = -1;
        for (int c = 0; c < BillGridColumns::all().size(); ++c) {
            if (BillGridColumns::all().at(c).title == title)
                column = c;
        }
        QVERIFY(column >= 0);
        BillFiles::Bill bill{{BillGridColumns::all().at(column).field, value}};
        // When the closed flag is itself the column under test, its value is already in the bill
        // and must not be overwritten.
        if (title != "Lezárt")
            bill.insert(F::Lezart, lezart);

        const QString file = m_dir.filePath(QStringLiteral("roles.csv"));
        QVERIFY(writeFile(file, BillFiles::content({bill})));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        ErrorLog log(LocaleForms::hungarian());
        CsvTableModel model(table, log, ResolvedColumns(BillGridColumns::all()));
        const QModelIndex index = model.index(0, column);

        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), title);
        QCOMPARE(index.data(Qt::BackgroundRole), background);
        // Red is as dark a red as the yellow needs for 4.5:1.
        if (foreground == QVariant(QColor(Qt::red))) {
            // Pure red on this yellow has a contrast of only about 3.8:1, so it must be darkened;
            // red 0xC0 would reach about 6.1:1, more than is needed. The lower bound therefore
            // catches a red made darker than necessary.
            const QColor shown = index.data(Qt::ForegroundRole).value<QColor>();
            QVERIFY(shown.red() >= 0xC0 && shown.green() == 0 && shown.blue() == 0);
            QVERIFY(ReadableColours::contrast(shown, background.value<QColor>()) >= 4.5);
        } else {
            QCOMPARE(index.data(Qt::ForegroundRole), foreground);
        }
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().bold(), bold);
        QCOMPARE(index.data(Qt::CheckStateRole), check);
        // A flag shows its state by the box alone: "1" gives a checked box and empty text, while a
        // plain cell gives its text and no check state.
        QCOMPARE(index.data(Qt::DisplayRole).toString(), check.isValid() ? QString() : value);
        QCOMPARE(bool(model.flags(index) & Qt::ItemIsEditable), editable);
        // The box is for display; without this flag a view does not let a click toggle it.
        QVERIFY(!(model.flags(index) & Qt::ItemIsUserCheckable));
        QCOMPARE(index.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    // The contrast the readable colours are measured by, against known values.
    void contrastRatios_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");

        // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminances: white and
        // black give 1.05 / 0.05 = 21, and equal colours give 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
        // Just under the 4.5 limit, so this grey must still be changed, where a check rounded to
        // one decimal would let it pass.
        QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    }

    void contrastRatios()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The tolerance is needed because the expected ratios are rounded. The second check swaps
        // the colours: contrast must not depend on which one is the background.
        QVERIFY(qAbs(ReadableColours::contrast(a, b) - ratio) < 0.01);
        QVERIFY(qAbs(ReadableColours::contrast(b, a) - ratio) < 0.01);
        // A colour made readable reaches 4.5:1 and stays one that already did.
        const QColor readable = ReadableColours::on(a, b);
        // For dark grey on itself darkening cannot help, as even black reaches only about 1.7:1
        // there; the colour has to be made lighter.
        QVERIFY(ReadableColours::contrast(readable, b) >= 4.5);
        if (ratio >= 4.5)
            QCOMPARE(readable, a);
    }

    void columnsInDisplayOrder()
    {
        const QList<GridColumn> &columns = BillGridColumns::all();
        QStringList titles;
        for (const GridColumn &column : columns)
            titles << column.title;
        QCOMPARE(titles.mid(0, 4), (QStringList{"Kezdő dátum", "Záró dátum", "Státusz", "Átalány mennyiség"}));
        QCOMPARE(titles.at(9), QStringLiteral("Korrekciós tényező elszámolás"));
        QCOMPARE(titles.at(10), QStringLiteral("Fűtőérték elszámolás"));
        QCOMPARE(titles.at(16), QStringLiteral("Fizetendő"));
        // The first flag's position is looked up, so this checks that the five flags stand
        // together in this order, not where the group begins.
        const qsizetype flags = titles.indexOf(QStringLiteral("Kedvezmény nyitó"));
        QCOMPARE(titles.mid(flags, 5),
            (QStringList{"Kedvezmény nyitó", "Kedvezmény záró", "Lezárt", "Befizetett", "Következőhöz tartozó"}));
        QCOMPARE(titles.last(), QStringLiteral("Megjegyzés"));
        // Every field of a new bill file has exactly one column.
        QStringList fields;
        for (const GridColumn &column : columns)
            fields << column.field;
        QStringList header = F::headerNames();
        // The file header and the grid's column spell this field with a different first letter,
        // and the comparison below is case-sensitive, so the header's spelling is aligned first.
        header.replaceInStrings(QStringLiteral("kedvezmény maradék"), QStringLiteral("Kedvezmény maradék"));
        // Display order differs from header order, so both are sorted. Duplicates survive sorting,
        // so a field shown twice fails as surely as one left out.
        fields.sort();
        header.sort();
        QCOMPARE(fields, header);
        QCOMPARE(BillGridColumns::statusEntries(), (QStringList{"Sztornó", "Pótlás", "Elszámoló", "Óracsere"}));
    }

    // "Szolgáltató szerint fizetendő" stands right after "Fizetendő" when the
    // file has it, wherever its header puts it, and is typed into; without
    // it the grid is a column for each field of a new file.
    void supplierColumn_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("shown");
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        QTest::newRow("a new file") << F::headerNames() << false;
        QTest::newRow("added as the last column") << (F::headerNames() << supplier) << true;
        QTest::newRow("first in the header") << (QStringList{supplier} + F::headerNames()) << true;
        // An unknown extra column in the file must not appear in the grid, nor bring in the
        // supplier column.
        QTest::newRow("another extra column only") << (F::headerNames() << QStringLiteral("Saját")) << false;
    }

    void supplierColumn()
    {
        QFETCH(QStringList, header);
        QFETCH(bool, shown);
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        const QString file = m_dir.filePath(QStringLiteral("supplier.csv"));
        QVERIFY(writeFile(
            file, BillFiles::content({{{F::Fizetendo, "12442"}, {supplier, "12500"}, {F::Megjegyzes, "m"}}}, header)));
        BillGrid grid(file);
        CsvTable &table = grid.table;
        CsvTableModel &model = grid.model;

        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal).toString();
        QStringList expected;
        for (const GridColumn &column : BillGridColumns::all())
            expected << column.title;
        // The expected list is the fixed columns with the one title put in behind the payable sum;
        // the field name can be searched among the titles because the two are the same for that
        // column.
        if (shown)
            expected.insert(expected.indexOf(F::Fizetendo) + 1, supplier);
        QCOMPARE(titles, expected);
        // The last column's value must still be found under its own title, which shows that the
        // extra column shifts titles and cells together.
        QCOMPARE(model.index(0, titles.indexOf(F::Megjegyzes)).data().toString(), QStringLiteral("m"));
        if (!shown)
            return;
        const QModelIndex cell = model.index(0, titles.indexOf(supplier));
        QCOMPARE(cell.data().toString(), QStringLiteral("12500"));
        QVERIFY(cell.flags() & Qt::ItemIsEditable);
        // No background colour marks a cell that can be typed into, as with the other editable
        // columns of an open bill.
        QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
        QVERIFY(model.setData(cell, QStringLiteral("12442")));
        table.post();
        // setData only opens an edit; the value counts as stored after post, so the stored text is
        // read rather than the cell.
        QCOMPARE(table.storedText(0, table.findField(supplier)), QStringLiteral("12442"));
    }

    // A column added to the open file shows at once: the model is reset.
    void supplierColumnAdded()
    {
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        const QString file = m_dir.filePath(QStringLiteral("added.csv"));
        QVERIFY(writeFile(file, BillFiles::content({{{F::Fizetendo, "12442"}}})));
        BillGrid grid(file);
        CsvTable &table = grid.table;
        CsvTableModel &model = grid.model;
        // Counted before the field is added, to show that the grid grows by exactly one column.
        const int columns = model.columnCount();
        QCOMPARE(columns, BillGridColumns::all().size());
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        table.addField(supplier);
        QCOMPARE(resetSpy.count(), 1);
        QCOMPARE(model.columnCount(), columns + 1);
        int payable = -1;
        for (int c = 0; c < model.columnCount(); ++c) {
            // field(c) gives the table's field index behind grid column c. The new field's place
            // in the table and its place in the grid are separate, so the payable column is found
            // through this mapping.
            if (model.columns().field(c) == table.findField(F::Fizetendo))
                payable = c;
        }
        QVERIFY(payable >= 0);
        QCOMPARE(model.headerData(payable + 1, Qt::Horizontal).toString(), supplier);
        // The existing bill has no value for the new field and shows empty text, while the payable
        // sum beside it keeps its own: no column reads its neighbour's field after the reset.
        QCOMPARE(model.index(0, payable + 1).data().toString(), QString());
        QCOMPARE(model.index(0, payable).data().toString(), QStringLiteral("12442"));
    }

    void editingThroughTheModel()
    {
        const QString file = m_dir.filePath(QStringLiteral("edit.csv"));
        QVERIFY(writeFile(file, BillFiles::content({{{F::KezdoDatum, "a"}}, {{F::KezdoDatum, "b"}}})));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();
        ErrorLog log(LocaleForms::hungarian());
        CsvTableModel model(table, log, ResolvedColumns(BillGridColumns::all()));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // An edit on another row moves there first, then starts the edit.
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("B")));
        QCOMPARE(table.currentRow(), 1);
        // The table stays in Edit: the typed text is visible through the model, and the pencil
        // marks the row, but nothing is stored until the row is left.
        QCOMPARE(table.state(), CsvTable::State::Edit);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.indicator(1), QStringLiteral("✎"));
        // A protected cell takes nothing.
        int bill = -1;
        // Here at(c).field is the field's name, unlike field(c), which is its index in the table.
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.columns().at(c).field == F::Szamla)
                bill = c;
        }
        QVERIFY(!model.setData(model.index(1, bill), QStringLiteral("1")));
        // Leaving the row stores it.
        model.moveToRow(0);
        // Moving through the model posts the changed row first, so row 1 holds "B" in the table
        // with no explicit post; the marker then shows row 0 as current and not being edited.
        QCOMPARE(table.storedText(1, 0), QStringLiteral("B"));
        QCOMPARE(model.indicator(0), QStringLiteral("▶"));

        // On a closed table an edit is an error line, never an exception.
        table.closeWithoutWriting();
        // Views may still ask after the table has closed: setData answers false, and data gives an
        // invalid QVariant rather than empty text.
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x")));
        QCOMPARE(model.index(0, 0).data(), QVariant());
    }
};

QTEST_MAIN(TestTableModel)
#include "tst_table_model.moc"
