// The five flag toggles of the bill grid's popup menu: toggle, store at once,
// the same bill current again, and the message box for all but the closed flag.

#include "WorkspaceFixture.h"
#include "editing/FlagToggle.h"

#include <QtTest>

using BillFiles::Bill;
namespace F = BillFields;

namespace {

// The values double as indexes into the list in fieldOf, so the order here and there must stay the
// same. Data rows store them through int(), because a column of type int takes no enum value.
enum Handler { Opening, Closing, Closed, Paid, BelongsToNext };

const QString kOn = QStringLiteral("Sikeres BEkapcsolás");
const QString kOff = QStringLiteral("Sikeres KIkapcsolás");

// Calls the toggle as the menu would, on whatever bill is current. There is no default branch, so
// a new Handler value does nothing until it gets a case.
void click(BillWorkspace &workspace, int handler)
{
    switch (handler) {
    case Opening:
        workspace.toggleOpening();
        break;
    case Closing:
        workspace.toggleClosing();
        break;
    case Closed:
        workspace.toggleClosed();
        break;
    case Paid:
        workspace.togglePaid();
        break;
    case BelongsToNext:
        workspace.toggleBelongsToNext();
        break;
    }
}

// The list follows the order of Handler: Closed is 2 and picks F::Lezart, the third entry. A value
// outside the enum would run past the list.
QString fieldOf(int handler)
{
    const QStringList fields{F::KedvezmenyNyito, F::KedvezmenyZaro, F::Lezart, F::Befizetett, F::KovetkezohozTartozo};
    return fields.at(handler);
}

} // namespace

// The tests call the workspace's toggles and then look at the table, the bytes of the bill file,
// the log lines and the message boxes, so a change that reaches only some of these is noticed.
class TestFlagToggle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toggle_data();
    void toggle();
    void toggledValue_data();
    void toggledValue();
    void failures_data();
    void failures();
    void failedCloseLowersTheToggle();
    void toggleOnANewBill();
};

// lezart is the closed flag of the bill being toggled, before and after are the texts of the
// toggled flag, and an empty message means that no box may appear. refused marks the rows where
// the closed bill's guard must log its line.
void TestFlagToggle::toggle_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<QString>("lezart");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("refused");

    QTest::newRow("opening on") << int(Opening) << "0"
                                << "0"
                                << "1" << kOn << false;
    QTest::newRow("opening off") << int(Opening) << "0"
                                 << "1"
                                 << "0" << kOff << false;
    QTest::newRow("closing on") << int(Closing) << "0"
                                << "0"
                                << "1" << kOn << false;
    QTest::newRow("paid, empty as the grid leaves it") << int(Paid) << "0"
                                                       << ""
                                                       << "1" << kOn << false;
    // Any number other than zero is on, so 2 goes to 0 and not to 1.
    QTest::newRow("belongs to next, 2 counts as on") << int(BelongsToNext) << "0"
                                                     << "2"
                                                     << "0" << kOff << false;
    // The text is read as a number in the table's locale: 0,0 is zero, hence off, and is stored
    // back as a plain 1.
    QTest::newRow("a zero in the locale's form") << int(Opening) << "0"
                                                 << "0,0"
                                                 << "1" << kOn << false;
    QTest::newRow("closing an open bill") << int(Closed) << "0"
                                          << "0"
                                          << "1" << QString() << false;
    // The one change a closed bill accepts is that of the closed flag itself, which is how it is
    // opened again.
    QTest::newRow("opening a closed bill") << int(Closed) << "1"
                                           << "1"
                                           << "0" << QString() << false;
    // The flag stays at 0 and the file keeps its content. The expected box text goes with the
    // value the flag ends at.
    QTest::newRow("paid on a closed bill is refused") << int(Paid) << "1"
                                                      << "0"
                                                      << "0" << kOff << true;
}

