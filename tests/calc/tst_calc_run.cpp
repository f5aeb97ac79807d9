// The calculation run as a whole: the closed-bill guard, the previous bill's
// figures, the steps in order, the store, and what a stop or a failure
// leaves behind.

#include "CalcFixture.h"

#include "calc/CalculationRun.h"

using namespace BillFields;
using namespace CalcTest;

// Drives calculateoneClick on a bill table and a discount table and checks what it returns, logs,
// writes and leaves current. The run refuses a closed bill, then fetches the figures of the bill
// before, or a first bill's own opening figures, and computes the current bill; its last argument
// names the record to go back to, not the bill to compute. A failure while fetching leaves the
// table browsing and nothing written. A stop or failure in a later step leaves the bill in edit
// state and the file untouched, while success posts and saves it.
class TestCalcRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExample_data();
    void workedExample();
    void statusEffects_data();
    void statusEffects();
    void closedBill_data();
    void closedBill();
    void firstBillOpensTheChain_data();
    void firstBillOpensTheChain();
    void firstBillWithoutOpeningFigure_data();
    void firstBillWithoutOpeningFigure();
    void emptyBillTable_data();
    void emptyBillTable();
    void insertedBillCountsAsFirst_data();
    void insertedBillCountsAsFirst();
    void fifthBillWithUnstoredChanges_data();
    void fifthBillWithUnstoredChanges();
    void previousFigures_data();
    void previousFigures();
    void previousFigureNotANumber_data();
    void previousFigureNotANumber();
    void stops_data();
    void stops();
    void failures_data();
    void failures();
    void storeThatIsNotSaved_data();
    void storeThatIsNotSaved();
    void backToSelectedBill_data();
    void backToSelectedBill();
};

namespace {

// Has to be called before a test adds its own columns, since each row streams the locale tag
// first.
void addLocaleColumn()
{
    QTest::addColumn<QString>("locale");
}

// One row per locale for a test without further data.
void localeRows()
{
    addLocaleColumn();
    for (const auto &[tag, forms] : locales())
        QTest::newRow(qPrintable(tag)) << tag;
}

// The previous bill and the worked bill, with the worked bill current.
void twoBills(Fixture &f, const Values &previousChanges = {}, const Values &billChanges = {})
{
    f.addDiscount(discount2022());
    // The order of adding is what chains the two: the run takes the record in front of the current
    // one as the previous bill.
    f.addBill(with(previousBill(), previousChanges));
    f.addBill(with(workedBill(), billChanges));
    f.bills.setRecordNumber(2);
}

// What the worked bill gets after the July bill: the worked examples of every
// step, with enough discount left that none is missing.
Values workedResult()
{
    return {
        {NapokSzama, "30"},
        {KorrigaltMennyiseg, "102"},
        {Homennyiseg, "3519"},
        {EvesKedvezmeny, "1729"},
        {EvesNapokSzama, "365"},
        {ArkategoriaI, "147"},
        {UtolsoOraallas, "5100"},
        {ValosFogyasztas, "100"},
        {ValosKedvezmenyesFogyasztas, "3519"},
        {ElszamoloUtaniSzamla, "0"},
        {KedvezmenyMaradekValos, "-2519"},
        {KedvezmenyMaradekMvm, "1481"},
        {HianyzoKedvezmeny, "0"},
        {ArkategoriaIKorrigalt, "147"},
        {ArkategoriaII, "3372"},
        {Szamla, "44561"},
        {SztornoEsElszamolo, "0"},
        {Fizetendo, "44561"},
        {Egyenleg, "0"},
    };
}

QString messageLine(const LocaleForms &forms, const QString &text)
{
    return linePrefix(forms) + text;
}

} // namespace

void TestCalcRun::workedExample_data()
{
    addLocaleColumn();
    QTest::addColumn<QString>("carriedIn");
    QTest::addColumn<Values>("money");
    for (const auto &[tag, forms] : locales()) {
        QTest::addRow("%s: nothing carried in", qPrintable(tag)) << tag << "0" << Values{};
        // The credit pays the whole bill and the rest is carried on: 50000 - 44561 = 5439.
        QTest::addRow("%s: credit of 50000", qPrintable(tag))
            << tag << "50000" << Values{{Fizetendo, "0"}, {Egyenleg, "5439"}};
        QTest::addRow("%s: empty balance counts as 0", qPrintable(tag)) << tag << "" << Values{};
    }
}

