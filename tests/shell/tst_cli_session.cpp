// The session the headless verbs share: it opens and closes the tables as
// start-up and the exit button do, echoes every error line and answers no
// question with Yes.

#include "BillFiles.h"
#include "TestSupport.h"
#include "shell/CliSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using BillFiles::Bill;
namespace F = BillFields;

namespace {

// The start date and the payable amount are what tells one test bill from another; the other four
// values are the same in each.
Bill bill(const QString &start, const QString &payable)
{
    return {
        {F::KezdoDatum, start},
        {F::Lezart, QStringLiteral("0")},
        {F::KedvezmenyNyito, QStringLiteral("0")},
        {F::ArkategoriaIKorrigalt, QStringLiteral("10")},
        {F::ArkategoriaII, QStringLiteral("5")},
        {F::Fizetendo, payable},
    };
}

// A file as another program might leave it: LF line ends, which every write
// of the table turns into CR LF.
QByteArray withLf(const QByteArray &content)
{
    QByteArray out = content;
    out.replace("\r\n", "\n");
    return out;
}

// A header and one discount year. Tests that watch for an unwanted write pass it through withLf()
// first, so that a rewritten file differs in its bytes.
const QByteArray kDiscounts
    = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség", "2024,2024. 08. 01.,2025. 07. 31.,63645"});

} // namespace

