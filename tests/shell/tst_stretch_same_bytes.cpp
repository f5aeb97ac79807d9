// A stretch of bills computed in one pass, by `kalvinor-cli recalculate` and
// by the window's "Számítások végrehajtása innen az utolsó számláig", leaves
// the bill file and its standing data byte for byte as clicking and
// computing the bills one by one does, every store saving the file; the
// command line prints and exits as that run did.

#include "BillFiles.h"
#include "CliRun.h"
#include "ReferenceRun.h"
#include "TestSupport.h"
#include "editing/WorkspaceFixture.h"
#include "shell/CliSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace TestSupport;
namespace F = BillFields;

namespace {

using BillFiles::Bill;
using BillFiles::Cell;
using BillFiles::Cells;

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

QString sampleBills()
{
    return sample(QStringLiteral("szamlak/gaz/MINTA.CSV"));
}

QString sampleDiscounts()
{
    return sample(QStringLiteral("kedvezmeny/gaz.csv"));
}

// A date of the sample ("2024. 08. 01.") the given number of years later.
QString yearsLater(const QString &date, int years)
{
    if (date.size() < 4)
        return date;
    return QString::number(date.left(4).toInt() + years) + date.mid(4);
}

// The sample's year of bills (its settlement bill among them) over and
// over, each time a year later, the meter going on from where it stood.
QByteArray sampleYears(int years)
{
    CsvTable table(QStringLiteral("sample"), LocaleForms::hungarian());
    table.setFileName(sampleBills());
    table.open();
    const QStringList header = table.fieldNames();
    int lastReading = 0;
    for (int row = 0; row < table.recordCount(); ++row)
        lastReading = std::max(lastReading, table.storedText(row, table.findField(F::Oraallas)).toInt());
    const int firstReading = table.storedText(0, table.findField(F::UtolsoOraallas)).toInt();
    QList<Bill> bills;
    for (int year = 0; year < years; ++year) {
        for (int row = 0; row < table.recordCount(); ++row) {
            Bill bill;
            for (int field = 0; field < table.fieldCount(); ++field)
                bill.insert(header.at(field), table.storedText(row, field));
            for (const QString &date : {F::KezdoDatum, F::ZaroDatum, F::OraallasDatum})
                bill[date] = yearsLater(bill.value(date), year);
            bill[F::KedvezmenyEve] = QString::number(bill.value(F::KedvezmenyEve).toInt() + year);
            if (!bill.value(F::Oraallas).isEmpty())
                bill[F::Oraallas]
                    = QString::number(bill.value(F::Oraallas).toInt() + year * (lastReading - firstReading));
            bills << bill;
        }
    }
    table.closeWithoutWriting();
    return BillFiles::content(bills, header);
}

// A bill file as a user left it: fields typed over, then the bills before
// `computedBefore` computed one by one (and closed, with close set), so that
// a run from there builds on computed figures.
QByteArray prepared(const QByteArray &content, const Cells &cells, int computedBefore = 1, bool close = false)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("szamla.csv"));
    if (!writeFile(file, content))
        return {};
    BillFiles::typeInto(file, cells);
    if (computedBefore > 1
        && ReferenceRun::calculate(file, sampleDiscounts(), 1, computedBefore - 1).computed != computedBefore - 1)
        return {};
    if (close) {
        Cells closing;
        for (int record = 1; record < computedBefore; ++record)
            closing.append({record, F::Lezart, QStringLiteral("1")});
        BillFiles::typeInto(file, closing);
    }
    return readFile(file);
}

// Error lines without the moment they were written, and with the run's
// folder, which a line naming a file holds, as "MAPPA".
QStringList withoutTimes(const QStringList &lines, const QString &folder)
{
    QStringList out;
    for (const QString &line : lines)
        out << line.mid(line.indexOf(QStringLiteral(" - "))).replace(folder, QStringLiteral("MAPPA"));
    return out;
}

// A folder of one run: the bill file, its standing data beside it, and the
// discount file where the program folder keeps it.
struct RunFolder {
    QTemporaryDir dir;

