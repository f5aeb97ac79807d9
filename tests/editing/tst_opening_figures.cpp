// The first bill's opening figures: when the "Nyitó adatok" dialog is
// offered, what its answer writes into the first bill, and that "Mégse" and
// a refused number leave the bill as it was.

#include "WorkspaceFixture.h"
#include "editing/OpeningFigures.h"

#include <QtTest>

using BillFiles::Bill;
namespace F = BillFields;

Q_DECLARE_METATYPE(std::optional<OpeningAnswer>)

namespace {

using Answers = QList<std::optional<OpeningAnswer>>;

OpeningAnswer opens(const QString &reading)
{
    return {reading, true, {}, {}};
}

OpeningAnswer continues(const QString &reading, const QString &real, const QString &mvm)
{
    return {reading, false, real, mvm};
}

struct OpeningFixture : WorkspaceFixture {
    // Two years, the later one twice: its last row is the one that counts.
    bool openDiscounts()
    {
        const QString file = dir.filePath(QStringLiteral("kedvezmeny.csv"));
        if (!TestSupport::writeFile(file,
                QByteArrayLiteral("Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n"
                                  "2023,2023. 08. 01.,2024. 07. 31.,60000\r\n"
                                  "2024,2024. 08. 01.,2025. 07. 31.,50000\r\n"
                                  "2024,2024. 08. 01.,2025. 07. 31.,\"63645,5\"\r\n")))
            return false;
        workspace.CSVData2().setFileName(file);
        workspace.CSVData2().open();
        return true;
    }

    static Bill withFigures(Bill bill)
    {
        bill.insert(F::UtolsoOraallas, QStringLiteral("100"));
        bill.insert(F::KedvezmenyMaradekValos, QStringLiteral("200"));
        // As a new file's header spells it.
        bill.insert(QStringLiteral("kedvezmény maradék MVM szerint"), QStringLiteral("300"));
        return bill;
    }

    QStringList figures()
    {
        return {text(F::UtolsoOraallas), text(F::KedvezmenyMaradekValos), text(F::KedvezmenyMaradekMvm)};
    }
    QByteArray file() const { return TestSupport::readFile(billFile()); }
};

} // namespace

class TestOpeningFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whenOffered_data();
    void whenOffered();
    void answerWritesTheFirstBill_data();
    void answerWritesTheFirstBill();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void unreadableIsRefused_data();
    void unreadableIsRefused();
};

void TestOpeningFigures::whenOffered_data()
{
    QTest::addColumn<int>("billCount");
    QTest::addColumn<bool>("firstHasFigures");
    QTest::addColumn<bool>("insert"); // else the calculation from the current bill
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("offered");

    QTest::newRow("empty file, insert") << 0 << false << true << 0 << true;
    QTest::newRow("file with a bill, insert") << 1 << false << true << 1 << false;
    QTest::newRow("first bill lacks figures, calculate") << 2 << false << false << 1 << true;
    QTest::newRow("first bill has figures, calculate") << 2 << true << false << 1 << false;
    QTest::newRow("second bill current, calculate") << 2 << false << false << 2 << false;
}

void TestOpeningFigures::whenOffered()
{
    QFETCH(int, billCount);
    QFETCH(bool, firstHasFigures);
    QFETCH(bool, insert);
    QFETCH(int, current);
    QFETCH(bool, offered);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QList<Bill> content;
    for (int month = 1; month <= billCount; ++month)
        content.append(month == 1 && firstHasFigures ? f.withFigures(f.monthBill(month)) : f.monthBill(month));
    QVERIFY(f.open(content));
    if (current > 0)
        f.bills().setRecordNumber(current);

    if (insert)
        f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
    else
        f.workspace.calculateFromHere();

    QCOMPARE(f.prompts.openingOffers.size(), offered ? 1 : 0);
    if (offered) {
        QCOMPARE(f.prompts.openingOffers.first().year, QStringLiteral("2024"));
        QCOMPARE(f.prompts.openingOffers.first().allowance, QStringLiteral("63645,5"));
    }
}