// Each test function makes its own CliSession on the one m_context and reads what the session
// printed from m_out and m_err. The folder lasts for the whole run, so the tests use different
// file names to keep out of each other's way.
class TestCliSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The order of these five members matters: members are initialised as declared, the streams
    // take the addresses of the strings, and the context takes the streams. Moving m_context up
    // would hand it streams that do not exist yet.
    QString m_out;
    QString m_err;
    QTextStream m_outStream{&m_out};
    QTextStream m_errStream{&m_err};
    CliContext m_context{LocaleForms::hungarian(), QString(), m_outStream, m_errStream, {}};

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Gives every line since init(), not just the new ones, so a test that calls it twice compares
    // running totals. Skipping empty parts keeps the final line end from counting as a line.
    QStringList errLines()
    {
        m_errStream.flush();
        return m_err.split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so error counts start from
    // nothing. The strings are emptied in place because the streams go on writing to these same
    // objects.
    void init()
    {
        m_out.clear();
        m_err.clear();
    }

    void openDiscounts_data()
    {
        // A null "content" means that no file is written at all, while QByteArray("") is empty but
        // not null and gives a file of zero bytes. The two must stay apart: the first is passed
        // over in silence, the second is an error.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("errorEnd");

        QTest::newRow("missing file: closed, no line") << QByteArray() << false << QString();
        QTest::newRow("discount file") << kDiscounts << true << QString();
        // The line names the file (FILE stands for it): at start the
        // discount file is opened without the user naming it.
        QTest::newRow("file without header")
            << QByteArray("\r\n2024\r\n") << false
            << " - TableError - Missing (compatible) underlying dataset, can not open \"FILE\"";
        QTest::newRow("empty file") << QByteArray("") << false
                                    << " - TableError - Missing (compatible) underlying dataset, can not open \"FILE\"";
    }

    void openDiscounts()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, opened);
        QFETCH(QString, errorEnd);
        // The row's tag is part of the name, so no row finds the file of another and the missing
        // file is really missing.
        const QString file = path(QStringLiteral("gaz-%1.csv").arg(QTest::currentDataTag()));
        errorEnd.replace(QStringLiteral("FILE"), file);
        if (!content.isNull())
            QVERIFY(writeFile(file, content));
        CliSession session(m_context);

        QCOMPARE(session.openDiscounts(file), opened);
        QCOMPARE(session.workspace().CSVData2().isOpen(), opened);
        const QStringList lines = errLines();
        // The session's own count must agree with the lines that reached the stream, whichever row
        // is run.
        QCOMPARE(session.errorLineCount(), lines.size());
        if (errorEnd.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().endsWith(errorEnd), qPrintable(lines.first()));
        }
    }

    void openBillsAsStartUp()
    {
        const QString first = path(QStringLiteral("elso.csv"));
        const QString second = path(QStringLiteral("masodik.csv"));
        const QByteArray firstContent
            = BillFiles::content({bill(QStringLiteral("2024. 01. 01."), QStringLiteral("100"))});
        const QByteArray secondContent
            = BillFiles::content({bill(QStringLiteral("2024. 02. 01."), QStringLiteral("200")),
                bill(QStringLiteral("2024. 03. 01."), QStringLiteral("300"))});
        // The first file gets LF line ends so that a needless write on switching files would show
        // as CR LF in the comparison below.
        QVERIFY(writeFile(first, withLf(firstContent)));
        QVERIFY(writeFile(second, secondContent));
        CliSession session(m_context);
        BillWorkspace &workspace = session.workspace();

        QVERIFY(session.openBills(first));
        QCOMPARE(workspace.statusBarPath(), first);
        QCOMPARE(workspace.ListChartSource1.size(), 1);

        // Switching files leaves the one that was open as it is: nothing
        // of it was changed.
        QVERIFY(session.openBills(second));
        QCOMPARE(readFile(first), withLf(firstContent));
        QCOMPARE(workspace.CsvData1().fileName(), second);
        QCOMPARE(workspace.statusBarPath(), second);
        QCOMPARE(workspace.ListChartSource2.size(), 2);
        // The point at index 1 is the second bill, with its payable amount of 300. The record
        // number counts from 1, so 2 means that opening has left the last of the two bills
        // current.
        QCOMPARE(workspace.ListChartSource2.at(1).y1, 300.0);
        QCOMPARE(workspace.CsvData1().recordNumber(), 2);
        QCOMPARE(errLines(), QStringList());
    }

    void openBillsFails()
    {
        const QString good = path(QStringLiteral("jo.csv"));
        const QString missing = path(QStringLiteral("nincs.csv"));
        QVERIFY(writeFile(good, BillFiles::content({bill(QStringLiteral("2024. 01. 01."), QStringLiteral("100"))})));
        CliSession session(m_context);
        BillWorkspace &workspace = session.workspace();
        // A file that opens comes first, so that the status bar and the chart have something to
        // keep when the next opening fails.
        QVERIFY(session.openBills(good));

        QVERIFY(!session.openBills(missing));

        const QStringList lines = errLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral(" - FileOpenError - Unable to open file \"%1\"").arg(missing)),
            qPrintable(lines.first()));
        QCOMPARE(session.errorLineCount(), 1);
        // A failed opening does not go back to the earlier file: the table is closed and already
        // bears the name of the missing one.
        QVERIFY(!workspace.CsvData1().isOpen());
        QCOMPARE(workspace.CsvData1().fileName(), missing);
        // The status bar and the chart keep what they showed.
        QCOMPARE(workspace.statusBarPath(), good);
        QCOMPARE(workspace.ListChartSource1.size(), 1);
    }

    // Tables whose rows were not changed write nothing at the end.
    void exitWritesUnchangedTablesNot()
    {
        const QString bills = path(QStringLiteral("kilep.csv"));
        const QString discounts = path(QStringLiteral("kilep-gaz.csv"));
        const QByteArray billContent
            = BillFiles::content({bill(QStringLiteral("2024. 01. 01."), QStringLiteral("100"))});
        QVERIFY(writeFile(bills, withLf(billContent)));
        QVERIFY(writeFile(discounts, withLf(kDiscounts)));
        CliSession session(m_context);
        QVERIFY(session.openDiscounts(discounts));
        QVERIFY(session.openBills(bills));

        // Both tables are open but unchanged, so the exit has to close them, report success and
        // leave the LF line ends alone.
        QVERIFY(session.exit());

        QVERIFY(!session.workspace().CsvData1().isOpen());
        QVERIFY(!session.workspace().CSVData2().isOpen());
        QCOMPARE(readFile(bills), withLf(billContent));
        QCOMPARE(readFile(discounts), withLf(kDiscounts));
        QCOMPARE(session.errorLineCount(), 0);
    }

    void exitStopsAtTheFirstFailure()
    {
        const QString bills = path(QStringLiteral("zarolt.csv"));
        const QString discounts = path(QStringLiteral("zarolt-gaz.csv"));
        QVERIFY(writeFile(bills, BillFiles::content({bill(QStringLiteral("2024. 01. 01."), QStringLiteral("100"))})));
        QVERIFY(writeFile(discounts, withLf(kDiscounts)));
        {
            // The session has a block of its own, so that the checks after it see what its
            // destructor did to the files.
            CliSession session(m_context);
            QVERIFY(session.openDiscounts(discounts));
            QVERIFY(session.openBills(bills));
            // A folder where the bill file goes: no write can replace it,
            // and a change is left that the file has not got.
            QVERIFY(QFile::remove(bills) && QDir().mkdir(bills));
            CsvTable &table = session.workspace().CsvData1();
            table.edit();
            table.setFieldText(table.findField(BillFields::Megjegyzes), QStringLiteral("nincs kiírva"));
            table.post();
            // One error line is there before the exit is even tried; the exit adds a second, which
            // is why the count below is 2.
            QCOMPARE(errLines().size(), 1);

            QVERIFY(!session.exit());

            const QStringList lines = errLines();
            QCOMPARE(lines.size(), 2);
            QVERIFY2(
                lines.last().contains(QStringLiteral(" - FileCreateError - Unable to create file \"%1\"").arg(bills)),
                qPrintable(lines.last()));
            QCOMPARE(session.errorLineCount(), 2);
            // After the failed exit both tables are still open, and the changed bill is still held
            // in memory: the end of the session writes it out.
            QVERIFY(session.workspace().CsvData1().isOpen());
            QVERIFY(session.workspace().CSVData2().isOpen());
            QCOMPARE(readFile(discounts), withLf(kDiscounts));
            // The folder has to go before the block ends. Otherwise the write at the end of the
            // session would meet the same obstacle and the changed bill would never reach the
            // file.
            QVERIFY(QDir(bills).removeRecursively());
        }
        // Ending the session closes what is still open, as ending the
        // program does: the change is written, the unchanged table is not.
        QCOMPARE(readFile(discounts), withLf(kDiscounts));
        QVERIFY(readFile(bills).contains("nincs kiírva"));
    }

    void nobodyToAsk()
    {
        const QString file = path(QStringLiteral("kerdes.csv"));
        // Two bills, so that a deletion carried out in spite of the missing answer would show as a
        // count of 1.
        QVERIFY(writeFile(file,
            BillFiles::content({bill(QStringLiteral("2024. 01. 01."), QStringLiteral("100")),
                bill(QStringLiteral("2024. 02. 01."), QStringLiteral("200"))})));
        CliSession session(m_context);
        BillWorkspace &workspace = session.workspace();
        QVERIFY(session.openBills(file));

        // A message box's text is printed; the delete question gets Cancel.
        workspace.toggleOpening();
        workspace.pressNavigator1(BillWorkspace::NavButton::Delete);

        m_outStream.flush();
        // The whole output is compared, so this also shows that the delete question itself prints
        // nothing here.
        QCOMPARE(m_out, QStringLiteral("Sikeres BEkapcsolás\n"));
        QCOMPARE(workspace.CsvData1().recordCount(), 2);
        QCOMPARE(errLines(), QStringList());
    }
};

// Only a QCoreApplication is created, so the session has to manage without widgets: Qt aborts when
// one is made without a QApplication.
QTEST_GUILESS_MAIN(TestCliSession)
#include "tst_cli_session.moc"
