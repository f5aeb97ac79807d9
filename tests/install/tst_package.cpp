// The Debian package of this build (build/deb/, made by tools/deb.sh before
// the tests run), unpacked into a scratch root and run where it lies with a
// scratch home: the installed program finds its shipped files from its own
// executable and writes only below the user's home.

#include "ProcessRun.h"
#include "TestSupport.h"
#include "shell/CliCommands.h"
#include "shell/ManPages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

const QString kAppId = QStringLiteral(KALVINOR_APP_ID);

using ProcessRun::run;

// Every file and folder below a folder with its size, time and content's
// hash: what "nothing was written there" is checked against.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = QDir(folder).relativeFilePath(info.filePath());
        if (info.isFile() && !info.isSymLink())
            entry += QStringLiteral(" %1 %2 %3")
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(QString::fromLatin1(
                             QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha1).toHex()));
        entries << entry;
    }
    entries.sort();
    return entries;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // where the package is unpacked
    QString m_home;
    QString m_bills; // the sample copied out, as a user would
    QStringList m_before;

    QString inRoot(const QString &relative) const { return m_root + u'/' + relative; }
    QString cli() const { return inRoot(QStringLiteral("usr/bin/kalvinor-cli")); }

    // A desktop session's environment for a fresh user, in Hungarian.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("hu_HU.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("hu_HU.UTF-8"));
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QDir out(QStringLiteral(KALVINOR_BUILD_DIR "/deb"));
        const QStringList debs = out.entryList({QStringLiteral("kalvinor_" KALVINOR_VERSION "_*.deb")}, QDir::Files);
        if (debs.isEmpty())
            QSKIP("No package of this version in build/deb/: sh tools/deb.sh makes it (the test command does)");
        QCOMPARE(debs.size(), 1);
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("root"));
        m_home = m_dir.filePath(QStringLiteral("home"));
        m_bills = m_dir.filePath(QStringLiteral("bills/MINTA.CSV"));
        QVERIFY(QDir().mkpath(m_home));
        const ProcessRun::Result unpacked
            = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), out.filePath(debs.first()), m_root});
        QVERIFY2(unpacked.status == 0, qPrintable(unpacked.err));
        m_before = snapshot(m_root);
        QVERIFY(!m_before.isEmpty());
    }

    void contents_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source"); // the file it must equal, below the sources; empty: only there

        QTest::newRow("window") << "usr/bin/kalvinor" << QString();
        QTest::newRow("command line") << "usr/bin/kalvinor-cli" << QString();
        QTest::newRow("paper module") << "usr/lib/kalvinor/kalvinor-paper.so" << QString();
        QTest::newRow("discount file") << "usr/share/kalvinor/kedvezmeny/gaz.csv"
                                       << "sample/kedvezmeny/gaz.csv";
        QTest::newRow("sample") << "usr/share/kalvinor/szamlak/gaz/MINTA.CSV"
                                << "sample/szamlak/gaz/MINTA.CSV";
        QTest::newRow("icon") << "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg"
                              << "desktop/" + kAppId + ".svg";
        QTest::newRow("menu entry") << "usr/share/applications/" + kAppId + ".desktop" << QString();
        QTest::newRow("metainfo") << "usr/share/metainfo/" + kAppId + ".metainfo.xml" << QString();
        QTest::newRow("manual page") << "usr/share/man/man1/kalvinor.1.gz" << QString();
        QTest::newRow("manual page of the verbs") << "usr/share/man/man1/kalvinor-cli.1.gz" << QString();
        QTest::newRow("copyright") << "usr/share/doc/kalvinor/copyright"
                                   << "packaging/debian/copyright";
        QTest::newRow("changelog") << "usr/share/doc/kalvinor/changelog.gz" << QString();
    }

    void contents()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QVERIFY2(QFileInfo(inRoot(path)).isFile(), qPrintable(path));
        if (!source.isEmpty())
            QCOMPARE(readFile(inRoot(path)), readFile(QStringLiteral(KALVINOR_SOURCE_DIR "/") + source));
    }

    void menuEntry()
    {
        const QByteArray entry = readFile(inRoot("usr/share/applications/" + kAppId + ".desktop"));
        QVERIFY(entry.contains("\nExec=kalvinor %f\n"));
        QVERIFY(entry.contains("\nTryExec=kalvinor\n"));
        QVERIFY(entry.contains("\nIcon=" + kAppId.toUtf8() + "\n"));
    }

    // The page is the one written from the verb table, and so names every
    // verb the installed program's usage names.
    void manPageListsEveryVerb()
    {
        const ProcessRun::Result page
            = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), inRoot("usr/share/man/man1/kalvinor-cli.1.gz")});
        QCOMPARE(page.status, 0);
        QCOMPARE(QString::fromUtf8(page.out), ManPages::cli());
        const ProcessRun::Result usage = run(cli(), {QStringLiteral("--help")}, userEnvironment());
        QCOMPARE(usage.status, 0);
        for (const CliVerb &verb : cliVerbs()) {
            QVERIFY2(usage.out.contains("  " + verb.synopsis().toUtf8() + "\n"), qPrintable(verb.name));
            QVERIFY2(
                page.out.contains(".B " + ManPages::escaped(verb.synopsis()).toUtf8() + "\n"), qPrintable(verb.name));
        }
    }

    // The first start of a user who never ran the program: the command line
    // copies the shipped discount file into the home and finds the sample's
    // year in it; a bill computes; the window remembers the bill file in the
    // user's settings. Nothing else is written in the home, and nothing at all
    // below the unpacked usr.
    void firstStart()
    {
        QVERIFY(writeFile(m_bills, readFile(inRoot("usr/share/kalvinor/szamlak/gaz/MINTA.CSV"))));
        const QProcessEnvironment env = userEnvironment();

        // The sample's bills are not computed yet, which the summary reports
        // as error lines: the year's row is what tells the files were found.
        const ProcessRun::Result summary = run(cli(), {QStringLiteral("summary"), m_bills}, env);
        const QList<QByteArray> lines = summary.out.split('\n');
        QVERIFY2(lines.size() >= 2 && lines.at(1).startsWith("2024\t2024-08-01\t2025-07-31\t63645\t"),
            qPrintable(QString::fromUtf8(summary.out) + summary.err));
        QCOMPARE(filesBelow(m_home), QStringList{QStringLiteral(".local/share/kalvinor/kedvezmeny/gaz.csv")});
        QCOMPARE(readFile(m_home + QStringLiteral("/.local/share/kalvinor/kedvezmeny/gaz.csv")),
            readFile(inRoot("usr/share/kalvinor/kedvezmeny/gaz.csv")));

        const ProcessRun::Result calculated
            = run(cli(), {QStringLiteral("calculate"), m_bills, QStringLiteral("1")}, env);
        QVERIFY2(calculated.status == 0, qPrintable(calculated.err));
        QVERIFY(readFile(m_bills) != readFile(inRoot("usr/share/kalvinor/szamlak/gaz/MINTA.CSV")));

        const ProcessRun::Result pdf = run(cli(),
            {QStringLiteral("summary"), m_bills, QStringLiteral("--pdf"),
                m_dir.filePath(QStringLiteral("bills/e.pdf"))},
            env);
        // The paper module is found in usr/lib/kalvinor/ (the later bills'
        // missing figures are error lines, hence no exit status here).
        QVERIFY2(readFile(m_dir.filePath(QStringLiteral("bills/e.pdf"))).startsWith("%PDF-"), qPrintable(pdf.err));

        QProcessEnvironment windowEnv = env;
        windowEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess window;
        window.setProcessEnvironment(windowEnv);
        window.start(inRoot(QStringLiteral("usr/bin/kalvinor")), {m_bills});
        QVERIFY(window.waitForStarted());
        QVERIFY2(!window.waitForFinished(1500), qPrintable(window.readAllStandardError()));
        const QString settings = m_home + QStringLiteral("/.config/kalvinor/kalvinor.ini");
        QTRY_VERIFY2(
            readFile(settings).contains("LastDB=" + m_bills.toUtf8() + "\r\n"), readFile(settings).constData());
        window.kill();
        window.waitForFinished();

        QCOMPARE(filesBelow(m_home),
            (QStringList{QStringLiteral(".config/kalvinor/kalvinor.ini"),
                QStringLiteral(".local/share/kalvinor/kedvezmeny/gaz.csv")}));
        QCOMPARE(snapshot(m_root), m_before);
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