void TestCalcRun::workedExample()
{
    QFETCH(QString, locale);
    QFETCH(QString, carriedIn);
    QFETCH(Values, money);

    Fixture f(formsFor(locale));
    // The credit is set on the previous bill, because the run carries in that bill's balance and
    // not the worked bill's own.
    twoBills(f, {{Egyenleg, carriedIn}});
    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 2));

    QCOMPARE(f.errorlog.lines(), QStringList());
    QCOMPARE(f.bills.state(), CsvTable::State::Browse);
    QCOMPARE(f.bills.recordNumber(), 2);
    QVERIFY(f.discounts.atEnd());
    const Values expected = with(workedResult(), money);
    QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // The store saved it: the file opens again with the same values.
    CsvTable reopened(QStringLiteral("check"), f.forms);
    // A second table reads the file anew, so the comparison sees what was saved and not what
    // f.bills still holds in memory.
    reopened.setFileName(f.billFile());
    reopened.open();
    reopened.setRecordNumber(2);
    for (const auto &[name, value] : expected)
        QCOMPARE(reopened.fieldByName(name).text(), f.local(value));
}

void TestCalcRun::statusEffects_data()
{
    addLocaleColumn();
    QTest::addColumn<QString>("status");
    QTest::addColumn<Values>("expected");

    const auto effects
        = [](const char *categoryI, const char *mark, const char *bill, const char *storno, const char *payable) {
              return Values{{ArkategoriaI, categoryI}, {ElszamoloUtaniSzamla, mark}, {Szamla, bill},
                  {SztornoEsElszamolo, storno}, {Fizetendo, payable}};
          };
    const Values ordinary = effects("147", "0", "44561", "0", "44561");

    // The status has to match exactly: another case or a trailing blank makes it an ordinary bill.
    // A settlement bill gets no category I, is marked and costs 0; a Sztornó bill is computed as
    // usual and then cancelled by the same amount, 44561 - 44561 = 0 to pay.
    for (const auto &[tag, forms] : locales()) {
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };
        *row("Elszámoló") << tag << "Elszámoló" << effects("0", "1", "0", "0", "0");
        *row("Sztornó") << tag << "Sztornó" << effects("147", "0", "44561", "44561", "0");
        *row("empty") << tag << "" << ordinary;
        *row("Pótlás") << tag << "Pótlás" << ordinary;
        *row("Óracsere") << tag << "Óracsere" << ordinary;
        *row("other case: sztornó") << tag << "sztornó" << ordinary;
        *row("trailing blank: Elszámoló ") << tag << "Elszámoló " << ordinary;
    }
}

