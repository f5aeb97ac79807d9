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

// An answer that opens a discount year carries a reading and nothing else. The two remaining
// amounts stay empty because the discount table supplies them, as the "opens a year" rows of
// answerWritesTheFirstBill show.
OpeningAnswer opens(const QString &reading)
{
    return {reading, true, {}, {}};
}

// An answer that continues a year already begun has to bring all three figures, since none of them
// is then looked up. The initializers go by position: reading, opensYear, real amount, MVM amount.
OpeningAnswer continues(const QString &reading, const QString &real, const QString &mvm)
{
    return {reading, false, real, mvm};
}

struct OpeningFixture : WorkspaceFixture {
    // Two years, the later one twice: its last row is the one that counts.
    bool openDiscounts()
    {
        const QString file = dir.filePath(QStringLiteral("kedvezmeny.csv"));
        // The last amount is quoted because its decimal comma is also the column separator; it is
        // read back as 63645,5. The two periods meet without a gap, 2023's ending on 2024. 07. 31.
        // and 2024's starting the next day, and yearOfTheFirstBill relies on that.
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

    // Takes the bill by value, so the caller's bill keeps lacking the figures. The result stands
    // for a first bill that needs no dialog.
    static Bill withFigures(Bill bill)
    {
        bill.insert(F::UtolsoOraallas, QStringLiteral("100"));
        bill.insert(F::KedvezmenyMaradekValos, QStringLiteral("200"));
        // As a new file's header spells it.
        bill.insert(QStringLiteral("kedvezmény maradék MVM szerint"), QStringLiteral("300"));
        return bill;
    }

    // Gives the figures in the order reading, real amount, MVM amount. The lists of expected
    // values in the tests are written in the same order and must change with it.
    QStringList figures()
    {
        return {text(F::UtolsoOraallas), text(F::KedvezmenyMaradekValos), text(F::KedvezmenyMaradekMvm)};
    }
    // The raw bytes of the bill file, so that a comparison also catches a rewrite that would leave
    // the field values alike.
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
    void yearOfTheFirstBill_data();
    void yearOfTheFirstBill();
    void bothWaysOfOpeningAYearAgree();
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
    // The record number to stand on before the action, counted from 1; 0 leaves the position
    // alone, as an empty file has no record to go to.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("offered");

    QTest::newRow("empty file, insert") << 0 << false << true << 0 << true;
    QTest::newRow("file with a bill, insert") << 1 << false << true << 1 << false;
    QTest::newRow("first bill lacks figures, calculate") << 2 << false << false << 1 << true;
    QTest::newRow("first bill has figures, calculate") << 2 << true << false << 1 << false;
    // The first bill lacks its figures here as well, yet nothing is offered: the calculation asks
    // only when it starts from the first bill.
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
    // One bill for each month from 1 up to billCount. Only the first can get figures, so in the
    // two-bill rows the second never has them.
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
    // The calculated first bill belongs to 2024, which the discount file lists twice. The offer
    // has to show 63645,5 from the later row and not 50000 from the earlier one.
    if (offered) {
        // A new bill has no period yet, so no year is named.
        QCOMPARE(f.prompts.openingOffers.first().year, insert ? QString() : QStringLiteral("2024"));
        QCOMPARE(f.prompts.openingOffers.first().allowance, insert ? QString() : QStringLiteral("63645,5"));
    }
}

void TestOpeningFigures::answerWritesTheFirstBill_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<OpeningAnswer>("answer");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("opening"); // "Kedvezmény nyitó" afterwards

    // The leading space is deliberate: the bill must receive "1234,5" without it.
    const OpeningAnswer opening = opens(QStringLiteral(" 1234,5"));
    const OpeningAnswer continuing
        = continues(QStringLiteral("1000"), QStringLiteral("5000,25"), QStringLiteral("4800"));
    // A year that is only opening has used up nothing, so both remaining amounts start at the
    // whole 2024 allowance, 63645,5.
    const QStringList fromTable = {QStringLiteral("1234,5"), QStringLiteral("63645,5"), QStringLiteral("63645,5")};
    const QStringList typed = {QStringLiteral("1000"), QStringLiteral("5000,25"), QStringLiteral("4800")};
    // Each row runs one of the two answers through one of the two ways in, the insert button or
    // the calculation. The figures expected afterwards are the same for both ways.
    QTest::newRow("insert, opens a year") << true << opening << fromTable << "1";
    QTest::newRow("insert, continues a year") << true << continuing << typed << "0";
    QTest::newRow("calculate, opens a year") << false << opening << fromTable << "1";
    QTest::newRow("calculate, continues a year") << false << continuing << typed << "0";
}

