// `cmake --install` into a temporary folder, the home's desktop entries
// pointed into it too, then the installed program run from there.

#include "ProcessRun.h"
#include "TestSupport.h"
#include "data/BillFields.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// The build's application id. The desktop entry, the icon and the metainfo file are all named
// after it, so the tests build each of those paths from this one value.
const QString kAppId = QStringLiteral(KALVINOR_APP_ID);

using ProcessRun::run;

// What a desktop session without any display or Qt setting would hand over.
QProcessEnvironment plainEnvironment(const QString &home)
{
    // Starts from the test's own environment so that PATH and the like still work, then takes out
    // what would change the result.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR would make cmake put its own folder in front of every install path, and
    // XDG_DATA_HOME would lead the desktop entries out of the temporary home. The other three
    // could give the program a display, or a platform that needs none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "DESTDIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

// Gives the tool's path or, when the build did not find it, a message starting with "missing" in
// place of the path. Callers must check for that start before running the result, and show the
// message as the reason of the failure.
QString tool(const char *path, const char *package)
{
    const QString program = QString::fromUtf8(path);
    // CMake stores a name ending in NOTFOUND when a search for a program fails.
    if (program.isEmpty() || program.endsWith(QStringLiteral("NOTFOUND")))
        return QStringLiteral("missing: install the Debian package ") + QString::fromLatin1(package);
    return program;
}

// Splits at the line feed alone, so a line from a file with CRLF endings keeps its '\r';
// windowStarts counts on that. No matching line gives an empty string.
QString firstLineStarting(const QByteArray &content, const QByteArray &start)
{
    for (const QByteArray &line : content.split('\n')) {
        if (line.startsWith(start))
            return QString::fromUtf8(line);
    }
    return QString();
}

} // namespace

// One install made in initTestCase is shared by the slots, which Qt Test runs in the order they
// are declared. That order matters: programFolder expects no settings file, windowStarts makes the
// program write one, and reinstallKeepsTheUsersFiles overwrites it and edits the discount file.
// Tests that need an untouched home or program folder install into folders of their own inside
// m_dir.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Stands in for the user's home in the shared install and the runs from it. It lies in m_dir,
    // so the desktop entries and links never reach the real home and vanish with the folder.
    QString m_home;
    // The shared install's program folder; like m_home it is empty until initTestCase has run.
    QString m_prefix;

    // An empty prefix installs into the build's own default program folder.
    ProcessRun::Result install(const QString &prefix, const QProcessEnvironment &env)
    {
        // The component keeps the build's install_manifest.txt, which belongs
        // to the real install, untouched.
        QStringList args{QStringLiteral("--install"), QStringLiteral(KALVINOR_BUILD_DIR), QStringLiteral("--component"),
            QStringLiteral("kalvinor")};
        // With no --prefix cmake takes the one the build was configured with, which is what
        // defaultFolderFollowsTheInstallingUser is about.
        if (!prefix.isEmpty())
            args << QStringLiteral("--prefix") << prefix;
        return run(QStringLiteral(KALVINOR_CMAKE), args, env);
    }

    QString inPrefix(const QString &relative) const { return m_prefix + u'/' + relative; }
    QString inHome(const QString &relative) const { return m_home + u'/' + relative; }

