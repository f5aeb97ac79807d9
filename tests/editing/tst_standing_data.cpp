// Standing data: recorded after every store, carried into a new bill made
// with the navigator's insert button.

#include "WorkspaceFixture.h"
#include "editing/StandingData.h"

#include <QtTest>

using BillFiles::Bill;
using NavButton = BillWorkspace::NavButton;
namespace F = BillFields;

namespace {

// These flags are not among the standing fields. A new bill gets "0" in each of them even when
// there is no standing data to carry over, but not when the standing file cannot be read.
const QStringList kFlags{F::KedvezmenyNyito, F::KedvezmenyZaro, F::Lezart, F::Befizetett, F::KovetkezohozTartozo};

} // namespace

class TestStandingData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordingWritesNineLines();
    void readingTheFile_data();
    void readingTheFile();
    void newBillPlace_data();
    void newBillPlace();
    void carryOverTakesTheBillStoredLast();
    void firstNewBillOfAFile();
    void unreadableStandingFile();
};

void TestStandingData::recordingWritesNineLines()
{
    // The fields set here are ones the expected lines need beside what monthBill gives. Alapdij is
    // changed later, between edit and post, so that its line proves the file is written from the
    // bill as stored.
    Bill bill = WorkspaceFixture::monthBill(1);
    bill[F::Futoertek] = QStringLiteral("34,56");
    bill[F::ArkategoriaINettoAra] = QStringLiteral("2,6");
    bill[F::ArkategoriaIINettoAra] = QStringLiteral("26,4");
    bill[F::AtalanyFutoertek] = QStringLiteral("34,5");
    WorkspaceFixture f;
    QVERIFY(f.open({bill}));

    f.bills().edit();
    f.set(F::Alapdij, QStringLiteral("1000"));
    f.bills().post();

    // "Átalány korrekciós tényező" is empty and keeps its line.
    const QByteArray expected
        = TestSupport::crlf({"180", "1,0256", "34,56", "2,6", "26,4", "1000", "2024", "", "34,5"});
    QCOMPARE(TestSupport::readFile(f.standingFile()), expected);
    // The expected text has nine lines, each with its line end, so the split yields ten pieces,
    // the last one empty. Taking the first nine drops that piece but keeps the empty eighth line.
    QCOMPARE(f.workspace.savedata, QString::fromUtf8(expected).split(QStringLiteral("\r\n")).mid(0, 9));
    QCOMPARE(f.lines(), QStringList());
}

void TestStandingData::readingTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // A line end at the end of the file closes the last line and adds no empty one after it, while
    // an empty line in the middle is kept, since a value is found by its line's position.
    QTest::newRow("CR LF, last line ended") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"};
    QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
    // Only CR followed by LF counts as one line end. In the reverse order LF ends "a" and CR then
    // ends an empty line.
    QTest::newRow("LF then CR is two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // digits of "180" would become part of the escape.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "180\r\n")
                                     << QStringList{"180"};
    QTest::newRow("UTF-8 text") << QByteArray("Fűtő\r\n") << QStringList{QStringLiteral("Fűtő")};
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestStandingData::readingTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QCOMPARE(StandingData::parse(bytes), lines);
}

void TestStandingData::newBillPlace_data()
{
    QTest::addColumn<int>("billCount");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("newplace");
    // Record numbers count from 1, so adding at the end of three bills gives place 4, and an empty
    // file gives 1 whichever way newplace is set.
    QTest::addColumn<int>("expectedPlace");

    QTest::newRow("at the end, whatever is current") << 3 << 1 << false << 4;
    QTest::newRow("before the current bill") << 3 << 2 << true << 2;
    QTest::newRow("before the first bill") << 3 << 1 << true << 1;
    QTest::newRow("empty file, at the end") << 0 << 0 << false << 1;
    QTest::newRow("empty file, before the current") << 0 << 0 << true << 1;
}