void TestOpeningFigures::answerWritesTheFirstBill()
{
    QFETCH(bool, insert);
    QFETCH(OpeningAnswer, answer);
    QFETCH(QStringList, written);
    QFETCH(QString, opening);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QVERIFY(f.open(insert ? QList<Bill>{} : QList<Bill>{f.monthBill(1)}));
    // A single answer is queued because the dialog is to come up once; the insert branch checks
    // that count again after the later beforeCalculation call.
    f.prompts.openingAnswers = {answer};

    if (insert) {
        f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
        // The new bill stays for the user to fill in; it is stored with the rest.
        QCOMPARE(f.bills().state(), CsvTable::State::Insert);
        if (answer.opensYear) {
            // No period, no year: the allowance waits for the bill's first day.
            QCOMPARE(f.figures(), QStringList({written.at(0), QString(), QString()}));
            // September 1 lies between 2024. 08. 01. and 2025. 07. 31., so the bill now has the
            // discount year 2024 and its allowance can be looked up.
            f.set(F::KezdoDatum, QStringLiteral("2024. 09. 01."));
            // True means the calculation may go on. This call fills in the two amounts that were
            // still empty, without asking the user again.
            QVERIFY(OpeningFigures::beforeCalculation(f.workspace));
            QCOMPARE(f.prompts.openingOffers.size(), 1);
        }
        QCOMPARE(f.figures(), written);
    } else {
        // The run needs more than the first bill has; the figures are stored
        // before it starts, as the manual entry dialog's OK stores them.
        QVERIFY(OpeningFigures::beforeCalculation(f.workspace));
        // The bill has to be posted by now: Browse shows that no edit is left open, and the checks
        // below read record 1 as stored and then the file itself.
        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QCOMPARE(f.stored(1, F::UtolsoOraallas), written.at(0));
        QCOMPARE(f.stored(1, F::KedvezmenyMaradekValos), written.at(1));
        QCOMPARE(f.stored(1, F::KedvezmenyMaradekMvm), written.at(2));
        QVERIFY(f.file().contains(written.at(0).toUtf8()));
    }
    QCOMPARE(f.text(F::KedvezmenyNyito), opening);
    QVERIFY(f.prompts.boxes.isEmpty());
    // Once the figures are in, the first bill no longer counts as lacking them, whichever way they
    // were written, so the dialog would not return.
    QVERIFY(!OpeningFigures::needed(f.workspace));
}

// The year the dialog names for a new first bill: the one typed, else the
// discount year whose period holds the bill's first day, else none.
void TestOpeningFigures::yearOfTheFirstBill_data()
{
    // The first two columns are what the user typed into the new bill, the last two what the
    // dialog must then show. Empty text in the last two means that no year was found.
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("allowance");

    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << "";
    // The calendar year of the first day does not decide. February 2024 falls in the period from
    // 2023. 08. 01. to 2024. 07. 31., so the discount year is 2023 and the allowance 60000.
    QTest::newRow("first day in 2023's period") << ""
                                                << "2024. 02. 01."
                                                << "2023"
                                                << "60000";
    // The first day of a period already belongs to it: August 1 gives 2024, while a day earlier
    // would still give 2023.
    QTest::newRow("first day in 2024's period") << ""
                                                << "2024. 08. 01."
                                                << "2024"
                                                << "63645,5";
    QTest::newRow("first day in no period") << ""
                                            << "2030. 01. 01."
                                            << ""
                                            << "";
    QTest::newRow("first day unreadable") << ""
                                          << "február"
                                          << ""
                                          << "";
    // The typed year and the first day disagree on purpose. August 1 alone would give 2024 and
    // 63645,5, but the typed 2023 wins and brings 60000.
    QTest::newRow("year typed") << "2023"
                                << "2024. 08. 01."
                                << "2023"
                                << "60000";
}

void TestOpeningFigures::yearOfTheFirstBill()
{
    QFETCH(QString, year);
    QFETCH(QString, start);
    QFETCH(QString, named);
    QFETCH(QString, allowance);

    OpeningFixture f;
    QVERIFY(f.openDiscounts());
    QVERIFY(f.open({}));
    // Inserting into an empty file brings up the dialog at once. Cancelling it leaves the new bill
    // without figures, so the calculation has to ask a second time.
    f.prompts.openingAnswers = {std::nullopt};
    f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
    f.set(F::KedvezmenyEve, year);
    f.set(F::KezdoDatum, start);
    // The second offer needs an answer of its own. It is cancelled too, which is why
    // beforeCalculation returns false below; what matters here is only what the offer showed.
    f.prompts.openingAnswers = {std::nullopt};

    QVERIFY(!OpeningFigures::beforeCalculation(f.workspace));

    QCOMPARE(f.prompts.openingOffers.size(), 2);
    // Index 1 is the offer made before the calculation. The one at index 0 came with the insert,
    // before the year and the first day were typed.
    QCOMPARE(f.prompts.openingOffers.at(1).year, named);
    QCOMPARE(f.prompts.openingOffers.at(1).allowance, allowance);
}

