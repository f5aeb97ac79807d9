// The bill check: it reports a field exactly when the calculation cannot
// read it, a bill as stale exactly when a run would change it, and the
// supplier's figure when it differs; and it leaves both tables as they were.

#include "CalcFixture.h"

#include "calc/BillCheck.h"
#include "calc/CalculationInputs.h"
#include "calc/CalculationRun.h"
#include "data/TypedDates.h"

using namespace CalcTest;
namespace F = BillFields;
using Source = CalculationInput::Source;
using Kind = BillFinding::Kind;

namespace {

// Flattens findings to "record field kind" strings in list order, such as "2 Alapdíj
// olvashatatlan", so a failed QCOMPARE prints them readably. The explanation is left out; tests
// that care about it look at the finding itself.
QStringList places(const QList<BillFinding> &findings)
{
    QStringList out;
    for (const BillFinding &finding : findings)
        out << QStringLiteral("%1 %2 %3").arg(finding.record).arg(finding.field, BillCheck::kindName(finding.kind));
    return out;
}

// The bill whose field holds the text: the bill before's figures are read
// from the first bill, and so are the first bill's own.
int writtenRecord(const CalculationInput &input)
{
    // Record numbers count from 1. With two bills in the table, an input the second bill takes
    // from the one before lives in record 1, which is where a finding has to point.
    return input.source == Source::ThisBill ? 2 : 1;
}

// A third bill after the worked one, September 2022.
Values septemberBill()
{
    // The reading of 5250 lies 150 above the worked bill's 5100, so the consecutive bills hold
    // rising readings: 5000, 5100, 5250.
    return with(workedBill(), {{F::KezdoDatum, "2022-09-01"}, {F::ZaroDatum, "2022-09-30"}, {F::Oraallas, "5250"}});
}

} // namespace

// Makes the two enums usable as QTest data columns, for addColumn and QFETCH in kindsAsRegistered.
// The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(BillFinding::Kind)
Q_DECLARE_METATYPE(BillFinding::Weight)

class TestBillCheck : public QObject {
    Q_OBJECT

    static bool calculate(Fixture &f, int record)
    {
        // The record is made current before the run as well as passed to it, because posting a row
        // leaves the last bill current and not the one asked for.
        f.bills.setRecordNumber(record);
        return calculateoneClick(f.bills, f.discounts, f.errorlog, record);
    }

    // July to September 2022, each computed.
    static void computedBills(Fixture &f)
    {
        // The discount row has to be there before the first run, and the runs go from bill 1
        // upwards because a bill reads figures the one before it has stored. A failing QVERIFY
        // returns from this helper alone, so a caller that must stop has to ask
        // QTest::currentTestFailed() afterwards.
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        f.addBill(workedBill());
        f.addBill(septemberBill());
        for (int r = 1; r <= 3; ++r)
            QVERIFY(calculate(f, r));
    }

    static void edit(Fixture &f, int record, const Values &values)
    {
        // Changes stored inputs without recomputing, which is what makes a computed bill stale.
        // Values go through fill(), so neutral numbers and dates take the locale's form. After
        // post() the fixture's hook rewrites the file and moves to the last bill, so a test that
        // depends on the current record must set it again.
        f.bills.setRecordNumber(record);
        f.bills.edit();
        f.fill(values);
        f.bills.post();
    }

private Q_SLOTS:
    void inputsAsTheRunReadsThem_data()
    {
        // The rows carry no expected result: the test takes it from a real run. An input added to
        // CalculationInputs::all() is therefore covered without a new row here.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("value");

        for (const auto &[tag, forms] : locales()) {
            // A number written with the separator the locale does not use: "1.5" where the comma
            // is the decimal separator, "1,5" otherwise.
            const QString otherSeparator
                = forms.decimalSeparator() == u',' ? QStringLiteral("1.5") : QStringLiteral("1,5");
            // The last two texts probe the number ranges: 1e400 is beyond a double, whose largest
            // value is about 1.8e308, while 99999999999 fits a double but not a 32-bit int. The
            // check has to draw the line where the run draws it for the input at hand.
            const QStringList values
                = {QString(), QStringLiteral("abc"), otherSeparator, QStringLiteral("1e400"), "99999999999"};
            for (int i = 0; i < CalculationInputs::all().size(); ++i) {
                const CalculationInput &input = *CalculationInputs::all().at(i);
                for (int v = 0; v < values.size(); ++v) {
                    // The row name holds the index of the text and not the text, as one of the
                    // texts is empty.
                    QTest::addRow("%s %d %s #%d", qPrintable(tag), i, qPrintable(input.field), v)
                        << tag << i << QString() << values.at(v);
                }
                // A run need not read the same inputs on a settlement bill, so unreadable text may
                // be harmless there. The check must follow the run in that too.
                QTest::addRow("%s %d %s settlement", qPrintable(tag), i, qPrintable(input.field))
                    << tag << i << F::Settlement << QStringLiteral("abc");
            }
        }
    }

