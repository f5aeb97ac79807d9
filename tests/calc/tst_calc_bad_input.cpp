// Bad input in every field the calculation reads, of the bill itself, of
// the bill before it and of a first bill: the run never crashes, says what
// went wrong in exactly one line when it stops, and never writes an infinity
// or a not-a-number. And every input reads as its row in CalculationInputs
// says, so the table can be trusted by whoever checks a bill file with it.

#include "CalcFixture.h"
#include "calc/CalculationInputs.h"
#include "calc/CalculationRun.h"

using namespace CalcTest;
namespace F = BillFields;
using Source = CalculationInput::Source;

namespace {

// The two bills of each case: the worked bill follows the previous one.
struct Placement {
    int written; // the bill whose field gets the text
    int computed;
    const char *name;
};

Placement placementOf(Source source)
{
    if (source == Source::BillBefore)
        return {1, 2, "previous"};
    if (source == Source::FirstBill)
        return {1, 1, "first"};
    return {2, 2, "own"};
}

const CalculationInput &inputAt(int index)
{
    return *CalculationInputs::all().at(index);
}

} // namespace

class TestCalcBadInput : public QObject {
    Q_OBJECT

    // Stores the two bills with text in the input's field (and status on the
    // worked bill, when given); the bill to compute is current.
    static int prepare(Fixture &f, const CalculationInput &input, const QString &text, const QString &status = {})
    {
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        f.addBill(status.isNull() ? workedBill() : with(workedBill(), {{F::Statusz, status}}));
        const Placement at = placementOf(input.source);
        // The text goes in as it is, not through the neutral forms.
        f.bills.setRecordNumber(at.written);
        f.bills.edit();
        f.bills.fieldByName(input.field).setText(text);
        f.bills.post();
        f.bills.setRecordNumber(at.computed);
        return at.computed;
    }

private Q_SLOTS:
    void badInput_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("value");

        const QString tooLong = QString(300, u'9');
        for (const auto &[tag, forms] : locales()) {
            const QString otherSeparator
                = forms.decimalSeparator() == u',' ? QStringLiteral("1.5") : QStringLiteral("1,5");
            const QStringList values = {QString(), QStringLiteral("abc"), otherSeparator, QStringLiteral("99999999999"),
                QStringLiteral("1e400"), QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"), tooLong,
                QStringLiteral("\x01\x02\t"), QStringLiteral("<b>x</b>")};
            for (int i = 0; i < CalculationInputs::all().size(); ++i) {
                const CalculationInput &input = inputAt(i);
                for (int v = 0; v < values.size(); ++v) {
                    QTest::addRow(
                        "%s %s %s #%d", qPrintable(tag), placementOf(input.source).name, qPrintable(input.field), v)
                        << tag << i << values.at(v);
                }
            }
        }
    }

    void badInput()
    {
        QFETCH(QString, locale);
        QFETCH(int, input);
        QFETCH(QString, value);
        const QString field = inputAt(input).field;

        Fixture f(formsFor(locale));
        const int computed = prepare(f, inputAt(input), value);
        const QByteArray fileBefore = TestSupport::readFile(f.billFile());
        const bool stored = calculateoneClick(f.bills, f.discounts, f.errorlog, computed);

        // One clear line when the run stops; none when it went through.
        QCOMPARE(f.errorlog.lines().size(), stored ? 0 : 1);
        if (!stored) {
            QVERIFY(!f.errorlog.lines().first().isEmpty());
            QCOMPARE(TestSupport::readFile(f.billFile()), fileBefore);
        }
        // Whatever was computed, no infinity or not-a-number was written.
        f.bills.cancel();
        for (int record = 1; record <= f.bills.recordCount(); ++record) {
            for (int i = 0; i < f.bills.fieldCount(); ++i) {
                const QString name = f.bills.fieldNames().at(i);
                const QString text = f.stored(record, name);
                if (i == f.bills.findField(field) && text == value)
                    continue;
                QVERIFY2(!text.contains(QStringLiteral("inf"), Qt::CaseInsensitive)
                        && !text.contains(QStringLiteral("nan"), Qt::CaseInsensitive),
                    qPrintable(QStringLiteral("%1 of bill %2: %3").arg(name).arg(record).arg(text)));
            }
        }
    }

    // Each row of the table against the run: an empty text stops the run
    // exactly when the input is needed, and a text that is no number, whole
    // number or date fails it, quoted, exactly when the input converts. A
    // settlement bill reads neither for the inputs it skips.
    void readsAsTheTableSays_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("settlement");
        QTest::addColumn<bool>("empty");

        for (const auto &[tag, forms] : locales()) {
            for (int i = 0; i < CalculationInputs::all().size(); ++i) {
                const CalculationInput &input = inputAt(i);
                for (const bool settlement : {false, true}) {
                    if (settlement && input.field == F::Statusz && input.source == Source::ThisBill)
                        continue;
                    for (const bool empty : {true, false}) {
                        QTest::addRow("%s %s %s%s %s", qPrintable(tag), placementOf(input.source).name,
                            qPrintable(input.field), settlement ? " settlement" : "", empty ? "empty" : "abc")
                            << tag << i << settlement << empty;
                    }
                }
            }
        }
    }

    void readsAsTheTableSays()
    {
        QFETCH(QString, locale);
        QFETCH(int, input);
        QFETCH(bool, settlement);
        QFETCH(bool, empty);
        const CalculationInput &in = inputAt(input);
        const QString text = empty ? QString() : QStringLiteral("abc");

        Fixture f(formsFor(locale));
        const int computed = prepare(f, in, text, settlement ? F::Settlement : QString());
        const bool stored = calculateoneClick(f.bills, f.discounts, f.errorlog, computed);

        const bool read = !(settlement && in.skippedOnSettlement);
        if (empty) {
            QCOMPARE(stored, !(read && in.isNeeded()));
        } else {
            const bool quoted = f.lastLine().contains(QStringLiteral("\"abc\""));
            QCOMPARE(quoted, read && in.converts());
            if (quoted)
                QVERIFY(!stored);
        }
        QCOMPARE(f.errorlog.lines().size(), stored ? 0 : 1);
    }

    // The later checks look inputs up by the names a bill file's header has.
    void findsInputsByField()
    {
        for (const CalculationInput *input : CalculationInputs::all())
            QCOMPARE(CalculationInputs::find(input->field, input->source), input);
        QCOMPARE(CalculationInputs::find(QStringLiteral("kedvezmény maradék MVM szerint"), Source::BillBefore),
            &CalculationInputs::billBefore(BillFields::KedvezmenyMaradekMvm));
        QCOMPARE(CalculationInputs::find(F::KedvezmenyEve, Source::BillBefore)->kind, CalculationInput::Kind::Whole);
        QCOMPARE(CalculationInputs::find(F::KedvezmenyEve, Source::ThisBill)->kind, CalculationInput::Kind::Text);
        QCOMPARE(CalculationInputs::find(F::Szamla, Source::ThisBill), nullptr);
        QCOMPARE(CalculationInputs::find(F::Oraallas, Source::BillBefore), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCalcBadInput)
#include "tst_calc_bad_input.moc"
