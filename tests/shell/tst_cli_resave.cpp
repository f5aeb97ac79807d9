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
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorEnd");

        const QByteArray header = BillFields::newFileContent();
        QTest::newRow("header only: same bytes") << header << header << 0 << QString();
        QTest::newRow("bills: same bytes")
            << header + "2022. 08. 01.,2022. 08. 31.,30,,\"1,5\"" + QByteArray(34, ',') + "\r\n"
            << QByteArray() << 0 << QString();
        QTest::newRow("normalised on the way")
            << QByteArray("a,b\nx\n\"1\n2\",y") << QByteArray("a,b\r\nx,\r\n\"1\r\n2\",y\r\n") << 0 << QString();
        QTest::newRow("40 cells: untouched") << header + QByteArray(39, ',')
                + "\r\n" << QByteArray() << 1 << " - ListIndexError - List index (39) out of bounds\n";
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
        writeFile(file, BillFields::newFileContent() + QByteArray(39, ',') + "\r\n");
        QProcess process;
        process.start(QStringLiteral(KALVINOR_CLI), {QStringLiteral("resave"), file});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().endsWith("List index (39) out of bounds\n"));

        process.start(QStringLiteral(KALVINOR_CLI), {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCliResave)
#include "tst_cli_resave.moc"