void TestCalcRun::statusEffects()
{
    QFETCH(QString, locale);
    QFETCH(QString, status);
    QFETCH(Values, expected);

    Fixture f(formsFor(locale));
    twoBills(f, {}, {{Statusz, status}});
    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCalcRun::closedBill_data()
{
    addLocaleColumn();
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    for (const auto &[tag, forms] : locales()) {
        QTest::addRow("%s: with dates", qPrintable(tag)) << tag << "2022-08-01"
                                                         << "2022-08-31";
        // Without dates an ordinary run would stop with the missing date message, so the closed
        // bill message shows that the guard comes first. It then ends in a bare slash.
        QTest::addRow("%s: without dates", qPrintable(tag)) << tag << ""
                                                            << "";
    }
}

void TestCalcRun::closedBill()
{
    QFETCH(QString, locale);
    QFETCH(QString, start);
    QFETCH(QString, end);

    Fixture f(formsFor(locale));
    // The empty base fee is a marker: a run writes 0 into it before it looks at the dates, so
    // finding it still empty afterwards shows that no step ran.
    twoBills(f, {}, {{Lezart, "1"}, {KezdoDatum, start}, {ZaroDatum, end}, {Alapdij, ""}});
    const QByteArray before = TestSupport::readFile(f.billFile());

    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    QCOMPARE(f.errorlog.lines(),
        QStringList{linePrefix(f.forms) + QStringLiteral("Ez a számla le lett zárva, ezért nem módosítható! - ")
            + f.local(start) + u'/' + f.local(end)});
    QCOMPARE(f.bills.state(), CsvTable::State::Browse);
    QCOMPARE(f.bills.recordNumber(), 2);
    QCOMPARE(f.current(Alapdij), QString());
    QCOMPARE(TestSupport::readFile(f.billFile()), before);
}

void TestCalcRun::firstBillOpensTheChain_data()
{
    localeRows();
}

void TestCalcRun::firstBillOpensTheChain()
{
    QFETCH(QString, locale);

    Fixture f(formsFor(locale));
    f.addDiscount(discount2022());
    // The opening reading and balances, as entered by hand; a balance carried
    // in or a settlement mark of its own are not looked at.
    f.addBill(with(workedBill(),
        {{UtolsoOraallas, "5000"}, {KedvezmenyMaradekValos, "1000"}, {KedvezmenyMaradekMvm, "300"}, {Egyenleg, "50000"},
            {ElszamoloUtaniSzamla, "1"}}));
    f.bills.first();

    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 1));
    // The 100 units make 3519 of heat, taken off both opening balances. The bill's own mark of 1
    // is ignored: with it, the second balance would have dropped by 147 only. The missing 3219
    // exceeds category I, which is therefore corrected from 147 to 0, and the 50000 typed into the
    // bill's own balance pays nothing.
    QString diff = f.differences({{ValosFogyasztas, "100"}, {ElszamoloUtaniSzamla, "0"},
        {KedvezmenyMaradekValos, "-2519"}, {KedvezmenyMaradekMvm, "-3219"}, {HianyzoKedvezmeny, "3219"},
        {ArkategoriaIKorrigalt, "0"}, {Fizetendo, f.current(Szamla)}, {Egyenleg, "0"}});
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // A second run starts from what the first one wrote into the bill.
    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 1));
    // The first run replaced the opening reading by 5100, so now 5100 - 5100 = 0 is consumed and
    // the balances stand still. Running a first bill twice does not repeat the first result; the
    // opening figures have to be entered again for that.
    diff = f.differences({{UtolsoOraallas, "5100"}, {ValosFogyasztas, "0"}, {KedvezmenyMaradekValos, "-2519"},
        {KedvezmenyMaradekMvm, "-3219"}});
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(f.errorlog.lines(), QStringList());
}

void TestCalcRun::firstBillWithoutOpeningFigure_data()
{
    addLocaleColumn();
    QTest::addColumn<QString>("field");
    for (const auto &[tag, forms] : locales()) {
        // A first bill must have these three figures filled in, whereas the same fields left empty
        // on a previous bill count as 0.
        for (const QString &field : {UtolsoOraallas, KedvezmenyMaradekValos, KedvezmenyMaradekMvm})
            QTest::addRow("%s: %s", qPrintable(tag), qPrintable(field)) << tag << field;
    }
}

void TestCalcRun::firstBillWithoutOpeningFigure()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);

    Fixture f(formsFor(locale));
    f.addDiscount(discount2022());
    Values opening = {{UtolsoOraallas, "5000"}, {KedvezmenyMaradekValos, "1000"}, {KedvezmenyMaradekMvm, "300"}};
    // Empties one opening figure and the base fee. The base fee would become 0 as soon as the
    // steps start, so it tells whether the failure came before them.
    f.addBill(with(with(workedBill(), opening), {{field, ""}, {Alapdij, ""}}));
    f.bills.first();

    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 1));
    QCOMPARE(f.errorlog.lines(),
        QStringList{messageLine(f.forms, QStringLiteral("ConversionError - \"\" is an invalid float"))});
    // Nothing was edited yet.
    QCOMPARE(f.bills.state(), CsvTable::State::Browse);
    QCOMPARE(f.current(Alapdij), QString());
}

void TestCalcRun::emptyBillTable_data()
{
    localeRows();
}

void TestCalcRun::emptyBillTable()
{
    QFETCH(QString, locale);

    Fixture f(formsFor(locale));
    f.addDiscount(discount2022());
    const QByteArray before = TestSupport::readFile(f.billFile());

    // No bill counts as the first one, whose opening reading is empty.
    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 0));
    QCOMPARE(f.errorlog.lines(),
        QStringList{messageLine(f.forms, QStringLiteral("ConversionError - \"\" is an invalid float"))});
    QCOMPARE(f.bills.state(), CsvTable::State::Browse);
    QCOMPARE(f.bills.recordCount(), 0);
    QCOMPARE(TestSupport::readFile(f.billFile()), before);
}