void TestFlagToggle::toggle()
{
    QFETCH(int, handler);
    QFETCH(QString, lezart);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, message);
    QFETCH(bool, refused);

    const QString field = fieldOf(handler);
    // The neighbours carry the same flag set, which the toggle must not touch.
    QList<Bill> bills{
        WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2, lezart), WorkspaceFixture::monthBill(3)};
    // For the closed flag this makes both neighbours closed bills, so the toggle also has to work
    // between bills that may not be changed.
    bills[0][field] = QStringLiteral("1");
    bills[2][field] = QStringLiteral("1");
    // Set after the bill was built with lezart, so in the rows for Closed this value is the one
    // that counts.
    bills[1][field] = before;
    QList<Bill> expected = bills;
    expected[1][field] = after;

    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    // selectedrec names bill 3 while bill 2 is current. A toggle that went back to selectedrec
    // after its store would end on 3 and fail the record check below.
    f.workspace.selectedrec = 3;
    f.bills().setRecordNumber(2);

    click(f.workspace, handler);

    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.text(field), after);
    // The whole file is compared, so a stray change in another field or another bill fails too. In
    // the refused row expected equals what was opened.
    QCOMPARE(TestSupport::readFile(f.billFile()), BillFiles::content(expected));
    QCOMPARE(f.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    const QStringList lines
        = refused ? QStringList{f.closedBillLine(bills[1][F::KezdoDatum], bills[1][F::ZaroDatum])} : QStringList();
    QCOMPARE(f.lines(), lines);
    // closedtoggle is what lets a store through on a closed bill. Left raised, it would let later
    // edits of closed bills through as well.
    QVERIFY(!f.workspace.closedtoggle);
    // The store recorded the standing data as every store does.
    QVERIFY(QFileInfo::exists(f.standingFile()));
}

// Covers the rule without a table: zero or empty text gives 1, any other number gives 0. The
// results are written 1.0 and 0.0 because a column of type double takes no int.
void TestFlagToggle::toggledValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("hu empty") << "hu"
                              << "" << 1.0;
    QTest::newRow("hu 0") << "hu"
                          << "0" << 1.0;
    QTest::newRow("hu 1") << "hu"
                          << "1" << 0.0;
    // Half is not rounded or cut to zero: 0,5 is on, so the new value is 0.
    QTest::newRow("hu 0,5") << "hu"
                            << "0,5" << 0.0;
    // Negative zero equals zero when compared as a number, so it counts as off although the text
    // is not "0".
    QTest::newRow("hu -0") << "hu"
                           << "-0" << 1.0;
    QTest::newRow("us 0.0") << "us"
                            << "0.0" << 1.0;
    QTest::newRow("us 1.5") << "us"
                            << "1.5" << 0.0;
}

void TestFlagToggle::toggledValue()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);

    // Any name other than hu selects the US forms, so a mistyped locale in a data row would not be
    // reported.
    const LocaleForms forms = locale == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
    QCOMPARE(FlagToggle::toggledValue(text, forms), value);
}

void TestFlagToggle::failures_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("tableOpen");
    QTest::addColumn<QString>("lineEnd");

    // In the first two rows the flag cannot be read as a number; in the third the flag is good and
    // the table is closed.
    QTest::newRow("non-numeric flag") << int(Paid) << "x" << true
                                      << QStringLiteral(" - ConversionError - \"x\" is an invalid float");
    QTest::newRow("non-numeric closed flag")
        << int(Closed) << "igen" << true << QStringLiteral(" - ConversionError - \"igen\" is an invalid float");
    QTest::newRow("no bill file open")
        << int(Opening) << "0" << false
        << QStringLiteral(" - TableError - CsvData1 : Operation cannot be performed on an inactive dataset");
}

void TestFlagToggle::failures()
{
    QFETCH(int, handler);
    QFETCH(QString, flag);
    QFETCH(bool, tableOpen);
    QFETCH(QString, lineEnd);

    Bill bill = WorkspaceFixture::monthBill(1);
    bill[fieldOf(handler)] = flag;
    // Taken before the toggle, so that the comparison at the end shows that a failed toggle wrote
    // nothing.
    const QByteArray content = BillFiles::content({bill});
    WorkspaceFixture f;
    QVERIFY(f.open({bill}));
    if (!tableOpen)
        f.bills().close();

    click(f.workspace, handler);

    QCOMPARE(f.lines().size(), 1);
    QVERIFY2(f.lines().first().endsWith(lineEnd), qPrintable(f.lines().first()));
    // The box belongs to a toggle that went through; after a failure the log line is the only
    // message.
    QCOMPARE(f.prompts.messages, QStringList());
    // This matters for the Closed row: closedtoggle must be down again even though reading the
    // flag failed.
    QVERIFY(!f.workspace.closedtoggle);
    QCOMPARE(TestSupport::readFile(f.billFile()), content);
    if (tableOpen) {
        // Left in edit state with nothing changed and nothing stored.
        QCOMPARE(f.bills().state(), CsvTable::State::Edit);
        QVERIFY(!f.bills().isModified());
        QCOMPARE(f.bills().pendingChangeCount(), 0);
    }
}