    // A field is reported when, and only when, computing the two bills
    // (the second first, so that it reads the first as stored) fails.
    void inputsAsTheRunReadsThem()
    {
        QFETCH(QString, locale);
        QFETCH(int, input);
        QFETCH(QString, status);
        QFETCH(QString, value);
        const CalculationInput &in = *CalculationInputs::all().at(input);
        // An empty text input still goes through the test; just the non-empty texts are skipped,
        // as they cannot be unreadable.
        if (in.kind == CalculationInput::Kind::Text && !value.isEmpty())
            QSKIP("a text input reads whatever it holds");
        Fixture f(formsFor(locale));
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        // The status goes on the second bill alone, even when the input under test is written to
        // the first.
        f.addBill(with(workedBill(), {{F::Statusz, status}}));
        const int record = writtenRecord(in);
        f.bills.setRecordNumber(record);
        f.bills.edit();
        // Set directly and not through fill(), which would turn the neutral-looking "1.5" into
        // "1,5" for Hungarian and so make the wrong separator a right one.
        f.bills.fieldByName(in.field).setText(value);
        f.bills.post();

        // Taken before the runs, since a run stores its results and the findings have to describe
        // the bills as they were entered.
        const QList<BillFinding> findings = BillCheck::inputFindings(f.bills);

        // Both results are kept in variables so that both runs take place; calling them inside the
        // condition would skip one when the other fails.
        const bool second = calculate(f, 2);
        const bool first = calculate(f, 1);
        // The finding names the field as the table's header spells it, so the expected name is
        // looked up in the table and not taken from the input.
        const QString header = f.bills.fieldNames().at(f.bills.findField(in.field));
        const QString place = QStringLiteral("%1 %2").arg(record).arg(header);
        if (first && second) {
            QCOMPARE(places(findings), QStringList());
        } else {
            // One bad text gives exactly one finding, at its own bill and field, even where both
            // runs trip over it.
            QCOMPARE(findings.size(), 1);
            QVERIFY2(places(findings).first().startsWith(place + u' '), qPrintable(places(findings).first()));
            QCOMPARE(findings.first().kind, value.isEmpty() ? Kind::Missing : Kind::Unreadable);
        }
    }

    void expectedForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("explained");