void TestCalcRun::insertedBillCountsAsFirst_data()
{
    localeRows();
}

void TestCalcRun::insertedBillCountsAsFirst()
{
    QFETCH(QString, locale);

    Fixture f(formsFor(locale));
    twoBills(f);
    // insert puts the new bill in front of the current record 2, so the July bill still stands
    // before it and the worked bill moves to record 3. Even so, the new bill is not chained to the
    // July bill.
    f.bills.insert();
    f.fill(with(
        workedBill(), {{UtolsoOraallas, "4000"}, {KedvezmenyMaradekValos, "1000"}, {KedvezmenyMaradekMvm, "40000"}}));

    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 0));
    QCOMPARE(f.errorlog.lines(), QStringList());
    QCOMPARE(f.bills.recordCount(), 3);
    // With no bill selected the new bill stays current, where it was inserted.
    QCOMPARE(f.bills.recordNumber(), 2);
    // Its own opening reading, not the July bill's 5000, and nothing carried in.
    // 1100 * 1.02 * 34.5 = 38709 taken off its own 40000, so no discount is missing.
    const QString diff
        = f.differences({{ValosFogyasztas, "1100"}, {KedvezmenyMaradekMvm, "1291"}, {Fizetendo, "44561"}});
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(f.stored(2, ValosFogyasztas), QStringLiteral("1100"));
}

void TestCalcRun::fifthBillWithUnstoredChanges_data()
{
    localeRows();
}

void TestCalcRun::fifthBillWithUnstoredChanges()
{
    QFETCH(QString, locale);

    Fixture f(formsFor(locale));
    f.addDiscount(discount2022());
    // Taking one of these three as the previous bill would show at once: 5100 - 1 = 5099 units
    // consumed and a balance of 1 carried in.
    for (int i = 0; i < 3; ++i)
        f.addBill(with(previousBill(), {{Egyenleg, "1"}, {UtolsoOraallas, "1"}}));
    f.addBill(with(previousBill(), {{Egyenleg, "50000"}}));
    f.addBill(with(workedBill(), {{Oraallas, "5050"}}));
    f.bills.setRecordNumber(5);
    // The stored reading is 5050, and the 5100 is typed in but not posted. The run moves to bill 4
    // for the previous figures and back; if the change got lost on the way, the consumption would
    // be 50 instead of 100.
    f.bills.edit();
    f.bills.fieldByName(Oraallas).setText(QStringLiteral("5100"));

    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 5));
    QCOMPARE(f.errorlog.lines(), QStringList());
    QCOMPARE(f.bills.recordNumber(), 5);
    const Values expected
        = {{Oraallas, "5100"}, {ValosFogyasztas, "100"}, {Szamla, "44561"}, {Fizetendo, "0"}, {Egyenleg, "5439"}};
    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    CsvTable reopened(QStringLiteral("check"), f.forms);
    reopened.setFileName(f.billFile());
    reopened.open();
    reopened.setRecordNumber(5);
    QCOMPARE(reopened.fieldByName(Oraallas).text(), QStringLiteral("5100"));
    QCOMPARE(reopened.fieldByName(Egyenleg).text(), QStringLiteral("5439"));
}

void TestCalcRun::previousFigures_data()
{
    addLocaleColumn();
    QTest::addColumn<Values>("previousChanges");
    QTest::addColumn<Values>("expected");
    for (const auto &[tag, forms] : locales()) {
        QTest::addRow("%s: empty figures count as 0", qPrintable(tag))
            << tag
            << Values{{Egyenleg, ""}, {UtolsoOraallas, ""}, {KedvezmenyEve, ""}, {ElszamoloUtaniSzamla, ""},
                   {KedvezmenyMaradekValos, ""}, {KedvezmenyMaradekMvm, ""}}
            << Values{{ValosFogyasztas, "5100"}, {ElszamoloUtaniSzamla, "0"},
                   {KedvezmenyMaradekValos, "-179469"}, // 5100 * 1.02 * 34.5
                   {KedvezmenyMaradekMvm, "-179469"},
                   // All of category I is missing; nothing carried in to pay with.
                   {ArkategoriaIKorrigalt, "0"}, {Szamla, "45961"}, {Fizetendo, "45961"}};
        // The previous year is converted to a whole number before the comparison, so 02022 becomes
        // 2022 and equals the bill's text; the mark lives on and 147 comes off instead of 3519.
        // The other way round, a leading zero in the bill's own year breaks the match, as the
        // readings tests show.
        QTest::addRow("%s: year with a leading zero carries the mark", qPrintable(tag))
            << tag << Values{{KedvezmenyEve, "02022"}, {ElszamoloUtaniSzamla, "1"}}
            << Values{{ElszamoloUtaniSzamla, "1"}, {KedvezmenyMaradekMvm, "4853"}}; // 5000 - 147
    }
}

