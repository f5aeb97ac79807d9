// Bad input in every field the calculation reads, of the bill itself and of
// the bill before it: the run never crashes, says what went wrong in exactly
// one line when it stops, and never writes an infinity or a not-a-number.

#include "CalcFixture.h"
#include "CalculationRun.h"

using namespace CalcTest;
namespace F = BillFields;

class TestCalcBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badInput_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");

        const QStringList own = {F::KezdoDatum, F::ZaroDatum, F::Statusz, F::AtalanyMennyiseg, F::KorrekciosTenyezo,
            F::Futoertek, F::ArkategoriaINettoAra, F::ArkategoriaIINettoAra, F::Alapdij, F::KedvezmenyEve, F::Oraallas,
            F::KedvezmenyNyito, F::AtalanyKorrekciosTenyezo, F::AtalanyFutoertek};
        const QStringList before = {F::Egyenleg, F::UtolsoOraallas, F::KedvezmenyEve, F::ElszamoloUtaniSzamla,
            F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm};
        const QString tooLong = QString(300, u'9');
        for (const auto &[tag, forms] : locales()) {
            const QString otherSeparator
                = forms.decimalSeparator() == u',' ? QStringLiteral("1.5") : QStringLiteral("1,5");
            const QStringList values = {QString(), QStringLiteral("abc"), otherSeparator, QStringLiteral("99999999999"),
                QStringLiteral("1e400"), QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"), tooLong,
                QStringLiteral("\x01\x02\t"), QStringLiteral("<b>x</b>")};
            for (const bool previous : {false, true}) {
                for (const QString &field : previous ? before : own) {
                    for (int v = 0; v < values.size(); ++v) {
                        QTest::addRow(
                            "%s %s %s #%d", qPrintable(tag), previous ? "previous" : "own", qPrintable(field), v)
                            << tag << previous << field << values.at(v);
                    }
                }
            }
        }
    }

    void badInput()
    {
        QFETCH(QString, locale);
        QFETCH(bool, previous);
        QFETCH(QString, field);
        QFETCH(QString, value);

        Fixture f(formsFor(locale));
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        f.addBill(workedBill());
        // The bad text goes in as it is, not through the neutral forms.
        f.bills.setRecordNumber(previous ? 1 : 2);
        f.bills.edit();
        f.bills.fieldByName(field).setText(value);
        f.bills.post();
        const QByteArray fileBefore = TestSupport::readFile(f.billFile());

        f.bills.setRecordNumber(2);
        const bool stored = calculateoneClick(f.bills, f.discounts, f.errorlog, 2);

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
};

QTEST_GUILESS_MAIN(TestCalcBadInput)
#include "tst_calc_bad_input.moc"
