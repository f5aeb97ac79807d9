/*
 * Reads the window program's arguments before any application object exists and decides whether it
 * can start at all. Parsing comes first and may already finish the run with help, version or a
 * usage error. If not, the chosen platform and the environment are checked for a desktop session,
 * and a missing one finishes the run as well. The caller gets one result: either finished, with
 * texts and an exit status, or a bill file and platform to go on with.
 */
#include "shell/WindowCommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

// QCommandLineParser::helpText() needs the application object, which does
// not exist yet.
const char kUsage[] = "Usage: kalvinor [BILLFILE]\n"
                      "Keeps monthly gas part bills and recomputes them.\n"
                      "\n"
                      "  BILLFILE       the bill file to open instead of the one opened last\n"
                      "  -h, --help     print this help and exit\n"
                      "  -v, --version  print the version and exit\n"
                      "\n"
                      "Without a graphical desktop it runs under a virtual one: xvfb-run -a kalvinor\n"
                      "The headless verbs are in kalvinor-cli (kalvinor-cli --help).\n";

// Qt's options as QGuiApplication, QApplication and the X11 platform read
// them; the parser only steps over them.
const char *const kQtValueOptions[]
    = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
        "geometry", "title", "icon", "display", "name", "session", "style", "stylesheet", "qmljsdebugger"};
// These take no value, so the word after them is still read on its own. Listed among the value
// options, "-reverse" would swallow the bill file that follows it.
const char *const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// A name the shell reads back unchanged, quoted otherwise.
QString shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:,=@%-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    // Inside single quotes the shell treats each character literally except the quote itself, so
    // that one closes the quoting, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'. An empty word does not match the pattern and becomes ''.
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

// The program name stays in front as the first entry: the parser skips that entry, and the message
// about a missing display repeats it.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

WindowCommandLine parseWindowCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words: "-reverse" must not read as -r -e -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const char *name : kQtValueOptions) {
        // The value name is what makes the option take a value. Without it, "-platform offscreen
        // bills.csv" would leave two positional arguments and be refused as two bill files.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("BILLFILE"), QString(), QStringLiteral("[BILLFILE]"));

    WindowCommandLine result;
    // parse() only reports its result, whereas process() would print messages and end the program
    // by itself. A failed parse is not acted on until version and help have been looked at, so
    // "--help" still answers beside an unknown option. With both given, version wins.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(version)) {
        result.finished = true;
        result.output = QStringLiteral("kalvinor " KALVINOR_VERSION "\n");
        return result;
    }
    if (parser.isSet(help)) {
        result.finished = true;
        result.output = QString::fromUtf8(kUsage);
        return result;
    }
    QString error;
    if (!parsed)
        error = parser.errorText();
    else if (parser.positionalArguments().size() > 1)
        error = QStringLiteral("Only one bill file can be opened at a time.");
    if (!error.isEmpty()) {
        result.finished = true;
        result.exitStatus = kUsageError;
        result.errorOutput = QStringLiteral("kalvinor: %1\n\n").arg(error) + QString::fromUtf8(kUsage);
        return result;
    }
    // Made absolute here, so the path no longer depends on the current folder: "../a.csv" from
    // /home/u becomes /home/a.csv, while an absolute path is just tidied. Without an argument
    // billFile keeps its default.
    if (!parser.positionalArguments().isEmpty())
        result.billFile = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(parser.positionalArguments().first()));
    result.platform = parser.value(QStringLiteral("platform"));
    return result;
}

// An empty result means that the start may go on. One usable platform in the list is enough, so
// the line is built only after each of them has turned out to lack its variable.
QString missingDisplayLine(const QString &programName, const QString &platform, const QProcessEnvironment &environment)
{
    QString platforms = platform;
    // The command line wins over the environment, so the variable is read only when no platform
    // was given.
    if (platforms.isEmpty())
        platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Qt takes the first of a ";"-separated list that loads; ":" starts a
    // platform's own options.
    QStringList names;
    // "xcb:opt; offscreen" gives the names "xcb" and "offscreen".
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    // With no platform named, either kind of desktop session will do.
    if (names.isEmpty())
        names = {QStringLiteral("xcb"), QStringLiteral("wayland")};

    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        QString variable;
        if (name == QStringLiteral("xcb"))
            variable = QStringLiteral("DISPLAY");
        else if (name.startsWith(QStringLiteral("wayland")))
            variable = QStringLiteral("WAYLAND_DISPLAY");
        else
            return QString(); // offscreen, eglfs, vnc, ...: no desktop session needed
        // A variable that is set but empty counts as missing.
        if (!environment.value(variable).isEmpty())
            return QString();
        // "wayland;wayland-egl" asks for the same variable twice; listing it once keeps the
        // wording below in the singular.
        if (!missing.contains(variable))
            missing << variable;
    }
    // The list cannot be empty here, since each name either returned or left its variable in it.
    // The default pair gives "neither DISPLAY nor WAYLAND_DISPLAY is set".
    const QString reason = missing.size() == 1
        ? QStringLiteral("%1 is not set").arg(missing.first())
        : QStringLiteral("neither %1 is set").arg(missing.join(QStringLiteral(" nor ")));
    // Both texts are filled in by one arg() call, so a percent sign in the program name is not
    // taken for a place to fill.
    return QStringLiteral("kalvinor needs a graphical desktop, and there is none here (%1); "
                          "to try it without one, run: xvfb-run -a %2")
        .arg(reason, shellWord(programName));
}

WindowCommandLine readWindowCommandLine(
    const QStringList &arguments, const QString &workingFolder, const QProcessEnvironment &environment)
{
    WindowCommandLine commandLine = parseWindowCommandLine(arguments, workingFolder);
    // Help, version and usage errors need no display, so they leave before the desktop is looked
    // for.
    if (commandLine.finished)
        return commandLine;
    const QString line = missingDisplayLine(
        arguments.isEmpty() ? QStringLiteral("kalvinor") : arguments.first(), commandLine.platform, environment);
    if (!line.isEmpty()) {
        commandLine.finished = true;
        commandLine.exitStatus = kNoDisplay;
        commandLine.errorOutput = line + u'\n';
    }
    return commandLine;
}