void TestCalcRun::previousFigures()
{
    QFETCH(QString, locale);
    QFETCH(Values, previousChanges);
    QFETCH(Values, expected);

    Fixture f(formsFor(locale));
    twoBills(f, previousChanges);
    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    const QString diff = f.differences(expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCalcRun::previousFigureNotANumber_data()
{
    addLocaleColumn();
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("error");
    for (const auto &[tag, forms] : locales()) {
        QTest::addRow("%s: balance", qPrintable(tag)) << tag << Egyenleg << "\"x\" is an invalid float";
        QTest::addRow("%s: year", qPrintable(tag)) << tag << KedvezmenyEve << "\"x\" is an invalid integer";
    }
}

void TestCalcRun::previousFigureNotANumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, error);

    Fixture f(formsFor(locale));
    twoBills(f, {{field, "x"}});
    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    QCOMPARE(f.errorlog.lines(), QStringList{messageLine(f.forms, QStringLiteral("ConversionError - ") + error)});
    // The table stays on the previous bill, where the conversion failed, and does not go back to
    // the selected bill 2. A caller cannot assume after a failure that the bill it started from is
    // still current.
    QCOMPARE(f.bills.recordNumber(), 1);
    QCOMPARE(f.bills.state(), CsvTable::State::Browse);
    QCOMPARE(f.stored(2, NapokSzama), QString());
}

void TestCalcRun::stops_data()
{
    addLocaleColumn();
    QTest::addColumn<Values>("changes");
    QTest::addColumn<QList<Values>>("discountRows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Values>("written");
    QTest::addColumn<int>("discountRecord");

    const QList<Values> worked = {discount2022()};
    // Rows of another year on both sides put the matching year at record 2, so a stop at its dates
    // is seen to leave the discount table on that very row. The earlier stops expect record 1,
    // since they come before the table is searched.
    const Values other = discountRow("2021", "2021-08-01", "2022-07-31", "1500");
    // The rows follow the order of the steps: later stops expect figures that earlier steps have
    // written, from the base fee of 0 over 30 days and 3519 of heat to the annual 1729. A discount
    // period needs an end after its start, so equal dates are refused, while a bill with equal
    // dates is accepted in the period tests.
    for (const auto &[tag, forms] : locales()) {
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };
        *row("missing date") << tag << Values{{ZaroDatum, ""}} << worked << "Hiányzó dátum!" << Values{{Alapdij, "0"}}
                             << 1;
        *row("end before start") << tag << Values{{ZaroDatum, "2022-07-31"}} << worked << "Hibás dátum!"
                                 << Values{{Alapdij, "0"}} << 1;
        *row("missing flat quantity") << tag << Values{{AtalanyMennyiseg, ""}} << worked << "Hiányzó átalány mennyiség!"
                                      << Values{{NapokSzama, "30"}} << 1;
        *row("missing discount year") << tag << Values{{KedvezmenyEve, ""}} << worked << "Hiányzó kedvezmény éve!"
                                      << Values{{KorrigaltMennyiseg, "102"}, {Homennyiseg, "3519"}} << 1;
        *row("missing discount period date")
            << tag << Values{} << QList<Values>{other, discountRow("2022", "2022-08-01", "", "1729"), other}
            << "Hiányzó kedvezményes időszak dátum az alapbeállításoknál!"
            << Values{{Homennyiseg, "3519"}, {EvesKedvezmeny, "1729"}} << 2;
        *row("discount period of one day")
            << tag << Values{} << QList<Values>{other, discountRow("2022", "2022-08-01", "2022-08-01", "1729"), other}
            << "Hibás kedvezményes időszak dátum az alapbeállításoknál!" << Values{{EvesKedvezmeny, "1729"}} << 2;
    }
}

