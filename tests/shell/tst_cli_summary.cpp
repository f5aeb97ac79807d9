// kalvinor-cli summary: one line per discount year, numbers with a point and
// ISO dates whatever the locale, and no file touched.

#include "BillFiles.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using BillFiles::Bill;
namespace F = BillFields;

namespace {

// Sixteen columns parted by tabs. The last one is empty for a year without problems, which is why
// the expected lines below end in a tab before the line feed.
const QString kHeader = QStringLiteral(
    "Kedvezmény éve\tKezdő dátum\tZáró dátum\tÉves kedvezmény\tSzámlák száma\tI.árkategória korrigált\t"
    "II.árkategória\tFizetendő\tBefizetett\tKedvezmény maradék valós\tKedvezmény maradék MVM szerint\t"
    "Valós kedvezményes fogyasztás\tUtolsó óraállás dátum\tKedvezmény elfogy\tElőrejelzés\tHibák\n");

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

// Written with LF line ends: a file the verb wrote back would come out with CR LF.
QByteArray withLf(QByteArray content)
{
    return content.replace("\r\n", "\n");
}

// Both bills get the year 2024, so they fall into one output line, and each has 100 and 1000 as
// fixed amounts, so two bills add up to 200 and 2000. "paid" is a mark and not an amount: the bill
// with "1" adds its payable 1000 to the paid sum, the one with "0" adds nothing.
Bill summaryBill(const QString &start, const QString &reading, const QString &categoryII, const QString &paid,
    const QString &consumption, const QString &remaining)
{
    return {{F::KezdoDatum, start}, {F::KedvezmenyEve, "2024"}, {F::ArkategoriaIKorrigalt, "100"},
        {F::ArkategoriaII, categoryII}, {F::Fizetendo, "1000"}, {F::Befizetett, paid}, {F::OraallasDatum, reading},
        {F::ValosKedvezmenyesFogyasztas, consumption}, {F::KedvezmenyMaradekValos, remaining},
        // Spelt as a new file's header spells it, since the file is built by header names.
        {QStringLiteral("kedvezmény maradék MVM szerint"), remaining}, {F::KovetkezohozTartozo, "0"}};
}

// August and September 2024 at 100 a day: 7000 left lasts until 9 December.
QByteArray fixtureBills(bool hungarian)
{
    // The daily use is 3100 + 3000 = 6100 over 31 + 30 = 61 days, so 100. The 7000 left then
    // covers 70 days after 30 September: 31 in October, 30 in November and 9 in December.
    if (hungarian)
        return BillFiles::content({summaryBill("2024. 08. 01.", "2024. 08. 31.", "0", "1", "3100", "10000"),
            summaryBill("2024. 09. 01.", "2024. 09. 30.", "0,5", "0", "3000", "7000")});
    // The same two bills with the month first and a decimal point. They must stay equal in value
    // to the Hungarian ones, since both are checked against one expected line.
    return BillFiles::content({summaryBill("8/1/2024", "8/31/2024", "0", "1", "3100", "10000"),
        summaryBill("9/1/2024", "9/30/2024", "0.5", "0", "3000", "7000")});
}

QByteArray fixtureDiscounts(bool hungarian)
{
    return hungarian
        ? crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség", "2024,2024. 08. 01.,2025. 07. 31.,10000"})
        : crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség", "2024,8/1/2024,7/31/2025,10000"});
}

} // namespace

// The tests run the verb with m_dir as the program folder and compare its whole output. The folder
// is shared by all of them, so a test that needs a certain discount file writes it again itself.
class TestCliSummary : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The locale decides how the files are read; the printed figures must not depend on it.
    // Hungarian is the default, and only fixture() passes another one.
    CliResult run(const QStringList &args, const LocaleForms &forms = LocaleForms::hungarian())
    {
        return runCliCaptured(args, m_dir.path(), forms);
    }

    // The files below the program folder with their bytes, so that any file
    // written, created or removed shows.
    QMap<QString, QByteArray> folderContent() const
    {
        // Comparing two of these maps compares paths as well as bytes, so a leftover lock or
        // temporary file shows too. A file written back with the same bytes would not, which is
        // why the inputs are given LF line ends first.
        QMap<QString, QByteArray> files;
        QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, readFile(file));
        }
        return files;
    }