// The dialog's "Kedvezményévet nyit" and a first bill marked and filled in
// by hand, as the usage guide says, give the same file to the byte.
void TestOpeningFigures::bothWaysOfOpeningAYearAgree()
{
    const auto sample = [](const QString &relative) { return QStringLiteral(KALVINOR_SAMPLE "/") + relative; };
    // Indexed by byDialog: 0 holds the file from the bill filled in by hand, 1 the file from the
    // dialog.
    QByteArray results[2];
    for (const bool byDialog : {false, true}) {
        // A new fixture for each pass, so that nothing the first calculation wrote or recorded
        // reaches the second.
        WorkspaceFixture f;
        const QString discounts = f.dir.filePath(QStringLiteral("kedvezmeny.csv"));
        // The samples are copied into the fixture's own files first, because the calculation
        // writes to the bill file it works on.
        QVERIFY(TestSupport::writeFile(discounts, TestSupport::readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        QVERIFY(TestSupport::writeFile(
            f.billFile(), TestSupport::readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        f.workspace.CSVData2().setFileName(discounts);
        f.workspace.CSVData2().open();
        f.bills().setFileName(f.billFile());
        f.bills().open();
        f.workspace.setStatusBarPath(f.billFile());
        // Read before the dialog pass clears the field, since the same reading has to be given
        // back as the dialog's answer.
        const QString reading = f.stored(1, F::UtolsoOraallas);
        // The guide's way is the sample's first bill as it stands.
        QCOMPARE(f.stored(1, F::KedvezmenyNyito), QStringLiteral("1"));
        // Undoes the hand-made opening: the three figures are emptied and the opening mark is set
        // to 0. The first bill then lacks its figures and the dialog is offered; without this the
        // second pass would merely repeat the first.
        if (byDialog) {
            f.bills().first();
            f.bills().edit();
            for (const QString &field : {F::UtolsoOraallas, F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm})
                f.set(field, QString());
            f.set(F::KedvezmenyNyito, QStringLiteral("0"));
            f.bills().post();
            f.prompts.openingAnswers = {opens(reading)};
        }
        f.bills().first();
        f.workspace.selectedrec = 1;

        // Started from the first bill, the run must report as many bills as the file has, so the
        // files compared below are both fully calculated.
        QCOMPARE(f.workspace.calculateFromHere(), f.bills().recordCount());

        QCOMPARE(f.prompts.openingOffers.size(), byDialog ? 1 : 0);
        results[byDialog] = TestSupport::readFile(f.billFile());
    }
    QCOMPARE(results[1], results[0]);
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
    // Taken after the file is opened and before the action, so any write the cancelled dialog
    // caused would show in the comparison at the end.
    const QByteArray before = f.file();
    f.prompts.openingAnswers = {std::nullopt};

    if (insert)
        f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
    else
        QCOMPARE(f.workspace.calculateFromHere(), 0);

    QCOMPARE(f.prompts.openingOffers.size(), 1);
    QCOMPARE(f.figures(), QStringList({QString(), QString(), QString()}));
    // Cancelling the dialog does not cancel the insert: the new bill stays open for typing. On the
    // calculation's side no edit may be left open.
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
    // The first two figures are good numbers, so the message has to name the third field. The text
    // "13,2,1" is quoted back as typed.
    QTest::newRow("two decimal commas")
        << continues(QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("13,2,1"))
        << "A(z) „Kedvezmény maradék MVM szerint” mezőbe írt „13,2,1” nem szám: számot írjon, a tizedesjel vessző "
           "(például 1234,5).";
    // An empty amount has a message of its own, saying that the field is empty instead of quoting
    // a text. It is refused only when the answer continues a year; an answer that opens one leaves
    // the amounts empty.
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

    // False comes from the cancel that ends the second round. The refusal alone does not end the
    // offer, it only brings the dialog back.
    QVERIFY(!OpeningFigures::offer(f.workspace));

    // A recorded box is its title, a letter for its kind and its message, joined by tabs.
    // Comparing the whole list also proves that just one box was shown.
    QCOMPARE(f.prompts.boxes, QStringList{QStringLiteral("Nyitó adatok\tW\t") + message});
    QCOMPARE(f.prompts.openingOffers.size(), 2);
    QCOMPARE(f.prompts.openingOffers.at(1).reading, answer.reading);
    QCOMPARE(f.figures(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(f.file(), before);
}

// Runs on QCoreApplication, without a GUI; the tests answer the prompts from queued values and
// open no window.
QTEST_GUILESS_MAIN(TestOpeningFigures)
#include "tst_opening_figures.moc"