    QString billFile() const { return dir.filePath(QStringLiteral("szamla.csv")); }
    QString standingFile() const { return billFile() + u'x'; }
    QString discountFile() const { return dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")); }

    // With blocked, a folder stands where the standing data goes, so that
    // every save fails.
    bool fill(const QByteArray &bills, bool blocked) const
    {
        return writeFile(billFile(), bills) && writeFile(discountFile(), readFile(sampleDiscounts()))
            && (!blocked || QDir().mkdir(standingFile()));
    }
};

struct Outcome {
    int status = 0;
    QString out;
    QStringList errLines;
};

// What `recalculate --from` did when it clicked every bill in turn and ran
// the calculation on it, each store saving the file through the hooks.
Outcome billByBill(const RunFolder &folder, int from)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliContext context{LocaleForms::hungarian(), folder.dir.path(), outStream, errStream, {}};
    int computed = 0;
    bool stored = false;
    {
        CliSession session(context);
        if (session.startUp(folder.discountFile(), folder.billFile())) {
            BillWorkspace &workspace = session.workspace();
            int record = from;
            do {
                workspace.selectedrec = record;
                stored = workspace.errorlog().guard([&] { workspace.CsvData1().setRecordNumber(record); })
                    && calculateoneClick(
                        workspace.CsvData1(), workspace.CSVData2(), workspace.errorlog(), workspace.selectedrec);
                if (stored)
                    ++computed;
                ++record;
            } while (stored && record <= workspace.CsvData1().recordCount());
        }
        outStream << computed << '\n';
        session.exit();
    }
    outStream.flush();
    errStream.flush();
    return {stored ? 0 : 1, out, withoutTimes(err.split(u'\n', Qt::SkipEmptyParts), folder.dir.path())};
}

} // namespace

