// kalvinor-cli calculate and recalculate: what a user does between start-up
// and the exit button, on copies of the sample bill file and discount file.

#include "BillFiles.h"
#include "CliRun.h"
#include "ReferenceRun.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TestSupport;
namespace F = BillFields;

namespace {

using BillFiles::Cell;
using BillFiles::Cells;

QString sample(const QString &relative)
{
    // The macro has to be a string literal, since it is joined to the slash at compile time.
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

LocaleForms formsFor(const QString &tag)
{
    // Any tag other than "en" gives the Hungarian forms, a mistyped one included.
    return tag == QStringLiteral("en") ? LocaleForms::usEnglish() : LocaleForms::hungarian();
}

// The computed fields of a bill: every one of them is written by a run.
const QStringList &computedFields()
{
    // Built once, on the first call. The order carries no meaning, as each field is looked up by
    // name in the header.
    static const QStringList fields = {F::NapokSzama, F::KorrigaltMennyiseg, F::Homennyiseg, F::EvesKedvezmeny,
        F::EvesNapokSzama, F::ArkategoriaI, F::ArkategoriaIKorrigalt, F::ArkategoriaII, F::SztornoEsElszamolo,
        F::Szamla, F::Fizetendo, F::Egyenleg, F::UtolsoOraallas, F::ValosFogyasztas, F::ValosKedvezmenyesFogyasztas,
        F::ElszamoloUtaniSzamla, F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm, F::HianyzoKedvezmeny};
    return fields;
}

} // namespace

// Lets Cells be a column of test data, which QTest carries as QVariant. It has to stand outside
// the unnamed namespace and before the first addColumn<Cells>.
Q_DECLARE_METATYPE(Cells)

class TestCliCalculate : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // What a run gives back, with the error output already split into lines so that tests can
    // count and match them.
    struct Result {
        int status;
        QString out;
        QStringList errLines;
    };

    // Usable only once init() has made the folder: m_dir is null before the first test.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString billFile() const { return path(QStringLiteral("MINTA.CSV")); }
    QString discountFile() const { return path(QStringLiteral("gaz.csv")); }

    // The temporary folder goes along as the second argument. A run without --discounts looks for
    // kedvezmeny/gaz.csv under it, which startUp() relies on.
    Result run(const QStringList &args, const LocaleForms &forms = LocaleForms::hungarian())
    {
        const CliResult result = runCliCaptured(args, m_dir->path(), forms);
        return {result.status, result.out, result.errLines()};
    }

    // Changes the sample copy as a user would have typed them, without any saving hook.
    void applyCells(const Cells &edits) { BillFiles::typeInto(billFile(), edits); }

    // Reads the field from disk with a table of its own, so it sees what a run really stored.
    // Records count from 1 here and rows from 0 in the table: record 3 is row 2.
    static QString storedValue(const QString &file, int record, const QString &field)
    {
        CsvTable table(QStringLiteral("check"), LocaleForms::hungarian());
        table.setFileName(file);
        table.open();
        const QString text = table.storedText(record - 1, table.findField(field));
        // The name is taken away before the close, so that the table no longer points at the bill
        // file it was only reading.
        table.setFileName(QString());
        table.close();
        return text;
    }