private Q_SLOTS:
    void fixture_data()
    {
        QTest::addColumn<bool>("hungarian");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");

        // One expected line serves both locales. The two bills give 100 + 100 = 200, 0 + 0.5 = 0.5
        // and 1000 + 1000 = 2000, of which 1000 is paid; the two remainders of 7000 are those of
        // the later bill and not a sum.
        const QString line = QStringLiteral("2024\t2024-08-01\t2025-07-31\t10000\t2\t200\t0.5\t2000\t1000\t7000\t7000\t"
                                            "6100\t2024-09-30\t2024-12-09\tNincs előző év, az idei átlag alapján.\t\n");
        QTest::newRow("tab-separated") << true << QStringList{} << kHeader + line;
        QTest::newRow("US English") << false << QStringList{} << kHeader + line;
        // The CSV form ends its lines with CR LF. Only the forecast is quoted, because its text
        // contains a comma; the decimal point keeps the numbers free of quotes.
        QTest::newRow("CSV")
            << true << QStringList{"--csv"}
            << QStringLiteral("Kedvezmény éve,Kezdő dátum,Záró dátum,Éves kedvezmény,Számlák száma,I.árkategória "
                              "korrigált,II.árkategória,Fizetendő,Befizetett,Kedvezmény maradék valós,Kedvezmény "
                              "maradék MVM szerint,Valós kedvezményes fogyasztás,Utolsó óraállás dátum,Kedvezmény "
                              "elfogy,Előrejelzés,Hibák\r\n"
                              "2024,2024-08-01,2025-07-31,10000,2,200,0.5,2000,1000,7000,7000,6100,2024-09-30,2024-"
                              "12-09,\"Nincs előző év, az idei átlag alapján.\",\r\n");
    }

    void fixture()
    {
        QFETCH(bool, hungarian);
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        const QString bills = path(QStringLiteral("szamla.csv"));
        const QString discounts = path(QStringLiteral("gaz.csv"));
        QVERIFY(writeFile(bills, withLf(fixtureBills(hungarian))));
        QVERIFY(writeFile(discounts, withLf(fixtureDiscounts(hungarian))));
        // Taken after both inputs are written and before the verb runs, so a difference later can
        // come only from the verb.
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result
            = run(QStringList{QStringLiteral("summary"), bills, QStringLiteral("--discounts"), discounts} + options,
                hungarian ? LocaleForms::hungarian() : LocaleForms::usEnglish());

        // Standard error is compared before the status, so a run that fails shows its message and
        // not just a number.
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // Line by line, so that a difference shows where it is.
        QCOMPARE(result.out.split(u'\n'), out.split(u'\n'));
        QCOMPARE(folderContent(), before);
    }

    // A bill file with the supplier's column: the year's mismatches after
    // "Befizetett", in the plain forms.
    void supplierColumn()
    {
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        Bill first = summaryBill("2024. 08. 01.", "2024. 08. 31.", "0", "1", "3100", "10000");
        Bill second = summaryBill("2024. 09. 01.", "2024. 09. 30.", "0,5", "0", "3000", "7000");
        // Both bills have 1000 payable. The first agrees with the supplier's figure and the second
        // is 12.5 off, so the year must show one mismatch with a sum of 12.5.
        first[supplier] = QStringLiteral("1000");
        second[supplier] = QStringLiteral("1012,5");
        const QString bills = path(QStringLiteral("eltero.csv"));
        const QString discounts = path(QStringLiteral("gaz.csv"));
        // In the bill file the supplier's column comes last, after all the usual ones; its place
        // in the output does not follow from its place here.
        QVERIFY(writeFile(bills, BillFiles::content({first, second}, F::headerNames() << supplier)));
        QVERIFY(writeFile(discounts, fixtureDiscounts(true)));

        const CliResult result = run({QStringLiteral("summary"), bills, QStringLiteral("--discounts"), discounts});

        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QString header = kHeader;
        header.replace(
            QStringLiteral("Befizetett\t"), QStringLiteral("Befizetett\tEltérő számlák\tEltérések összege\t"));
        QCOMPARE(result.out.split(u'\n'),
            (header
                + QStringLiteral("2024\t2024-08-01\t2025-07-31\t10000\t2\t200\t0.5\t2000\t1000\t1\t12.5\t7000\t"
                                 "7000\t6100\t2024-09-30\t2024-12-09\tNincs előző év, az idei átlag alapján.\t\n"))
                .split(u'\n'));
    }

    // Sums past the range of numbers: no "inf" printed, the year's line says
    // so, and nothing aborts.
    void figuresOutOfRange_data()
    {
        // A double ends near 1.8e308, so 1e308 twice is already too much. In the second row the
        // payable sum stays in range and only the distance from -1e308 to 1e308 overflows; in the
        // third both the payable sum and the distance in each bill do.
        QTest::addColumn<QStringList>("payables");
        // An empty list means a bill file without the supplier's column; otherwise there must be
        // one figure for each of the two bills.
        QTest::addColumn<QStringList>("suppliers");

        QTest::newRow("payable sum") << QStringList{"1e308", "1e308"} << QStringList{};
        QTest::newRow("supplier's difference") << QStringList{"-1e308", "1000"} << QStringList{"1e308", "1000"};
        QTest::newRow("sum of differences") << QStringList{"-1e308", "-1e308"} << QStringList{"1e308", "1e308"};
    }

    void figuresOutOfRange()
    {
        QFETCH(QStringList, payables);
        QFETCH(QStringList, suppliers);
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        QList<Bill> bills = {summaryBill("2024. 08. 01.", "2024. 08. 31.", "0", "1", "3100", "10000"),
            summaryBill("2024. 09. 01.", "2024. 09. 30.", "0", "1", "3000", "7000")};
        QStringList header = F::headerNames();
        for (qsizetype i = 0; i < bills.size(); ++i) {
            bills[i][F::Fizetendo] = payables.at(i);
            if (!suppliers.isEmpty())
                bills[i][supplier] = suppliers.at(i);
        }
        if (!suppliers.isEmpty())
            header << supplier;
        const QString file = path(QStringLiteral("sok.csv"));
        const QString discounts = path(QStringLiteral("gaz.csv"));
        QVERIFY(writeFile(file, BillFiles::content(bills, header)));
        QVERIFY(writeFile(discounts, fixtureDiscounts(true)));

        // Both output forms are run, since neither may let such a figure through.
        for (const QStringList &form : {QStringList{}, QStringList{QStringLiteral("--csv")}}) {
            const CliResult result
                = run(QStringList{QStringLiteral("summary"), file, QStringLiteral("--discounts"), discounts} + form);

            // A sum out of range is reported in the year's line and is no failure of the verb, so
            // the status stays 0.
            QCOMPARE(result.status, 0);
            // The search covers the whole output, headings and remarks included, so a new text
            // with "inf" or "nan" inside a word would fail here. "nan" is looked for as well
            // because infinite sums of opposite sign add up to it.
            QVERIFY2(!result.out.contains(QStringLiteral("inf"), Qt::CaseInsensitive)
                    && !result.out.contains(QStringLiteral("nan"), Qt::CaseInsensitive),
                qPrintable(result.out));
            QVERIFY2(result.out.contains(QStringLiteral("2024 év egyes összegei a számolható tartományon kívül esnek")),
                qPrintable(result.out));
        }
    }

    // The sample as a household has it after recalculating every bill, with
    // the program folder's discount file: the year ended at its last reading.
    void computedSample()
    {
        const QString bills = path(QStringLiteral("MINTA.CSV"));
        QVERIFY(QFile::copy(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")), bills));
        // This place below the program folder is where the verbs find the discount file when no
        // --discounts is given, as in both runs of this test.
        const QString discounts = path(QStringLiteral("kedvezmeny/gaz.csv"));
        QVERIFY(writeFile(discounts, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        // QFile::copy also copies the permissions, so a read-only sample would give a bill file
        // that the recalculation could not write.
        QFile::setPermissions(bills, QFile::ReadOwner | QFile::WriteOwner);
        // The verb prints how many bills it recalculated. All 13 are counted here, while the
        // year's line below has 12.
        QCOMPARE(run({QStringLiteral("recalculate"), bills}).out, QStringLiteral("13\n"));
        // This has to follow the recalculation, which writes the bill file itself. Only with LF
        // line ends put back does a write by the summary show.
        for (const QString &file : {bills, discounts})
            QVERIFY(writeFile(file, withLf(readFile(file))));
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result = run({QStringLiteral("summary"), bills});

        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // The last reading falls on the closing day, 2025-07-31, so there is nothing left to
        // forecast: the run-out date is empty and the remark says that the period is over. A
        // remainder below zero, here -948, is printed as it is.
        QCOMPARE(result.out,
            kHeader
                + QStringLiteral("2024\t2024-08-01\t2025-07-31\t63645\t12\t62049\t1707\t277361\t208601\t11719\t-948\t"
                                 "52812\t2025-07-31\t\tA kedvezményes időszak az utolsó óraállásig véget ért.\t\n"));
        QCOMPARE(folderContent(), before);
    }

    void notComputedSample_data()
    {
        // "computed" is how many bills, from the first on, are calculated before the summary. The
        // expected text counts the rest of the 13, so 6 leaves 7.
        QTest::addColumn<int>("computed");
        QTest::addColumn<QString>("problems");

        QTest::newRow("as shipped") << 0 << QStringLiteral("2024: 13 számla még nincs kiszámolva.");
        QTest::newRow("the first six computed") << 6 << QStringLiteral("2024: 7 számla még nincs kiszámolva.");
    }

    // The sample before its bills are all computed: the year says once how
    // many wait for their calculation, and nothing goes to standard error.
    void notComputedSample()
    {
        QFETCH(int, computed);
        QFETCH(QString, problems);
        // Each row works on its own copy named after its tag, because the calculations change the
        // file and must not be seen by the other row.
        const QString bills = path(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(bills, readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        const QString discounts = path(QStringLiteral("kedvezmeny/gaz.csv"));
        QVERIFY(writeFile(discounts, readFile(sample(QStringLiteral("kedvezmeny/gaz.csv")))));
        // Record numbers start at 1, and 0 computed bills skip the loop. Each round is a separate
        // run of the verb, so its result reaches the next one only through the file.
        for (int record = 1; record <= computed; ++record)
            QCOMPARE(run({QStringLiteral("calculate"), bills, QString::number(record)}).status, 0);

        const CliResult result = run({QStringLiteral("summary"), bills});

        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        // The heading and a single year. However many bills are waiting, they may not add lines of
        // their own.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1).section(u'\t', 0, 0), QStringLiteral("2024"));
        // Section -1 counts from the end and so picks the last column, the problems, even if
        // columns are added before it. The figures of a half-computed year are not compared.
        QCOMPARE(lines.at(1).section(u'\t', -1), problems);
    }

    void nothingToSummarize_data()
    {
        // The two rows keep apart a file with nothing in it and no file at all: the first is a
        // success that still prints the heading and puts a notice on standard error, the second
        // fails and prints nothing on standard output.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errPart");

        QTest::newRow("no bills") << BillFields::newFileContent() << 0 << kHeader
                                  << QStringLiteral("A számlafájlban nincs számla.\n");
        QTest::newRow("missing file") << QByteArray() << 1 << QString()
                                      << QStringLiteral(" - FileOpenError - Unable to open file \"");
    }

    void nothingToSummarize()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, errPart);
        const QString bills = path(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
        // Empty content leaves the file unwritten. The folder comparison at the end then also
        // shows that the verb has not created it.
        if (!content.isEmpty())
            QVERIFY(writeFile(bills, withLf(content)));
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result = run({QStringLiteral("summary"), bills});

        QCOMPARE(result.status, status);
        QCOMPARE(result.out, out);
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(errPart), qPrintable(result.err));
        QCOMPARE(folderContent(), before);
    }

    // A discount file named on the command line must be there; the bill
    // file is then not even opened.
    void missingDiscountFile()
    {
        const QString bills = path(QStringLiteral("szamla2.csv"));
        // The bill file is a good one, so the missing discount file is the only thing the run can
        // complain about.
        QVERIFY(writeFile(bills, withLf(fixtureBills(true))));
        const QString missing = path(QStringLiteral("nincs.csv"));

        const CliResult result = run({QStringLiteral("summary"), bills, QStringLiteral("--discounts"), missing});

        QCOMPARE(result.status, 1);
        // The run stops before any output, so not even the heading may appear.
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(QStringLiteral(" - FileOpenError - Unable to open file \"%1\": ").arg(missing)),
            qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(TestCliSummary)
#include "tst_cli_summary.moc"