        // The last column is the part of the explanation that tells the user which form to type.
        // It depends on the locale and on whether the field holds a date or a number; the reading
        // date, though no input of a run, gets the same wording as the closing date.
        QTest::newRow("hu date") << "hu" << F::ZaroDatum << "ÉÉÉÉ. HH. NN. alakban (például 2024. 08. 01.)";
        QTest::newRow("en date") << "en" << F::ZaroDatum << "HH/NN/ÉÉ alakban (például 8/1/24)";
        QTest::newRow("hu number") << "hu" << F::Futoertek << "tizedesvesszővel (például 12,5)";
        QTest::newRow("en number") << "en" << F::Futoertek << "tizedesponttal (például 12.5)";
        QTest::newRow("hu reading date") << "hu" << F::OraallasDatum << "ÉÉÉÉ. HH. NN. alakban (például 2024. 08. 01.)";
        QTest::newRow("en reading date") << "en" << F::OraallasDatum << "HH/NN/ÉÉ alakban (például 8/1/24)";
    }

    // "Óraállás dátum" is no input of a run, but a date all the same: a text
    // that reads as none is reported, an empty one is not, and neither on a
    // closed bill, whose own texts are not read.
    void datesNoRunReads_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("lezart");
        QTest::addColumn<QString>("statusz");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("reported");

        for (const auto &[tag, forms] : locales()) {
            const QString date = localText(forms, QStringLiteral("2022-08-31"));
            // A real date in the form of the other locale: it has to be reported, not quietly read
            // as some other day.
            const QString otherForm
                = forms.decimalSeparator() == u',' ? QStringLiteral("8/31/22") : QStringLiteral("2022. 08. 31.");
            const QByteArray t = tag.toUtf8();
            QTest::addRow("%s empty", t.data()) << tag << "0" << QString() << QString() << false;
            QTest::addRow("%s date", t.data()) << tag << "0" << QString() << date << false;
            QTest::addRow("%s words", t.data()) << tag << "0" << QString() << "tegnap" << true;
            QTest::addRow("%s another locale's date", t.data()) << tag << "0" << QString() << otherForm << true;
            // "31" occurs in the date as the day alone, so the replacement gives 32 August in the
            // locale's own form. The text looks right and still names no day. replace() changes
            // the string it is called on, hence the copy.
            const QString noSuchDay = QString(date).replace(QStringLiteral("31"), QStringLiteral("32"));
            QTest::addRow("%s no such day", t.data()) << tag << "0" << QString() << noSuchDay << true;
            QTest::addRow("%s settlement bill", t.data()) << tag << "0" << F::Settlement << "tegnap" << true;
            QTest::addRow("%s closed bill", t.data()) << tag << "1" << QString() << "tegnap" << false;
        }
    }

    void datesNoRunReads()
    {
        QFETCH(QString, locale);
        QFETCH(QString, lezart);
        QFETCH(QString, statusz);
        QFETCH(QString, value);
        QFETCH(bool, reported);
        // Guards the premise of the test: if the reading date became an input of the run, the
        // expectations below would no longer describe a separate rule.
        QVERIFY(!CalculationInputs::find(F::OraallasDatum, Source::ThisBill));
        Fixture f(formsFor(locale));
        computedBills(f);
        // The bills are computed first, so the reading date is the one thing left to report. Dates
        // already in the locale's form do not match the neutral patterns and pass through fill()
        // unchanged.
        edit(f, 2, {{F::OraallasDatum, value}, {F::Lezart, lezart}, {F::Statusz, statusz}});

        const QList<BillFinding> findings = BillCheck::inputFindings(f.bills);

        QCOMPARE(places(findings),
            reported ? QStringList{QStringLiteral("2 %1 olvashatatlan").arg(F::OraallasDatum)} : QStringList{});
        // The explanation quotes the offending text as it was entered, in Hungarian quotation
        // marks.
        if (reported)
            QVERIFY(findings.first().explanation.contains(QStringLiteral("„%1”").arg(value)));
        // What the run refuses or finds stale is not hidden behind it.
        QCOMPARE(places(BillCheck::check(f.bills, f.discounts)).filter(QStringLiteral(" hibas")), QStringList{});
    }

    // The bill being edited is checked field by field from what was typed,
    // before anything is stored; a date typed year first reads, since the
    // store writes it in the file's form.
    void typedValues_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // kind name, or empty

        for (const auto &[tag, forms] : locales()) {
            const QByteArray t = tag.toUtf8();
            const QString number = localText(forms, QStringLiteral("100.5"));
            for (const QString &field : TypedDates::billFields()) {
                const QByteArray n = field.toUtf8();
                // The reading date may be left empty because no run reads it; emptying another
                // date field is reported as missing.
                const bool needed = field != F::OraallasDatum;
                QTest::addRow("%s %s own form", t.data(), n.data())
                    << tag << field << localText(forms, QStringLiteral("2022-08-05")) << QString();
                // This form stays as typed on its way into the row, because typedValues() calls
                // setText() itself and bypasses the conversion in fill(). The same holds for the
                // dotted form in the next row, which also has no leading zeros.
                QTest::addRow("%s %s dashes", t.data(), n.data()) << tag << field << "2022-08-05" << QString();
                QTest::addRow("%s %s dots", t.data(), n.data()) << tag << field << "2022. 8. 5." << QString();
                QTest::addRow("%s %s words", t.data(), n.data()) << tag << field << "augusztus"
                                                                 << "olvashatatlan";
                QTest::addRow("%s %s emptied", t.data(), n.data())
                    << tag << field << QString() << (needed ? "hianyzik" : "");
            }
            QTest::addRow("%s number", t.data()) << tag << F::AtalanyMennyiseg << number << QString();
            QTest::addRow("%s no number", t.data()) << tag << F::AtalanyMennyiseg << "száz"
                                                    << "olvashatatlan";
            QTest::addRow("%s number emptied", t.data()) << tag << F::AtalanyMennyiseg << QString() << "hianyzik";
            QTest::addRow("%s a comment reads as anything", t.data()) << tag << F::Megjegyzes << "száz" << QString();
        }
    }

    void typedValues()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Fixture f(formsFor(locale));
        computedBills(f);
        const int index = f.bills.findField(field);
        // Before editing starts there is no typed text to judge, so the freshly computed bills
        // give an empty list.
        QCOMPARE(BillCheck::typedInputFindings(f.bills, index), QList<BillFinding>{});
        f.bills.setRecordNumber(2);
        f.bills.edit();
        // Another field typed wrong is not this one's finding.
        f.bills.fieldByName(F::Futoertek).setText(QStringLiteral("sok"));
        // None of the data rows uses the field spoilt above, so its wrong text is still in place
        // when this one is checked.
        f.bills.fieldByName(field).setText(typed);

        const QList<BillFinding> findings = BillCheck::typedInputFindings(f.bills, index);

        QCOMPARE(places(findings),
            found.isEmpty() ? QStringList{} : QStringList{QStringLiteral("2 %1 %2").arg(field, found)});
        // Nothing was stored, so the stored bills have nothing to report.
        QCOMPARE(places(BillCheck::inputFindings(f.bills)), QStringList{});
        // The check must leave the row open, or the user would lose the edit in progress.
        QCOMPARE(f.bills.state(), CsvTable::State::Edit);
    }

    void expectedForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, explained);
        Fixture f(formsFor(locale));
        // with() replaces the field where the worked bill has it and appends it where it does not,
        // as for the reading date. The text matches neither neutral pattern, so it arrives
        // unchanged in both locales.
        f.addBill(with(workedBill(), {{field, "2024.08.01.x"}}));

        QList<BillFinding> findings = BillCheck::inputFindings(f.bills);
        // The first bill's opening figures are missing too.
        findings.removeIf([&](const BillFinding &finding) { return finding.field != field; });

        QCOMPARE(places(findings), QStringList{QStringLiteral("1 %1 olvashatatlan").arg(field)});
        QVERIFY2(findings.first().explanation.contains(explained), qPrintable(findings.first().explanation));
        QVERIFY(findings.first().explanation.contains(QStringLiteral("„2024.08.01.x”")));
    }

    void staleBills_data()
    {
        // Record 0 means that no bill is edited, and a null discountQuantity that the discount
        // table stays as it is.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("record");
        QTest::addColumn<Values>("changes");
        QTest::addColumn<QString>("discountQuantity");
        QTest::addColumn<QStringList>("stale");

        for (const auto &[tag, forms] : locales()) {
            const QString t = tag;
            QTest::addRow("%s as computed", qPrintable(t)) << t << 0 << Values{} << QString() << QStringList{};
            // Bill 3 is not listed although bill 2 changed: staleness is judged against stored
            // figures, and those it takes from bill 2 stay the same until bill 2 is run again. One
            // finding stands for the whole bill.
            QTest::addRow("%s reading raised", qPrintable(t)) << t << 2 << Values{{F::Oraallas, "5150"}} << QString()
                                                              << QStringList{"2 I.árkategória korrigált elavult"};
            // A changed balance touches two bills. Bill 2 would get its own balance back from a
            // run, and bill 3 would add the 500 as a debt to its payable amount.
            QTest::addRow("%s balance before changed", qPrintable(t))
                << t << 2 << Values{{F::Egyenleg, "-500"}} << QString()
                << QStringList{"2 Egyenleg elavult", "3 Fizetendő elavult"};
            QTest::addRow("%s first bill changed", qPrintable(t))
                << t << 1 << Values{{F::Oraallas, "5010"}} << QString() << QStringList{};
            QTest::addRow("%s discount table changed", qPrintable(t))
                << t << 0 << Values{} << QStringLiteral("365")
                << QStringList{"2 Éves kedvezmény elavult", "3 Éves kedvezmény elavult"};
            // A closed bill keeps its figures whatever its inputs say, so the raised reading does
            // not make it stale.
            QTest::addRow("%s closed bill", qPrintable(t))
                << t << 2 << Values{{F::Oraallas, "5150"}, {F::Lezart, "1"}} << QString() << QStringList{};
            // The reading changes as well, but the emptied quantity stops the run before anything
            // could be stored, so there is no staleness to report.
            QTest::addRow("%s run stops", qPrintable(t))
                << t << 3 << Values{{F::Oraallas, "5300"}, {F::AtalanyMennyiseg, ""}} << QString() << QStringList{};
        }
    }

    // Three computed bills, one of them changed afterwards as a user would.
    void staleBills()
    {
        QFETCH(QString, locale);
        QFETCH(int, record);
        QFETCH(Values, changes);
        QFETCH(QString, discountQuantity);
        QFETCH(QStringList, stale);
        Fixture f(formsFor(locale));
        computedBills(f);
        if (QTest::currentTestFailed())
            return;
        if (record > 0)
            edit(f, record, changes);
        // Tested with isNull() and not isEmpty(), so that an empty quantity could still be used as
        // a value to write.
        if (!discountQuantity.isNull()) {
            f.discounts.first();
            f.discounts.edit();
            f.discounts.fieldByName(DiscountFields::Mennyiseg).setText(discountQuantity);
            f.discounts.post();
        }
        // Bill 2 is neither the first nor the last, so a check that moves through the table
        // without returning shows up in the record number below.
        f.bills.setRecordNumber(2);
        const QByteArray file = TestSupport::readFile(f.billFile());
        const int linesBefore = f.errorlog.lines().size();

        const QList<BillFinding> findings = BillCheck::staleFindings(f.bills, f.discounts);

        QCOMPARE(places(findings), stale);
        // One bill at a time finds the same.
        for (int r = 1; r <= 3; ++r) {
            const QStringList one = places(BillCheck::staleFindings(f.bills, f.discounts, r, r));
            // The space after the number ties the pattern to the whole record number, and the
            // anchor keeps digits in field names from matching.
            QCOMPARE(one, stale.filter(QRegularExpression(QStringLiteral("^%1 ").arg(r))));
        }
        // Without a last record the range runs to the end of the table.
        QCOMPARE(places(BillCheck::staleFindings(f.bills, f.discounts, 3)),
            stale.filter(QRegularExpression(QStringLiteral("^3 "))));
        // So does one copy asked a bill at a time from the last back.
        BillCheck::StaleCheck slices(f.bills, f.discounts);
        QStringList sliced;
        // Going backwards, each slice is put in front of those already found, which restores the
        // ascending order of the full list.
        for (int r = 3; r >= 1; --r)
            sliced = places(slices.findings(r, r)) + sliced;
        QCOMPARE(sliced, stale);
        // Nothing moved, nothing written, nothing said.
        QCOMPARE(f.bills.recordNumber(), 2);
        QCOMPARE(f.bills.state(), CsvTable::State::Browse);
        QCOMPARE(TestSupport::readFile(f.billFile()), file);
        QCOMPARE(f.errorlog.lines().size(), linesBefore);
        // And a run on the real table changes exactly the bills reported.
        for (int r = 3; r >= 2; --r) {
            // storedText() counts records from 0, unlike setRecordNumber(), hence r - 1. Bill 3
            // runs before bill 2, because running bill 2 first would rewrite figures bill 3 reads
            // and could change it for a reason the findings never saw.
            QStringList before;
            for (int field = 0; field < f.bills.fieldCount(); ++field)
                before << f.bills.storedText(r - 1, field);
            // The result is ignored on purpose: in the "run stops" rows the run fails, and the
            // comparison then shows that it left the stored bill alone.
            calculate(f, r);
            QStringList after;
            for (int field = 0; field < f.bills.fieldCount(); ++field)
                after << f.bills.storedText(r - 1, field);
            const bool reported = std::any_of(
                findings.begin(), findings.end(), [r](const BillFinding &finding) { return finding.record == r; });
            QCOMPARE(after != before, reported);
        }
    }

    void supplierFigure_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("found");

        const QByteArray header = "Fizetendő,Szolgáltató szerint fizetendő\r\n";
        // The figures are compared as numbers, so 100 and 100,0 agree; the second is quoted
        // because its comma would otherwise split the field. A bill without the supplier's figure
        // has nothing to compare and is not reported.
        QTest::newRow("hu agree") << "hu" << header + "100,100\r\n100,\"100,0\"\r\n,\r\n100,\r\n" << QStringList{};
        QTest::newRow("en agree") << "en" << header + "100,100\r\n100,100.0\r\n" << QStringList{};
        // Bill 1 agrees. The others differ in value, lack a payable amount to set against the
        // supplier's, or hold a supplier's figure that is no number; all three count as a
        // mismatch.
        QTest::newRow("hu differ") << "hu" << header + "100,100\r\n100,101\r\n,100\r\n100,abc\r\n"
                                   << QStringList{"2 Szolgáltató szerint fizetendő elteres",
                                          "3 Szolgáltató szerint fizetendő elteres",
                                          "4 Szolgáltató szerint fizetendő elteres"};
        // Spelt as the file spells it.
        QTest::newRow("other spelling") << "hu" << QByteArray("Fizetendő,szolgáltató szerint fizetendő\r\n1,2\r\n")
                                        << QStringList{"1 szolgáltató szerint fizetendő elteres"};
        // The supplier's column is optional, and a file without it gives no findings.
        QTest::newRow("no column") << "hu" << QByteArray("Fizetendő,Megjegyzés\r\n1,2\r\n") << QStringList{};
    }

    void supplierFigure()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("szamla.csv"));
        QVERIFY(TestSupport::writeFile(file, content));
        // A bare table instead of the Fixture, because the rows bring a whole file with a header
        // of their own.
        CsvTable bills(QStringLiteral("CsvData1"), formsFor(locale));
        bills.setFileName(file);
        bills.open();

        QCOMPARE(places(BillCheck::mismatchFindings(bills)), found);
    }

    // One list, by bill; a bill the run cannot compute is not called stale.
    void allFindingsByBill()
    {
        Fixture f(LocaleForms::hungarian());
        computedBills(f);
        if (QTest::currentTestFailed())
            return;
        // Bill 2 gets both a changed reading and an unreadable fee, and just the fee is reported.
        // Bill 3 can still be found stale, as the figures stored in bill 2 are intact. The edits
        // run 2, 3, 1 so that the order of the result cannot come from the order of editing.
        edit(f, 2, {{F::Oraallas, "5150"}, {F::Alapdij, "sok"}});
        edit(f, 3, {{F::Oraallas, "5300"}});
        edit(f, 1, {{F::KedvezmenyMaradekValos, ""}});

        QCOMPARE(places(BillCheck::check(f.bills, f.discounts)),
            (QStringList{
                "1 Kedvezmény maradék valós hianyzik", "2 Alapdíj olvashatatlan", "3 Utolsó óraállás elavult"}));

        // In slices from the last bill back, as the grid checks a large
        // file, the checks find the same.
        BillCheck::Checker checker(f.bills, f.discounts);
        // The first slice reaches to record 4 although there are three bills: a range may run past
        // the end.
        QList<BillFinding> sliced = checker.findings(3, 4);
        sliced = checker.findings(1, 2) + sliced;
        QCOMPARE(sliced, BillCheck::check(f.bills, f.discounts));
    }

    // The kinds as `check` prints them and as the grid weighs them: an error
    // is a red frame, a warning one of its own, information the bill's "!".
    void kindsAsRegistered_data()
    {
        QTest::addColumn<BillFinding::Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<BillFinding::Weight>("weight");
        using K = BillFinding::Kind;
        using W = BillFinding::Weight;
        QTest::newRow("unreadable") << K::Unreadable << "olvashatatlan" << W::Error;
        QTest::newRow("missing") << K::Missing << "hianyzik" << W::Error;
        QTest::newRow("refused") << K::Refused << "hibas" << W::Error;
        QTest::newRow("mismatch") << K::Mismatch << "elteres" << W::Warning;
        QTest::newRow("stale") << K::Stale << "elavult" << W::Information;
    }

    void kindsAsRegistered()
    {
        QFETCH(BillFinding::Kind, kind);
        QFETCH(QString, name);
        QFETCH(BillFinding::Weight, weight);
        QCOMPARE(BillCheck::kindName(kind), name);
        QCOMPARE(BillCheck::weight(kind), weight);
        // Counts rows that share either the kind or the name, so a second row reusing one of them
        // gives 2 and fails. This keeps the mapping unique in both directions.
        QCOMPARE(std::count_if(BillCheck::kinds().cbegin(), BillCheck::kinds().cend(),
                     [&](const BillCheck::FindingKind &row) { return row.kind == kind || row.name == name; }),
            1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow,
// since the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBillCheck)
#include "tst_bill_check.moc"
