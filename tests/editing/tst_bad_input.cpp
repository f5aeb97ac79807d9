// Damaged or foreign files where start-up expects the bill file, the discount
// file or the settings file: each gives its clear line, nothing crashes, and
// a file that did not load is left byte for byte as it was.
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace TestSupport;

namespace {

// A linear congruential generator with a fixed seed, so the bytes are the same on every run and a
// failure can be repeated. The quint32 wraps at 2^32, which serves as the modulus. The top byte is
// taken because the low bits of such a generator repeat after a short period. The first state is
// 3554416254, which gives the byte 0xD3.
QByteArray garbage(int size)
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        bytes += char(state >> 24);
    }
    return bytes;
}

} // namespace

// Both tests build a small program folder in a temporary directory, spoil one of its files, run a
// whole start-up and exit on it, and then look at the log and at what is left on disk.
class TestBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUp_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QByteArray>("content");
        // The text has to be part of the first log line, and an empty one means that the log must
        // stay empty. The loads column decides how the file is compared afterwards: byte for byte
        // if false, by its rows if true and a CSV file.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("loads");

        const QByteArray header = BillFields::newFileContent();
        const QStringList files{"szamlak/gaz/szamla.csv", "kedvezmeny/gaz.csv"};
        for (const QString &which : files) {
            // The first letter tells the two tables apart: "szamlak" is the bill file,
            // "kedvezmeny" the discounts. The header and the first cell are chosen by the same
            // test.
            const QString tag = which.startsWith(u's') ? QStringLiteral("bill file: ") : QStringLiteral("discounts: ");
            const QByteArray head = which.startsWith(u's') ? header : QByteArray("a,b,c\r\n");
            // The first bill's dates are read at open; these rows have good ones.
            const QByteArray date = which.startsWith(u's') ? "2024. 08. 01." : "1";
            // A bill without figures is one not computed yet, which the chart
            // passes over: these files load without a line.
            const QString loaded;
            // The length 5 is given because the literal contains a zero byte, at which a plain
            // conversion from a C string would stop.
            QTest::newRow(qPrintable(tag + "binary garbage"))
                << which << QByteArray("x\xff\xfe\x00\x01", 5) + garbage(3000) << "FileOpenError - Unable to open file"
                << false;
            QTest::newRow(qPrintable(tag + "not UTF-8")) << which << head + "Gy\xf5r\r\n"
                                                         << "Not UTF-8 text: byte 0xf5 on line 2" << false;
            // Seven bytes are counted out: a comma, two NULs, a comma, the digit 2, CR and LF.
            // Without the length the row would end before the first NUL.
            QTest::newRow(qPrintable(tag + "NUL bytes"))
                << which << head + date + QByteArray(",\0\0,2\r\n", 7) << loaded << true;
            // As many commas as a bill has columns separate one cell more than that, which is
            // enough to be over the limit. The three-column discount table is exceeded by the same
            // row.
            QTest::newRow(qPrintable(tag + "a cell more than a bill has"))
                << which << head + QByteArray(BillFields::headerNames().size(), ',') + "\r\n"
                << "ListIndexError - List index (" << false;
            QTest::newRow(qPrintable(tag + "unterminated quote")) << which << head + date + ",\"1,2,3\r\n4,5\r\n"
                                                                  << loaded << true;
            // 5 << 20 is 5242880, so one cell alone holds 5 MB.
            QTest::newRow(qPrintable(tag + "a 5 MB line"))
                << which << head + date + ',' + QByteArray(5 << 20, 'x') + "\r\n"
                << loaded << true;
            QTest::newRow(qPrintable(tag + "empty"))
                << which << QByteArray() << "TableError - Missing (compatible) underlying dataset, can not open"
                << false;
            // The slash at the end is a sign to startUp() to make a folder of that name instead of
            // writing a file.
            QTest::newRow(qPrintable(tag + "a folder in its place"))
                << which + u'/' << QByteArray() << "FileOpenError - Unable to open file" << false;
        }
        // Settings that make no sense must not be reported at all, unlike a folder in their place,
        // so the expected text is empty.
        QTest::newRow("settings: binary garbage") << "kalvinor.ini" << garbage(3000) << "" << true;
        QTest::newRow("settings: not UTF-8")
            << "kalvinor.ini" << QByteArray("[Settings]\r\nLastDB=Gy\xf5r.csv\r\n") << "" << true;
        QTest::newRow("settings: a folder in its place")
            << "kalvinor.ini/" << QByteArray() << "FileOpenError - Unable to open file" << false;
    }

    void startUp()
    {
        QFETCH(QString, which);
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QFETCH(bool, loads);

        QTemporaryDir dir;
        const QString program = dir.path() + u'/';
        // Both tables are first written in a form that loads, so that whatever is logged comes
        // from the one file the row replaces.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")), "a,b,c\r\n1,2,3\r\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("szamlak/gaz/szamla.csv")), BillFields::newFileContent()));
        const bool folder = which.endsWith(u'/');
        const QString path = dir.filePath(folder ? which.chopped(1) : which);
        // The good file has to go first, because mkpath() cannot make a folder where a file
        // stands. For the settings there is nothing to remove yet, and the result is not looked
        // at.
        QFile::remove(path);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(writeFile(path, content));

        {
            ScriptedPrompts prompts;
            BillWorkspace workspace(LocaleForms::hungarian(), prompts);
            BillFileLifecycle lifecycle(workspace, program);
            lifecycle.startUp();
            const QStringList lines = workspace.errorlog().lines();
            if (line.isEmpty()) {
                QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
            } else {
                // The check for an empty log stands before first(), which must not be called on an
                // empty list. Further lines may follow the expected one.
                QVERIFY2(!lines.isEmpty() && lines.first().contains(line), qPrintable(lines.join(u'\n')));
                // A file that cannot be read is named; the table errors have fixed texts.
                for (const QString &each : lines)
                    QVERIFY2(!each.contains(QStringLiteral("FileOpenError"))
                            || each.contains(dir.filePath(which.chopped(folder ? 1 : 0))),
                        qPrintable(each));
            }
            // Exit has to succeed even if a table never opened.
            QVERIFY(lifecycle.exit());
        }
        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
        } else if (!loads) {
            // Neither the failed start-up nor the exit may have written to a file that did not
            // load.
            QCOMPARE(readFile(path), content);
        } else if (which.endsWith(QStringLiteral(".csv"))) {
            // Loaded, and written back: every row is still there.
            CsvTable before(QStringLiteral("t"));
            CsvTable after(QStringLiteral("t"));
            // The original content goes into a second file and is read by the same table class, so
            // both sides are compared as parsed. Comparing bytes would also require the same
            // quoting.
            QVERIFY(writeFile(dir.filePath(QStringLiteral("before.csv")), content));
            before.setFileName(dir.filePath(QStringLiteral("before.csv")));
            before.open();
            after.setFileName(path);
            after.open();
            QCOMPARE(after.recordCount(), before.recordCount());
            QCOMPARE(after.fieldNames(), before.fieldNames());
            // Both tables are closed without writing, so the check itself leaves the files alone.
            before.closeWithoutWriting();
            after.closeWithoutWriting();
        }
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("bill file") << "szamlak/gaz/szamla.csv";
        QTest::newRow("discounts") << "kedvezmeny/gaz.csv";
        QTest::newRow("settings") << "kalvinor.ini";
    }

    void unreadable()
    {
        QFETCH(QString, which);
        // For root the permission bits do not prevent reading, so the file would open and the
        // expected line would never come.
        if (::geteuid() == 0)
            QSKIP("root reads files whatever their permission bits say");
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")), "a,b,c\r\n1,2,3\r\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("szamlak/gaz/szamla.csv")), BillFields::newFileContent()));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("kalvinor.ini")), "[Settings]\r\n"));
        const QString path = dir.filePath(which);
        const QByteArray content = readFile(path);
        // An empty set of permissions takes away reading and writing for everyone, the owner
        // included. The content had to be read before this.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        {
            ScriptedPrompts prompts;
            BillWorkspace workspace(LocaleForms::hungarian(), prompts);
            BillFileLifecycle lifecycle(workspace, dir.path() + u'/');
            lifecycle.startUp();
            QVERIFY(!workspace.errorlog().lines().isEmpty());
            QVERIFY2(workspace.errorlog().lines().first().contains(
                         QStringLiteral("FileOpenError - Unable to open file \"%1\"").arg(path)),
                qPrintable(workspace.errorlog().lines().first()));
            lifecycle.exit();
        }
        // The owner's rights are given back so that the test can read the file and compare it with
        // the content from before.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readFile(path), content);
    }
};

QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
