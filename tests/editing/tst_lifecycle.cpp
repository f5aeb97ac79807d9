// Start-up, creating and opening bill files, and the end of the program, as
// the window's FormShow and top-panel buttons run them; and the discount
// table's navigator and hooks.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"
#include "data/SafeFile.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Five rows, one for each year from 2022 to 2026, so record 2 is 2023 and record 3 is 2024; the
// tests below rely on those positions. The file is written with its fifth column and CRLF line
// ends, the form the table itself writes, so that rows can be looked up as plain bytes afterwards.
const QByteArray kDiscounts
    = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség,Megjegyzés", "2022,2022. 08. 01.,2023. 07. 31.,63645,első",
        "2023,2023. 08. 01.,2024. 07. 31.,63645,", "2024,2024. 08. 01.,2025. 07. 31.,63645,",
        "2025,2025. 08. 01.,2026. 07. 31.,63645,", "2026,2026. 08. 01.,2027. 07. 31.,63645,"});

// Bill i starts on the first of month i and has i * 100 to pay: bills(2) holds 2024. 01. 01. with
// 100 and 2024. 02. 01. with 200. A shorter list is thus the beginning of a longer one, which lets
// a test compare a file with bills(1) after the last of two bills was deleted. Counts above 12
// would give months that do not exist.
QByteArray bills(int count)
{
    QList<BillFiles::Bill> list;
    for (int i = 1; i <= count; ++i)
        list.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(i, 2, 10, QChar(u'0'))},
            {F::Lezart, QStringLiteral("0")}, {F::ArkategoriaIKorrigalt, QStringLiteral("10")},
            {F::ArkategoriaII, QStringLiteral("5")}, {F::Fizetendo, QString::number(i * 100)}});
    return BillFiles::content(list);
}

// A program folder of its own with a workspace and the lifecycle on it.
struct Program {
    // The order of the members matters. The lifecycle is built from the workspace and the folder's
    // path, so it comes last, and the folder, being first, is removed only after everything that
    // works in it has been destroyed.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    BillWorkspace workspace{LocaleForms::hungarian(), prompts};
    BillFileLifecycle lifecycle{workspace, dir.path() + u'/'};

    Program()
    {
        // With the clock pinned, the time in front of a logged line is fixed, so startUpFailures
        // can compare whole lines, time included.
        pinClock(workspace.errorlog());
        // This leaves no settings file on the disk: firstStartInAnEmptyFolder still finds none
        // after it and a start-up.
        lifecycle.createSettings();
    }
    // Both tables are written back at the end, so nothing of a test's folder
    // may go before they are closed.
    ~Program() { lifecycle.exit(); }

    QString file(const QString &relative) const { return dir.filePath(relative); }
    QString settings() const { return file(QStringLiteral("kalvinor.ini")); }
    QString discounts() const { return file(QStringLiteral("kedvezmeny/gaz.csv")); }
    QString defaultBills() const { return file(QStringLiteral("szamlak/gaz/szamla.csv")); }
    const QStringList &lines() { return workspace.errorlog().lines(); }
    QString lastDb()
    {
        IniFile ini(settings());
        return ini.readText("Settings", "LastDB", "<none>");
    }
    // Lists the rows in table order without moving the current record. Rows of storedText count
    // from 0, while recordNumber and setRecordNumber count from 1.
    QStringList discountYears()
    {
        CsvTable &table = workspace.CSVData2();
        QStringList years;
        for (int r = 0; r < table.recordCount(); ++r)
            years << table.storedText(r, table.findField(DiscountFields::KedvezmenyEve));
        return years;
    }
};

// Puts a folder where the file should be, so that opening or creating the file fails without any
// change of permissions. The result of remove is not looked at, because the file need not exist;
// if one were left in the way, mkpath would return false and the caller's QVERIFY would stop the
// test.
bool block(const QString &path)
{
    QFile::remove(path);
    return QDir().mkpath(path);
}

} // namespace