void TestCalcRun::stops()
{
    QFETCH(QString, locale);
    QFETCH(Values, changes);
    QFETCH(QList<Values>, discountRows);
    QFETCH(QString, message);
    QFETCH(Values, written);
    QFETCH(int, discountRecord);

    Fixture f(formsFor(locale));
    f.addDiscounts(discountRows);
    f.addBill(previousBill());
    // The base fee is emptied in each row, so the 0 found after moving away is known to come from
    // the run.
    f.addBill(with(workedBill(), with(changes, {{Alapdij, ""}})));
    f.bills.setRecordNumber(2);
    f.discounts.first();
    const QByteArray before = TestSupport::readFile(f.billFile());

    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    QCOMPARE(f.errorlog.lines(), QStringList{messageLine(f.forms, message)});
    // Left in edit state with what the steps before the stop wrote, unsaved.
    QCOMPARE(f.bills.state(), CsvTable::State::Edit);
    QCOMPARE(f.bills.recordNumber(), 2);
    QString diff = f.differences(written);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(f.current(Szamla), QString());
    QCOMPARE(f.discounts.recordNumber(), discountRecord);
    QCOMPARE(TestSupport::readFile(f.billFile()), before);

    // Moving to another bill stores them.
    f.bills.first();
    QCOMPARE(f.stored(2, Alapdij), QStringLiteral("0"));
}

void TestCalcRun::failures_data()
{
    addLocaleColumn();
    QTest::addColumn<Values>("changes");
    QTest::addColumn<QByteArray>("discountFile");
    QTest::addColumn<QString>("error");

    // Just the header; failures() adds the worked discount year under it when the file begins with
    // these four columns.
    const QByteArray worked = "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n";
    // A year the table does not know leaves the bill's own annual figures to step 10.
    const auto unknownYear = [](const char *annual, const char *days) {
        return Values{{KedvezmenyEve, "2031"}, {EvesKedvezmeny, annual}, {EvesNapokSzama, days}};
    };
    // 1729 / 0 and 0 / 0 get different messages. 1e200 * 1e200 = 1e400 is above the largest
    // double, about 1.8e308, and is reported as an invalid operation instead of being stored as an
    // infinity. An empty meter correction factor fails even when 5000 - 5000 = 0 is consumed. A
    // matching row without a quantity column fails on the quantity although its dates are empty
    // too, so the quantity is read before the dates are checked.
    for (const auto &[tag, forms] : locales()) {
        auto row = [&tag](const char *name) { return &QTest::addRow("%s: %s", qPrintable(tag), name); };
        *row("date that does not convert") << tag << Values{{KezdoDatum, "2022-08-xx"}} << worked
                                           << "ConversionError - \"2022-08-xx\" is not a valid date";
        *row("empty correction factor is no message")
            << tag << Values{{AtalanyKorrekciosTenyezo, ""}} << worked << "ConversionError - \"\" is an invalid float";
        *row("empty meter correction factor with no consumption")
            << tag << Values{{Oraallas, "5000"}, {KorrekciosTenyezo, ""}} << worked
            << "ConversionError - \"\" is an invalid float";
        *row("unknown year without annual figures")
            << tag << unknownYear("", "") << worked << "ConversionError - \"\" is an invalid float";
        *row("annual days of 0") << tag << unknownYear("1729", "0") << worked << "MathError - Division by zero";
        *row("0 divided by 0") << tag << unknownYear("0", "0") << worked
                               << "MathError - Invalid floating point operation";
        *row("product beyond double") << tag << Values{{AtalanyMennyiseg, "1e200"}, {AtalanyKorrekciosTenyezo, "1e200"}}
                                      << worked << "MathError - Invalid floating point operation";
        // A settlement bill skips step 10, so the opening copy is the first to convert it.
        *row("annual quantity not a number")
            << tag << with(unknownYear("sok", "365"), {{Statusz, "Elszámoló"}, {KedvezmenyNyito, "1"}}) << worked
            << "ConversionError - \"sok\" is an invalid float";
        *row("price not a number") << tag << Values{{ArkategoriaIINettoAra, "tíz"}} << worked
                                   << "ConversionError - \"tíz\" is an invalid float";
        *row("discount table without its year column")
            << tag << Values{} << QByteArray("Év,Kezdő dátum,Záró dátum,Mennyiség\r\n2021,,,\r\n")
            << "TableError - CSVData2 : Field not found : \"Kedvezmény éve\"";
        *row("discount table without quantity, matching row")
            << tag << Values{} << QByteArray("Kedvezmény éve,Kezdő dátum,Záró dátum\r\n2022,,\r\n")
            << "TableError - CSVData2 : Field not found : \"Mennyiség\"";
        *row("closed discount table") << tag << Values{} << QByteArray("closed")
                                      << "TableError - CSVData2 : Operation cannot be performed on an inactive dataset";
    }
}

