// kalvinor-cli check: one tab-separated line per finding on the computed
// sample with a few things changed, no file touched, and exit status 0, 1 or 2.

#include "BillFiles.h"
#include "CliRun.h"
#include "ReferenceRun.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/CsvFormat.h"
#include "data/CsvTable.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

using BillFiles::Cell;
using BillFiles::Cells;

const QString kSupplier = QStringLiteral("Szolgáltató szerint fizetendő");

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

// Written with LF line ends: a file the verb wrote back would come out with CR LF.
QByteArray withLf(QByteArray content)
{
    return content.replace("\r\n", "\n");
}

// The first three columns of each line: record, field and kind.
QStringList placesOf(const QString &out)
{
    QStringList places;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        places << line.section(u'\t', 0, 2);
    return places;
}

} // namespace

Q_DECLARE_METATYPE(Cells)

class TestCliCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_computed;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString discountFile() const { return path(QStringLiteral("kedvezmeny/gaz.csv")); }

    CliResult run(const QStringList &args) { return runCliCaptured(args, m_dir.path(), LocaleForms::hungarian()); }

    QMap<QString, QByteArray> folderContent() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, readFile(file));
        }
        return files;
    }

    // The computed sample with cells typed in as a user would, saved with no hook.
    QString billFileWith(const QString &name, const Cells &cells)
    {
        const QString file = path(name);
        writeFile(file, m_computed);
        BillFiles::typeInto(file, cells);
        return file;
    }

    // The bills that a run would change now, found by running `calculate`
    // on a fresh copy of the file for every bill from the second on.
    QList<int> staleByRecalculation(const QString &file)
    {
        const QByteArray content = readFile(file);
        const QList<QStringList> before = ReferenceRun::storedRows(file);
        QList<int> stale;
        for (int record = 2; record <= before.size(); ++record) {
            const QString probe = path(QStringLiteral("probe/szamla.csv"));
            writeFile(probe, content);
            run({QStringLiteral("calculate"), probe, QString::number(record), QStringLiteral("--discounts"),
                discountFile()});
            if (ReferenceRun::storedRows(probe).value(record - 1) != before.at(record - 1))
                stale << record;
        }
        QDir(path(QStringLiteral("probe"))).removeRecursively();
        return stale;
    }