void TestOpeningFigures::answerWritesTheFirstBill_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<OpeningAnswer>("answer");
    QTest::addColumn<QStringList>("written");

    const OpeningAnswer opening = opens(QStringLiteral(" 1234,5"));
    const OpeningAnswer continuing
        = continues(QStringLiteral("1000"), QStringLiteral("5000,25"), QStringLiteral("4800"));
    const QStringList fromTable = {QStringLiteral("1234,5"), QStringLiteral("63645,5"), QStringLiteral("63645,5")};
    const QStringList typed = {QStringLiteral("1000"), QStringLiteral("5000,25"), QStringLiteral("4800")};
    QTest::newRow("insert, opens a year") << true << opening << fromTable;
    QTest::newRow("insert, continues a year") << true << continuing << typed;
    QTest::newRow("calculate, opens a year") << false << opening << fromTable;
    QTest::newRow("calculate, continues a year") << false << continuing << typed;
}

void TestOpeningFigures::answerWritesTheFirstBill()
{
    QFETCH(bool, insert);
    QFETCH(OpeningAnswer, answer);
    QFETCH(QStringList, written);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QVERIFY(f.open(insert ? QList<Bill>{} : QList<Bill>{f.monthBill(1)}));
    f.prompts.openingAnswers = {answer};

    if (insert) {
        f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
        // The new bill stays for the user to fill in; it is stored with the rest.
        QCOMPARE(f.bills().state(), CsvTable::State::Insert);
        QCOMPARE(f.figures(), written);
    } else {
        // The run needs more than the first bill has; the figures are stored
        // before it starts, as the manual entry dialog's OK stores them.
        QVERIFY(OpeningFigures::beforeCalculation(f.workspace));
        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QCOMPARE(f.stored(1, F::UtolsoOraallas), written.at(0));
        QCOMPARE(f.stored(1, F::KedvezmenyMaradekValos), written.at(1));
        QCOMPARE(f.stored(1, F::KedvezmenyMaradekMvm), written.at(2));
        QVERIFY(f.file().contains(written.at(0).toUtf8()));
    }
    QVERIFY(f.prompts.boxes.isEmpty());
    QVERIFY(!OpeningFigures::needed(f.workspace));
}

void TestOpeningFigures::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("insert");
    QTest::newRow("insert") << true;
    QTest::newRow("calculate") << false;
}

void TestOpeningFigures::cancelChangesNothing()
{
    QFETCH(bool, insert);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QVERIFY(f.open(insert ? QList<Bill>{} : QList<Bill>{f.monthBill(1)}));
    const QByteArray before = f.file();
    f.prompts.openingAnswers = {std::nullopt};

    if (insert)
        f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
    else
        QCOMPARE(f.workspace.calculateFromHere(), 0);

    QCOMPARE(f.prompts.openingOffers.size(), 1);
    QCOMPARE(f.figures(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(f.bills().state(), insert ? CsvTable::State::Insert : CsvTable::State::Browse);
    QCOMPARE(f.file(), before);
    // Cancelled, the calculation is not started either.
    QVERIFY(f.lines().isEmpty());
}

void TestOpeningFigures::unreadableIsRefused_data()
{
    QTest::addColumn<OpeningAnswer>("answer");
    QTest::addColumn<QString>("message");

    QTest::newRow("reading in words")
        << opens(QStringLiteral("száz"))
        << "A(z) „Utolsó óraállás” mezőbe írt „száz” nem szám: számot írjon, a tizedesjel vessző (például 1234,5).";
    QTest::newRow("two decimal commas")
        << continues(QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("13,2,1"))
        << "A(z) „Kedvezmény maradék MVM szerint” mezőbe írt „13,2,1” nem szám: számot írjon, a tizedesjel vessző "
           "(például 1234,5).";
    QTest::newRow("empty remaining discount")
        << continues(QStringLiteral("100"), QString(), QStringLiteral("5"))
        << "A(z) „Kedvezmény maradék valós” mező üres: számot írjon, a tizedesjel vessző (például 1234,5).";
}

void TestOpeningFigures::unreadableIsRefused()
{
    QFETCH(OpeningAnswer, answer);
    QFETCH(QString, message);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QVERIFY(f.open({f.monthBill(1)}));
    const QByteArray before = f.file();
    // Refused, the dialog comes again with what was typed; then "Mégse".
    f.prompts.openingAnswers = {answer, std::nullopt};

    QVERIFY(!OpeningFigures::offer(f.workspace));

    QCOMPARE(f.prompts.boxes, QStringList{QStringLiteral("Nyitó adatok\tW\t") + message});
    QCOMPARE(f.prompts.openingOffers.size(), 2);
    QCOMPARE(f.prompts.openingOffers.at(1).reading, answer.reading);
    QCOMPARE(f.figures(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(f.file(), before);
}

QTEST_GUILESS_MAIN(TestOpeningFigures)
#include "tst_opening_figures.moc"
