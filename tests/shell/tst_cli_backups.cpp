/*
 * Runs the resave, backups and restore commands on one bill file in a temporary folder and
 * compares exit status, output, error lines and file bytes with exact expectations. Each test
 * writes the bill file, runs a command through run(), then reads the file and the list of copies
 * back from disk. Refused commands have to leave both as they were. The tests share m_dir and
 * m_file, which init() prepares anew each time.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"
#include "data/LocaleForms.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

class TestCliBackups : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    CliResult run(const QStringList &args) { return runCliCaptured(args, m_dir.path()); }

private Q_SLOTS:
    // Runs before every test and every data row. It sets the bill file's path but writes no file,
    // and tests that expect an empty list of copies count on earlier ones being gone.
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_file = m_dir.filePath(QStringLiteral("szamla.csv"));
    }

    void resaveKeepsACopyThatRestoreBrings()
    {
        const QByteArray header = BillFields::headerLine();
        // The header ends in a bare line feed here and resave writes it back with "\r\n", so the
        // bytes tell the old content from the saved one.
        QVERIFY(writeFile(m_file, header + "\n"));
        QCOMPARE(run({QStringLiteral("resave"), m_file}).status, 0);
        QCOMPARE(readFile(m_file), header + "\r\n");

        const CliResult listed = run({QStringLiteral("backups"), m_file});
        QCOMPARE(listed.status, 0);
        const QStringList copies = FileBackups::list(m_file);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(listed.out, copies.first() + u'\t' + FileGuard::kBeforeFirstChange + u'\n');
        QCOMPARE(readFile(copies.first()), header + "\n");

        // Restore gets the copy's bare file name here, without its folder; the refused restores
        // below name their file by full path.
        const CliResult restored = run({QStringLiteral("restore"), m_file, QFileInfo(copies.first()).fileName()});
        QCOMPARE(restored.status, 0);
        QCOMPARE(restored.err, QString());
        QCOMPARE(readFile(m_file), header + "\n");
        // The content it replaced is a copy of its own now.
        const QStringList after = FileBackups::list(m_file);
        QCOMPARE(after.size(), 2);
        QVERIFY(restored.out.contains(after.first()));
        QCOMPARE(readFile(after.first()), header + "\r\n");
        // The newest copy comes first and the earlier listing follows unchanged, so the copy that
        // was restored stays among the copies.
        QCOMPARE(run({QStringLiteral("backups"), m_file}).out,
            after.first() + QStringLiteral("\tvisszaállítás előtt\n") + listed.out);
    }

    // A copy that tells what it was kept before is listed with a tab and
    // that; one of an earlier version, which does not, by its path alone.
    void listingTellsWhatEachCopyWasKeptBefore()
    {
        const QString folder = FileBackups::folderFor(m_file);
        // Written by hand because keep() is not what makes this older form of name: it has a date
        // but no sequence number.
        const QString dated = QDir(folder).filePath(QStringLiteral("szamla.csv.2026-12-14T09-00-00.csv"));
        QVERIFY(writeFile(dated, "a\r\n"));
        const QDateTime at = LocaleForms::makeDateTime(2026, 12, 15, 10, 30);
        QVERIFY(writeFile(m_file, "b\r\n"));
        const QString plain = FileBackups::keep(m_file, at);
        QVERIFY(writeFile(m_file, "c\r\n"));
        // Kept one minute after the plain copy, at 10:31 against 10:30, so the expected order is
        // this one, the plain one, then that of the day before.
        const QString told = FileBackups::keep(
            m_file, at.addSecs(60), QByteArrayView(), QStringLiteral("számítás előtt (3–300. számla)"));

        const CliResult listed = run({QStringLiteral("backups"), m_file});
        QCOMPARE(listed.status, 0);
        QCOMPARE(listed.err, QString());
        QCOMPARE(
            listed.out, told + QStringLiteral("\tszámítás előtt (3–300. számla)\n") + plain + u'\n' + dated + u'\n');
    }

    // Only a bill file is put back as one: the discount file, or any other
    // CSV, would stop every later run on the bill file.
    void restoreOfAnotherFileIsRefused()
    {
        const QByteArray bill = BillFields::newFileContent();
        QVERIFY(writeFile(m_file, bill));
        const QString discounts = m_dir.filePath(QStringLiteral("gaz.csv"));
        QVERIFY(writeFile(
            discounts, "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n2026,2026.01.01,2026.12.31,1729\r\n"));
        const CliResult result = run({QStringLiteral("restore"), m_file, discounts});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errLines().size(), 1);
        const QString expected
            = QStringLiteral("A(z) \"%1\" nem tehető vissza, mert nem ennek a fájlnak a mentése: a "
                             "fejlécéből hiányzik a(z) \"Napok száma\" mező. A(z) \"%2\" nem változott.")
                  .arg(discounts, m_file);
        QVERIFY2(result.err.contains(expected), qPrintable(result.err));
        QCOMPARE(readFile(m_file), bill);
        // The refusal has to come before the current content is copied, or a failed restore would
        // use up a place among the copies.
        QCOMPARE(FileBackups::list(m_file), QStringList());
        // The lock file must be gone on the way out of a failed run too.
        QVERIFY(!QFileInfo::exists(FileGuard::lockFileName(m_file)));
    }

    // One error line, exit status 1, and the bill file as it was.
    void restoreOfACopyThatCannotBeOpenedIsRefused()
    {
        QVERIFY(writeFile(m_file, "a,b\r\n1,2\r\n"));
        const QString copy = m_dir.filePath(QStringLiteral("ures.csv"));
        QVERIFY(writeFile(copy, QByteArray()));
        const CliResult result = run({QStringLiteral("restore"), m_file, copy});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errLines().size(), 1);
        QVERIFY2(result.err.contains(copy), qPrintable(result.err));
        QCOMPARE(readFile(m_file), QByteArray("a,b\r\n1,2\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList());
    }

    void noCopiesListsNothing()
    {
        const CliResult listed = run({QStringLiteral("backups"), m_file});
        QCOMPARE(listed.status, 0);
        QCOMPARE(listed.out, QString());
    }

    void lockedFileIsLeftAlone_data()
    {
        // The rows leave out the bill file's path, which is not known until init() has run; the
        // test puts it in.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("resave") << QStringList{"resave"};
        QTest::newRow("restore") << QStringList{"restore", "masik.csv"};
    }

    void lockedFileIsLeftAlone()
    {
        QFETCH(QStringList, args);
        // Line feeds alone again: a resave that got past the lock would show in the bytes.
        QVERIFY(writeFile(m_file, "a,b\n1,2\n"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("masik.csv")), "x\r\n"));
        // The test itself holds the lock until it returns, so the message has to name this
        // process's own id.
        const std::unique_ptr<QLockFile> held = FileGuard::lock(m_file);
        QVERIFY(held);
        args.insert(1, m_file);
        // With the bill file inserted, resave has two arguments and restore three; the third is a
        // name that still needs its folder.
        if (args.size() == 3)
            args[2] = m_dir.filePath(args[2]);
        const CliResult result = run(args);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errLines().size(), 1);
        QVERIFY2(
            result.err.contains(QStringLiteral("FileOpenError - Unable to open file \"%1\": It is in use by another "
                                               "running copy of the program (process %2 on ")
                                    .arg(m_file, QString::number(QCoreApplication::applicationPid()))),
            qPrintable(result.err));
        QCOMPARE(readFile(m_file), QByteArray("a,b\n1,2\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList());
    }
};

QTEST_MAIN(TestCliBackups)
#include "tst_cli_backups.moc"
