/*
 * Runs the resave verb over small files and checks three results together: exit status, the bytes
 * left on disk and the text on standard error. The rows of resave_data() go through resave(),
 * which writes the input, runs the verb by runCliCaptured and reads the file back. executable()
 * starts the built program itself, so that the real exit codes and standard error are checked too.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "data/BillFields.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

class TestCliResave : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    CliResult run(const QStringList &args) { return runCliCaptured(args, m_dir.path()); }

private Q_SLOTS:
    void resave_data()
    {
        // A null "after" means the file must keep the bytes of "content". FILE in "errorEnd" is
        // replaced by the real path in resave().
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorEnd");

        const QByteArray header = BillFields::newFileContent();
        const qsizetype fields = BillFields::headerNames().size();
        QTest::newRow("header only: same bytes") << header << header << 0 << QString();
        // Five cells hold four commas, and fields - 5 more make fields - 1, so the row is exactly
        // as wide as the header.
        QTest::newRow("bills: same bytes")
            << header + "2022. 08. 01.,2022. 08. 31.,30,,\"1,5\"" + QByteArray(fields - 5, ',') + "\r\n"
            << QByteArray() << 0 << QString();
        // LF becomes CR LF even inside the quoted cell, the short row "x" is filled up to two
        // cells, and the last row gets its line end.
        QTest::newRow("normalised on the way")
            << QByteArray("a,b\nx\n\"1\n2\",y") << QByteArray("a,b\r\nx,\r\n\"1\r\n2\",y\r\n") << 0 << QString();
        // A line with a cell more than the header has fields.
        QTest::newRow("a cell too many: untouched")
            << header + QByteArray(fields, ',') + "\r\n"
            << QByteArray() << 1 << QStringLiteral(" - ListIndexError - List index (%1) out of bounds\n").arg(fields);
        QTest::newRow("no header: untouched")
            << QByteArray("\r\nx\r\n") << QByteArray() << 1
            << " - TableError - Missing (compatible) underlying dataset, can not open \"FILE\"\n";
    }

    void resave()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, after);
        QFETCH(int, status);
        QFETCH(QString, errorEnd);
        const QString file = m_dir.filePath(QStringLiteral("szamla.csv"));
        errorEnd.replace(QStringLiteral("FILE"), file);
        writeFile(file, content);
        const CliResult result = run({QStringLiteral("resave"), file});
        QCOMPARE(result.status, status);
        QCOMPARE(readFile(file), after.isNull() ? content : after);
        if (errorEnd.isEmpty()) {
            QCOMPARE(result.err, QString());
        } else {
            // Exactly one line is allowed; only its end is compared, so whatever stands before " -
            // " is left open.
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY2(result.err.endsWith(errorEnd), qPrintable(result.err));
        }
    }

    void missingFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("nincs.csv"));
        const CliResult result = run({QStringLiteral("resave"), file});
        QCOMPARE(result.status, 1);
        QVERIFY(result.err.contains(QStringLiteral(" - FileOpenError - Unable to open file \"%1\": ").arg(file)));
        QVERIFY(!QFile::exists(file));
    }

    // The real executable, as a script would call it.
    void executable()
    {
        const QString file = m_dir.filePath(QStringLiteral("exe.csv"));
        const qsizetype fields = BillFields::headerNames().size();
        // As many commas as fields make one cell too many. Indexes start at 0, so the first one
        // out of bounds equals the field count.
        writeFile(file, BillFields::newFileContent() + QByteArray(fields, ',') + "\r\n");
        QProcess process;
        process.start(QStringLiteral(KALVINOR_CLI), {QStringLiteral("resave"), file});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().endsWith(
            QStringLiteral("List index (%1) out of bounds\n").arg(fields).toUtf8()));

        // Without a verb the status is 2, apart from the 1 of a verb that failed.
        process.start(QStringLiteral(KALVINOR_CLI), {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCliResave)
#include "tst_cli_resave.moc"