private Q_SLOTS:
    // Qt Test calls this before the other slots, and a failure or skip here keeps all of them from
    // running, so none of them has to check that the install is there.
    void initTestCase()
    {
        if (!QStringLiteral(KALVINOR_DESKTOP_HOME_SETTING).isEmpty())
            QSKIP("KALVINOR_DESKTOP_HOME is set in this build: an install would write its desktop entries there");
        QVERIFY(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        // A blank in the folder name is what the .desktop file must quote.
        m_prefix = m_dir.filePath(QStringLiteral("my apps/kalvinor"));
        const ProcessRun::Result result = install(m_prefix, plainEnvironment(m_home));
        QVERIFY2(result.status == 0, qPrintable(QString::fromUtf8(result.out) + result.err));
    }

    void programFolder()
    {
        for (const QString &program : {QStringLiteral("kalvinor"), QStringLiteral("kalvinor-cli")}) {
            const QFileInfo info(inPrefix(program));
            QVERIFY2(info.isFile() && info.isExecutable(), qPrintable(program));
        }
        // Compared byte for byte with the source tree, so an install step that changed line
        // endings or encoding would show.
        for (const QString &data : {QStringLiteral("kedvezmeny/gaz.csv"), QStringLiteral("szamlak/gaz/MINTA.CSV")})
            QCOMPARE(readFile(inPrefix(data)), readFile(QStringLiteral(KALVINOR_SOURCE_DIR "/sample/") + data));
        QCOMPARE(readFile(inPrefix(kAppId + QStringLiteral(".svg"))),
            readFile(QStringLiteral(KALVINOR_SOURCE_DIR "/desktop/") + kAppId + QStringLiteral(".svg")));
        // The settings file is the user's, made by the program on first use.
        QVERIFY(!QFile::exists(inPrefix(QStringLiteral("kalvinor.ini"))));
    }

    void desktopEntries()
    {
        for (const QString &program : {QStringLiteral("kalvinor"), QStringLiteral("kalvinor-cli")}) {
            const QFileInfo link(inHome(QStringLiteral(".local/bin/") + program));
            QVERIFY2(link.isSymLink(), qPrintable(link.filePath()));
            // The link must lead to the program in the prefix itself, since the program finds its
            // folder from there when started through the link.
            QCOMPARE(link.symLinkTarget(), inPrefix(program));
        }
        const QString desktopFile = inHome(QStringLiteral(".local/share/applications/%1.desktop").arg(kAppId));
        const QByteArray entry = readFile(desktopFile);
        // The prefix has a blank in it, so the path must be quoted, while %f, the file handed over
        // by the desktop, stays outside the quotes. arg() replaces only %1 and leaves %f as it is.
        QCOMPARE(firstLineStarting(entry, "Exec="), QStringLiteral("Exec=\"%1\" %f").arg(inPrefix("kalvinor")));
        // Unlike Exec, this key holds a plain path and not a command line, so the blank goes in
        // without quotes.
        QCOMPARE(firstLineStarting(entry, "TryExec="), QStringLiteral("TryExec=") + inPrefix("kalvinor"));
        // A bare name with neither folder nor extension: the desktop looks it up in the icon
        // theme, which is why the SVG must lie under hicolor with the same name.
        QCOMPARE(firstLineStarting(entry, "Icon="), QStringLiteral("Icon=") + kAppId);
        QVERIFY(QFile::exists(inHome(QStringLiteral(".local/share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId))));
        const QByteArray metainfo
            = readFile(inHome(QStringLiteral(".local/share/metainfo/%1.metainfo.xml").arg(kAppId)));
        // The id and the launchable entry must match the name of the desktop file, or a software
        // centre cannot connect the description with the program.
        QVERIFY(metainfo.contains("<id>" + kAppId.toUtf8() + "</id>"));
        QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">" + kAppId.toUtf8() + ".desktop</launchable>"));
    }

    void desktopFileValidates()
    {
        const QString validator = tool(DESKTOP_FILE_VALIDATE, "desktop-file-utils");
        QVERIFY2(!validator.startsWith(QStringLiteral("missing")), qPrintable(validator));
        const ProcessRun::Result result
            = run(validator, {inHome(QStringLiteral(".local/share/applications/%1.desktop").arg(kAppId))},
                QProcessEnvironment::systemEnvironment());
        QCOMPARE(result.status, 0);
        // Hints and warnings come with status 0 too.
        QCOMPARE(QString::fromUtf8(result.out) + result.err, QString());
    }

    void metainfoValidates_data()
    {
        QTest::addColumn<QString>("screenshots");

        QTest::newRow("as installed") << QString();
        QTest::newRow("with screenshots") << QStringLiteral("https://example.org/kalvinor/raw/main/docs/");
    }

    // The first row validates the installed file. The second has the project's own script make
    // another one from the template with a screenshot folder set, checks the picture addresses in
    // it, and validates that one, so the installed file stays as it was.
    void metainfoValidates()
    {
        QFETCH(QString, screenshots);
        const QString validator = tool(APPSTREAMCLI, "appstream");
        QVERIFY2(!validator.startsWith(QStringLiteral("missing")), qPrintable(validator));
        QString file = inHome(QStringLiteral(".local/share/metainfo/%1.metainfo.xml").arg(kAppId));
        if (!screenshots.isEmpty()) {
            file = m_dir.filePath(QStringLiteral("screenshots/%1.metainfo.xml").arg(kAppId));
            // cmake reads the -D values only when they come before -P, so the script has to stay
            // last in the list.
            const ProcessRun::Result made = run(QStringLiteral(KALVINOR_CMAKE),
                {QStringLiteral("-DMETAINFO_TEMPLATE=" KALVINOR_SOURCE_DIR "/desktop/%1.metainfo.xml.in").arg(kAppId),
                    QStringLiteral("-DMETAINFO_OUTPUT=") + file, QStringLiteral("-DKALVINOR_APP_ID=") + kAppId,
                    QStringLiteral("-DKALVINOR_SCREENSHOT_BASE_URL=") + screenshots, QStringLiteral("-P"),
                    QStringLiteral(KALVINOR_SOURCE_DIR "/desktop/Metainfo.cmake")},
                QProcessEnvironment::systemEnvironment());
            QVERIFY2(made.status == 0, qPrintable(made.err));
            const QByteArray content = readFile(file);
            // The picture's name is joined directly to the base address, which therefore has to
            // end in a slash, as the one in the data row does.
            for (const char *picture : {"szamlak.png", "grafikon.png", "osszesito.png"})
                QVERIFY2(content.contains(
                             "<image>https://example.org/kalvinor/raw/main/docs/" + QByteArray(picture) + "</image>"),
                    picture);
        }
        // --no-net keeps the validator from fetching the addresses in the file, so the result does
        // not depend on a connection or on the pictures being online.
        const ProcessRun::Result result = run(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), file},
            QProcessEnvironment::systemEnvironment());
        QVERIFY2(result.status == 0, qPrintable(QString::fromUtf8(result.out) + result.err));
    }

    // The paths can be built here because Qt Test calls a data function right before its test,
    // when initTestCase has already set the prefix and the home.
    void versions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("line");

        QTest::newRow("kalvinor") << inPrefix("kalvinor") << "kalvinor " KALVINOR_VERSION "\n";
        QTest::newRow("kalvinor-cli") << inPrefix("kalvinor-cli") << "kalvinor-cli " KALVINOR_VERSION "\n";
        QTest::newRow("through the launcher link")
            << inHome(".local/bin/kalvinor-cli") << "kalvinor-cli " KALVINOR_VERSION "\n";
    }

    // No display here: --version must not need one.
    void versions()
    {
        QFETCH(QString, program);
        QFETCH(QString, line);
        const ProcessRun::Result result = run(program, {QStringLiteral("--version")}, plainEnvironment(m_home));
        QCOMPARE(result.status, 0);
        // The whole output is compared, newline included, and stderr must be empty, so even a
        // single warning from a library makes this fail.
        QCOMPARE(QString::fromUtf8(result.out), line);
        QCOMPARE(result.err, QString());
    }

    // Reading the sample and writing it again must give the same bytes. That also leaves the
    // sample unchanged for the later tests that open it from the same folder.
    void resaveInstalledSample()
    {
        const QString sample = inPrefix(QStringLiteral("szamlak/gaz/MINTA.CSV"));
        const QByteArray before = readFile(sample);
        const ProcessRun::Result result = run(
            inPrefix(QStringLiteral("kalvinor-cli")), {QStringLiteral("resave"), sample}, plainEnvironment(m_home));
        QVERIFY2(result.status == 0, qPrintable(result.err));
        QCOMPARE(readFile(sample), before);
    }

    // The sheet's drawing is loaded from beside the executable, also when it
    // is started through the launcher link, and needs no display.
    void pdfFromInstalled()
    {
        const QString bills = m_home + QStringLiteral("/ures.csv");
        const QString pdf = m_home + QStringLiteral("/ures.pdf");
        // A bill file with no bills is enough, since this is about the sheet being found and drawn
        // and not about what it says.
        QVERIFY(writeFile(bills, BillFields::newFileContent()));
        const ProcessRun::Result result = run(inHome(QStringLiteral(".local/bin/kalvinor-cli")),
            {QStringLiteral("summary"), bills, QStringLiteral("--pdf"), pdf}, plainEnvironment(m_home));
        QVERIFY2(result.status == 0, qPrintable(result.err));
        // A PDF file starts with this signature; the rest of the content is not looked at.
        QVERIFY(readFile(pdf).startsWith("%PDF-"));
    }

    // With no display to connect to, the program must end with status 1 and one readable line. The
    // line break counted below is the one at the end of the suggested command, whose path is in
    // quotes because of the blank in the prefix.
    void withoutDisplay()
    {
        const ProcessRun::Result result = run(inPrefix(QStringLiteral("kalvinor")), {}, plainEnvironment(m_home));
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(QStringLiteral("graphical desktop")), qPrintable(result.err));
        QVERIFY2(result.err.endsWith(QStringLiteral("xvfb-run -a '%1'\n").arg(inPrefix("kalvinor"))),
            qPrintable(result.err));
    }

    // The window comes up offscreen and keeps running until it is closed.
    // Started through the launcher link with the sample, it must find its
    // program folder: the bill file it opens is locked, and the settings file
    // beside the program remembers it.
    void windowStarts()
    {
        const QString sample = inPrefix(QStringLiteral("szamlak/gaz/MINTA.CSV"));
        QProcessEnvironment env = plainEnvironment(m_home);
        // Put back after plainEnvironment took it out: this platform plugin draws into memory and
        // needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The sample's dates are written the Hungarian way.
        env.insert(QStringLiteral("LANG"), QStringLiteral("hu_HU.UTF-8"));
        // LC_ALL wins over LANG and the single LC_ variables, so a session's own LC_TIME or
        // LC_NUMERIC cannot change how the dates and numbers are read.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("hu_HU.UTF-8"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(inHome(QStringLiteral(".local/bin/kalvinor")), {sample});
        QVERIFY(process.waitForStarted());
        // Here a timeout is the good outcome: the program is still running after a second and a
        // half. Had it ended by itself, its stderr would be the message of the failure.
        QVERIFY2(!process.waitForFinished(1500), qPrintable(process.readAllStandardError()));
        // The window opens the file in its own time, so this and the next check are repeated until
        // they hold or Qt Test's time limit runs out.
        QTRY_VERIFY(QFileInfo::exists(sample + QStringLiteral(".lock")));
        // The settings file has CRLF line endings and firstLineStarting cuts only at the line
        // feed, hence the '\r' at the end of the expected text.
        QTRY_VERIFY2(firstLineStarting(readFile(inPrefix(QStringLiteral("kalvinor.ini"))), "LastDB=")
                == QStringLiteral("LastDB=") + sample + u'\r',
            qPrintable(QString::fromUtf8(readFile(inPrefix(QStringLiteral("kalvinor.ini"))))));
        // Ends the program at once, with no chance to tidy up, so its lock file can stay beside
        // the sample. The settings must therefore be written while it runs, not at its exit.
        process.kill();
        process.waitForFinished();
    }

    // The discount file is looked up beside the program, also when it is
    // started through the launcher link: the sample's year gets its period
    // and allowance from the installed discount file.
    void discountFileFoundThroughTheLink()
    {
        QProcessEnvironment env = plainEnvironment(m_home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("hu_HU.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("hu_HU.UTF-8"));
        const ProcessRun::Result result = run(inHome(QStringLiteral(".local/bin/kalvinor-cli")),
            {QStringLiteral("summary"), inPrefix(QStringLiteral("szamlak/gaz/MINTA.CSV"))}, env);
        const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
        // The exit status is not checked, because the sample's bills are not computed and the
        // summary reports that. The year's row is the second line of the output, so at least two
        // are needed before at(1).
        QVERIFY2(lines.size() >= 2, qPrintable(QString::fromUtf8(result.out) + result.err));
        // The dates come out as 2024-08-01 and 2025-07-31 whatever the locale, with tabs between
        // the columns; 63645 is the year's allowance.
        QVERIFY2(
            lines.at(1).startsWith(QStringLiteral("2024\t2024-08-01\t2025-07-31\t63645\t")), qPrintable(lines.at(1)));
    }

    // A reinstall replaces the program but keeps what the user and the
    // program changed.
    void reinstallKeepsTheUsersFiles()
    {
        const QString discounts = inPrefix(QStringLiteral("kedvezmeny/gaz.csv"));
        const QString settings = inPrefix(QStringLiteral("kalvinor.ini"));
        // A year added at the end, as a user might do it. The reinstall must leave the file with
        // this row and not put the shipped one back.
        const QByteArray edited = readFile(discounts) + "2030,2030. 08. 01.,2031. 07. 31.,1000\r\n";
        QVERIFY(writeFile(discounts, edited));
        QVERIFY(writeFile(settings, "[Settings]\r\nLastDB=/x.csv\r\n"));
        // Removed so that finding it again proves the second install really copied the programs,
        // and did not just leave the whole folder alone.
        QVERIFY(QFile::remove(inPrefix(QStringLiteral("kalvinor-cli"))));

        const ProcessRun::Result result = install(m_prefix, plainEnvironment(m_home));
        QVERIFY2(result.status == 0, qPrintable(QString::fromUtf8(result.out) + result.err));
        QCOMPARE(readFile(discounts), edited);
        QCOMPARE(readFile(settings), QByteArray("[Settings]\r\nLastDB=/x.csv\r\n"));
        QVERIFY(QFileInfo(inPrefix(QStringLiteral("kalvinor-cli"))).isExecutable());
        QCOMPARE(QFileInfo(inHome(QStringLiteral(".local/bin/kalvinor"))).symLinkTarget(), inPrefix("kalvinor"));
    }

    // The default program folder is the home of whoever installs, as the
    // links are, not the home of whoever configured the build.
    void defaultFolderFollowsTheInstallingUser()
    {
        if (!KALVINOR_PREFIX_FOLLOWS_HOME)
            QSKIP("This build was configured with its own install prefix");
        // A second home, different from the one of the shared install and of the configured build,
        // so a path fixed when the build was configured would show up here.
        const QString home = m_dir.filePath(QStringLiteral("other home"));
        // The empty prefix makes install() leave out --prefix, so the folder has to come from HOME
        // at install time.
        const ProcessRun::Result result = install(QString(), plainEnvironment(home));
        QVERIFY2(result.status == 0, qPrintable(QString::fromUtf8(result.out) + result.err));
        const QString folder = home + QStringLiteral("/.local/opt/kalvinor");
        QVERIFY2(
            QFileInfo(folder + QStringLiteral("/kalvinor")).isExecutable(), qPrintable(QString::fromUtf8(result.out)));
        QVERIFY(QFile::exists(folder + QStringLiteral("/kedvezmeny/gaz.csv")));
        QCOMPARE(QFileInfo(home + QStringLiteral("/.local/bin/kalvinor")).symLinkTarget(),
            folder + QStringLiteral("/kalvinor"));
    }

    // A program folder the user cannot write to (installed by root into
    // /opt, say): the user's files go into the user's home, the discount file
    // copied from the program folder, and the folder gains nothing.
    void readOnlyProgramFolder()
    {
        // An install of its own, since this folder is made read-only and the other tests write
        // into the shared one.
        const QString prefix = m_dir.filePath(QStringLiteral("readonly/kalvinor"));
        const ProcessRun::Result installed = install(prefix, plainEnvironment(m_home));
        QVERIFY2(installed.status == 0, qPrintable(QString::fromUtf8(installed.out) + installed.err));
        const QString home = m_dir.filePath(QStringLiteral("readonly/home"));
        const QString bills = m_dir.filePath(QStringLiteral("readonly/bills/MINTA.CSV"));
        QVERIFY(QDir().mkpath(home));
        // The bills are copied out of the program folder, so that the only thing the program
        // cannot write to is its own folder.
        QVERIFY(writeFile(bills, readFile(prefix + QStringLiteral("/szamlak/gaz/MINTA.CSV"))));
        // No permission stops root, so as root the program runs as nobody.
        QString program = prefix + QStringLiteral("/kalvinor-cli");
        QStringList args{QStringLiteral("summary"), bills};
        if (geteuid() == 0) {
            // QTemporaryDir makes its folder open to its owner only. Without these two changes the
            // other user could not even reach the program inside it.
            QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("readonly"))).constData(), 0755) == 0);
            // The home, the bills' folder and the bill file go to the user the program will run
            // as; the program folder stays with root, so it cannot be written to.
            for (const QString &own : {home, QFileInfo(bills).absolutePath(), bills})
                QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
            // Builds "setpriv, its options, --, kalvinor-cli, summary, the bill file". The
            // program's path has to go into the list before the variable is set to setpriv below,
            // and "--" keeps setpriv from taking later words as its own options.
            args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                + args;
            program = QStringLiteral("setpriv");
        }
        // Takes away write permission on the folder itself, which stops new files from being made
        // in it; the folders below keep their mode.
        QVERIFY(::chmod(QFile::encodeName(prefix).constData(), 0555) == 0);
        const QStringList before = QDir(prefix).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QProcessEnvironment env = plainEnvironment(home);
        // plainEnvironment leaves these two in. The first would send the settings to the session's
        // own folder instead of the temporary home, and the second belongs to the session's user,
        // who need not be the one the program runs as.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("hu_HU.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("hu_HU.UTF-8"));
        const ProcessRun::Result result = run(program, args, env);
        // Given back before the result is looked at, because a failing check leaves the function
        // at once, and the temporary folder could then not be emptied when the test ends.
        QVERIFY(::chmod(QFile::encodeName(prefix).constData(), 0755) == 0);
        // The sample's bills are not computed yet, which the summary reports
        // as error lines: the year's row is what tells the files were found.
        QVERIFY2(QString::fromUtf8(result.out)
                     .split(u'\n')
                     .value(1)
                     .startsWith(QStringLiteral("2024\t2024-08-01\t2025-07-31\t63645\t")),
            qPrintable(QString::fromUtf8(result.out) + result.err));
        // The copy must equal the shipped file, which shows that the first run found it in the
        // folder it could only read.
        QCOMPARE(readFile(home + QStringLiteral("/.local/share/kalvinor/kedvezmeny/gaz.csv")),
            readFile(prefix + QStringLiteral("/kedvezmeny/gaz.csv")));
        QVERIFY(QFileInfo(home + QStringLiteral("/.config/kalvinor")).isDir());
        // Hidden names are in both lists, so a lock or settings file left in the program folder
        // would be noticed.
        QCOMPARE(QDir(prefix).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void xdgDataHome()
    {
        const QString prefix = m_dir.filePath(QStringLiteral("xdg/kalvinor"));
        const QString dataHome = m_dir.filePath(QStringLiteral("xdg/data"));
        QProcessEnvironment env = plainEnvironment(m_dir.filePath(QStringLiteral("xdg/home")));
        // Added after plainEnvironment, which removes this variable for the other tests.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const ProcessRun::Result result = install(prefix, env);
        QVERIFY2(result.status == 0, qPrintable(QString::fromUtf8(result.out) + result.err));
        const QByteArray entry = readFile(dataHome + QStringLiteral("/applications/%1.desktop").arg(kAppId));
        // No blank in this folder: the path goes in as it is.
        QCOMPARE(firstLineStarting(entry, "Exec="), QStringLiteral("Exec=%1/kalvinor %f").arg(prefix));
        QVERIFY(QFile::exists(dataHome + QStringLiteral("/metainfo/%1.metainfo.xml").arg(kAppId)));
        // The launcher link still goes below HOME, since XDG_DATA_HOME covers only data files. The
        // next check makes sure nothing was written to the default data folder as well.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("xdg/home/.local/bin/kalvinor"))).isSymLink());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("xdg/home/.local/share"))));
    }
};

// The test itself needs no display; windowStarts gives the program it starts an offscreen platform
// of its own.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
