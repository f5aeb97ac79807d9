// The window's command line and the check for a display, both decided before
// the application object exists.

#include "shell/WindowCommandLine.h"

#include <QTest>

namespace {

// Relative bill file names in the tests are resolved against this folder, so "../gaz/2023.csv"
// climbs out of szamlak and lands in its sibling folder gaz.
const QString kWorking = QStringLiteral("/home/anna/szamlak");

// Starts from an empty environment, so the variables of the desktop that runs the tests cannot
// leak in. Each assignment is cut at its first '=' only:
// "QT_QPA_PLATFORM=offscreen:fontengine=freetype" keeps "offscreen:fontengine=freetype" as its
// value, and "DISPLAY=" gives a variable that is set but empty.
QProcessEnvironment environment(const QStringList &assignments)
{
    QProcessEnvironment env;
    for (const QString &assignment : assignments)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return env;
}

} // namespace

class TestWindowCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows here let the start go on. An empty billFile or platform means that the command line
    // named none.
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("billFile");
        QTest::addColumn<QString>("platform");

        QTest::newRow("nothing") << QStringList{} << QString() << QString();
        QTest::newRow("relative bill file") << QStringList{"../gaz/2023.csv"} << "/home/anna/gaz/2023.csv" << QString();
        QTest::newRow("full path") << QStringList{"/tmp/a b/szamla.csv"} << "/tmp/a b/szamla.csv" << QString();
        // After "--" a leading dash no longer makes an option, so "-v.csv" is a file in the
        // working folder.
        QTest::newRow("after --") << QStringList{"--", "-v.csv"} << "/home/anna/szamlak/-v.csv" << QString();
        // "-platform", "-style" and "-qwindowtitle" take the next argument with them, while
        // "-reverse" stands alone. If "fusion" or "T" were left behind, it would count as a second
        // bill file and end in status 2.
        QTest::newRow("Qt's options are stepped over")
            << QStringList{"-platform", "offscreen", "-reverse", "-style", "fusion", "x.csv", "-qwindowtitle", "T"}
            << "/home/anna/szamlak/x.csv"
            << "offscreen";
        QTest::newRow("--platform=") << QStringList{"--platform=xcb"} << QString() << "xcb";
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, billFile);
        QFETCH(QString, platform);
        // The program's name goes first, as in argv, so that the arguments under test start at
        // index 1.
        const WindowCommandLine line = parseWindowCommandLine(QStringList{"kalvinor"} + args, kWorking);
        // Checked before the fields, so a row that is refused shows its error text rather than a
        // puzzling mismatch.
        QVERIFY2(!line.finished, qPrintable(line.errorOutput));
        QCOMPARE(line.billFile, billFile);
        QCOMPARE(line.platform, platform);
    }

    // Rows that end the program at once: status 0 answers on output, status 2 complains on
    // errorOutput. errorStart holds just the beginning of the complaint.
    void finishing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorStart");

        // KALVINOR_VERSION has to be a string literal, because it is joined to its neighbours at
        // compile time.
        const QString version = QStringLiteral("kalvinor " KALVINOR_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        // A request for the version wins even when a bill file stands before it, and that file is
        // then not reported.
        QTest::newRow("version with a bill file") << QStringList{"a.csv", "--version"} << 0 << version << QString();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: kalvinor [BILLFILE]\n" << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: kalvinor [BILLFILE]\n" << QString();
        QTest::newRow("two bill files")
            << QStringList{"a.csv", "b.csv"} << 2 << QString()
            << "kalvinor: Only one bill file can be opened at a time.\n\nUsage: kalvinor [BILLFILE]\n";
        // The message names the option without its dashes, whereas the row below expects
        // '-platform' with its dash.
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QString()
                                        << "kalvinor: Unknown option 'frobnicate'.\n\nUsage:";
        QTest::newRow("-platform without a value")
            << QStringList{"-platform"} << 2 << QString() << "kalvinor: Missing value after '-platform'.\n";
    }

    void finishing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errorStart);
        const WindowCommandLine line = parseWindowCommandLine(QStringList{"kalvinor"} + args, kWorking);
        QVERIFY(line.finished);
        QCOMPARE(line.exitStatus, status);
        // The version line is all there is; help text goes on after its first line.
        if (output.startsWith(QStringLiteral("kalvinor ")))
            QCOMPARE(line.output, output);
        else
            QVERIFY2(line.output.startsWith(output), qPrintable(line.output));
        QVERIFY2(line.errorOutput.startsWith(errorStart), qPrintable(line.errorOutput));
        // An empty errorStart matches any text, so this comparison is what demands silence for
        // status 0 and a message for every other status.
        QVERIFY((status == 0) == line.errorOutput.isEmpty());
        QVERIFY(line.billFile.isEmpty());
    }

    // An empty reason means that a display was found. Otherwise the reason is the text that
    // display() expects inside the parentheses of the message.
    void display_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("reason");

        QTest::newRow("X11") << QString() << QStringList{"DISPLAY=:0"} << QString();
        QTest::newRow("Wayland") << QString() << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QString();
        QTest::newRow("nothing") << QString() << QStringList{"HOME=/root"}
                                 << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        // A variable that is set to nothing counts as not set.
        QTest::newRow("set but empty") << QString() << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="}
                                       << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        QTest::newRow("offscreen") << QString() << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString();
        // What follows the colon is options for the platform plugin, so just "offscreen" decides
        // that no display is needed.
        QTest::newRow("offscreen with options")
            << QString() << QStringList{"QT_QPA_PLATFORM=offscreen:fontengine=freetype"} << QString();
        // Once a platform is named, its own variable counts: a Wayland display does not help xcb.
        QTest::newRow("xcb needs DISPLAY")
            << QString() << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << "DISPLAY is not set";
        // "wayland-egl" is held to the same variable as "wayland", although DISPLAY is set here.
        QTest::newRow("wayland needs WAYLAND_DISPLAY")
            << QString() << QStringList{"QT_QPA_PLATFORM=wayland-egl", "DISPLAY=:0"} << "WAYLAND_DISPLAY is not set";
        // One usable entry in the list is enough. With DISPLAY alone, wayland fails but xcb can
        // start.
        QTest::newRow("fallback list") << QString() << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"}
                                       << QString();
        QTest::newRow("fallback to offscreen")
            << QString() << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << QString();
        // An empty value is treated like a missing one, so both display variables are looked at
        // again.
        QTest::newRow("empty QT_QPA_PLATFORM")
            << QString() << QStringList{"QT_QPA_PLATFORM="} << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        // The option overrides the variable in both directions: here it removes the need for
        // DISPLAY, and in the "-platform xcb" row it brings that need back.
        QTest::newRow("-platform before the variable")
            << "offscreen" << QStringList{"QT_QPA_PLATFORM=xcb"} << QString();
        QTest::newRow("-platform xcb") << "xcb" << QStringList{"QT_QPA_PLATFORM=offscreen"} << "DISPLAY is not set";
    }

    void display()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, env);
        QFETCH(QString, reason);
        const QString line = missingDisplayLine(QStringLiteral("kalvinor"), platform, environment(env));
        if (reason.isEmpty()) {
            QCOMPARE(line, QString());
        } else {
            QCOMPARE(line,
                QStringLiteral("kalvinor needs a graphical desktop, and there is none here (%1); to try it without "
                               "one, run: xvfb-run -a kalvinor")
                    .arg(reason));
        }
    }

    void hintNamesTheProgramAsStarted_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("hint");

        QTest::newRow("relative") << "build/bin/kalvinor"
                                  << "xvfb-run -a build/bin/kalvinor";
        QTest::newRow("blank") << "/opt/my apps/kalvinor"
                               << "xvfb-run -a '/opt/my apps/kalvinor'";
        // Nothing can be escaped inside single quotes in a shell, so the word is closed, an
        // escaped quote is added and the word is opened again: anna's becomes 'anna'\''s'.
        QTest::newRow("quote") << "/opt/anna's/kalvinor"
                               << "xvfb-run -a '/opt/anna'\\''s/kalvinor'";
    }

    void hintNamesTheProgramAsStarted()
    {
        QFETCH(QString, program);
        QFETCH(QString, hint);
        // With no platform and an empty environment the message is certain to appear, and the hint
        // has to be its very end so that it can be copied.
        QVERIFY(missingDisplayLine(program, QString(), QProcessEnvironment()).endsWith(hint));
    }

    // The order main() relies on: what needs no display answers first.
    void read_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("billFile");

        QTest::newRow("version without a display")
            << QStringList{"--version"} << QStringList{} << true << 0 << QString();
        QTest::newRow("help without a display") << QStringList{"--help"} << QStringList{} << true << 0 << QString();
        QTest::newRow("usage error without a display") << QStringList{"--x"} << QStringList{} << true << 2 << QString();
        // Status 1 is kept for the missing display, apart from status 2 for a wrong command line.
        QTest::newRow("no display") << QStringList{} << QStringList{} << true << 1 << QString();
        QTest::newRow("display") << QStringList{"a.csv"} << QStringList{"DISPLAY=:1"} << false << 0
                                 << "/home/anna/szamlak/a.csv";
        // No variable is set, so this passes only if the platform found by the parser reaches the
        // display check.
        QTest::newRow("-platform offscreen")
            << QStringList{"-platform", "offscreen"} << QStringList{} << false << 0 << QString();
    }

    void read()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(bool, finished);
        QFETCH(int, status);
        QFETCH(QString, billFile);
        const WindowCommandLine line
            = readWindowCommandLine(QStringList{"/usr/bin/kalvinor"} + args, kWorking, environment(env));
        QCOMPARE(line.finished, finished);
        QCOMPARE(line.exitStatus, status);
        QCOMPARE(line.billFile, billFile);
        if (status == 1) {
            QCOMPARE(line.output, QString());
            // missingDisplayLine() returns its text without a line end, as display() shows;
            // readWindowCommandLine() adds the single one counted here.
            QCOMPARE(line.errorOutput.count(u'\n'), 1);
            QVERIFY(line.errorOutput.endsWith(QStringLiteral("xvfb-run -a /usr/bin/kalvinor\n")));
        }
    }
};

// Runs on a QCoreApplication, so these tests need no display themselves. The class is declared in
// a .cpp file, which is why its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestWindowCommandLine)
#include "tst_window_command_line.moc"
