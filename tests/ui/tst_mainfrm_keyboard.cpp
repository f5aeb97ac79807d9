// The main window by keyboard and mouse moments: focus through the tabs, the
// menus and navigators, the grid's keys, and the bill the grid remembers.

#include "MainWindowFixture.h"

class TestMainfrmKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Tab walks the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid to
    // its neighbours without moving the current bill or cell.
    void ctrlTabLeavesTheGrid()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(3))));
        w.start();
        DataGrid *grid = w.focusBillGrid();
        QVERIFY(grid);
        const QModelIndex start = grid->currentIndex();
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().column(), start.column() + 1);
        const QModelIndex cell = grid->currentIndex();

        QWidget *before = grid->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isVisible())
            before = before->previousInFocusChain();
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(grid->currentIndex(), cell);
        QCOMPARE(w.table().currentRow(), cell.row());

        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(grid->currentIndex(), cell);
    }

    // The tabs behind the first are filled when first shown; their widgets
    // still come right after the tab bar in Tab order, not after the
    // message list, and Tab goes round every page's buttons.
    void lateTabsKeepTheirTabOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("Alapbeállítások") << QStringLiteral("tab2");
        QTest::newRow("Számlák") << QStringLiteral("tab1");
        QTest::newRow("Segédletek") << QStringLiteral("TabSheet1");
        QTest::newRow("Grafikon") << QStringLiteral("TabSheet2");
        QTest::newRow("Összesítő") << QStringLiteral("TabSheet3");
    }

    void lateTabsKeepTheirTabOrder()
    {
        QFETCH(QString, page);
        Window w;
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(3))));
        w.start();
        QWidget *sheet = w.frm->findChild<QWidget *>(page);
        QVERIFY(sheet);
        QVERIFY(sheet->findChildren<QWidget *>().isEmpty());
        w.frm->PageControl1->setCurrentWidget(sheet);
        QVERIFY(!sheet->findChildren<QWidget *>().isEmpty());
        w.frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
        QWidget *tabs = w.frm->PageControl1->tabBar();
        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        QTest::keyClick(tabs, Qt::Key_Tab);
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(first && sheet->isAncestorOf(first), qPrintable(first ? first->objectName() : QString()));
        // Shift+Tab would move a grid's cell; the chain is walked instead.
        QWidget *before = first->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isVisible())
            before = before->previousInFocusChain();
        QCOMPARE(before, tabs);

        // From there Tab reaches every button of the page that takes the
        // keyboard, and comes back round: no control keeps it. Tab walks
        // the bill grid's cells, so there Ctrl+Tab, its way out, moves on.
        QSet<QWidget *> reached{first};
        bool round = false;
        for (int press = 0; press < 100 && !round; ++press) {
            QWidget *focus = QApplication::focusWidget();
            const bool grid = qobject_cast<DataGrid *>(focus);
            QTest::keyClick(focus, Qt::Key_Tab, grid ? Qt::ControlModifier : Qt::NoModifier);
            reached.insert(QApplication::focusWidget());
            round = QApplication::focusWidget() == tabs;
        }
        QVERIFY2(round, qPrintable(QApplication::focusWidget()->objectName()));
        for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(w.frm.get()) && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
                QVERIFY2(reached.contains(button), qPrintable(button->objectName() + u' ' + button->text()));
        }
    }

    void selectedBillIsRememberedAtTheGridsMoments()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(8)));
        w.start();
        DataGrid *grid = w.grid1();
        QCOMPARE(w.ws().selectedrec, 0);
        QSignalSpy clicks(grid, &DataGrid::cellClicked);

        w.clickCell(grid, 4, w.column(F::Statusz));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 5);

        // Key down before the grid acts, key up after it.
        QTest::keyPress(grid, Qt::Key_Down);
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 6);
        QTest::keyRelease(grid, Qt::Key_Down);
        QCOMPARE(w.ws().selectedrec, 6);

        // A notch towards the user: the bill before the notch, then one down.
        w.clickCell(grid, 4, w.column(F::Statusz));
        QWheelEvent wheel(QPointF(cellCentre(w, grid, 4)), grid->viewport()->mapToGlobal(cellCentre(w, grid, 4)),
            QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &wheel);
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 6);
        QWheelEvent up(QPointF(cellCentre(w, grid, 5)), grid->viewport()->mapToGlobal(cellCentre(w, grid, 5)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &up);
        QCOMPARE(w.ws().selectedrec, 6);
        QCOMPARE(w.table().recordNumber(), 5);
        QCOMPARE(w.logLines(), QStringList());
    }

    void keyboardReachesMenusAndNavigators_data()
    {
        QTest::addColumn<int>("button");
        // The bills' Ctrl+Z is "Visszavonás": see ctrlZCancelsAnEditAndUndoesOtherwise.
        for (const RecordNavigator::Button button : RecordNavigator::buttons()) {
            if (button != RecordNavigator::Button::Cancel)
                QTest::newRow(qPrintable(RecordNavigator::hint(button))) << static_cast<int>(button);
        }
    }

    // While a bill is being edited Ctrl+Z drops the edit, as the navigator's
    // "Mégsem" does; otherwise it takes back the latest stored change, as the
    // popup's "Visszavonás" does.
    void ctrlZCancelsAnEditAndUndoesOtherwise()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        DataGrid *grid = w.focusBillGrid();
        QVERIFY(grid);
        const QByteArray before = readFile(w.bills());
        const int field = w.table().findField(BillFields::Megjegyzes);
        w.table().setRecordNumber(2);
        w.table().edit();
        w.table().setFieldText(field, QStringLiteral("egy"));
        w.table().post();
        QVERIFY(readFile(w.bills()) != before);
        w.table().edit();
        w.table().setFieldText(field, QStringLiteral("kettő"));

        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.table().state(), CsvTable::State::Browse);
        QCOMPARE(w.table().storedText(1, field), QStringLiteral("egy"));

        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readFile(w.bills()), before);
        QVERIFY(w.logLines().last().endsWith(QStringLiteral(" módosítása.")));

        // The popup item does the same, and is greyed out once nothing is left.
        QAction *undo = w.frm->szamlamenu->findChild<QAction *>(QStringLiteral("undo"));
        QVERIFY(undo);
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(w.frm->szamlamenu->isVisible());
        QVERIFY(!undo->isEnabled());
        w.frm->szamlamenu->close();
    }

    // The navigators' buttons take no focus: each has a key, answered by
    // the navigator of the tab in front only. The grid's popup menu opens
    // with Shift+F10 as with the Menu key, at the current cell.
    void keyboardReachesMenusAndNavigators()
    {
        QFETCH(int, button);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        DataGrid *grid = w.focusBillGrid();
        QVERIFY(grid);

        QVERIFY(!w.frm->szamlamenu->isVisible());
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(w.frm->szamlamenu->isVisible());
        QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(w.frm->szamlamenu->pos())));
        w.frm->szamlamenu->close();

        QSignalSpy bills(w.navigator1(), &RecordNavigator::pressed);
        QSignalSpy discounts(w.navigator2(), &RecordNavigator::pressed);
        const auto which = static_cast<RecordNavigator::Button>(button);
        w.prompts.okCancelAnswers = {false};
        const QKeySequence key = RecordNavigator::shortcut(which);
        QCOMPARE(key.count(), 1);
        QTest::keySequence(grid, key);
        // A button's key presses it the way a click animated on it does.
        QTRY_COMPARE(bills.count(), 1);
        QCOMPARE(bills.first().first().value<RecordNavigator::Button>(), which);
        QCOMPARE(discounts.count(), 0);
        QCOMPARE(w.navigator1()->button(which)->shortcut(), key);
    }

    // The grid's keys run the navigator's actions on the table: Delete asks
    // first, Insert starts a bill before the current one, Escape drops it,
    // Down on the last bill starts one at the end.
    void gridKeysRunTheNavigatorsActions_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("inserting");
        QTest::newRow("Delete, OK") << QList<int>{Qt::Key_Delete} << QList<bool>{true} << 1 << 2 << -1 << 1 << false;
        QTest::newRow("Delete, Cancel") << QList<int>{Qt::Key_Delete} << QList<bool>{false} << 1 << 3 << 1 << 1
                                        << false;
        QTest::newRow("Insert") << QList<int>{Qt::Key_Insert} << QList<bool>() << 1 << 4 << 1 << 0 << true;
        QTest::newRow("Insert, Escape") << QList<int>{Qt::Key_Insert, Qt::Key_Escape} << QList<bool>() << 1 << 3 << -1
                                        << 0 << false;
        QTest::newRow("Down on the last bill") << QList<int>{Qt::Key_Down} << QList<bool>() << 2 << 4 << 3 << 0 << true;
        QTest::newRow("Down on another bill") << QList<int>{Qt::Key_Down} << QList<bool>() << 0 << 3 << 1 << 0 << false;
    }

    void gridKeysRunTheNavigatorsActions()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<bool>, answers);
        QFETCH(int, startRow);
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(int, questions);
        QFETCH(bool, inserting);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        DataGrid *grid = w.grid1();
        w.clickBill(startRow);
        w.prompts.okCancelAnswers = answers;
        for (const int key : std::as_const(keys))
            QTest::keyClick(grid, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(grid->model()->rowCount(), rows);
        if (currentRow >= 0)
            QCOMPARE(w.table().currentRow(), currentRow);
        QCOMPARE(w.prompts.questions, QStringList(questions, QStringLiteral("Delete record?")));
        QCOMPARE(w.table().state() == CsvTable::State::Insert, inserting);
        QCOMPARE(w.logLines(), QStringList());
    }

private:
    static QPoint cellCentre(Window &w, DataGrid *grid, int row)
    {
        return w.cellCentre(grid, row, w.column(F::Statusz));
    }
};

QTEST_MAIN(TestMainfrmKeyboard)
#include "tst_mainfrm_keyboard.moc"
