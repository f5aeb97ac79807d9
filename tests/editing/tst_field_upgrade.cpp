// A field added to the bill file's field table reaches files written before
// it: an older file opens with the field empty in every row, opening alone
// writes nothing, and the next save writes the field with the computed bill.

#include "ReferenceRun.h"
#include "WorkspaceFixture.h"
#include "calc/CalculationRun.h"

#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

const QString kNewField = QStringLiteral("Próba mező");

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

} // namespace

class TestFieldUpgrade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void olderFileGainsTheField()
    {
        QList<BillField> fields = F::all();
        fields.append(BillField{kNewField, BillField::Role::Computed, BillField::Absence::AddedOnOpen});

        WorkspaceFixture f;
        const QString discountFile = f.dir.filePath(QStringLiteral("gaz.csv"));
        QVERIFY(writeFile(discountFile, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        const QByteArray older = readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")));
        QVERIFY(writeFile(f.billFile(), older));
        f.workspace.CSVData2().setFileName(discountFile);
        f.workspace.CSVData2().open();
        f.bills().setFieldsAddedOnOpen(F::addedOnOpen(fields));
        f.bills().setFileName(f.billFile());

        // Opened and closed untouched, the file stays as it was.
        f.bills().open();
        QCOMPARE(f.bills().fieldNames().last(), kNewField);
        f.bills().close();
        QCOMPARE(readFile(f.billFile()), older);

        f.bills().open();
        const int field = f.bills().findField(kNewField);
        QCOMPARE(field, f.bills().fieldCount() - 1);
        for (int row = 0; row < f.bills().recordCount(); ++row)
            QCOMPARE(f.bills().storedText(row, field), QString());

        // The same bill computed on a copy of the older file, without the field.
        const QString referenceFile = f.dir.filePath(QStringLiteral("reference.csv"));
        QVERIFY(writeFile(referenceFile, older));
        const ReferenceRun::Result reference = ReferenceRun::calculate(referenceFile, discountFile, 1, 2);
        QCOMPARE(reference.computed, 2);

        for (int record = 1; record <= 2; ++record) {
            f.bills().setRecordNumber(record);
            QVERIFY(calculateoneClick(f.bills(), f.workspace.CSVData2(), f.workspace.errorlog(), record));
        }

        // Saved with the field, empty, and every figure as without it.
        QList<QStringList> expected = ReferenceRun::storedRows(referenceFile);
        for (QStringList &row : expected)
            row << QString();
        QCOMPARE(ReferenceRun::storedRows(f.billFile()), expected);
        const QByteArray header = readFile(f.billFile()).split('\n').first();
        QVERIFY2(header.endsWith(QByteArray(",") + kNewField.toUtf8() + "\r"), header.constData());
    }
};

QTEST_GUILESS_MAIN(TestFieldUpgrade)
#include "tst_field_upgrade.moc"
