// The main window's files: start-up, the top panel's buttons, the exit, and
// the chart and the summary following the open bill file.

#include "MainWindowFixture.h"

// Drives a whole main window against bill and discount files and checks what the user would see:
// the status panel, the grids, the charts, the log and the bytes left on disk. Every test builds
// its own Window, so no state passes from one to the next. Files that the start should find are
// written before start(), and answers to file prompts are queued before the action that asks for
// them. The log is compared in each test, or its lines counted, where a silent error could
// otherwise pass unnoticed.
class TestMainfrmFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartInAnEmptyFolder()
    {
        Window w;
        w.start();
        QCOMPARE(w.logLines(), QStringList());
        // The panel shows the path of the open bill file, so an empty text means that none is
        // open.
        QCOMPARE(w.frm->statusPanel->text(), QString());
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
        // Keys and clicks with no bill file open do no harm; a double-click
        // asks for a bill that is not there and says so once.
        w.grid1()->setFocus();
        QTest::keyClick(w.grid1(), Qt::Key_Down);
        QTest::keyClick(w.grid1(), Qt::Key_Delete);
        QTest::mouseDClick(w.grid1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // One line for all three inputs: had either key logged something too, the count would be
        // higher.
        QCOMPARE(w.logLines().size(), 1);
        QVERIFY(w.logLines().first().contains(QStringLiteral("inactive dataset")));
        QCOMPARE(w.ws().selectedrec, 0);
    }

    void startsWithTheDefaultFile()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), monthlyBills(6)));
        w.start();
        QCOMPARE(w.logLines(), QStringList());
        QCOMPARE(w.frm->statusPanel->text(), w.bills());
        QCOMPARE(w.grid1()->model()->rowCount(), 6);
        QCOMPARE(w.grid1()->model()->columnCount(), int(F::headerNames().size()));
        // The starting widths, wider where the titles or texts need it.
        for (int c = 0; c < BillGridColumns::all().size(); ++c)
            QVERIFY(w.grid1()->horizontalHeader()->sectionSize(c) >= BillGridColumns::all().at(c).width);
        QCOMPARE(w.grid2()->model()->columnCount(), 5);
        QCOMPARE(w.grid2()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Megjegyzés"));
        QCOMPARE(w.ws().ListChartSource1.size(), 6);
        // The chart's walk left the last bill current, and the grid and the
        // labels follow it.
        QCOMPARE(w.grid1()->currentIndex().row(), 5);
        QCOMPARE(w.DBText1()->text(), QStringLiteral("2024. 06. 01."));
        // The chart's walk moves the current row but not this value: it is still 0 while the grid
        // stands on row 5.
        QCOMPARE(w.ws().selectedrec, 0);
    }

    void discountFileThatFailsToLoad()
    {
        Window w;
        // The two commas in a row leave the second column without a name, which makes the load
        // fail.
        QVERIFY(writeFile(w.discounts(), "Kedvezmény éve,,Mennyiség\r\n"));
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        // The whole line is compared, time included, so this relies on the fixture giving the log
        // a fixed clock.
        QCOMPARE(w.logLines(), QStringList{"2026. 12. 15. 10:20:30 - TableError - Field needs a name"});
        // The bill file is valid, yet it is not open either: a failed discount file keeps the
        // bills from showing.
        QCOMPARE(w.frm->statusPanel->text(), QString());
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
    }

    void newBillFileThroughTheButton()
    {
        Window w;
        // No discount file is written here, and the empty log at the end shows that its absence is
        // no error.
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        // The answer has no extension; the file is expected with .csv added.
        w.prompts.saveFileNames = {w.file(QStringLiteral("szamla2"))};
        QTest::mouseClick(w.frm->newbtn, Qt::LeftButton);
        const QString created = w.file(QStringLiteral("szamla2.csv"));
        // The size is in bytes, for a file that holds no bills. Changing what a new file is
        // created with changes this number.
        QCOMPARE(readFile(created).size(), 740);
        QCOMPARE(w.frm->statusPanel->text(), created);
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
        // The new path must also reach the settings file, where it is looked for as UTF-8.
        QVERIFY(readFile(w.file(QStringLiteral("kalvinor.ini"))).contains(created.toUtf8()));
        QCOMPARE(w.logLines(), QStringList());
    }

    void exitLeavesWhatOthersWrote_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("exit button") << false;
        QTest::newRow("close box") << true;
    }

    void exitLeavesWhatOthersWrote()
    {
        QFETCH(bool, closeBox);
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        // Another program rewrote both files; the window changed nothing,
        // so it writes nothing over them.
        QVERIFY(writeFile(w.bills(), "mas\r\n"));
        QVERIFY(writeFile(w.discounts(), "mas\r\n"));
        // Only close() returns whether the window agreed to close. After the button, the hidden
        // window is the only sign, so both ways share the check below.
        if (closeBox)
            QVERIFY(w.frm->close());
        else
            QTest::mouseClick(w.frm->closebtn, Qt::LeftButton);
        QVERIFY(!w.frm->isVisible());
        QCOMPARE(readFile(w.bills()), QByteArray("mas\r\n"));
        QCOMPARE(readFile(w.discounts()), QByteArray("mas\r\n"));
    }

    void failingWriteAtExitKeepsTheWindowOpen()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        // A folder put in the file's place makes each write to that path fail until the folder is
        // removed.
        QFile::remove(w.bills());
        QVERIFY(QDir().mkpath(w.bills()));
        // A change the file could not take is left to write at the exit.
        w.table().last();
        w.table().remove();
        // The deletion itself tried to write and failed, which is the first line.
        QCOMPARE(w.logLines().size(), 1);
        QTest::mouseClick(w.frm->closebtn, Qt::LeftButton);
        QVERIFY(w.frm->isVisible());
        QVERIFY(!w.frm->close());
        // One line from the deletion, one from the exit button and one from close(): each refused
        // exit tries the write again.
        QCOMPARE(w.logLines().size(), 3);
        QVERIFY(w.logLines().last().contains(QStringLiteral("FileCreateError")));
        // The table has to stay open after a refused exit, since it holds the only copy of the
        // bills.
        QVERIFY(w.table().isOpen());
        QVERIFY(QDir(w.bills()).removeRecursively());
        QVERIFY(w.frm->close());
        // With the path free again, the exit writes the pending change: two bills less the last
        // one.
        QCOMPARE(readFile(w.bills()), monthlyBills(1));
    }

    void chartFollowsStoresAndFiles()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->TabSheet2);
        // Counts the bars in the first set of the first stacked series. A missing series or set
        // gives -1, so the 0 expected for an empty file also proves that the chart still has its
        // set.
        auto bars = [&] {
            for (QAbstractSeries *series : w.Chart1()->chart()->series()) {
                if (auto *stacked = qobject_cast<QStackedBarSeries *>(series))
                    return stacked->barSets().value(0) ? stacked->barSets().value(0)->count() : -1;
            }
            return -1;
        };
        QCOMPARE(bars(), 3);
        // A store rebuilds the chart while it is shown.
        w.clickBill(0);
        w.table().insert();
        w.table().fieldByName(F::Fizetendo).setText(QStringLiteral("50"));
        w.table().fieldByName(F::ArkategoriaIKorrigalt).setText(QStringLiteral("1"));
        w.table().fieldByName(F::ArkategoriaII).setText(QStringLiteral("2"));
        w.table().post();
        // Three bills from the file and the one just posted.
        QCOMPARE(bars(), 4);
        // Another file, then an empty new one.
        const QString other = w.file(QStringLiteral("masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(2)));
        w.prompts.openFileNames = {other};
        w.frm->openbtnClick();
        QCOMPARE(bars(), 2);
        w.prompts.saveFileNames = {w.file(QStringLiteral("ures"))};
        w.frm->newbtnClick();
        QCOMPARE(bars(), 0);
    }

    void summaryTabFollowsStoresAndFiles()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(2))));
        w.start();
        Tmainfrm &frm = *w.frm;
        // Fetched once and used to the end, so the view must refill this model on a rebuild.
        // Replacing it would leave the pointer dangling.
        const QAbstractItemModel *grid = w.summaryView()->grid()->model();
        auto cell = [grid](int column) { return grid->index(0, column).data().toString(); };
        auto lines = [&w] { return w.summaryView()->chart()->series().size(); };
        // Appends and posts a bill that starts and ends on the same day, in discount year 2024, so
        // it joins the row that cell() reads.
        auto storeBill = [&w](const QString &start) {
            w.table().append();
            w.table().fieldByName(F::KezdoDatum).setText(start);
            w.table().fieldByName(F::ZaroDatum).setText(start);
            w.table().fieldByName(F::KedvezmenyEve).setText(QStringLiteral("2024"));
            w.table().fieldByName(F::Fizetendo).setText(QStringLiteral("100"));
            w.table().fieldByName(F::ArkategoriaIKorrigalt).setText(QStringLiteral("1"));
            w.table().fieldByName(F::ArkategoriaII).setText(QStringLiteral("2"));
            w.table().post();
        };
        // Not computed before it is shown.
        QCOMPARE(grid->rowCount(), 0);
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        QCOMPARE(w.logLines(), QStringList());
        QCOMPARE(grid->rowCount(), 1);
        // Column 3 follows the discount's quantity and column 4 counts the bills. Column 9 is 200
        // lower than column 3: 63645 - 63445.
        QCOMPARE(cell(3), QStringLiteral("63645"));
        QCOMPARE(cell(4), QStringLiteral("2"));
        QCOMPARE(cell(9), QStringLiteral("63445"));
        QCOMPARE(lines(), 4);

        // A store rebuilds it while it is shown.
        storeBill(QStringLiteral("2024. 10. 01."));
        QCOMPARE(cell(4), QStringLiteral("3"));

        // Hidden, it waits for the tab: bill stores and deletions and
        // discount stores all count.
        frm.PageControl1->setCurrentWidget(frm.tab1);
        storeBill(QStringLiteral("2024. 11. 01."));
        w.ws().CSVData2().first();
        w.ws().CSVData2().edit();
        w.ws().CSVData2().fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("1000"));
        w.ws().CSVData2().post();
        // Four bills and a quantity of 1000 are stored by now, but the hidden tab still holds the
        // old 3 and 63645. Showing it brings in both changes at once.
        QCOMPARE(cell(4), QStringLiteral("3"));
        QCOMPARE(cell(3), QStringLiteral("63645"));
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        QCOMPARE(cell(4), QStringLiteral("4"));
        QCOMPARE(cell(3), QStringLiteral("1000"));
        frm.PageControl1->setCurrentWidget(frm.tab1);
        w.table().last();
        w.table().remove();
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        // Four bills less the deleted one.
        QCOMPARE(cell(4), QStringLiteral("3"));

        // Another file, then an empty new one, while it is shown.
        const QString other = w.file(QStringLiteral("masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(2)));
        w.prompts.openFileNames = {other};
        frm.openbtnClick();
        // These bills still get a row that counts both of them, but its first column is blank and
        // the chart draws no line.
        QCOMPARE(cell(0), QString());
        QCOMPARE(cell(4), QStringLiteral("2"));
        QCOMPARE(lines(), 0);
        w.prompts.saveFileNames = {w.file(QStringLiteral("ures"))};
        frm.newbtnClick();
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(w.summaryView()->emptyLabel()->text(), QStringLiteral("A számlafájlban nincs számla."));
        // A widget counts as visible only when its parents are too, so this needs the summary tab
        // to be the current one.
        QVERIFY(w.summaryView()->emptyLabel()->isVisible());
        QCOMPARE(w.logLines(), QStringList());
    }

    // The two buttons that reach outside the program only ask the shell.
    void outsideButtonsAskTheShell_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("update");
        // The first value is the object name by which the button is found, the second tells which
        // of the two signals it must send.
        QTest::newRow("Frissítések keresése") << QStringLiteral("closebtn1") << true;
        QTest::newRow("Visszajelzés küldése") << QStringLiteral("closebtn2") << false;
    }

    void outsideButtonsAskTheShell()
    {
        QFETCH(QString, button);
        QFETCH(bool, update);
        Window w;
        w.start();
        // Both spies must exist before the click, as they record only later signals. Watching both
        // shows that a button sends its own signal once and the other not at all.
        QSignalSpy updates(w.frm.get(), &Tmainfrm::updateCheckRequested);
        QSignalSpy mails(w.frm.get(), &Tmainfrm::feedbackMailRequested);
        QTest::mouseClick(w.frm->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(updates.count(), update ? 1 : 0);
        QCOMPARE(mails.count(), update ? 0 : 1);
        QCOMPARE(w.logLines(), QStringList());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestMainfrmFiles)
#include "tst_mainfrm_files.moc"
