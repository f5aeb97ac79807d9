// Which layout the program keeps its files in, found from where its
// executable lies, and the paths of each layout.

#include "data/ProgramPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Each data row builds its folders under a fresh temporary root, so the layout follows from what
// exists and can be written there.
class TestProgramPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two things turn a row per user: a program folder named bin with share/kalvinor beside it, or
    // a program folder that cannot be written. Any other row keeps its files in the program
    // folder.
    void layout_data()
    {
        QTest::addColumn<QString>("programFolder"); // below a temporary root
        QTest::addColumn<QStringList>("folders"); // made below the root first
        QTest::addColumn<bool>("readOnly"); // the program folder's write bits taken away
        QTest::addColumn<bool>("perUser");
        QTest::addColumn<QString>("shipped"); // below the root

        QTest::newRow("build folder") << "build/bin" << QStringList{"build/bin"} << false << false << "build/bin/";
        QTest::newRow("install into a folder of one's own")
            << ".local/opt/kalvinor" << QStringList{".local/opt/kalvinor"} << false << false << ".local/opt/kalvinor/";
        // No folder is made here, so nothing can be written to it yet. A missing folder still
        // counts as the user's own and must not be taken for a read-only one.
        QTest::newRow("not made yet") << "opt/kalvinor" << QStringList{} << false << false << "opt/kalvinor/";
        QTest::newRow("under usr") << "usr/bin" << QStringList{"usr/bin", "usr/share/kalvinor"} << false << true
                                   << "usr/share/kalvinor/";
        // share alone is not enough: without the kalvinor folder in it, usr/bin is treated like
        // any folder of one's own.
        QTest::newRow("a bin without share/kalvinor")
            << "usr/bin" << QStringList{"usr/bin", "usr/share"} << false << false << "usr/bin/";
        // The folder's name counts too: usr/kalvinor has share/kalvinor beside it but is no bin,
        // so it stays self-contained.
        QTest::newRow("share/kalvinor beside another folder")
            << "usr/kalvinor" << QStringList{"usr/kalvinor", "usr/share/kalvinor"} << false << false << "usr/kalvinor/";
        // The one row where the two answers part: the user's files move away, yet the shipped ones
        // are still looked for beside the program.
        QTest::newRow("read-only program folder")
            << "opt/kalvinor" << QStringList{"opt/kalvinor"} << true << true << "opt/kalvinor/";
    }

    void layout()
    {
        QFETCH(QString, programFolder);
        QFETCH(QStringList, folders);
        QFETCH(bool, readOnly);
        QFETCH(bool, perUser);
        QFETCH(QString, shipped);
        if (readOnly && geteuid() == 0)
            QSKIP("root writes to any folder; tst_install runs the read-only program folder as another user");

        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString &folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        const QString folder = root.filePath(programFolder);
        // Read and execute stay, so the folder can still be entered but nothing can be created in
        // it.
        if (readOnly)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // The order is config, data, documents, home. None of these folders is made, so the paths
        // compared below need not exist.
        const UserFolders user{
            root.filePath("config"), root.filePath("data"), root.filePath("home/Dokumentumok"), root.filePath("home")};
        const ProgramPaths paths(folder, user);
        // The write bits come back before the first comparison. perUser() must therefore rest on
        // what the constructor saw: asked afresh now, the folder would be writable.
        if (readOnly)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(paths.perUser(), perUser);
        QCOMPARE(paths.folder(), folder + u'/');
        QCOMPARE(paths.shippedFolder(), root.filePath(shipped));
        QCOMPARE(paths.shippedDiscountFile(), root.filePath(shipped) + QStringLiteral("kedvezmeny/gaz.csv"));
        QCOMPARE(paths.sampleBillFile(), root.filePath(shipped) + QStringLiteral("szamlak/gaz/MINTA.CSV"));
        // Per user, settings go below config, while the discount table and version file go below
        // data. There is no default bill, which shows as an empty string.
        if (perUser) {
            QCOMPARE(paths.settingsFile(), root.filePath("config/kalvinor/kalvinor.ini"));
            QCOMPARE(paths.discountFile(), root.filePath("data/kalvinor/kedvezmeny/gaz.csv"));
            QCOMPARE(paths.versionFile(), root.filePath("data/kalvinor/version.txt"));
            QCOMPARE(paths.defaultBillFile(), QString());
            // No documents folder yet: the home.
            QCOMPARE(paths.billFolder(), root.filePath("home"));
        } else {
            QCOMPARE(paths.settingsFile(), folder + QStringLiteral("/kalvinor.ini"));
            QCOMPARE(paths.discountFile(), folder + QStringLiteral("/kedvezmeny/gaz.csv"));
            QCOMPARE(paths.versionFile(), folder + QStringLiteral("/version.txt"));
            QCOMPARE(paths.defaultBillFile(), folder + QStringLiteral("/szamlak/gaz/szamla.csv"));
            QCOMPARE(paths.billFolder(), folder + QStringLiteral("/szamlak/gaz"));
        }
        // The paper module follows the shipped folder, not perUser: the read-only row is per user
        // and still expects opt/kalvinor/kalvinor-paper.
        const QString paper = shipped.startsWith(QLatin1String("usr/share"))
            ? root.filePath("usr/lib/kalvinor/kalvinor-paper")
            : folder + QStringLiteral("/kalvinor-paper");
        QCOMPARE(paths.paperModule(), paper);
    }

    // Per user the dialogs start in the documents folder wherever the
    // program lies, or in the home when there is none.
    void perUserDialogFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath("usr/bin"));
        QVERIFY(QDir(root.path()).mkpath("usr/share/kalvinor"));
        const QString home = root.filePath("home");
        const QString documents = home + QStringLiteral("/Dokumentumok");
        // Built while neither home nor documents exists. The same object must give a new answer
        // once documents is made, so the folder has to be looked up at each call and not kept from
        // construction.
        const ProgramPaths paths(
            root.filePath("usr/bin"), UserFolders{home + "/.config", home + "/.local/share", documents, home});
        QCOMPARE(paths.dialogFolder(documents, home), home);
        QVERIFY(QDir().mkpath(documents));
        QCOMPARE(paths.dialogFolder(documents, home), documents);
        QCOMPARE(paths.billFolder(), documents);
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_program_paths.moc"