    // Only the end of a line is compared; what stands before the " - " of the expected text is
    // left open. An empty list gives false.
    static bool anyLineEndsWith(const QStringList &lines, const QString &end)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.endsWith(end); });
    }

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder destroys the previous test's, with all its files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")), billFile()));
        QVERIFY(QFile::copy(sample(QStringLiteral("kedvezmeny/gaz.csv")), discountFile()));
        // QFile::copy carries the permissions over, so a read-only sample would leave copies that
        // no run could write.
        QFile::setPermissions(billFile(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(discountFile(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Each row types its edits into the sample, computes one bill and lists the ends of all error
    // lines in order. The stored cells also name ones that must stay empty: bill 2 in the first
    // row shows that only the bill asked for is computed.
    void calculate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Cells>("edits");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lineEnds");
        QTest::addColumn<Cells>("stored");

        // Opening the sample rebuilds the chart, and so does every store; the
        // bills not computed yet are passed over without a line.
        QTest::newRow("first bill computed and stored")
            << "hu" << Cells{} << 1 << 0 << QStringList{}
            << Cells{{1, F::Homennyiseg, "5313"}, {1, F::Szamla, "18814"}, {1, F::Fizetendo, "18814"},
                   {1, F::KedvezmenyMaradekMvm, "63645"}, {2, F::Szamla, ""}};
        // Bill 2 gets the figures the next bill builds on but no Szamla, so it still counts as not
        // computed: hence the warning, while the status stays 0. Its balance of 60000 covers bill
        // 3's 18814, which leaves 41186 and nothing to pay.
        QTest::newRow("a later bill takes the stored figures of the one before")
            << "hu"
            << Cells{{2, F::Egyenleg, "60000"}, {2, F::UtolsoOraallas, "12435"}, {2, F::ElszamoloUtaniSzamla, "0"},
                   {2, F::KedvezmenyMaradekValos, "61518"}, {2, F::KedvezmenyMaradekMvm, "61518"}}
            << 3 << 0
            << QStringList{" - Figyelem: az előző számla (2. számla, 2024. 09. 01. – 2024. 09. 30.) még nincs "
                           "kiszámolva, a(z) 3. számla mégis arra épülve számolódik."}
            << Cells{{3, F::Szamla, "18814"}, {3, F::Fizetendo, "0"}, {3, F::Egyenleg, "41186"}, {2, F::Szamla, ""}};
        QTest::newRow("closed bill")
            << "hu" << Cells{{3, F::Lezart, "1"}} << 3 << 1
            << QStringList{" - Ez a számla le lett zárva, ezért nem módosítható! - 2024. 10. 01./2024. 10. 31."}
            << Cells{{3, F::Szamla, ""}};
        // NapokSzama is a computed field, so finding it empty shows that nothing half computed
        // reached the file.
        QTest::newRow("stop: the file keeps the stored values")
            << "hu" << Cells{{1, F::AtalanyMennyiseg, ""}, {1, F::Alapdij, ""}} << 1 << 1
            << QStringList{" - Hiányzó átalány mennyiség!"} << Cells{{1, F::Alapdij, ""}, {1, F::NapokSzama, ""}};
        // A reading that is not a number ends the run with an error, and UtolsoOraallas keeps the
        // 12345 it had in the sample.
        QTest::newRow("error") << "hu" << Cells{{1, F::Oraallas, "sok"}} << 1 << 1
                               << QStringList{" - ConversionError - \"sok\" is an invalid float"}
                               << Cells{{1, F::UtolsoOraallas, "12345"}, {1, F::Szamla, ""}};
        // The sample has 13 bills, so 14 is the first number past the end.
        QTest::newRow("no such bill") << "hu" << Cells{} << 14 << 1
                                      << QStringList{" - TableError - CsvData1 : Could not find the requested record."}
                                      << Cells{{1, F::Szamla, ""}};
        // Both files keep their Hungarian forms on a US English desktop, and
        // errorlog says so once for each.
        const QString note = QStringLiteral(" formában (például 2024. 08. 01. és 1,5): a program ezt a fájlt ezekkel "
                                            "a formákkal olvassa és írja.");
        // The same figures as in the first row: the user's own forms change neither the results
        // nor the way they are stored.
        QTest::newRow("US English user, Hungarian file")
            << "en" << Cells{} << 1 << 0 << QStringList{note, note}
            << Cells{{1, F::Homennyiseg, "5313"}, {1, F::Szamla, "18814"}, {1, F::Fizetendo, "18814"},
                   {1, F::KedvezmenyMaradekMvm, "63645"}, {2, F::Szamla, ""}};
    }

    void calculate()
    {
        QFETCH(QString, locale);
        QFETCH(Cells, edits);
        QFETCH(int, record);
        QFETCH(int, status);
        QFETCH(QStringList, lineEnds);
        QFETCH(Cells, stored);
        // The edits have to be in the file before the run, which opens it by itself.
        applyCells(edits);

        const Result result = run({QStringLiteral("calculate"), billFile(), QString::number(record),
                                      QStringLiteral("--discounts"), discountFile()},
            formsFor(locale));

        QCOMPARE(result.status, status);
        // The command prints nothing on standard output, whether it succeeds or fails.
        QCOMPARE(result.out, QString());
        // Also guards the loop below: a different count ends the test here, before at(i) could run
        // past the end.
        QCOMPARE(result.errLines.size(), lineEnds.size());
        for (qsizetype i = 0; i < lineEnds.size(); ++i)
            QVERIFY2(result.errLines.at(i).endsWith(lineEnds.at(i)), qPrintable(result.errLines.at(i)));
        for (const Cell &value : stored)
            QCOMPARE(storedValue(billFile(), value.record, value.field), value.text);
        // Nothing touches the settings file.
        QVERIFY(!QFile::exists(path(QStringLiteral("kalvinor.ini"))));
    }

    // These runs name no discount file. A null byte array means that none is written, which is not
    // the same as one with broken content.
    void startUp_data()
    {
        QTest::addColumn<QByteArray>("programFolderDiscounts");
        QTest::addColumn<bool>("billFileExists");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lineEnds");

        const QByteArray sampleDiscounts = readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")));
        QTest::newRow("the program folder's discount file") << sampleDiscounts << true << 0 << QStringList{};
        // Start-up gets through without discounts; it is the calculation that fails, on the table
        // that was never opened.
        QTest::newRow("no discount file: the run fails on the closed table")
            << QByteArray() << true << 1
            << QStringList{" - TableError - CSVData2 : Operation cannot be performed on an inactive dataset"};
        // Unlike a missing file, an unreadable one ends the run already at start-up, with a
        // different error.
        QTest::newRow("broken discount file: no bill file is opened")
            << QByteArray("\r\n2024\r\n") << true << 1
            << QStringList{" - TableError - Missing (compatible) underlying dataset, can not open"};
        // The expected text stops at the opening quote because the path that follows differs from
        // run to run; the test therefore looks for it anywhere in the line.
        QTest::newRow("missing bill file")
            << sampleDiscounts << false << 1 << QStringList{" - FileOpenError - Unable to open file \""};
    }

    void startUp()
    {
        QFETCH(QByteArray, programFolderDiscounts);
        QFETCH(bool, billFileExists);
        QFETCH(int, status);
        QFETCH(QStringList, lineEnds);
        // The gaz.csv that init() copies lies beside the bill file, not in kedvezmeny, so without
        // this step the run finds no discounts.
        if (!programFolderDiscounts.isNull())
            QVERIFY(writeFile(path(QStringLiteral("kedvezmeny/gaz.csv")), programFolderDiscounts));
        if (!billFileExists)
            QVERIFY(QFile::remove(billFile()));
        const QList<QStringList> before = billFileExists ? ReferenceRun::storedRows(billFile()) : QList<QStringList>();

        const Result result = run({QStringLiteral("calculate"), billFile(), QStringLiteral("1")});

        QCOMPARE(result.status, status);
        QCOMPARE(result.errLines.size(), lineEnds.size());
        for (qsizetype i = 0; i < lineEnds.size(); ++i)
            QVERIFY2(result.errLines.at(i).contains(lineEnds.at(i)), qPrintable(result.errLines.at(i)));
        // A run that cannot find its bill file must not create one.
        QCOMPARE(QFile::exists(billFile()), billFileExists);
        // On success bill 1 has its figure; on failure every row has to be as before. With no bill
        // file there is nothing to compare.
        if (status == 0)
            QCOMPARE(storedValue(billFile(), 1, F::Szamla), QStringLiteral("18814"));
        else if (billFileExists)
            QCOMPARE(ReferenceRun::storedRows(billFile()), before);
    }

    // A discount file named on the command line that is not there: said at
    // once, and the bill file is left as it was.
    void namedDiscountFileMissing()
    {
        // Read once for both commands: neither may change the file, so the second starts from the
        // same rows as the first.
        const QList<QStringList> before = ReferenceRun::storedRows(billFile());
        const QString missing = path(QStringLiteral("nincs.csv"));
        for (const QStringList &args : {QStringList{"calculate", billFile(), "1", "--discounts", missing},
                 QStringList{"recalculate", billFile(), "--discounts", missing}}) {
            const Result result = run(args);
            QCOMPARE(result.status, 1);
            QCOMPARE(result.errLines.size(), 1);
            QVERIFY2(result.errLines.first().contains(
                         QStringLiteral(" - FileOpenError - Unable to open file \"%1\": ").arg(missing)),
                qPrintable(result.errLines.first()));
            QCOMPARE(ReferenceRun::storedRows(billFile()), before);
        }
    }

    // The whole sample, as a household recalculating it: every bill is
    // computed, and the file holds what the runs computed.
    void recalculateSample()
    {
        const Result result
            = run({QStringLiteral("recalculate"), billFile(), QStringLiteral("--discounts"), discountFile()});

        QCOMPARE(result.status, 0);
        // Standard output carries the number of bills computed.
        QCOMPARE(result.out, QStringLiteral("13\n"));
        // The chart is rebuilt after every store and passes over the bills
        // not computed yet without a line.
        QCOMPARE(result.errLines, QStringList());

        // The same runs on a plain table whose only hook writes the file.
        const QString reference = path(QStringLiteral("reference.csv"));
        // Copied from the sample again, not from the bill file, which already holds the results by
        // now.
        QVERIFY(QFile::copy(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")), reference));
        QFile::setPermissions(reference, QFile::ReadOwner | QFile::WriteOwner);
        const ReferenceRun::Result referenceRun = ReferenceRun::calculate(reference, discountFile());
        QCOMPARE(referenceRun.computed, 13);
        QCOMPARE(referenceRun.lines, QStringList());
        const QList<QStringList> rows = ReferenceRun::storedRows(billFile());
        // Compares the stored text of every field in every row, not just the computed ones.
        QCOMPARE(rows, ReferenceRun::storedRows(reference));

        QCOMPARE(rows.size(), 13);
        // Opened only to turn field names into column positions; the values checked come from
        // rows.
        CsvTable header(QStringLiteral("check"), LocaleForms::hungarian());
        header.setFileName(billFile());
        header.open();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            for (const QString &field : computedFields())
                QVERIFY2(!rows.at(row).at(header.findField(field)).isEmpty(),
                    qPrintable(QStringLiteral("bill %1: %2").arg(row + 1).arg(field)));
        }
        header.setFileName(QString());
        header.close();

        // Figures worked out by hand from the sample: the settlement bill
        // and the last bill, whose discount ran out after the settlement.
        const Cells expected = {{10, F::NapokSzama, "272"}, {10, F::Szamla, "0"}, {10, F::ElszamoloUtaniSzamla, "1"},
            {13, F::UtolsoOraallas, "13835"}, {13, F::ArkategoriaIKorrigalt, "4365"}, {13, F::Szamla, "47468"},
            {13, F::KedvezmenyMaradekValos, "11719"}, {13, F::KedvezmenyMaradekMvm, "-948"},
            {13, F::HianyzoKedvezmeny, "948"}};
        // The comparison above would miss a mistake made by both runs, which fixed figures do not.
        // In bill 13 the -948 left over and the 948 missing are one amount with opposite signs.
        for (const Cell &value : expected)
            QCOMPARE(storedValue(billFile(), value.record, value.field), value.text);
    }

    // The number printed counts the bills computed before any failure. The computed and untouched
    // lists pick out telling bills, mostly those at the edges, rather than naming all of them.
    void recalculate_data()
    {
        QTest::addColumn<Cells>("edits");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QList<int>>("computed");
        QTest::addColumn<QList<int>>("untouched");

        // Bills 11 to 13 make three. The empty line end means that the error lines are not looked
        // at in this row.
        QTest::newRow("from the eleventh bill") << Cells{} << QStringList{"--from", "11"} << "3\n"
                                                << 0 << QString() << QList<int>{11, 12, 13} << QList<int>{1, 10};
        // Bills 5 and 13 stay empty as well: the command does not skip the bad bill and carry on.
        QTest::newRow("stops after the first bill it cannot compute")
            << Cells{{4, F::AtalanyMennyiseg, ""}} << QStringList{} << "3\n"
            << 1 << " - Hiányzó átalány mennyiség!" << QList<int>{1, 2, 3} << QList<int>{4, 5, 13};
        // The twelve bills before the closed one keep their results, though the status is 1.
        QTest::newRow("last bill closed")
            << Cells{{13, F::Lezart, "1"}} << QStringList{} << "12\n"
            << 1 << " - Ez a számla le lett zárva, ezért nem módosítható! - 2025. 07. 01./2025. 07. 31."
            << QList<int>{1, 12} << QList<int>{13};
        // Nothing is computed, yet the count is still printed, as 0.
        QTest::newRow("--from past the last bill")
            << Cells{} << QStringList{"--from", "14"} << "0\n"
            << 1 << " - TableError - CsvData1 : Could not find the requested record." << QList<int>{}
            << QList<int>{1, 13};
    }

    void recalculate()
    {
        QFETCH(Cells, edits);
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(int, status);
        QFETCH(QString, lineEnd);
        QFETCH(QList<int>, computed);
        QFETCH(QList<int>, untouched);
        applyCells(edits);

        const Result result
            = run(QStringList{QStringLiteral("recalculate"), billFile(), QStringLiteral("--discounts"), discountFile()}
                + options);

        QCOMPARE(result.status, status);
        QCOMPARE(result.out, out);
        if (!lineEnd.isEmpty()) {
            // Has to come before last(): with no error lines it fails and ends the test, so last()
            // is not called on an empty list.
            QVERIFY(anyLineEndsWith(result.errLines, lineEnd));
            // The run that failed was the last: nothing was written after its line.
            QVERIFY(result.errLines.last().endsWith(lineEnd));
        }
        // Szamla is empty throughout the sample copy, so it serves as the mark of a computed bill.
        for (int record : computed)
            QVERIFY2(!storedValue(billFile(), record, F::Szamla).isEmpty(), qPrintable(QString::number(record)));
        for (int record : untouched)
            QCOMPARE(storedValue(billFile(), record, F::Szamla), QString());
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCliCalculate)
#include "tst_cli_calculate.moc"
