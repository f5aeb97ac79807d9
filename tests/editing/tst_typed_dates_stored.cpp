// A date typed into a bill is stored in the bill file's date form, in every
// date field, whether the bill is edited or new; a text that reads as no
// date is stored as typed, and a date the file already holds in another form
// is never rewritten unless it is typed again.

#include "WorkspaceFixture.h"

#include "data/TypedDates.h"

#include <QtTest>

using BillFiles::Bill;
namespace F = BillFields;

namespace {

// What the chart reads of every bill, so that a store leaves no line.
const Bill kChartable = {{F::ArkategoriaIKorrigalt, QStringLiteral("10")}, {F::ArkategoriaII, QStringLiteral("5")},
    {F::Fizetendo, QStringLiteral("1000")}, {F::KedvezmenyNyito, QStringLiteral("0")},
    {F::KedvezmenyZaro, QStringLiteral("0")}, {F::Befizetett, QStringLiteral("0")},
    {F::KovetkezohozTartozo, QStringLiteral("0")}};

// Two bills of the file's forms; the second's reading date stands in a form
// the file's forms read but would not write.
QList<Bill> twoBills(bool hungarian)
{
    const auto bill = [&](const QString &start, const QString &end, const QString &read) {
        Bill row{{F::KezdoDatum, start}, {F::ZaroDatum, end}, {F::OraallasDatum, read},
            {F::KorrekciosTenyezo, hungarian ? QStringLiteral("1,0256") : QStringLiteral("1.0256")},
            {F::KedvezmenyEve, QStringLiteral("2024")}, {F::Lezart, QStringLiteral("0")}};
        row.insert(kChartable);
        return row;
    };
    if (hungarian) {
        return {bill(QStringLiteral("2024. 08. 01."), QStringLiteral("2024. 08. 31."), QStringLiteral("2024. 08. 31.")),
            bill(QStringLiteral("2024. 09. 01."), QStringLiteral("2024. 09. 30."), QStringLiteral("2024.9.30"))};
    }
    return {bill(QStringLiteral("8/1/24"), QStringLiteral("8/31/24"), QStringLiteral("8/31/24")),
        bill(QStringLiteral("9/1/24"), QStringLiteral("9/30/24"), QStringLiteral("9/30/2024"))};
}

} // namespace

class TestTypedDatesStored : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedInTheFilesForm_data()
    {
        QTest::addColumn<bool>("hungarian");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("newBill");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");

        struct Form {
            const char *name;
            QString typed;
            QString hungarian;
            QString usEnglish;
        };
        const QList<Form> forms = {
            {"dots", QStringLiteral("2024.10.05"), QStringLiteral("2024. 10. 05."), QStringLiteral("10/5/24")},
            {"dashes", QStringLiteral("2024-10-05"), QStringLiteral("2024. 10. 05."), QStringLiteral("10/5/24")},
            {"short Hungarian", QStringLiteral("2024. 10. 5."), QStringLiteral("2024. 10. 05."),
                QStringLiteral("10/5/24")},
            {"Hungarian file's form", QStringLiteral("2024. 10. 05."), QStringLiteral("2024. 10. 05."),
                QStringLiteral("10/5/24")},
            {"US file's form, long year", QStringLiteral("10/5/2024"), QStringLiteral("10/5/2024"),
                QStringLiteral("10/5/24")},
            {"no date", QStringLiteral("2024/10/05"), QStringLiteral("2024/10/05"), QStringLiteral("2024/10/05")},
            {"words", QStringLiteral("október 5"), QStringLiteral("október 5"), QStringLiteral("október 5")},
        };
        for (const bool hungarian : {true, false}) {
            for (const QString &field : TypedDates::billFields()) {
                for (const bool newBill : {false, true}) {
                    for (const Form &form : forms) {
                        QTest::addRow("%s, %s, %s, %s", hungarian ? "hu" : "en", qPrintable(field),
                            newBill ? "new bill" : "edited bill", form.name)
                            << hungarian << field << newBill << form.typed
                            << (hungarian ? form.hungarian : form.usEnglish);
                    }
                }
            }
        }
    }

    void storedInTheFilesForm()
    {
        QFETCH(bool, hungarian);
        QFETCH(QString, field);
        QFETCH(bool, newBill);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        WorkspaceFixture f(hungarian ? LocaleForms::hungarian() : LocaleForms::usEnglish());
        QVERIFY(f.open(twoBills(hungarian)));
        const QString secondReading = f.stored(2, F::OraallasDatum);

        f.bills().setRecordNumber(1);
        if (newBill) {
            f.bills().insert();
            for (auto value = kChartable.cbegin(); value != kChartable.cend(); ++value)
                f.set(value.key(), value.value());
        } else {
            f.bills().edit();
        }
        f.set(field, typed);
        f.bills().post();
        QVERIFY2(f.lines().isEmpty(), qPrintable(f.lines().join(u'\n')));
        QCOMPARE(f.bills().recordCount(), newBill ? 3 : 2);

        QCOMPARE(f.stored(1, field), stored);
        // The file as written, read back.
        CsvTable written(QStringLiteral("written"), f.bills().forms());
        written.setFileName(f.billFile());
        written.open();
        const auto cell
            = [&](int record, const QString &name) { return written.storedText(record - 1, written.findField(name)); };
        QCOMPARE(written.recordCount(), f.bills().recordCount());
        QCOMPARE(cell(1, field), stored);
        // A date no one typed keeps the form it had in the file.
        QCOMPARE(f.stored(f.bills().recordCount(), F::OraallasDatum), secondReading);
        QCOMPARE(cell(f.bills().recordCount(), F::OraallasDatum), secondReading);
        written.closeWithoutWriting();
    }

    // Opening a file, or storing a bill without typing its dates, rewrites
    // none of them.
    void untypedDatesKeepTheirForm_data()
    {
        QTest::addColumn<bool>("hungarian");
        QTest::newRow("hu") << true;
        QTest::newRow("en") << false;
    }

    void untypedDatesKeepTheirForm()
    {
        QFETCH(bool, hungarian);
        WorkspaceFixture f(hungarian ? LocaleForms::hungarian() : LocaleForms::usEnglish());
        QList<Bill> bills = twoBills(hungarian);
        for (const QString &field : TypedDates::billFields())
            bills[1][field] = bills[1][F::OraallasDatum];
        QVERIFY(f.open(bills));
        const QByteArray before = TestSupport::readFile(f.billFile());
        f.bills().setRecordNumber(2);
        f.bills().edit();
        f.set(F::Megjegyzes, QStringLiteral("javítva"));
        f.bills().post();

        // The file changed by the comment alone, byte for byte.
        QByteArray written = TestSupport::readFile(f.billFile());
        QVERIFY(written.contains("javítva"));
        QCOMPARE(written.replace("javítva", ""), before);
        for (const QString &field : TypedDates::billFields())
            QCOMPARE(f.stored(2, field), bills[1][F::OraallasDatum]);
    }
};

QTEST_GUILESS_MAIN(TestTypedDatesStored)
#include "tst_typed_dates_stored.moc"