void TestStandingData::newBillPlace()
{
    QFETCH(int, billCount);
    QFETCH(int, current);
    QFETCH(bool, newplace);
    QFETCH(int, expectedPlace);

    QList<Bill> bills;
    for (int month = 1; month <= billCount; ++month)
        bills.append(WorkspaceFixture::monthBill(month));
    WorkspaceFixture f;
    QVERIFY(f.open(bills));
    // These values are written after the file is opened and differ from those the bills hold, 2025
    // against 2024 for instance. The new bill can therefore only have them from the standing file.
    QVERIFY(TestSupport::writeFile(
        f.standingFile(), TestSupport::crlf({"200", "1,02", "34", "3", "30", "900", "2025", "1,01", "35"})));
    if (current > 0)
        f.bills().setRecordNumber(current);
    f.workspace.newplace = newplace;

    f.workspace.pressNavigator1(NavButton::Insert);

    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    // The inserted bill is not counted until it is posted; after the post below the count is one
    // higher.
    QCOMPARE(f.bills().recordCount(), billCount);
    const QStringList expected{"200", "1,02", "34", "3", "30", "900", "2025", "1,01", "35"};
    for (qsizetype i = 0; i < StandingData::fields().size(); ++i)
        QCOMPARE(f.text(StandingData::fields().at(i)), expected.at(i));
    for (const QString &flag : kFlags)
        QCOMPARE(f.text(flag), QStringLiteral("0"));
    // The period follows the bill before the new one's place, when there is one.
    if (expectedPlace > 1) {
        // The month is padded to two digits. For place 4 the bill before is number 3, which gives
        // "2024. 03. 29."; for place 2 it is "2024. 01. 29.".
        QCOMPARE(f.text(F::KezdoDatum), QStringLiteral("2024. %1. 29.").arg(expectedPlace - 1, 2, 10, QChar(u'0')));
        QCOMPARE(f.text(F::ZaroDatum), QStringLiteral("2024. %1. 31.").arg(expectedPlace - 1, 2, 10, QChar(u'0')));
    } else {
        // At place 1 no earlier bill can give a period. The dates must have no value at all, which
        // is different from holding an empty text.
        QVERIFY(!f.bills().fieldByName(F::KezdoDatum).hasValue());
        QVERIFY(!f.bills().fieldByName(F::ZaroDatum).hasValue());
    }

    // Stored, it lands where the insert put it.
    f.set(F::Megjegyzes, QStringLiteral("új"));
    f.bills().post();
    QCOMPARE(f.bills().recordCount(), billCount + 1);
    QCOMPARE(f.stored(expectedPlace, F::Megjegyzes), QStringLiteral("új"));
}

void TestStandingData::carryOverTakesTheBillStoredLast()
{
    // The first bill gets values the second does not share, so the test can tell which of the two
    // the new bill was filled from.
    Bill older = WorkspaceFixture::monthBill(1);
    older[F::AtalanyMennyiseg] = QStringLiteral("150");
    older[F::KorrekciosTenyezo] = QString();
    WorkspaceFixture f;
    QVERIFY(f.open({older, WorkspaceFixture::monthBill(2)}));
    f.bills().setRecordNumber(1);
    f.bills().edit();
    f.set(F::Megjegyzes, QStringLiteral("javítva"));
    // This store makes bill 1 the source of the standing data, though bill 2 stands last in the
    // file and the new bill will come after it.
    f.bills().post();

    f.workspace.pressNavigator1(NavButton::Insert);

    QCOMPARE(f.text(F::AtalanyMennyiseg), QStringLiteral("150"));
    // An empty line in the standing data is carried over as a value that is empty. The field
    // counts as filled in, unlike in firstNewBillOfAFile, where there is nothing to carry.
    QVERIFY(f.bills().fieldByName(F::KorrekciosTenyezo).hasValue());
    QCOMPARE(f.text(F::KorrekciosTenyezo), QString());
    QCOMPARE(f.text(F::KedvezmenyEve), QStringLiteral("2024"));
    QCOMPARE(f.workspace.savedata.size(), 9);
}

void TestStandingData::firstNewBillOfAFile()
{
    WorkspaceFixture f;
    QVERIFY(f.open({}));
    f.workspace.pressNavigator1(NavButton::Insert);

    // Before the first store there is no standing data, and that is no error: no line is logged
    // and the flags still get their "0".
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    for (const QString &field : StandingData::fields())
        QVERIFY(!f.bills().fieldByName(field).hasValue());
    for (const QString &flag : kFlags)
        QCOMPARE(f.text(flag), QStringLiteral("0"));
}

void TestStandingData::unreadableStandingFile()
{
    WorkspaceFixture f;
    QVERIFY(f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    QVERIFY(WorkspaceFixture::block(f.standingFile()));
    f.bills().setRecordNumber(1);

    f.workspace.pressNavigator1(NavButton::Insert);

    QCOMPARE(f.lines().size(), 1);
    // Only the end of the logged line is compared, from the error's name on; whatever precedes it
    // is left open.
    QVERIFY2(f.lines().first().contains(
                 QStringLiteral(" - FileOpenError - Unable to open file \"%1\"").arg(f.standingFile())),
        qPrintable(f.lines().first()));
    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    // Here the flags stay without a value too: the failed read ends the filling before they are
    // set, yet the new bill remains open for typing.
    for (const QString &field : StandingData::fields() + kFlags)
        QVERIFY(!f.bills().fieldByName(field).hasValue());
    // Appended at the end before the file was tried: cancelling goes back to the last bill.
    f.bills().cancel();
    QCOMPARE(f.bills().recordNumber(), 2);
}

QTEST_GUILESS_MAIN(TestStandingData)
#include "tst_standing_data.moc"
