// The main window's other popup items: the flags, the manual entry, the backup
// restore with its list, and the message list's own menu.

#include "MainWindowFixture.h"

// Drives the main window as a user would, through menu actions, grid clicks and a double-click,
// and checks what follows in the grid, the recorded prompts, the log lines and the files on disk.
// A test that needs bills writes the bill file before start(), so the window opens on known
// content. Answers to prompts are queued before the action is triggered, and what was asked is
// read from the same object afterwards. The list dialog used for choosing a backup is also tested
// alone, without a window around it.
class TestMainfrmPopup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The backup holds two bills and the current file four, so the row count alone tells which
    // content the grid shows: 4 after the start, 2 after the restore.
    void restoreFromTheMenu()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        FileBackups::keep(w.bills(), LocaleForms::makeDateTime(2026, 12, 15, 9, 0));
        QVERIFY(writeFile(w.bills(), monthlyBills(4)));
        w.start();
        QCOMPARE(w.grid1()->model()->rowCount(), 4);
        // The answer has to be queued before the trigger, as the prompt is answered while the
        // action runs; 0 picks the first and only copy.
        w.prompts.listAnswers = {0};
        w.action(QStringLiteral("restore"))->trigger();
        QCOMPARE(w.prompts.lists.size(), 1);
        QCOMPARE(w.prompts.lists.first().size(), 1);
        QVERIFY(w.prompts.lists.first().first().startsWith(QStringLiteral("2026. 12. 15. 9:00:00: 2 számla")));
        QCOMPARE(w.grid1()->model()->rowCount(), 2);
        QCOMPARE(w.logLines(), QStringList());
        // Restoring first keeps the content it replaces: the newest backup is now the four-bill
        // file, so the restore can itself be undone.
        QCOMPARE(readFile(FileBackups::list(w.bills()).first()), monthlyBills(4));
    }

    void listChoice()
    {
        const QStringList items{"2026. 12. 15. 10:02:00: 3 számla", "2026. 12. 15. 10:01:00: nincs benne számla",
            "2026. 12. 15. 10:00:00: nem nyitható meg"};
        ListChoiceDialog dialog(QStringLiteral("Mentés visszaállítása"), QStringLiteral("Melyik?"), items);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("choices"));
        QVERIFY(list);
        // The newest copy is picked unless another is.
        QCOMPARE(dialog.chosen(), 0);
        // Row 2 is not the preselected row 0, so chosen() can only give 2 if the click was taken
        // over.
        const QRect row = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), 2);
    }

    // The grid's rows count from 0 and recordNumber() from 1, so row 1 here is record 2; both
    // toggles must leave the table on it.
    void flagTogglesFromTheMenu()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        w.clickBill(1);
        w.action(QStringLiteral("paid"))->trigger();
        QCOMPARE(w.prompts.messages, QStringList{"Sikeres BEkapcsolás"});
        QCOMPARE(
            w.grid1()->model()->index(1, w.column(F::Befizetett)).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        w.action(QStringLiteral("closed"))->trigger();
        QCOMPARE(w.grid1()->model()->index(1, w.column(F::KezdoDatum)).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(w.table().recordNumber(), 2);
    }

    // On a file without bills the items that act on a bill are greyed out;
    // the chart, the supplier's column and restoring stay.
    void billItemsNeedABill()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), BillFields::newFileContent()));
        w.start();
        const QStringList billItems
            = {"calculateone", "calculatefromhere", "opening", "closing", "closed", "paid", "MenuItem1", "manualentry"};
        const auto enabled = [&](const QStringList &names) {
            // Emitting the signal stands in for opening the menu, so the enabled states are read
            // as they are when it appears.
            Q_EMIT w.frm->szamlamenu->aboutToShow();
            QStringList on;
            for (const QString &name : names) {
                if (w.action(name)->isEnabled())
                    on << name;
            }
            return on;
        };
        QCOMPARE(enabled(billItems), QStringList{});
        QCOMPARE(
            enabled({"MenuItem2", "addsupplier", "restore"}), (QStringList{"MenuItem2", "addsupplier", "restore"}));

        // A new bill being typed is one to act on.
        w.ws().pressNavigator1(BillWorkspace::NavButton::Insert);
        QCOMPARE(enabled(billItems), billItems);
    }

    void doubleClickOpensTheManualDialog()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        // The first click of a double-click selects the bill.
        w.clickBill(1);
        // The double-click does not return until the dialog is closed, so a timer started
        // beforehand closes it from within its event loop. Ticks that find the dialog hidden do
        // nothing; the first that finds it visible notes the table's state and rejects it.
        bool shown = false;
        CsvTable::State state = CsvTable::State::Browse;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, w.frm.get(), [&] {
            if (!w.frm->manualfrm()->isVisible())
                return;
            shown = true;
            state = w.table().state();
            w.frm->manualfrm()->reject();
        });
        closer.start();
        QTest::mouseDClick(
            w.grid1()->viewport(), Qt::LeftButton, {}, w.cellCentre(w.grid1(), 1, w.column(F::KezdoDatum)));
        closer.stop();
        QVERIFY(shown);
        QCOMPARE(state, CsvTable::State::Edit);
        QCOMPARE(w.table().state(), CsvTable::State::Browse);
        QCOMPARE(w.table().recordNumber(), 2);
        QCOMPARE(w.frm->manualfrm()->windowTitle(), QStringLiteral("Manuális adatbevitel"));
    }

    void errorListIsClearedOnlyByItsMenu()
    {
        Window w;
        w.start();
        w.ws().errorlog().appendMessage(QStringLiteral("egy"));
        // Text that looks like markup must come back letter for letter, not as bold text.
        w.ws().errorlog().appendMessage(QStringLiteral("<b>ketto</b>"));
        QCOMPARE(w.logLines().size(), 2);
        QVERIFY(w.logLines().at(1).endsWith(QStringLiteral("<b>ketto</b>")));
        w.action(QStringLiteral("MenuItem9"))->trigger();
        QCOMPARE(w.logLines(), QStringList());
    }
};

QTEST_MAIN(TestMainfrmPopup)
#include "tst_mainfrm_popup.moc"