private Q_SLOTS:
    // The sample as a household has it after recalculating every bill.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString bills = path(QStringLiteral("minta.csv"));
        QVERIFY(writeFile(bills, readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        QVERIFY(writeFile(discountFile(), withLf(readFile(sample(QStringLiteral("kedvezmeny/gaz.csv"))))));
        QCOMPARE(run({QStringLiteral("recalculate"), bills}).out, QStringLiteral("13\n"));
        m_computed = withLf(readFile(bills));
        QVERIFY(QFile::remove(bills));
        QVERIFY(QDir(path(QStringLiteral("mentesek"))).removeRecursively());
        QVERIFY(QFile::remove(bills + u'x'));
    }

    void staleBills_data()
    {
        QTest::addColumn<QList<int>>("raised");
        QTest::addColumn<QList<int>>("computedAfter");
        QTest::addColumn<QList<int>>("stale");

        QTest::newRow("as computed") << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("fifth reading raised") << QList<int>{5} << QList<int>{} << QList<int>{5};
        QTest::newRow("last reading raised") << QList<int>{13} << QList<int>{} << QList<int>{13};
        // Its opening figures come from itself, so the first bill is never stale.
        QTest::newRow("first reading raised") << QList<int>{1} << QList<int>{} << QList<int>{};
        // Computing the fifth bill leaves the sixth on the fifth's old figures.
        QTest::newRow("fifth raised and computed") << QList<int>{5} << QList<int>{5} << QList<int>{6};
        QTest::newRow("two raised, one computed") << QList<int>{3, 8} << QList<int>{3} << QList<int>{4, 8};
    }

    void staleBills()
    {
        QFETCH(QList<int>, raised);
        QFETCH(QList<int>, computedAfter);
        QFETCH(QList<int>, stale);
        QVERIFY(writeFile(path(QStringLiteral("rows.csv")), m_computed));
        const QList<QStringList> rows = ReferenceRun::storedRows(path(QStringLiteral("rows.csv")));
        const int readingField = BillFields::headerNames().indexOf(F::Oraallas);
        Cells cells;
        for (int record : raised) {
            const int reading = rows.at(record - 1).at(readingField).toInt();
            cells << Cell{record, F::Oraallas, QString::number(reading + 100)};
        }
        const QString bills = billFileWith(QStringLiteral("szamla.csv"), cells);
        for (int record : computedAfter) {
            QCOMPARE(run({QStringLiteral("calculate"), bills, QString::number(record), QStringLiteral("--discounts"),
                             discountFile()})
                         .status,
                0);
        }
        QVERIFY(writeFile(bills, withLf(readFile(bills))));
        QCOMPARE(staleByRecalculation(bills), stale);
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result = run({QStringLiteral("check"), bills, QStringLiteral("--discounts"), discountFile()});

        QList<int> reported;
        for (const QString &place : placesOf(result.out)) {
            QVERIFY2(place.endsWith(QStringLiteral("\telavult")), qPrintable(place));
            reported << place.section(u'\t', 0, 0).toInt();
        }
        QCOMPARE(reported, stale);
        QCOMPARE(result.status, stale.isEmpty() ? 0 : 1);
        QCOMPARE(result.err, QString());
        QCOMPARE(folderContent(), before);
    }

    void findings_data()
    {
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QString>("explained");

        QTest::newRow("unreadable number")
            << Cells{{3, F::Oraallas, "száz"}} << QStringList{"3\tÓraállás\tolvashatatlan"}
            << QStringLiteral("tizedesvesszővel");
        QTest::newRow("two decimal commas")
            << Cells{{5, F::KorrekciosTenyezo, "13,2,1"}} << QStringList{"5\tKorrekciós tényező\tolvashatatlan"}
            << QStringLiteral("„13,2,1”");
        QTest::newRow("unreadable date") << Cells{{4, F::ZaroDatum, "2024/08/31"}}
                                         << QStringList{"4\tZáró dátum\tolvashatatlan"}
                                         << QStringLiteral("ÉÉÉÉ. HH. NN.");
        // The second bill reads the first one's reading as stored, now none.
        QTest::newRow("missing opening reading")
            << Cells{{1, F::UtolsoOraallas, ""}}
            << QStringList{"1\tUtolsó óraállás\thianyzik", "2\tI.árkategória korrigált\telavult"}
            << QStringLiteral("kézi adatbevitel");
        // Named as the sample's header spells it.
        QTest::newRow("missing opening discount")
            << Cells{{1, F::KedvezmenyMaradekMvm, ""}}
            << QStringList{"1\tkedvezmény maradék MVM szerint\thianyzik", "2\tI.árkategória korrigált\telavult"}
            << QStringLiteral("Éves kedvezmény");
        QTest::newRow("missing quantity")
            << Cells{{7, F::AtalanyMennyiseg, ""}} << QStringList{"7\tÁtalány mennyiség\thianyzik"} << QString();
        // Read by the bill after it, and changed by its own run.
        QTest::newRow("unreadable balance")
            << Cells{{6, F::Egyenleg, "sok"}} << QStringList{"6\tEgyenleg\tolvashatatlan", "6\tEgyenleg\telavult"}
            << QStringLiteral("következő számla");
        // Bills the calculation refuses, the first one included.
        QTest::newRow("period ends before it starts")
            << Cells{{4, F::ZaroDatum, "2024. 10. 15."}} << QStringList{"4\tZáró dátum\thibas"}
            << QStringLiteral("előbb ér véget, mint ahogy kezdődik");
        QTest::newRow("first bill's period reversed")
            << Cells{{1, F::ZaroDatum, "2024. 07. 31."}} << QStringList{"1\tZáró dátum\thibas"}
            << QStringLiteral("„2024. 07. 31.”");
        // The chart could not draw the bill either; only the check says so.
        QTest::newRow("unreadable payable")
            << Cells{{5, F::Fizetendo, "sok"}} << QStringList{"5\tFizetendő\telavult"} << QStringLiteral("„sok”");
        QTest::newRow("closed bill not read")
            << Cells{{6, F::Lezart, "1"}, {6, F::Futoertek, "x"}} << QStringList{} << QString();
        QTest::newRow("settlement reads no price")
            << Cells{{10, F::ArkategoriaINettoAra, "x"}, {10, F::Alapdij, "y"}} << QStringList{} << QString();
    }

    void findings()
    {
        QFETCH(Cells, cells);
        QFETCH(QStringList, places);
        QFETCH(QString, explained);
        const QString bills = billFileWith(QStringLiteral("szamla.csv"), cells);
        QVERIFY(writeFile(bills, withLf(readFile(bills))));
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result = run({QStringLiteral("check"), bills});

        QCOMPARE(placesOf(result.out), places);
        QCOMPARE(result.status, places.isEmpty() ? 0 : 1);
        for (const QString &line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
            QCOMPARE(line.count(u'\t'), 3);
            QVERIFY(!line.section(u'\t', 3).isEmpty());
        }
        QVERIFY2(result.out.contains(explained), qPrintable(result.out));
        // Nothing but the findings.
        QCOMPARE(result.err, QString());
        QCOMPARE(folderContent(), before);
    }

    // The sample as shipped, not computed yet: every bill after the first
    // is reported once, and nothing else is written.
    void notComputedYet()
    {
        const QString bills = path(QStringLiteral("uj.csv"));
        QVERIFY(writeFile(bills, withLf(readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV"))))));

        const CliResult result = run({QStringLiteral("check"), bills});

        const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines.at(i).section(u'\t', 0, 0).toInt(), i + 2);
            QCOMPARE(
                lines.at(i).section(u'\t', 2), QStringLiteral("elavult\tA számla még nincs kiszámolva: számolja ki."));
        }
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 1);
        QVERIFY(QFile::remove(bills));
    }

    // The supplier's figure in an extra column, kept as the file has it.
    void supplierFigure_data()
    {
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QStringList>("places");

        const QStringList same = {"18814", "21292", "18814", "21292", "18814", "18814", "31841", "18814", "21292", "0",
            "18814", "21292", "47468"};
        QTest::newRow("all agree") << same << QStringList{};
        QStringList differ = same;
        differ[2] = QStringLiteral("18815");
        differ[6] = QStringLiteral("31841,0");
        QTest::newRow("third differs") << differ << QStringList{"3\t" + kSupplier + "\telteres"};
        QStringList some(13);
        some[12] = QStringLiteral("47000");
        QTest::newRow("only the last given") << some << QStringList{"13\t" + kSupplier + "\telteres"};
        QTest::newRow("none given") << QStringList(13) << QStringList{};
    }

    void supplierFigure()
    {
        QFETCH(QStringList, figures);
        QFETCH(QStringList, places);
        // A note may hold a line break, so the lines are read as the table reads them.
        QList<QList<QByteArray>> lines = Csv::readLines(m_computed);
        QCOMPARE(lines.size(), figures.size() + 1);
        lines[0] << kSupplier.toUtf8();
        for (qsizetype i = 0; i < figures.size(); ++i)
            lines[i + 1] << figures.at(i).toUtf8();
        QByteArray content;
        for (const QList<QByteArray> &line : lines) {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (i > 0)
                    content += ',';
                Csv::appendCell(content, line.at(i));
            }
            content += '\n';
        }
        const QString bills = path(QStringLiteral("szolgaltato.csv"));
        QVERIFY(writeFile(bills, content));
        const QMap<QString, QByteArray> before = folderContent();

        const CliResult result = run({QStringLiteral("check"), bills});

        QCOMPARE(placesOf(result.out), places);
        QCOMPARE(result.status, places.isEmpty() ? 0 : 1);
        QCOMPARE(folderContent(), before);
    }

    // A discount year the discount table cannot serve: every bill the
    // calculation refuses for it is reported, and the check is silent only
    // where recalculate computes every bill.
    void unusableDiscountYear_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<QString>("explained");

        QList<int> all;
        for (int record = 1; record <= 13; ++record)
            all << record;
        QList<int> butSettlement = all;
        butSettlement.removeOne(10);
        QTest::newRow("reversed period") << QByteArray("2024,2025. 07. 31.,2024. 08. 01.,63645") << all
                                         << QStringLiteral("fordított");
        QTest::newRow("unreadable date") << QByteArray("2024,2024. 08. 01.,július vége,63645") << all
                                         << QStringLiteral("„július vége”");
        // A settlement bill does not read the allowance.
        QTest::newRow("quantity not a number")
            << QByteArray("2024,2024. 08. 01.,2025. 07. 31.,sok") << butSettlement << QStringLiteral("nem szám");
        QTest::newRow("usable") << QByteArray("2024,2024. 08. 01.,2025. 07. 31.,63645") << QList<int>{} << QString();
    }

    void unusableDiscountYear()
    {
        QFETCH(QByteArray, row);
        QFETCH(QList<int>, refused);
        QFETCH(QString, explained);
        const QString bills = billFileWith(QStringLiteral("szamla.csv"), {});
        const QString discounts = path(QStringLiteral("masik/gaz.csv"));
        QVERIFY(writeFile(discounts, "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n" + row + "\r\n"));

        const CliResult result = run({QStringLiteral("check"), bills, QStringLiteral("--discounts"), discounts});

        QList<int> found;
        for (const QString &line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.section(u'\t', 2, 2) != QStringLiteral("hibas"))
                continue;
            QCOMPARE(line.section(u'\t', 1, 1), F::KedvezmenyEve);
            QVERIFY2(line.contains(explained), qPrintable(line));
            found << line.section(u'\t', 0, 0).toInt();
        }
        QCOMPARE(found, refused);

        const CliResult recalculated
            = run({QStringLiteral("recalculate"), bills, QStringLiteral("--discounts"), discounts});
        QCOMPARE(recalculated.status == 0, result.out.isEmpty());
        QDir(path(QStringLiteral("masik"))).removeRecursively();
    }

    // Figures at the two ends of the range of numbers differ by more than
    // a number holds: the check says so instead of aborting.
    void differenceOutOfRange()
    {
        const QString supplier = kSupplier;
        const QString bills = path(QStringLiteral("szelso.csv"));
        QVERIFY(writeFile(bills,
            BillFiles::content({{{F::KezdoDatum, "2024. 08. 01."}, {F::Fizetendo, "-1e308"}, {supplier, "1e308"}}},
                F::headerNames() << supplier)));

        const CliResult result = run({QStringLiteral("check"), bills});

        QCOMPARE(result.status, 1);
        QVERIFY2(result.out.contains(QStringLiteral("1\t%1\telteres\t").arg(supplier))
                && result.out.contains(QStringLiteral("tartományon kívül")),
            qPrintable(result.out));
    }

    // With no discount table nothing can be computed: the check says so
    // instead of passing every bill as up to date.
    void noDiscountTable()
    {
        const QString bills = billFileWith(QStringLiteral("szamla.csv"), {{5, F::Oraallas, "99999"}});
        QTemporaryDir elsewhere;

        const CliResult result = runCliCaptured({QStringLiteral("check"), bills}, elsewhere.path());

        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QStringLiteral("Nincs kedvezménytábla, ezért az elavult számlák keresése kimaradt.\n"));
    }

    void missingBillFile()
    {
        const CliResult result = run({QStringLiteral("check"), path(QStringLiteral("nincs.csv"))});

        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(QStringLiteral(" - FileOpenError - ")), qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_cli_check.moc"
