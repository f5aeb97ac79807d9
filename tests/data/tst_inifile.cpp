/*
 * Checks a reader and writer of ini files and the paths derived from a program folder, as Qt Test
 * slots. Most ini tests share one path in a temporary directory: bytes are put there, an IniFile
 * is built on it, and the value read or the exact bytes written back are compared. The file has to
 * be in place before the IniFile is constructed, since construction already reads it. The path
 * tests work on ProgramPaths alone and make folders only where the choice depends on what exists.
 */
#include "TestSupport.h"
#include "data/AppError.h"
#include "data/IniFile.h"
#include "data/ProgramPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees a file left
    // by an earlier one. QFile::remove does not take away a folder, so a test that puts one at
    // this path has to clear it itself.
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("kalvinor.ini"));
        QFile::remove(m_file);
    }

    void missingFileGivesTheDefault()
    {
        IniFile ini(m_file);
        QCOMPARE(ini.readText("Settings", "LastDB", "abc123xyz789"), QStringLiteral("abc123xyz789"));
        // Asking for a default must not create the file; the first write does.
        QVERIFY(!QFile::exists(m_file));
        ini.writeText("Settings", "LastDB", "/home/u/szamlak/gaz/szamla.csv");
        QCOMPARE(readFile(m_file), QByteArray("[Settings]\r\nLastDB=/home/u/szamlak/gaz/szamla.csv\r\n"));
        // A fresh IniFile has only the disk to go by, so this shows that the value was stored and
        // not just remembered. The names also match in another letter case.
        QCOMPARE(IniFile(m_file).readText("settings", "lastdb", "x"), QStringLiteral("/home/u/szamlak/gaz/szamla.csv"));
    }

    // Each row is asked for LastDB in Settings; an expected "default" means that the key must not
    // be found.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");

        QTest::newRow("as written") << QByteArray("[Settings]\r\nLastDB=a.csv\r\n") << "a.csv";
        QTest::newRow("other letter case") << QByteArray("[SETTINGS]\r\nlastdb=a.csv\r\n") << "a.csv";
        QTest::newRow("blanks around") << QByteArray("  [Settings]  \n  LastDB  =  a b.csv  \n") << "a b.csv";
        QTest::newRow("quotes kept") << QByteArray("[Settings]\nLastDB=\"a.csv\"\n") << "\"a.csv\"";
        // Lone carriage returns end the lines here. Only the first equals sign separates, so
        // LastDB=a=b is the key LastDB with the value a=b.
        QTest::newRow("first equals sign splits") << QByteArray("[Settings]\rLastDB=a=b\r") << "a=b";
        // The doubled backslash is a single one in the file. Standing before the line end, it
        // joins the next line on: /home/ and u.csv give /home/u.csv.
        QTest::newRow("continued line") << QByteArray("[Settings]\r\nLastDB=/home/\\\r\nu.csv\r\n") << "/home/u.csv";
        QTest::newRow("other section only") << QByteArray("[Other]\r\nLastDB=a.csv\r\n") << "default";
        QTest::newRow("key before any section") << QByteArray("LastDB=a.csv\r\n[Settings]\r\n") << "default";
        QTest::newRow("comment is not a key") << QByteArray("[Settings]\r\n;LastDB=a.csv\r\n") << "default";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Settings]\r\nLastDB=a.csv\r\n") << "a.csv";
    }

    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        writeFile(m_file, file);
        const IniFile ini(m_file);
        QCOMPARE(ini.readText("Settings", "LastDB", "default"), expected);
    }

    // The accented letters in the header are small ones already, so folding A to Z alone makes it
    // equal to the first name asked for. The second name has capital accented letters, which stay
    // distinct, and the default comes back.
    void onlyLettersAtoZAreFolded()
    {
        writeFile(m_file, "[BEáLLíTáSOK]\r\nkulcs=1\r\n");
        const IniFile ini(m_file);
        QCOMPARE(ini.readText("beállítások", "KULCS", "d"), QStringLiteral("1"));
        QCOMPARE(ini.readText("BEÁLLÍTÁSOK", "KULCS", "d"), QStringLiteral("d"));
    }

    // A rewrite keeps names, comments and the order of sections, but evens out the layout: CR LF
    // line ends, no blanks around the equals sign, one empty line between sections.
    void writingKeepsWhatWasRead_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("names keep their case")
            << QByteArray("[SETTINGS]\nlastdb = old.csv\n") << QByteArray("[SETTINGS]\r\nlastdb=new.csv\r\n");
        // The two empty lines after Width=800 shrink to one, and [Tail], which had none before it,
        // gains one.
        QTest::newRow("other sections in their place")
            << QByteArray("[Window]\nWidth=800\n\n\n[Settings]\nLastDB=old.csv\n[Tail]\n;note\nk=v\n")
            << QByteArray(
                   "[Window]\r\nWidth=800\r\n\r\n[Settings]\r\nLastDB=new.csv\r\n\r\n[Tail]\r\n;note\r\nk=v\r\n");
        QTest::newRow("key added at the end of its section") << QByteArray(
            "[Settings]\nOther=1\n[Z]\n") << QByteArray("[Settings]\r\nOther=1\r\nLastDB=new.csv\r\n\r\n[Z]\r\n");
        QTest::newRow("section added at the end")
            << QByteArray("[A]\nk=v\n") << QByteArray("[A]\r\nk=v\r\n\r\n[Settings]\r\nLastDB=new.csv\r\n");
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[Settings]\nLastDB=old.csv\n")
                                              << QByteArray("\xEF\xBB\xBF[Settings]\r\nLastDB=new.csv\r\n");
    }

    void writingKeepsWhatWasRead()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeFile(m_file, before);
        IniFile ini(m_file);
        ini.writeText("Settings", "LastDB", "new.csv");
        QCOMPARE(readFile(m_file), after);
    }

    // A value the file holds already leaves the file as it stands; any
    // other value rewrites it.
    void sameValueIsNotRewritten()
    {
        // The bare line feeds are the telltale: a rewrite would turn them into CR LF, so unchanged
        // bytes prove that nothing was written.
        const QByteArray before("[Settings]\nLastDB=a.csv\n");
        writeFile(m_file, before);
        IniFile ini(m_file);
        ini.writeText("Settings", "LastDB", "a.csv");
        QCOMPARE(readFile(m_file), before);
        // Values, unlike names, are compared with their letter case: A.csv is not a.csv.
        ini.writeText("Settings", "LastDB", "A.csv");
        QCOMPARE(readFile(m_file), QByteArray("[Settings]\r\nLastDB=A.csv\r\n"));
        // The object still holds A.csv, but a remembered value is no ground to skip the write once
        // the file is gone.
        QFile::remove(m_file);
        ini.writeText("Settings", "LastDB", "A.csv");
        QCOMPARE(readFile(m_file), QByteArray("[Settings]\r\nLastDB=A.csv\r\n"));
    }

    void writeFailureKeepsTheValue()
    {
        // A file standing where the folder should be: the folder cannot be made.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        IniFile ini(blocker + QStringLiteral("/kalvinor.ini"));
        try {
            ini.writeText("Settings", "LastDB", "a.csv");
            QFAIL("written");
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::FileCreate);
            QVERIFY(error.text().startsWith(QStringLiteral("Unable to create file \"")));
        }
        // The exception does not undo the change in memory: the object goes on answering with the
        // new value.
        QCOMPARE(ini.readText("Settings", "LastDB", "d"), QStringLiteral("a.csv"));
        // The file does not hold it yet: the same value is written again.
        QVERIFY(QFile::remove(blocker));
        ini.writeText("Settings", "LastDB", "a.csv");
        QCOMPARE(readFile(blocker + QStringLiteral("/kalvinor.ini")), QByteArray("[Settings]\r\nLastDB=a.csv\r\n"));
    }

    void folderCreatedWhenMissing()
    {
        // Neither uj nor uj/mappa exists yet, so more than one level has to be made.
        const QString nested = m_dir.filePath(QStringLiteral("uj/mappa/kalvinor.ini"));
        IniFile ini(nested);
        ini.writeText("Settings", "LastDB", "a.csv");
        QCOMPARE(readFile(nested), QByteArray("[Settings]\r\nLastDB=a.csv\r\n"));
    }

    void unreadableFileFailsCreation()
    {
        QDir().mkpath(m_file); // a folder cannot be read as a file
        // The object needs a name: IniFile(m_file) as a statement would declare a new variable
        // m_file instead of opening the path.
        QVERIFY_THROWS_EXCEPTION(AppError, IniFile ini(m_file));
        QDir(m_file).removeRecursively();
    }

    void programPaths()
    {
        // The folder is given without a closing slash and comes back with one; the bill folder has
        // none.
        const ProgramPaths paths(QStringLiteral("/opt/kalvinor"));
        QCOMPARE(paths.folder(), QStringLiteral("/opt/kalvinor/"));
        QCOMPARE(paths.settingsFile(), QStringLiteral("/opt/kalvinor/kalvinor.ini"));
        QCOMPARE(paths.discountFile(), QStringLiteral("/opt/kalvinor/kedvezmeny/gaz.csv"));
        QCOMPARE(paths.billFolder(), QStringLiteral("/opt/kalvinor/szamlak/gaz"));
        QCOMPARE(paths.defaultBillFile(), QStringLiteral("/opt/kalvinor/szamlak/gaz/szamla.csv"));
        QCOMPARE(paths.versionFile(), QStringLiteral("/opt/kalvinor/version.txt"));
        QCOMPARE(ProgramPaths::standingDataFile(QStringLiteral("/a/szamla.csv")), QStringLiteral("/a/szamla.csvx"));
    }

    // By these rows the bill folder is chosen even when it does not exist yet, unless the program
    // lies below a folder whose name starts with a dot. Then the documents folder is taken if it
    // exists, and home otherwise.
    void dialogFolder_data()
    {
        QTest::addColumn<QString>("programFolder"); // below a temporary folder
        QTest::addColumn<bool>("withBillFolder");
        QTest::addColumn<bool>("withDocuments");
        QTest::addColumn<QString>("expected"); // "bills", "documents" or "home"

        QTest::newRow("build folder") << "build/bin" << true << true << "bills";
        QTest::newRow("installed below a hidden folder") << ".local/opt/kalvinor" << true << true << "documents";
        QTest::newRow("build folder without the bill folder") << "build/bin" << false << true << "bills";
        QTest::newRow("hidden, no documents folder") << ".local/opt/kalvinor" << true << false << "home";
    }

    void dialogFolder()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, withBillFolder);
        QFETCH(bool, withDocuments);
        QFETCH(QString, expected);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = root.filePath(QStringLiteral("home"));
        const QString documents = home + QStringLiteral("/Dokumentumok");
        const ProgramPaths paths(home + u'/' + programFolder);
        // Either call also makes home, which lies above both. Without the bill folder only the
        // program folder is there.
        QVERIFY(QDir().mkpath(withBillFolder ? paths.billFolder() : paths.folder()));
        if (withDocuments)
            QVERIFY(QDir().mkpath(documents));

        const QString folder = paths.dialogFolder(documents, home);
        if (expected == QLatin1String("bills"))
            QCOMPARE(folder, paths.billFolder());
        else
            QCOMPARE(folder, expected == QLatin1String("documents") ? documents : home);
    }
};

// The test needs no GUI, so it runs on a QCoreApplication. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