// Each test makes its own Program, so no files, settings or scripted answers pass from one test to
// the next. Errors are not expected as exceptions: the lifecycle and the workspace turn them into
// lines of the errorlog, and most tests therefore compare the lines as well as the files and the
// tables. A slot ending in _data supplies the rows for the test it is named after, which runs once
// for each row.
class TestLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Missing files are no error at start-up: there is neither a discount file nor a bill file,
    // yet nothing is logged, both tables stay closed and no settings file appears.
    void firstStartInAnEmptyFolder()
    {
        Program p;
        p.lifecycle.startUp();
        QCOMPARE(p.lines(), QStringList());
        QCOMPARE(p.workspace.statusBarPath(), QString());
        QVERIFY(!p.workspace.CsvData1().isOpen());
        QVERIFY(!p.workspace.CSVData2().isOpen());
        QVERIFY(!QFile::exists(p.settings()));
    }

    // The column "opened" is relative to the program folder, and empty when no bill file is to be
    // opened. In the rows where the remembered file is gone the settings still name mine.csv, but
    // the file is never written, so start-up has to go on to the default without logging anything.
    void startUpOpens_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("rememberedExists");
        QTest::addColumn<bool>("defaultExists");
        QTest::addColumn<QString>("opened");

        QTest::newRow("remembered file") << true << true << true << "mine.csv";
        QTest::newRow("remembered file gone: the default") << true << false << true << "szamlak/gaz/szamla.csv";
        QTest::newRow("nothing remembered: the default") << false << false << true << "szamlak/gaz/szamla.csv";
        QTest::newRow("neither") << true << false << false << "";
    }

    // Builds only the files its row asks for, starts up once and checks which bill file won. The
    // discount file is there in each row and has to open even when there is no bill file.
    void startUpOpens()
    {
        QFETCH(bool, remembered);
        QFETCH(bool, rememberedExists);
        QFETCH(bool, defaultExists);
        QFETCH(QString, opened);

        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        const QString mine = p.file(QStringLiteral("mine.csv"));
        QByteArray settings;
        if (remembered) {
            // Written as raw bytes, not through IniFile, and kept for the last comparison, which
            // would show a rewrite even if the entry had the same value.
            settings = "[Settings]\r\nLastDB=" + mine.toUtf8() + "\r\n";
            QVERIFY(writeFile(p.settings(), settings));
        }
        if (rememberedExists)
            QVERIFY(writeFile(mine, bills(2)));
        if (defaultExists)
            QVERIFY(writeFile(p.defaultBills(), bills(3)));

        p.lifecycle.startUp();
        QCOMPARE(p.lines(), QStringList());
        QVERIFY(p.workspace.CSVData2().isOpen());
        // An empty name must stay empty here, since p.file would make a path inside the program
        // folder of it, and the status bar is expected to show nothing.
        const QString expected = opened.isEmpty() ? QString() : p.file(opened);
        QCOMPARE(p.workspace.statusBarPath(), expected);
        QCOMPARE(p.workspace.CsvData1().isOpen(), !opened.isEmpty());
        if (!opened.isEmpty()) {
            QCOMPARE(p.workspace.CsvData1().fileName(), expected);
            // The chart was built, and its walk left the last bill current.
            QCOMPARE(p.workspace.ListChartSource1.size(), p.workspace.CsvData1().recordCount());
            QCOMPARE(p.workspace.CsvData1().recordNumber(), p.workspace.CsvData1().recordCount());
        }
        // Start-up never writes the settings file.
        QCOMPARE(readFile(p.settings()), remembered ? settings : QByteArray("<missing>"));
    }

    // Each row breaks one of the two files and leaves the other good, and gives the complete list
    // of lines expected, so a second message for the same failure would be noticed too.
    void startUpFailures_data()
    {
        QTest::addColumn<QByteArray>("discounts");
        QTest::addColumn<QByteArray>("billFile");
        QTest::addColumn<QStringList>("lines");

        // The header has nothing between its first two commas, so the second field is left without
        // a name. The bill file of this row is good, and it stays closed only because the discount
        // file is opened first.
        QTest::newRow("discount file fails: no bill file is opened")
            << QByteArray("Kedvezmény éve,,Mennyiség\r\n") << bills(1)
            << QStringList{"2026. 12. 15. 10:20:30 - TableError - Field needs a name"};
        // The header names two fields, with indexes 0 and 1, and the row below has three values.
        // The third asks for index 2, which is the number in the message.
        QTest::newRow("bill file fails to load")
            << kDiscounts << QByteArray("a,b\r\n1,2,3\r\n")
            << QStringList{"2026. 12. 15. 10:20:30 - ListIndexError - List index (2) out of bounds"};
    }

    // Whichever file fails, no trace of a bill file may remain: the table is closed, the status
    // bar is empty and the chart has no points.
    void startUpFailures()
    {
        QFETCH(QByteArray, discounts);
        QFETCH(QByteArray, billFile);
        QFETCH(QStringList, lines);

        Program p;
        QVERIFY(writeFile(p.discounts(), discounts));
        QVERIFY(writeFile(p.defaultBills(), billFile));
        p.lifecycle.startUp();
        QCOMPARE(p.lines(), lines);
        QVERIFY(!p.workspace.CsvData1().isOpen());
        QCOMPARE(p.workspace.statusBarPath(), QString());
        QVERIFY(p.workspace.ListChartSource1.isEmpty());
    }

    // Pins the order of start-up: the discount table is opened before the settings are read, and
    // the bill file after them. With a folder in place of the settings file the first step has
    // succeeded, and the default bill file is not opened although it exists.
    void unreadableSettingsStopsBeforeTheBillFile()
    {
        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        QVERIFY(writeFile(p.defaultBills(), bills(1)));
        QVERIFY(block(p.settings()));
        p.lifecycle.startUp();
        QCOMPARE(p.lines().size(), 2);
        QVERIFY(p.lines().at(0).contains(QStringLiteral("FileOpenError - Unable to open file")));
        QVERIFY(p.workspace.CSVData2().isOpen());
        QVERIFY(!p.workspace.CsvData1().isOpen());
    }

    // The named file wins over the default one, which exists as well. Unlike a start-up without an
    // argument, this one writes LastDB.
    void commandLineFileOpensInsteadAndIsRemembered()
    {
        Program p;
        QVERIFY(writeFile(p.defaultBills(), bills(3)));
        const QString named = p.file(QStringLiteral("named.csv"));
        QVERIFY(writeFile(named, bills(1)));
        p.lifecycle.startUp(named);
        QCOMPARE(p.lines(), QStringList());
        QCOMPARE(p.workspace.statusBarPath(), named);
        QCOMPARE(p.lastDb(), named);
    }

    // "chosen" is the name given in the dialog and "created" the one expected on the disk. Where
    // the target does not exist yet, no question may be asked, and the answer in that row goes
    // unused.
    void newBillFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("created");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("szamla2") << "szamla2"
                                 << "szamla2.csv" << false << false << true;
        QTest::newRow("with .csv") << "szamla2.csv"
                                   << "szamla2.csv" << false << false << true;
        // The check for the extension is case-sensitive: only a name ending in ".csv" is kept as
        // it is, so "szamla2.CSV" becomes "szamla2.CSV.csv".
        QTest::newRow("upper-case .CSV gets .csv") << "szamla2.CSV"
                                                   << "szamla2.CSV.csv" << false << false << true;
        QTest::newRow("exists, answered No") << "regi"
                                             << "regi.csv" << true << false << false;
        QTest::newRow("exists, answered Yes") << "regi"
                                              << "regi.csv" << true << true << true;
    }

    // Starts with another bill file open and a value typed into it but not posted, then creates
    // the new file. This covers the question, the file on the disk, the switch of the table and
    // what becomes of the file that was open before.
    void newBillFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, created);
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, replaced);

        Program p;
        const QString previous = p.file(QStringLiteral("elozo.csv"));
        QVERIFY(writeFile(previous, bills(2)));
        QVERIFY(p.lifecycle.openBills(previous));
        // A change the previous file has not got yet reaches it when it closes.
        p.workspace.CsvData1().edit();
        p.workspace.CsvData1().fieldByName(F::Fizetendo).setText(QStringLiteral("999"));
        p.workspace.CsvData1().setFileName(previous);
        const QString target = p.file(created);
        const QByteArray old = bills(4);
        if (exists)
            QVERIFY(writeFile(target, old));

        p.prompts.saveFileNames = {p.file(chosen)};
        p.prompts.yesNoAnswers = {answer};
        p.lifecycle.createNewBillFile();

        // The dialog starts in the default bill folder, not in the folder of the bill file that is
        // open.
        QCOMPARE(p.prompts.fileDialogStarts, QStringList{p.file(QStringLiteral("szamlak/gaz"))});
        QCOMPARE(p.prompts.questions,
            exists ? QStringList{QStringLiteral("A fájl már létezik! Felül szeretnéd írni?")} : QStringList());
        QCOMPARE(p.lines(), QStringList());
        // After a No nothing has moved: the target keeps its four bills and the previous file is
        // still the one shown. The settings file is still missing, which also shows that openBills
        // alone does not write LastDB.
        if (!replaced) {
            QCOMPARE(readFile(target), old);
            QCOMPARE(p.workspace.statusBarPath(), previous);
            QVERIFY(!QFile::exists(p.settings()));
            return;
        }
        // The fixed size guards newFileContent itself. The next comparison uses the same function
        // on both sides and would pass even if the header had changed by mistake.
        QCOMPARE(readFile(target).size(), 740);
        QCOMPARE(readFile(target), F::newFileContent());
        QCOMPARE(p.workspace.CsvData1().fileName(), target);
        QCOMPARE(p.workspace.CsvData1().recordCount(), 0);
        QCOMPARE(p.workspace.statusBarPath(), target);
        QCOMPARE(p.lastDb(), target);
        QCOMPARE(readFile(p.settings()), "[Settings]\r\nLastDB=" + target.toUtf8() + "\r\n");
        QVERIFY(p.workspace.ListChartSource1.isEmpty());
        // The previous file was written back as it closed, without the
        // change that was never stored.
        QCOMPARE(readFile(previous), bills(2));
    }

    void replacedBillFileIsKeptOrLeftAlone_data()
    {
        QTest::addColumn<bool>("lockedElsewhere");
        QTest::newRow("free: a copy is kept") << false;
        QTest::newRow("open in another copy of the program: left alone") << true;
    }

    // The answer is Yes in both rows, so only the lock decides. A free file is replaced after its
    // old content has been put aside; a locked one is neither replaced nor copied, and no table is
    // opened.
    void replacedBillFileIsKeptOrLeftAlone()
    {
        QFETCH(bool, lockedElsewhere);
        Program p;
        const QString target = p.file(QStringLiteral("regi.csv"));
        QVERIFY(writeFile(target, bills(3)));
        // Another holder of the lock, as a second running program would be.
        std::unique_ptr<QLockFile> other;
        // The lock lasts as long as the QLockFile object, so it is kept in a variable of the whole
        // test and not in this branch, where it would be released before createNewBillFile runs.
        if (lockedElsewhere)
            other = FileGuard::lock(target);
        p.prompts.saveFileNames = {target};
        p.prompts.yesNoAnswers = {true};
        p.lifecycle.createNewBillFile();
        if (lockedElsewhere) {
            QCOMPARE(p.lines().size(), 1);
            QVERIFY2(p.lines().first().contains(
                         QStringLiteral("FileOpenError - Unable to open file \"%1\": It is in use").arg(target)),
                qPrintable(p.lines().first()));
            QCOMPARE(readFile(target), bills(3));
            QVERIFY(!p.workspace.CsvData1().isOpen());
            QCOMPARE(FileBackups::list(target), QStringList());
        } else {
            QCOMPARE(p.lines(), QStringList());
            QCOMPARE(readFile(target), F::newFileContent());
            // Exactly one copy, and it has the content from before the replacement; a copy made
            // after it would hold the empty new file.
            const QStringList copies = FileBackups::list(target);
            QCOMPARE(copies.size(), 1);
            QCOMPARE(readFile(copies.first()), bills(3));
        }
    }

    // None of the folders in the chosen path exists, and they are not created on the way. The new
    // file is tried before the open one is closed, so after the failure the previous file is still
    // open. No answer is scripted, because a missing target raises no question.
    void newBillFileCannotBeWritten()
    {
        Program p;
        const QString previous = p.file(QStringLiteral("elozo.csv"));
        QVERIFY(writeFile(previous, bills(2)));
        QVERIFY(p.lifecycle.openBills(previous));
        p.prompts.saveFileNames = {p.file(QStringLiteral("nincs/ilyen/mappa/uj"))};
        p.lifecycle.createNewBillFile();
        QCOMPARE(p.lines().size(), 1);
        QVERIFY(p.lines().first().contains(QStringLiteral("FileCreateError")));
        QCOMPARE(p.workspace.CsvData1().fileName(), previous);
        QVERIFY(p.workspace.CsvData1().isOpen());
    }

    // Three uses of the open dialog in a row: a good file, a missing one and a cancelled dialog.
    // The number of lines is carried along, so each step shows whether it logged something.
    void openAnotherFile()
    {
        Program p;
        const QString first = p.file(QStringLiteral("elso.csv"));
        const QString second = p.file(QStringLiteral("masodik.csv"));
        QVERIFY(writeFile(first, bills(2)));
        QVERIFY(writeFile(second, bills(3)));
        QVERIFY(p.lifecycle.openBills(first));
        // Another program changes the open file; the table changed
        // nothing, so what the other wrote stays.
        QVERIFY(writeFile(first, "mas,tartalom\r\n"));

        p.prompts.openFileNames = {second};
        p.lifecycle.openChosenBillFile();
        QCOMPARE(p.lines(), QStringList());
        QCOMPARE(readFile(first), QByteArray("mas,tartalom\r\n"));
        QCOMPARE(p.workspace.statusBarPath(), second);
        QCOMPARE(p.lastDb(), second);
        QCOMPARE(p.workspace.ListChartSource1.size(), 3);

        // A file that does not exist: nothing open, the remembered file kept.
        p.prompts.openFileNames = {p.file(QStringLiteral("nincs.csv"))};
        // The old file is closed before the new one is opened, so this failure leaves no table
        // open, unlike a failed createNewBillFile. The status bar and LastDB change only after a
        // successful opening and therefore still name the second file.
        p.lifecycle.openChosenBillFile();
        QCOMPARE(p.lines().size(), 1);
        QVERIFY(p.lines().first().contains(QStringLiteral("FileOpenError")));
        QVERIFY(!p.workspace.CsvData1().isOpen());
        QCOMPARE(p.workspace.statusBarPath(), second);
        QCOMPARE(p.lastDb(), second);

        // Cancelling the dialog does nothing.
        p.lifecycle.openChosenBillFile();
        // The one scripted name has been used up by the call before, so this dialog returns
        // without a choice and the count stays at 1.
        QCOMPARE(p.lines().size(), 1);
    }

    // An exit is refused as long as a change cannot be written, and it can be tried again. It has
    // to work on closed tables too, because the destructor of Program calls it once more after the
    // successful one here.
    void exitWritesChangedTablesOrStaysOpen()
    {
        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        QVERIFY(writeFile(p.defaultBills(), bills(2)));
        p.lifecycle.startUp();
        CsvTable &discounts = p.workspace.CSVData2();

        // The bill file cannot be written and a deleted bill is not in it
        // yet: one line at the exit, both tables stay open.
        QVERIFY(block(p.defaultBills()));
        p.workspace.CsvData1().last();
        p.workspace.CsvData1().remove();
        // The deletion tries to write the file at once and logs the first line; the refused exit
        // below tries again and logs the second.
        QCOMPARE(p.lines().size(), 1);
        QVERIFY(!p.lifecycle.exit());
        QCOMPARE(p.lines().size(), 2);
        QVERIFY(p.lines().last().contains(QStringLiteral("FileCreateError")));
        QVERIFY(p.workspace.CsvData1().isOpen());
        QVERIFY(discounts.isOpen());

        // The discount table changed nothing: what another program wrote
        // into its file stays.
        QVERIFY(QDir(p.defaultBills()).removeRecursively());
        QVERIFY(writeFile(p.discounts(), "mas\r\n"));
        QVERIFY(p.lifecycle.exit());
        // The original file was removed by block, so this content comes from the table alone: two
        // bills less the last one is bills(1).
        QCOMPARE(readFile(p.defaultBills()), bills(1));
        QCOMPARE(readFile(p.discounts()), QByteArray("mas\r\n"));
        QVERIFY(!p.workspace.CsvData1().isOpen());
        QVERIFY(!discounts.isOpen());
    }

    // Record 2, the year 2023, is current when the row is inserted. With newplace1 set, 2030 lands
    // between 2022 and 2023; without it, after 2026.
    void discountNavigator_data()
    {
        QTest::addColumn<bool>("newplace1");
        QTest::addColumn<QStringList>("years");

        QTest::newRow("at the end") << false << QStringList{"2022", "2023", "2024", "2025", "2026", "2030"};
        QTest::newRow("before the selected") << true << QStringList{"2022", "2030", "2023", "2024", "2025", "2026"};
    }

    // Insert and Post are two steps: the first only puts the table into the Insert state, and the
    // row is stored and written by the second. newplace1 has to be set before Insert is pressed.
    void discountNavigator()
    {
        QFETCH(bool, newplace1);
        QFETCH(QStringList, years);

        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        p.lifecycle.startUp();
        CsvTable &discounts = p.workspace.CSVData2();
        p.workspace.newplace1 = newplace1;
        discounts.setRecordNumber(2);
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Insert);
        QCOMPARE(discounts.state(), CsvTable::State::Insert);
        discounts.fieldByName(QStringLiteral("Kedvezmény éve")).setText(QStringLiteral("2030"));
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Post);
        QCOMPARE(p.lines(), QStringList());
        QCOMPARE(p.discountYears(), years);
        // Every store rewrites the file, with the extra column, and the first
        // row is current afterwards.
        QCOMPARE(discounts.recordNumber(), 1);
        QVERIFY(readFile(p.discounts()).startsWith("Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség,Megjegyzés\r\n"));
        // Only the year was filled in; the other four fields are written empty, which gives the
        // four commas.
        QVERIFY(readFile(p.discounts()).contains("\r\n2030,,,,\r\n"));
    }

    // The discount file is shared by every bill file and not locked: what
    // another program (a second window, a hand edit) writes into it while
    // this one has it open is never undone by this one.
    void discountFileWrittenByAnotherProgram()
    {
        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        QVERIFY(writeFile(p.defaultBills(), bills(1)));
        p.lifecycle.startUp();
        CsvTable &discounts = p.workspace.CSVData2();
        // The other program's version is the five known rows and a sixth for 2031, so a record
        // count of 6 later on can only come from its file.
        const QByteArray theirs = kDiscounts + "2031,2031. 08. 01.,2032. 07. 31.,1000,\r\n";
        SafeFile::write(p.discounts(), theirs);

        // A change of this one's own is refused, with one line naming the file.
        discounts.setRecordNumber(3);
        discounts.edit();
        discounts.fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("70000"));
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Post);
        QCOMPARE(p.lines().size(), 1);
        QVERIFY2(p.lines().first().contains(
                     QStringLiteral("Unable to create file \"%1\": Another program has changed it").arg(p.discounts())),
            qPrintable(p.lines().first()));
        QCOMPARE(readFile(p.discounts()), theirs);

        // Nor does the exit write it: the exit does not happen.
        QVERIFY(!p.lifecycle.exit());
        // The refused change is still waiting in the table, so the exit tried to write it and
        // logged a second line.
        QCOMPARE(p.lines().size(), 2);
        QCOMPARE(readFile(p.discounts()), theirs);
        QVERIFY(discounts.isOpen());

        // Reloading shows the other's row; the change made again is written
        // beside it.
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Refresh);
        // Refresh drops the refused 70000 without a further line, which is why the same edit is
        // made again below. Now the table starts from the other program's version, and its write
        // is accepted.
        QCOMPARE(p.lines().size(), 2);
        QCOMPARE(discounts.recordCount(), 6);
        discounts.setRecordNumber(3);
        discounts.edit();
        discounts.fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("70000"));
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Post);
        QCOMPARE(p.lines().size(), 2);
        QVERIFY(readFile(p.discounts()).contains("2024,2024. 08. 01.,2025. 07. 31.,70000,\r\n"));
        QVERIFY(readFile(p.discounts()).contains("\r\n2031,"));

        // With nothing of its own left to write, the exit leaves the file
        // as the other program wrote it last.
        QVERIFY(writeFile(p.discounts(), theirs));
        QVERIFY(p.lifecycle.exit());
        QCOMPARE(readFile(p.discounts()), theirs);
        QCOMPARE(p.lines().size(), 2);
    }

    // Edits, a refused and a confirmed deletion, and a failing write, all on one table, so the
    // positions build on each other: after a store the first row is current again.
    void discountEditAndDelete()
    {
        Program p;
        QVERIFY(writeFile(p.discounts(), kDiscounts));
        p.lifecycle.startUp();
        CsvTable &discounts = p.workspace.CSVData2();

        discounts.setRecordNumber(3);
        discounts.edit();
        discounts.fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("70000"));
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Post);
        QCOMPARE(discounts.recordNumber(), 1);
        QVERIFY(readFile(p.discounts()).contains("2024,2024. 08. 01.,2025. 07. 31.,70000,\r\n"));

        discounts.setRecordNumber(2);
        p.prompts.okCancelAnswers = {false};
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Delete);
        QCOMPARE(discounts.recordCount(), 5);
        // The refused deletion left record 2 current, so the same button now deletes 2023. One
        // answer is scripted for each press.
        p.prompts.okCancelAnswers = {true};
        p.workspace.pressNavigator2(BillWorkspace::NavButton::Delete);
        QCOMPARE(p.discountYears(), (QStringList{"2022", "2024", "2025", "2026"}));
        QVERIFY(!readFile(p.discounts()).contains("\r\n2023,"));
        QCOMPARE(p.prompts.questions, (QStringList{"Delete record?", "Delete record?"}));

        // A discount file that cannot be written: the line, the row kept.
        QVERIFY(block(p.discounts()));
        discounts.edit();
        discounts.fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("1"));
        // Posted on the table itself and not through the navigator: the line still appears, so it
        // is the table's hook that reports the failed write.
        discounts.post();
        QCOMPARE(p.lines().size(), 1);
        QVERIFY(p.lines().first().contains(QStringLiteral("FileCreateError")));
        QCOMPARE(discounts.storedText(0, discounts.findField(DiscountFields::Mennyiseg)), QStringLiteral("1"));
        // The folder has to go before the test ends, or the exit in Program's destructor would
        // still find it in place of the discount file.
        QVERIFY(QDir(p.discounts()).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
