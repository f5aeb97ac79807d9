// The per-user layout of an install under /usr: the first start copies the
// shipped discount file into the user's home, and a newer program's discount
// years join the user's copy without touching the rows the user has.

#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

const char kHeader[] = "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség";
const char k2024[] = "2024,2024. 08. 01.,2025. 07. 31.,63645";
const char k2025[] = "2025,2025. 08. 01.,2026. 07. 31.,63645";
const char k2031[] = "2031,2031. 08. 01.,2032. 07. 31.,63645";
const char k2032[] = "2032,2032. 08. 01.,2033. 07. 31.,60000";

// An unpacked install (usr/bin beside usr/share/kalvinor) and a home, with
// the workspace and lifecycle of a program started from usr/bin.
struct Installed {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<BillWorkspace> workspace;
    std::unique_ptr<BillFileLifecycle> lifecycle;

    Installed()
    {
        QDir(dir.path()).mkpath(QStringLiteral("usr/bin"));
        QDir(dir.path()).mkpath(QStringLiteral("home"));
        qputenv("HOME", home().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    ~Installed()
    {
        if (lifecycle)
            lifecycle->exit();
    }

    QString home() const { return dir.filePath(QStringLiteral("home")); }
    QString shipped() const { return dir.filePath(QStringLiteral("usr/share/kalvinor/kedvezmeny/gaz.csv")); }
    QString own() const { return home() + QStringLiteral("/.local/share/kalvinor/kedvezmeny/gaz.csv"); }

    void start(const LocaleForms &forms = LocaleForms::hungarian())
    {
        workspace = std::make_unique<BillWorkspace>(forms, prompts);
        pinClock(workspace->errorlog());
        lifecycle = std::make_unique<BillFileLifecycle>(*workspace, dir.filePath(QStringLiteral("usr/bin")));
        lifecycle->startUp();
    }
    const QStringList &lines() const { return workspace->errorlog().lines(); }
};

} // namespace

class TestUserFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void discountFile_data()
    {
        QTest::addColumn<QByteArray>("own"); // the user's copy before the start; empty: none yet
        QTest::addColumn<QByteArray>("shipped");
        QTest::addColumn<QByteArray>("expected"); // the user's copy after the start
        QTest::addColumn<QString>("addedYears"); // in the note; empty: no note

        const QByteArray shipped = crlf({kHeader, k2024, k2025, k2031});
        QTest::newRow("first start") << QByteArray() << shipped << shipped << QString();
        QTest::newRow("nothing new") << shipped << shipped << shipped << QString();
        // The user changed 2024's allowance and typed a year of their own.
        const QByteArray typed
            = crlf({kHeader, "2024,2024. 08. 01.,2025. 07. 31.,50000", k2025, "2040,2040. 08. 01.,2041. 07. 31.,1"});
        QTest::newRow("a newer program's year") << typed << shipped << typed + crlf({k2031}) << QStringLiteral("2031");
        QTest::newRow("two years, the user's order kept")
            << crlf({kHeader, k2025, k2024}) << crlf({kHeader, k2024, k2025, k2031, k2032})
            << crlf({kHeader, k2025, k2024, k2031, k2032}) << QStringLiteral("2031, 2032");
        // A year the user's copy has is the user's, whatever the package says.
        QTest::newRow("a year both have, changed by the package")
            << crlf({kHeader, k2024}) << crlf({kHeader, "2024,2024. 08. 01.,2025. 07. 31.,70000"})
            << crlf({kHeader, k2024}) << QString();
        // The user's copy keeps its own forms: the new row's dates are written
        // as the program writes a date typed in those forms.
        QTest::newRow("the user's copy in English forms")
            << crlf({kHeader, "2024,8/1/2024,7/31/2025,63645"}) << crlf({kHeader, k2024, k2031})
            << crlf({kHeader, "2024,8/1/2024,7/31/2025,63645", "2031,8/1/31,7/31/32,63645"}) << QStringLiteral("2031");
    }