void TestCalcRun::failures()
{
    QFETCH(QString, locale);
    QFETCH(Values, changes);
    QFETCH(QByteArray, discountFile);
    QFETCH(QString, error);

    Fixture f(formsFor(locale));
    // This text is a marker for the test and not file content: the table is shut so that the run
    // meets an inactive dataset.
    if (discountFile == "closed") {
        f.discounts.close();
    } else {
        f.setDiscountFile(discountFile);
        // Files with a missing or renamed column bring their own row, as the worked year has a
        // field they lack.
        if (discountFile.startsWith("Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség"))
            f.addDiscount(discount2022());
    }
    f.addBill(previousBill());
    f.addBill(with(workedBill(), changes));
    f.bills.setRecordNumber(2);
    const QByteArray before = TestSupport::readFile(f.billFile());

    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    QCOMPARE(f.errorlog.lines(), QStringList{messageLine(f.forms, error)});
    // Unlike a failure in the previous figures, one in the steps leaves the bill in edit state,
    // its changes neither posted nor dropped.
    QCOMPARE(f.bills.state(), CsvTable::State::Edit);
    QCOMPARE(f.current(Szamla), QString());
    QCOMPARE(TestSupport::readFile(f.billFile()), before);
    // Goes over each field and not just the computed ones, because a result that is no finite
    // number would show in whichever field it was written to.
    for (const QString &field : f.bills.fieldNames()) {
        const QString text = f.current(field).toLower();
        QVERIFY2(!text.contains(QStringLiteral("inf")) && !text.contains(QStringLiteral("nan")), qPrintable(field));
    }
}

void TestCalcRun::storeThatIsNotSaved_data()
{
    localeRows();
}

void TestCalcRun::storeThatIsNotSaved()
{
    QFETCH(QString, locale);

    Fixture f(formsFor(locale));
    twoBills(f);
    // Saving failed: the hook reported it, the change stays pending.
    f.bills.setAfterPost([](CsvTable &) {});

    // The hook set above does nothing, so the bill is posted in memory while the change stays
    // unsaved. The run has to notice that itself: it returns false and adds one line.
    QVERIFY(!calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
    QCOMPARE(f.errorlog.lines().size(), 1);
    QVERIFY2(f.lastLine().startsWith(messageLine(f.forms, QStringLiteral("UpdateError - CsvData1 : "))),
        qPrintable(f.lastLine()));
    // The figures are in the bill all the same, so a false return does not mean that the bill is
    // unchanged.
    QCOMPARE(f.stored(2, Szamla), QStringLiteral("44561"));
}

void TestCalcRun::backToSelectedBill_data()
{
    addLocaleColumn();
    QTest::addColumn<int>("selectedrec");
    QTest::addColumn<int>("current");
    for (const auto &[tag, forms] : locales()) {
        // The last value is the record expected to be current afterwards: the selected bill if it
        // exists, otherwise the computed bill 2. Record 4 is one past the three bills of the test.
        QTest::addRow("%s: selected bill", qPrintable(tag)) << tag << 1 << 1;
        QTest::addRow("%s: nothing selected", qPrintable(tag)) << tag << 0 << 2;
        QTest::addRow("%s: selected bill gone", qPrintable(tag)) << tag << 4 << 2;
    }
}

void TestCalcRun::backToSelectedBill()
{
    QFETCH(QString, locale);
    QFETCH(int, selectedrec);
    QFETCH(int, current);

    Fixture f(formsFor(locale));
    twoBills(f);
    f.addBill(workedBill());
    // Bill 2 is the one computed in each row, whichever record is passed as selected; that
    // argument decides just where the table ends up.
    f.bills.setRecordNumber(2);

    QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, selectedrec));
    QCOMPARE(f.errorlog.lines(), QStringList());
    QCOMPARE(f.bills.recordNumber(), current);
    QCOMPARE(f.stored(2, Szamla), QStringLiteral("44561"));
}

QTEST_GUILESS_MAIN(TestCalcRun)
#include "tst_calc_run.moc"