class TestStretchSameBytes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameBytes_data()
    {
        QTest::addColumn<QByteArray>("bills");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("computed");
        // What the runs one by one wrote as error lines, without their times.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("blocked");

        const QByteArray minta = readFile(sampleBills());
        const QString missing = QStringLiteral(" - Hiányzó átalány mennyiség!");
        QTest::newRow("the sample, every bill") << minta << 1 << 13 << QStringList() << false;
        QTest::newRow("the sample from its second bill") << prepared(minta, {}, 2) << 2 << 12 << QStringList() << false;
        QTest::newRow("the sample from its eleventh bill")
            << prepared(minta, {}, 11) << 11 << 3 << QStringList() << false;
        QTest::newRow("the sample's last bill") << prepared(minta, {}, 13) << 13 << 1 << QStringList() << false;
        QTest::newRow("the sample, stops at a missing quantity")
            << prepared(minta, {{8, F::AtalanyMennyiseg, ""}}) << 1 << 7 << QStringList{missing} << false;
        QTest::newRow("the sample, the first bill cannot be computed")
            << prepared(minta, {{1, F::AtalanyMennyiseg, ""}}) << 1 << 0 << QStringList{missing} << false;
        // Every store's save fails: said by the first bill's run as ever,
        // which stops there.
        QTest::newRow("the sample, no save goes through")
            << minta << 1 << 0
            << QStringList{" - FileCreateError - Unable to create file \"MAPPA/szamla.csvx\": Is a directory",
                   " - UpdateError - CsvData1 : 1 stored change(s) could not be applied: the file "
                   "\"MAPPA/szamla.csv\" was not written"}
            << true;
        // A payable amount without its quantities stops the chart's walk at
        // the opening and after every store, until a run computes that bill.
        QTest::newRow("the sample, the chart stops at the twelfth bill")
            << prepared(minta, {{12, F::Fizetendo, "5000"}}) << 1 << 13
            << QStringList(12, QStringLiteral(" - ConversionError - \"\" is an invalid float")) << false;

        // Six years of bills, each with its settlement bill; one settlement
        // carries an amount and two bills are cancellations.
        const QByteArray years = prepared(sampleYears(6),
            {{23, F::SztornoEsElszamolo, "-5000"}, {31, F::Statusz, "Sztornó"}, {62, F::Statusz, "Sztornó"}});
        QTest::newRow("six years, settlement and cancellation bills") << years << 1 << 78 << QStringList() << false;
        QTest::newRow("six years, the first twenty closed")
            << prepared(years, {}, 21, true) << 21 << 58 << QStringList() << false;
        QTest::newRow("six years, stops at a closed bill")
            << prepared(years, {{45, F::Lezart, "1"}}, 21, true) << 21 << 24
            << QStringList{" - Ez a számla le lett zárva, ezért nem módosítható! - 2028. 01. 01./2028. 01. 31."}
            << false;
        QTest::newRow("six years, stops at a reading that is no number")
            << prepared(years, {{60, F::Oraallas, "sok"}}, 30) << 30 << 30
            << QStringList{" - ConversionError - \"sok\" is an invalid float"} << false;
    }

    // The same bills, three ways: one by one through the store hooks, by the
    // command line, and by the window's action on the bill where the run starts.
    void sameBytes()
    {
        QFETCH(QByteArray, bills);
        QFETCH(int, from);
        QFETCH(int, computed);
        QFETCH(QStringList, lines);
        QFETCH(bool, blocked);
        QVERIFY(!bills.isEmpty());

        RunFolder reference;
        QVERIFY(reference.fill(bills, blocked));
        const Outcome expected = billByBill(reference, from);
        const QByteArray expectedBills = readFile(reference.billFile());
        const QByteArray expectedStanding = readFile(reference.standingFile());
        // The row is what it says: the count, and the lines of the runs.
        QCOMPARE(expected.out, QStringLiteral("%1\n").arg(computed));
        QCOMPARE(expected.status, from + computed > ReferenceRun::storedRows(reference.billFile()).size() ? 0 : 1);
        QCOMPARE(expected.errLines.join(u'\n'), lines.join(u'\n'));
        if (computed > 0)
            QVERIFY(expectedBills != bills);

        RunFolder cli;
        QVERIFY(cli.fill(bills, blocked));
        const CliResult result
            = runCliCaptured({QStringLiteral("recalculate"), cli.billFile(), QStringLiteral("--from"),
                                 QString::number(from), QStringLiteral("--discounts"), cli.discountFile()},
                cli.dir.path());
        QCOMPARE(result.status, expected.status);
        QCOMPARE(result.out, expected.out);
        QCOMPARE(withoutTimes(result.errLines(), cli.dir.path()), expected.errLines);
        QCOMPARE(readFile(cli.billFile()), expectedBills);
        QCOMPARE(readFile(cli.standingFile()), expectedStanding);

        WorkspaceFixture window;
        const QString discountFile = window.dir.filePath(QStringLiteral("kedvezmeny/gaz.csv"));
        QVERIFY(writeFile(discountFile, readFile(sampleDiscounts())));
        QVERIFY(!blocked || QDir().mkdir(window.standingFile()));
        window.workspace.CSVData2().setFileName(discountFile);
        window.workspace.CSVData2().open();
        QVERIFY(writeFile(window.billFile(), bills));
        window.bills().setFileName(window.billFile());
        window.bills().open();
        window.workspace.setStatusBarPath(window.billFile());
        window.workspace.refreshchart();
        window.workspace.selectedrec = from;
        window.bills().setRecordNumber(from);
        const qsizetype linesBefore = window.lines().size();

        QCOMPARE(window.workspace.calculateFromHere(), computed);
        // Nothing was asked: the bills before the run are computed.
        QCOMPARE(window.prompts.questions, QStringList());
        // What the action says of the count, after the line of the bill it stopped at.
        const QStringList said = withoutTimes(window.lines().mid(linesBefore), window.dir.path());
        const bool stopped = expected.status != 0;
        QCOMPARE(said.last(),
            QStringLiteral(" - ")
                + (stopped ? BillWorkspace::kComputedCountStopped.arg(computed).arg(from + computed)
                           : BillWorkspace::kComputedCount.arg(computed)));
        if (stopped)
            QVERIFY2(said.contains(lines.last()), qPrintable(said.join(u'\n')));
        // What the file keeps once the window lets it go, as the command line's
        // exit: a save that fails leaves no more bills to the close than
        // storing them one by one does.
        window.bills().close();
        QCOMPARE(readFile(window.billFile()), expectedBills);
        QCOMPARE(readFile(window.standingFile()), expectedStanding);
    }
};

QTEST_GUILESS_MAIN(TestStretchSameBytes)
#include "tst_stretch_same_bytes.moc"