// Closing a bill while the file cannot be written. The exception to the guard must end with the
// failed call, or the closed bill would stay open to edits.
void TestFlagToggle::failedCloseLowersTheToggle()
{
    const QList<Bill> bills{WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)};
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    QVERIFY(WorkspaceFixture::block(f.billFile()));
    f.bills().setRecordNumber(1);

    f.workspace.toggleClosed();

    // The hook reports the write; the commit then finds the change unwritten.
    QCOMPARE(f.lines().size(), 2);
    QVERIFY2(f.lines().at(0).contains(QStringLiteral(" - FileCreateError - ")), qPrintable(f.lines().at(0)));
    QVERIFY2(f.lines().at(1).contains(QStringLiteral(" - UpdateError - ")), qPrintable(f.lines().at(1)));
    QVERIFY(!f.workspace.closedtoggle);
    // The table in memory keeps the new flag even though the file did not get it.
    QCOMPARE(f.stored(1, F::Lezart), QStringLiteral("1"));

    // The bill is closed now, and the guard is back on duty.
    QVERIFY(WorkspaceFixture::unblock(f.billFile()));
    // With the file writable again, the only thing that can refuse this edit is the guard on the
    // closed bill, and the third log line must be its line.
    f.bills().setRecordNumber(1);
    f.bills().edit();
    f.set(F::Megjegyzes, QStringLiteral("tiltott"));
    f.bills().post();
    QCOMPARE(f.lines().size(), 3);
    QCOMPARE(f.lines().at(2), f.closedBillLine(bills[0][F::KezdoDatum], bills[0][F::ZaroDatum]));
    QCOMPARE(f.stored(1, F::Megjegyzes), QString());
    // The closed flag that the blocked write could not store has reached the file by now, although
    // the edit after it was refused.
    QVERIFY(TestSupport::readFile(f.billFile()).contains(",0,0,1,0,,,,0\r\n"));
}

void TestFlagToggle::toggleOnANewBill()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    // No bill is selected, so the toggle cannot find the new one again through selectedrec.
    f.workspace.selectedrec = 0;
    f.bills().setRecordNumber(1);
    f.bills().insert();
    // Numbers the chart can read, so its rebuild adds no line of its own.
    for (const QString &field : {F::ArkategoriaIKorrigalt, F::ArkategoriaII, F::Fizetendo})
        f.set(field, QStringLiteral("0"));
    f.set(F::KezdoDatum, QStringLiteral("2023. 12. 01."));

    // The toggle stores the pending insert together with the flag, so no separate post is needed
    // before it.
    f.workspace.togglePaid();

    // The new bill has no number before its store; afterwards it has one
    // and stays in front of the user, with what was typed stored along.
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().recordCount(), 3);
    // The insert was made with bill 1 current, and the new bill is number 1 after the store, with
    // the two opened earlier making up the count of 3.
    QCOMPARE(f.bills().recordNumber(), 1);
    QCOMPARE(f.text(F::KezdoDatum), QStringLiteral("2023. 12. 01."));
    QCOMPARE(f.text(F::Befizetett), QStringLiteral("1"));
    QCOMPARE(f.prompts.messages, QStringList{kOn});
    QVERIFY(TestSupport::readFile(f.billFile()).contains("2023. 12. 01."));
}

// Runs with a QCoreApplication and no display; the message boxes are caught by the fixture's
// prompts, which the tests read back as text.
QTEST_GUILESS_MAIN(TestFlagToggle)
#include "tst_flag_toggle.moc"
