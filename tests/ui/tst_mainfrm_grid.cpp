// The main window's grids as the user types into them: new bills, editors that
// write or not, closed bills, and the discount grid's rows.

#include "MainWindowFixture.h"

class TestMainfrmGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newBillByTheNavigatorCarriesStandingData()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        QVERIFY(
            writeFile(w.bills() + u'x', crlf({"180", "1,0256", "34,5", "2,6", "26,4", "1000", "2024", "1,02", "34"})));
        w.start();
        w.clickCell(w.grid1(), 0, 0);
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(w.table().state(), CsvTable::State::Insert);
        QCOMPARE(w.grid1()->model()->rowCount(), 4);
        QCOMPARE(w.table().currentRow(), 3);
        QCOMPARE(w.grid1()->currentIndex().row(), 3);
        QCOMPARE(w.table().fieldByName(F::AtalanyMennyiseg).text(), QStringLiteral("180"));
        QCOMPARE(w.table().fieldByName(F::Lezart).text(), QStringLiteral("0"));
        QCOMPARE(w.grid1()->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("✱"));

        // Typing into a cell of the new row and leaving the row stores it
        // and writes the file.
        w.typeIntoCell(w.grid1(), 3, w.column(F::KezdoDatum), QStringLiteral("2024. 04. 01."));
        w.clickCell(w.grid1(), 0, w.column(F::KezdoDatum));
        QCOMPARE(w.table().recordCount(), 4);
        // The end of the period stays as proposed: the month the bill before ended in.
        QVERIFY(readFile(w.bills()).contains("\r\n2024. 04. 01.,2024. 03. 31.,,,180,"));
        // A bill not computed yet is no error: the chart passes over it.
        QCOMPARE(w.logLines(), QStringList());
    }

    // Tab out of a typed date opens the next date's editor; posting and
    // clicking another bill closes it untouched, and a field that held no
    // value still holds none: no date to misread, nothing left unwritten.
    void untouchedEditorWritesNothing()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        DataGrid *grid = w.grid1();
        const int start = w.column(F::KezdoDatum);
        w.clickCell(grid, 0, start);
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCoreApplication::processEvents();
        grid->edit(grid->model()->index(3, start));
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("2024. 04. 01."));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(grid->currentIndex(), grid->model()->index(3, w.column(F::ZaroDatum)));
        QVERIFY(grid->indexWidget(grid->currentIndex()) || grid->viewport()->findChild<QLineEdit *>());

        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Post), Qt::LeftButton);
        QCoreApplication::processEvents();
        w.clickCell(grid, 1, start);
        QCOMPARE(w.table().recordNumber(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);
        // The proposed end of the period, as it was before the editor opened on it.
        QCOMPARE(w.table().storedText(3, w.table().findField(F::ZaroDatum)), QStringLiteral("2024. 03. 31."));
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Refresh), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(w.prompts.errors, QStringList());
        QCOMPARE(w.logLines(), QStringList());
        QCOMPARE(w.table().recordCount(), 4);
        QVERIFY(readFile(w.bills()).contains("\r\n2024. 04. 01.,2024. 03. 31.,"));
    }

    // A bill whose date text is empty cannot become current without an
    // error line, but the user can still change it, leave it and reload.
    void emptyDateTextDoesNotTrapTheUser()
    {
        Window w;
        QByteArray content = monthlyBills(3);
        content.replace("2024. 02. 28.", "");
        QVERIFY(writeFile(w.bills(), content));
        w.start();
        DataGrid *grid = w.grid1();
        w.typeIntoCell(grid, 1, w.column(F::Megjegyzes), QStringLiteral("megnezve"));
        QCOMPARE(w.table().state(), CsvTable::State::Edit);
        w.clickCell(grid, 2, w.column(F::KezdoDatum));
        QCOMPARE(w.table().recordNumber(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(w.table().storedText(1, w.table().findField(F::Megjegyzes)), QStringLiteral("megnezve"));
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Refresh), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(w.prompts.errors, QStringList());
        QVERIFY(readFile(w.bills()).contains("megnezve"));
        QCOMPARE(w.table().recordNumber(), 3);
        // The move onto the bill and its store each read the empty date.
        const QString error = QStringLiteral("2026. 12. 15. 10:20:30 - ConversionError - \"\" is not a valid date");
        QCOMPARE(w.logLines(), QStringList(2, error));
    }

    // A value stored wider than its column widens the column, so the cell
    // shows it whole, as the fitting at opening would have.
    void columnWidensForAStoredValue()
    {
        Window w;
        QByteArray content = monthlyBills(3);
        for (int month = 1; month <= 3; ++month)
            content.replace(QStringLiteral("2024. %1. 28.").arg(month, 2, 10, QChar(u'0')).toUtf8(), "");
        QVERIFY(writeFile(w.bills(), content));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        DataGrid *grid = w.grid1();
        QVERIFY(grid->isVisible());
        const int end = w.column(F::ZaroDatum);
        const int start = w.column(F::KezdoDatum);
        const QModelIndex cell = grid->model()->index(1, end);
        const int before = grid->columnWidth(end);
        w.typeIntoCell(grid, 1, end, QStringLiteral("2024. 02. 28. 23:59:59"));
        w.clickCell(grid, 0, start);
        QCOMPARE(cell.data().toString(), QStringLiteral("2024. 02. 28. 23:59:59"));
        QVERIFY(grid->columnWidth(end) > before);
        QVERIFY(!grid->textOverflows(cell));
        // A shorter value leaves the column as it is.
        const int widened = grid->columnWidth(end);
        w.typeIntoCell(grid, 2, end, QStringLiteral("2024. 03. 28."));
        w.clickCell(grid, 0, start);
        QCOMPARE(grid->columnWidth(end), widened);
        // In a larger font the same text is wider again, and widens the
        // column again when it is stored once more.
        QFont larger = grid->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        grid->setFont(larger);
        w.typeIntoCell(grid, 2, end, QStringLiteral("2024. 02. 28. 23:59:59"));
        w.clickCell(grid, 0, start);
        QVERIFY(grid->columnWidth(end) > widened);
        QVERIFY(!grid->textOverflows(grid->model()->index(2, end)));
    }

    void closedBillRefusesAnEditInTheGrid()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3, 2)));
        w.start();
        const QByteArray before = readFile(w.bills());
        const int flat = w.column(F::AtalanyMennyiseg);
        const QModelIndex cell = w.grid1()->model()->index(1, flat);
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        w.typeIntoCell(w.grid1(), 1, flat, QStringLiteral("999"));
        w.clickCell(w.grid1(), 0, flat);
        QCOMPARE(w.logLines(),
            QStringList{"2026. 12. 15. 10:20:30 - Ez a számla le lett zárva, ezért nem módosítható! - 2024. 02. "
                        "01./2024. 02. 28."});
        QCOMPARE(w.grid1()->model()->index(1, flat).data().toString(), QString());
        QCOMPARE(readFile(w.bills()), before);
    }

    void discountGridAddsAtTheEnd()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        const int year = Window::column(w.grid2(), DiscountFields::KedvezmenyEve);
        w.clickCell(w.grid2(), 0, year);
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCOMPARE(w.grid2()->model()->rowCount(), 3);
        QCOMPARE(w.ws().CSVData2().currentRow(), 2);
        w.newplace1()->setChecked(true);
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Cancel), Qt::LeftButton);
        w.clickCell(w.grid2(), 1, year);
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCOMPARE(w.ws().CSVData2().currentRow(), 1);
        QCOMPARE(w.logLines(), QStringList());
    }

    void discountGridGoesToTheFirstRowAfterAChange_data()
    {
        QTest::addColumn<QString>("how");

        QTest::newRow("a change stored by clicking another row") << "click";
        QTest::newRow("a change stored by the Up key") << "key";
        QTest::newRow("a change stored by the navigator") << "post";
        QTest::newRow("a row deleted by the navigator") << "delete";
        QTest::newRow("a row deleted by the Delete key") << "Delete";
    }

    // Every store and delete rewrites the discount file, and the grid then
    // stands on the first row.
    void discountGridGoesToTheFirstRowAfterAChange()
    {
        QFETCH(QString, how);

        Window w;
        QVERIFY(writeFile(w.discounts(),
            kDiscounts + crlf({"2026,2026. 08. 01.,2027. 07. 31.,63645,", "2027,2027. 08. 01.,2028. 07. 31.,63645,"})));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab2);
        DataGrid *grid = w.grid2();
        CsvTable &discounts = w.ws().CSVData2();
        const int year = Window::column(grid, DiscountFields::KedvezmenyEve);
        if (how == QStringLiteral("delete") || how == QStringLiteral("Delete")) {
            w.clickCell(grid, 2, year);
            w.prompts.okCancelAnswers = {true};
            if (how == QStringLiteral("delete")) {
                QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Delete), Qt::LeftButton);
            } else {
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_Delete);
            }
            QCOMPARE(discounts.recordCount(), 3);
            // The row the user stood on, not the one after it.
            QVERIFY(!readFile(w.discounts()).contains("2026,"));
            QVERIFY(readFile(w.discounts()).contains("2027,"));
        } else {
            w.typeIntoCell(grid, 2, Window::column(grid, DiscountFields::Mennyiseg), QStringLiteral("1000"));
            if (how == QStringLiteral("click"))
                w.clickCell(grid, 3, year);
            else if (how == QStringLiteral("key"))
                QTest::keyClick(grid, Qt::Key_Up);
            else
                QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Post), Qt::LeftButton);
            QVERIFY(readFile(w.discounts()).contains("\r\n2026,2026. 08. 01.,2027. 07. 31.,1000,\r\n"));
        }
        QCoreApplication::processEvents();
        QCOMPARE(discounts.currentRow(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->selectionModel()->selectedIndexes().value(0).row(), 0);
        QCOMPARE(w.logLines(), QStringList());
    }
};

QTEST_MAIN(TestMainfrmGrid)
#include "tst_mainfrm_grid.moc"