    void discountFile()
    {
        QFETCH(QByteArray, own);
        QFETCH(QByteArray, shipped);
        QFETCH(QByteArray, expected);
        QFETCH(QString, addedYears);

        Installed program;
        QVERIFY(writeFile(program.shipped(), shipped));
        if (!own.isEmpty())
            QVERIFY(writeFile(program.own(), own));
        program.start();

        QCOMPARE(readFile(program.own()), expected);
        QCOMPARE(readFile(program.shipped()), shipped);
        QCOMPARE(program.workspace->CSVData2().fileName(), program.own());
        QStringList notes;
        for (const QString &line : program.lines()) {
            if (line.contains(QStringLiteral("kedvezményes év")))
                notes << line;
        }
        if (addedYears.isEmpty()) {
            QCOMPARE(notes, QStringList());
        } else {
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().endsWith(BillFileLifecycle::kShippedYearsAdded.arg(addedYears, program.own())),
                qPrintable(notes.first()));
        }
        // The start makes the settings' folder and the discount file, and
        // nothing else in the home but the dated copy of a changed file.
        QVERIFY(QFileInfo(program.home() + QStringLiteral("/.config/kalvinor")).isDir());
        QStringList files = filesBelow(program.home());
        files.removeIf([](const QString &file) { return file.contains(QStringLiteral("/mentesek/")); });
        QCOMPARE(files, QStringList{QStringLiteral(".local/share/kalvinor/kedvezmeny/gaz.csv")});
        // No error line: besides the years, at most the note of a file's forms.
        for (qsizetype line = 0; line < program.lines().size(); ++line)
            QVERIFY2(program.workspace->errorlog().isNote(line), qPrintable(program.lines().at(line)));

        // The next start finds nothing new.
        program.lifecycle->exit();
        program.start();
        QCOMPARE(readFile(program.own()), expected);
        for (const QString &line : program.lines())
            QVERIFY2(!line.contains(QStringLiteral("kedvezményes év")), qPrintable(line));
    }

    // XDG_CONFIG_HOME and XDG_DATA_HOME move the user's files, and the
    // settings remember the bill file there.
    void xdgFolders()
    {
        Installed program;
        QVERIFY(writeFile(program.shipped(), crlf({kHeader, k2024})));
        qputenv("XDG_CONFIG_HOME", program.dir.filePath(QStringLiteral("cfg")).toUtf8());
        qputenv("XDG_DATA_HOME", program.dir.filePath(QStringLiteral("data")).toUtf8());
        const QString bills = program.dir.filePath(QStringLiteral("szamla.csv"));
        program.prompts.saveFileNames << bills;
        program.start();
        program.lifecycle->createNewBillFile();
        // New bill files are proposed in the documents folder, here the home.
        QCOMPARE(program.prompts.fileDialogStarts, QStringList{program.home()});
        QCOMPARE(
            readFile(program.dir.filePath(QStringLiteral("data/kalvinor/kedvezmeny/gaz.csv"))), crlf({kHeader, k2024}));
        QVERIFY(readFile(program.dir.filePath(QStringLiteral("cfg/kalvinor/kalvinor.ini")))
                    .contains("LastDB=" + bills.toUtf8()));
        QCOMPARE(filesBelow(program.home()), QStringList());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // A program folder of its own keeps today's layout: its files beside it,
    // nothing in the home.
    void programFolderOfItsOwn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
        const QString folder = dir.filePath(QStringLiteral("kalvinor"));
        const QByteArray discounts = crlf({kHeader, k2024});
        QVERIFY(writeFile(folder + QStringLiteral("/kedvezmeny/gaz.csv"), discounts));
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        BillFileLifecycle lifecycle(workspace, folder);
        lifecycle.startUp();
        QCOMPARE(workspace.CSVData2().fileName(), folder + QStringLiteral("/kedvezmeny/gaz.csv"));
        QVERIFY(lifecycle.exit());
        QCOMPARE(readFile(folder + QStringLiteral("/kedvezmeny/gaz.csv")), discounts);
        QCOMPARE(filesBelow(home), QStringList());
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config")));
    }
};

QTEST_GUILESS_MAIN(TestUserFiles)
#include "tst_user_files.moc"
