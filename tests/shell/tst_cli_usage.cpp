// Every verb's command line as its syntax reads it: the usage errors, the
// help text written from the syntaxes, and the values a verb gets.

#include "CliRun.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TestSupport;

namespace {

// Feeds argument lists to the command line and compares the exit status, both output streams and
// the working folder with what each row expects. Whole runs go through runCliCaptured in a
// temporary folder that init refills with sample copies before each row. The parser is also tested
// without a verb: readBy flattens what a syntax makes of its arguments into one line of text. The
// usage lines below are written out by hand, not taken from the syntaxes, so a changed syntax
// shows up as a mismatch. The last table asks needsPaper about raw argument lists, with no run at
// all.
const QString kResave = QStringLiteral("Usage: kalvinor-cli resave BILLFILE\n");
const QString kChart = QStringLiteral("Usage: kalvinor-cli chart BILLFILE\n");
const QString kCalculate = QStringLiteral("Usage: kalvinor-cli calculate BILLFILE RECORD [--discounts FILE]\n");
const QString kRecalculate = QStringLiteral("Usage: kalvinor-cli recalculate BILLFILE [--from N] [--discounts FILE]\n");
const QString kSummary
    = QStringLiteral("Usage: kalvinor-cli summary BILLFILE [--discounts FILE] [--csv] [--pdf OUT.pdf]\n");
const QString kCheck = QStringLiteral("Usage: kalvinor-cli check BILLFILE [--discounts FILE]\n");
const QString kBackups = QStringLiteral("Usage: kalvinor-cli backups BILLFILE\n");
const QString kRestore = QStringLiteral("Usage: kalvinor-cli restore BILLFILE BACKUP\n");

// A syntax with one of each kind, for what the parser hands a verb.
const CliSyntax kSample{{{QStringLiteral("FILE")}, {QStringLiteral("N"), CliValue::Number}},
    {{QStringLiteral("--text"), QStringLiteral("VALUE")},
        {QStringLiteral("--count"), QStringLiteral("C"), CliValue::Number}, {QStringLiteral("--flag")}}};
// With no option list, words that begin with dashes are plain positionals. The last rows of
// parse_data depend on this syntax having none.
const CliSyntax kNoOptions{{{QStringLiteral("FILE")}, {QStringLiteral("BACKUP")}}};

// QString's == treats null and empty as equal, so a plain comparison could not tell an option left
// out from one given as "". Spelled out, they differ: null against a pair of quotes.
QString shown(const QString &value)
{
    return value.isNull() ? QStringLiteral("null") : u'"' + value + u'"';
}

// What a verb would see, in one line; "usage" when the syntax refuses.
QString readBy(const CliSyntax &syntax, const QStringList &args)
{
    const std::optional<CliArguments> parsed = syntax.parse(args);
    // A refusal carries no reason, so a missing value, an unknown option and a bad number all read
    // "usage" here.
    if (!parsed)
        return QStringLiteral("usage");
    // The parts follow the syntax's order, not the order typed: `--flag a --text t 3 --count 5`
    // gives `FILE="a" N=3 --text="t" --count=5 --flag=on`.
    QStringList parts;
    for (const CliPositional &positional : syntax.positionals) {
        parts << positional.name + u'='
                + (positional.value == CliValue::Number ? QString::number(parsed->number(positional.name))
                                                        : shown(parsed->text(positional.name)));
    }
    // An option without a value name is a switch and shows as on or off. The others show their
    // value, as a number or as quoted text.
    for (const CliOption &option : syntax.options) {
        // The fallback -7 shows that the option was left out. A row that really passed -7 would
        // read the same, so the rows use other counts, such as 5 and -2.
        if (!option.valueName.isEmpty() && option.value == CliValue::Number)
            parts << option.name + u'=' + QString::number(parsed->number(option.name, -7));
        else if (!option.valueName.isEmpty())
            parts << option.name + u'=' + shown(parsed->text(option.name));
        else
            parts << option.name + (parsed->isSet(option.name) ? QStringLiteral("=on") : QStringLiteral("=off"));
    }
    return parts.join(u' ');
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// m_dir belongs to the current row: giving it a new folder destroys the previous QTemporaryDir,
// which removes its files.
class TestCliUsage : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Both paths are built from m_dir, so they hold only after init has made the folder and change
    // with every row.
    QString billFile() const { return m_dir->filePath(QStringLiteral("szamlak/MINTA.CSV")); }
    QString discountFile() const { return m_dir->filePath(QStringLiteral("kedvezmeny/gaz.csv")); }

    // Maps each file's path within the folder to its bytes. Comparing two such maps shows a
    // changed file as well as one added or removed, such as a backup beside the bill.
    QHash<QString, QByteArray> snapshot() const
    {
        QHash<QString, QByteArray> files;
        for (const QString &file : filesBelow(m_dir->path()))
            files.insert(file, readFile(m_dir->filePath(file)));
        return files;
    }

private Q_SLOTS:
    // Qt Test calls this before every row, not once per class, so no row sees files left by
    // another. If a QVERIFY fails here, the row's test function is not run.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // KALVINOR_SAMPLE is a string literal set by the build. The samples are only read; the
        // runs work on the copies.
        const QString sample = QStringLiteral(KALVINOR_SAMPLE);
        QVERIFY(writeFile(billFile(), readFile(sample + QStringLiteral("/szamlak/gaz/MINTA.CSV"))));
        QVERIFY(writeFile(discountFile(), readFile(sample + QStringLiteral("/kedvezmeny/gaz.csv"))));
    }

    // BILL and DISCOUNTS stand for copies of the sample files, so a verb that
    // ran by mistake would leave its mark on them or beside them.
    void usageError_data()
    {
        // The args column may hold the words BILL and DISCOUNTS, which usageError replaces by real
        // paths. The usage column is the complete error output, not a part of it.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");

        // The general help is taken from cliUsage() itself, since these rows check when it appears
        // and what stands before it. Its wording is checked by helpLine.
        const QString all = cliUsage();
        QTest::newRow("nothing") << QStringList{} << all;
        // The message quotes the verb as typed, then a blank line, then the full help. An empty
        // verb therefore shows as "", and differs from no verb at all, which gets the help without
        // a message.
        QTest::newRow("unknown verb") << QStringList{"frobnicate"} << "Unknown verb \"frobnicate\".\n\n" + all;
        QTest::newRow("verb like an option") << QStringList{"-x"} << "Unknown verb \"-x\".\n\n" + all;
        QTest::newRow("empty verb") << QStringList{""} << "Unknown verb \"\".\n\n" + all;
        QTest::newRow("verb in capitals") << QStringList{"RESAVE", "BILL"} << "Unknown verb \"RESAVE\".\n\n" + all;

        QTest::newRow("resave without file") << QStringList{"resave"} << kResave;
        QTest::newRow("resave with two files") << QStringList{"resave", "BILL", "BILL"} << kResave;
        // The usage line of resave has no options, so `--x` counts as a second positional here,
        // not as an unknown option. Either way the user gets the usage line.
        QTest::newRow("resave with a file and an option") << QStringList{"resave", "BILL", "--x"} << kResave;

        QTest::newRow("chart without file") << QStringList{"chart"} << kChart;
        QTest::newRow("chart with two files") << QStringList{"chart", "BILL", "b.csv"} << kChart;

        QTest::newRow("calculate without arguments") << QStringList{"calculate"} << kCalculate;
        QTest::newRow("calculate without record") << QStringList{"calculate", "BILL"} << kCalculate;
        // RECORD has to be a complete decimal int. A trailing letter as in 3x, a 0x prefix and an
        // empty word are refused, and so is 99999999999, which is above the int limit of
        // 2147483647.
        QTest::newRow("record not a number") << QStringList{"calculate", "BILL", "első"} << kCalculate;
        QTest::newRow("record with a unit") << QStringList{"calculate", "BILL", "3x"} << kCalculate;
        QTest::newRow("record in hexadecimal") << QStringList{"calculate", "BILL", "0x3"} << kCalculate;
        QTest::newRow("record empty") << QStringList{"calculate", "BILL", ""} << kCalculate;
        QTest::newRow("record past int") << QStringList{"calculate", "BILL", "99999999999"} << kCalculate;
        QTest::newRow("calculate with a third argument") << QStringList{"calculate", "BILL", "1", "2"} << kCalculate;
        // A word with a single dash is a positional, not an option. With BILL and 1 already in
        // place, `-x` is one too many; the lone dash below fails the same way.
        QTest::newRow("single dash argument is a third") << QStringList{"calculate", "BILL", "1", "-x"} << kCalculate;
        QTest::newRow("lone dash is a third") << QStringList{"calculate", "BILL", "1", "-"} << kCalculate;
        QTest::newRow("calculate knows no --from")
            << QStringList{"calculate", "BILL", "1", "--from", "2"} << kCalculate;
        QTest::newRow("calculate --discounts without file")
            << QStringList{"calculate", "BILL", "1", "--discounts"} << kCalculate;
        // Giving an option twice is refused even when both values are the same, so neither the
        // first nor the last one wins.
        QTest::newRow("calculate --discounts twice") << QStringList{"calculate", "BILL", "1", "--discounts",
            "DISCOUNTS", "--discounts", "DISCOUNTS"} << kCalculate;
        QTest::newRow("--discounts=FILE")
            << QStringList{"calculate", "BILL", "1", "--discounts=DISCOUNTS"} << kCalculate;
        QTest::newRow("option in capitals")
            << QStringList{"calculate", "BILL", "1", "--Discounts", "DISCOUNTS"} << kCalculate;
        // A lone double dash does not end the options as it does in many other tools. Where a
        // syntax has options it is refused, wherever it stands outside an option's value.
        QTest::newRow("lone double dash at the end") << QStringList{"calculate", "BILL", "1", "--"} << kCalculate;
        QTest::newRow("lone double dash before an option")
            << QStringList{"calculate", "BILL", "1", "--", "--discounts", "DISCOUNTS"} << kCalculate;
        // Help is given only when asked for as the first word. After a verb, `--help` is an
        // ordinary usage error with status 2 and that verb's line.
        QTest::newRow("calculate --help") << QStringList{"calculate", "--help"} << kCalculate;

        QTest::newRow("recalculate without file") << QStringList{"recalculate"} << kRecalculate;
        QTest::newRow("recalculate with two files") << QStringList{"recalculate", "BILL", "BILL"} << kRecalculate;
        QTest::newRow("recalculate single dash second") << QStringList{"recalculate", "BILL", "-x"} << kRecalculate;
        QTest::newRow("--from not a number") << QStringList{"recalculate", "BILL", "--from", "x"} << kRecalculate;
        QTest::newRow("--from empty") << QStringList{"recalculate", "BILL", "--from", ""} << kRecalculate;
        QTest::newRow("--from past int") << QStringList{"recalculate", "BILL", "--from", "99999999999"} << kRecalculate;
        QTest::newRow("--from without number") << QStringList{"recalculate", "BILL", "--from"} << kRecalculate;
        // An option that needs a value takes the next word whatever it looks like. Here `--from`
        // takes `--discounts`, which is no number, and the line is refused.
        QTest::newRow("--from takes the next option as its value")
            << QStringList{"recalculate", "BILL", "--from", "--discounts", "DISCOUNTS"} << kRecalculate;
        QTest::newRow("--from twice") << QStringList{"recalculate", "BILL", "--from", "3", "--from", "4"}
                                      << kRecalculate;
        QTest::newRow("--from=N") << QStringList{"recalculate", "BILL", "--from=3"} << kRecalculate;
        QTest::newRow("recalculate knows no --csv") << QStringList{"recalculate", "BILL", "--csv"} << kRecalculate;

        QTest::newRow("summary without file") << QStringList{"summary"} << kSummary;
        QTest::newRow("summary with two files") << QStringList{"summary", "BILL", "b.csv"} << kSummary;
        QTest::newRow("summary knows no --from") << QStringList{"summary", "BILL", "--from", "2"} << kSummary;
        QTest::newRow("summary --discounts without file") << QStringList{"summary", "BILL", "--discounts"} << kSummary;
        QTest::newRow("--csv twice") << QStringList{"summary", "BILL", "--csv", "--csv"} << kSummary;
        QTest::newRow("--csv with a value") << QStringList{"summary", "BILL", "--csv=1"} << kSummary;
        QTest::newRow("three dashes") << QStringList{"summary", "BILL", "---csv"} << kSummary;
        // `-c` is no short form of `--csv`. It counts as a second positional, and summary takes
        // just one.
        QTest::newRow("short option") << QStringList{"summary", "BILL", "-c"} << kSummary;
        QTest::newRow("--pdf without file") << QStringList{"summary", "BILL", "--pdf"} << kSummary;
        QTest::newRow("--pdf twice") << QStringList{"summary", "BILL", "--pdf", "a.pdf", "--pdf", "b.pdf"} << kSummary;
        QTest::newRow("--pdf=OUT") << QStringList{"summary", "BILL", "--pdf=a.pdf"} << kSummary;

        QTest::newRow("check without file") << QStringList{"check"} << kCheck;
        QTest::newRow("check with two files") << QStringList{"check", "BILL", "b.csv"} << kCheck;
        QTest::newRow("check knows no --from") << QStringList{"check", "BILL", "--from", "2"} << kCheck;
        QTest::newRow("check --discounts without file") << QStringList{"check", "BILL", "--discounts"} << kCheck;
        QTest::newRow("check --discounts twice")
            << QStringList{"check", "BILL", "--discounts", "x.csv", "--discounts", "y.csv"} << kCheck;
        QTest::newRow("check -h") << QStringList{"check", "BILL", "-h"} << kCheck;

        QTest::newRow("backups without file") << QStringList{"backups"} << kBackups;
        QTest::newRow("backups with two") << QStringList{"backups", "BILL", "b"} << kBackups;
        // One name too few here and one too many in the next row: restore takes exactly two.
        QTest::newRow("restore without copy") << QStringList{"restore", "BILL"} << kRestore;
        QTest::newRow("restore with three") << QStringList{"restore", "BILL", "b", "c"} << kRestore;
    }

    void usageError()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        // replaceInStrings works inside words and minds the case. `--discounts=DISCOUNTS` gets the
        // real path after its equals sign, while the option names `--discounts` and `--Discounts`
        // stay as they are.
        args.replaceInStrings(QStringLiteral("BILL"), billFile());
        args.replaceInStrings(QStringLiteral("DISCOUNTS"), discountFile());
        // Taken after init has copied the samples and before the run, so any difference later
        // comes from the run.
        const QHash<QString, QByteArray> before = snapshot();

        const CliResult result = runCliCaptured(args, m_dir->path());

        // Status 2 marks a usage error, while a request for help ends with 0. The text goes to the
        // error stream alone, so a script reading the output gets nothing.
        QCOMPARE(result.status, 2);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, usage);
        QCOMPARE(snapshot(), before);
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("args");

        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("help") << QStringList{"help"};
        // The words after `--help` are not looked at: this gives the general help, not the line
        // for calculate.
        QTest::newRow("--help before a verb") << QStringList{"--help", "calculate"};
    }

    void help()
    {
        QFETCH(QStringList, args);

        const CliResult result = runCliCaptured(args, m_dir->path());

        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        // The same text that a call without arguments prints as an error, here on the normal
        // output and with status 0.
        QCOMPARE(result.out, cliUsage());
    }

    // The help's verb list, written from the syntaxes: each verb's line and
    // its description below it, in the table's order.
    void helpLine_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("line");

        QTest::newRow("resave") << 0 << "resave BILLFILE";
        QTest::newRow("chart") << 1 << "chart BILLFILE";
        QTest::newRow("calculate") << 2 << "calculate BILLFILE RECORD [--discounts FILE]";
        QTest::newRow("recalculate") << 3 << "recalculate BILLFILE [--from N] [--discounts FILE]";
        QTest::newRow("summary") << 4 << "summary BILLFILE [--discounts FILE] [--csv] [--pdf OUT.pdf]";
        QTest::newRow("check") << 5 << "check BILLFILE [--discounts FILE]";
        QTest::newRow("backups") << 6 << "backups BILLFILE";
        QTest::newRow("restore") << 7 << "restore BILLFILE BACKUP";
    }

    // Each row checks one position, so swapped verbs fail even when both lines are right.
    void helpLine()
    {
        QFETCH(int, position);
        QFETCH(QString, line);

        const QString text = cliUsage();
        QVERIFY(text.startsWith(QStringLiteral("Usage: kalvinor-cli VERB ARGUMENTS...\n\nVerbs:\n")));
        // A verb's line, then its description indented below it.
        const QRegularExpression verbLine(QStringLiteral("^  (\\S.*)\n      \\S"), QRegularExpression::MultilineOption);
        // The pattern wants a line with exactly two leading blanks, followed by one with six.
        // Description lines are indented deeper and so are not taken for verbs.
        QStringList listed;
        for (const QRegularExpressionMatch &match : verbLine.globalMatch(text))
            listed << match.captured(1);
        // A verb printed without its description is not matched and makes the count fall short.
        // The count is held against cliVerbs(), not against the rows above, so a new last verb
        // needs a row of its own to have its line checked.
        QCOMPARE(listed.size(), cliVerbs().size());
        // value() gives an empty string for a position past the end, so a short list fails the
        // comparison instead of stopping the program.
        QCOMPARE(listed.value(position), line);
    }

    void parse_data()
    {
        QTest::addColumn<bool>("options");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");

        // How kSample's options read when none is given. Rows that set an option write the whole
        // ending out.
        const QString none = QStringLiteral(" --text=null --count=-7 --flag=off");
        QTest::newRow("positionals only") << true << QStringList{"a", "3"} << "FILE=\"a\" N=3" + none;
        QTest::newRow("options anywhere") << true << QStringList{"--flag", "a", "--text", "t", "3", "--count", "5"}
                                          << "FILE=\"a\" N=3 --text=\"t\" --count=5 --flag=on";
        // A negative number needs no escape: `-3` is a positional like any other and is read as
        // -3.
        QTest::newRow("single dashes are positionals") << true << QStringList{"-a", "-3"} << "FILE=\"-a\" N=-3" + none;
        QTest::newRow("lone dash is a positional") << true << QStringList{"-", "+3"} << "FILE=\"-\" N=3" + none;
        QTest::newRow("number with a blank") << true << QStringList{"a", " 3"} << "FILE=\"a\" N=3" + none;
        QTest::newRow("an option as a value") << true << QStringList{"a", "3", "--text", "--flag"}
                                              << "FILE=\"a\" N=3 --text=\"--flag\" --count=-7 --flag=off";
        QTest::newRow("an unknown option as a value") << true << QStringList{"a", "3", "--text", "--x=y"}
                                                      << "FILE=\"a\" N=3 --text=\"--x=y\" --count=-7 --flag=off";
        QTest::newRow("lone double dash as a value")
            << true << QStringList{"a", "3", "--text", "--"} << "FILE=\"a\" N=3 --text=\"--\" --count=-7 --flag=off";
        QTest::newRow("single dash value") << true << QStringList{"a", "3", "--count", "-2", "--text", "-t"}
                                           << "FILE=\"a\" N=3 --text=\"-t\" --count=-2 --flag=off";
        // An empty word counts as given, both as a positional and as a value. It reads as "" where
        // an option left out reads as null.
        QTest::newRow("empty value is given")
            << true << QStringList{"", "3", "--text", ""} << "FILE=\"\" N=3 --text=\"\" --count=-7 --flag=off";
        // Values that could be mistaken for a marker come through unchanged: 0 stays a real
        // number, and `--1` after `--text` is just text.
        QTest::newRow("stand-in look-alikes")
            << true << QStringList{"1", "0", "--text", "--1"} << "FILE=\"1\" N=0 --text=\"--1\" --count=-7 --flag=off";

        // Most of the refusals from here on start from the valid pair `a 3` and add one mistake,
        // so the refusal can only come from that mistake.
        QTest::newRow("missing positional") << true << QStringList{"a"} << "usage";
        QTest::newRow("extra positional") << true << QStringList{"a", "3", "b"} << "usage";
        QTest::newRow("positional not a number") << true << QStringList{"a", "x"} << "usage";
        QTest::newRow("value not a number") << true << QStringList{"a", "3", "--count", "x"} << "usage";
        QTest::newRow("missing value") << true << QStringList{"a", "3", "--text"} << "usage";
        QTest::newRow("switch twice") << true << QStringList{"a", "3", "--flag", "--flag"} << "usage";
        QTest::newRow("value twice") << true << QStringList{"a", "3", "--text", "t", "--text", "t"} << "usage";
        QTest::newRow("value after =") << true << QStringList{"a", "3", "--text=t"} << "usage";
        QTest::newRow("switch with a value") << true << QStringList{"a", "3", "--flag=1"} << "usage";
        QTest::newRow("unknown option") << true << QStringList{"a", "3", "--other"} << "usage";
        // Both positionals are there and valid, so the double dash between them is the sole cause
        // of the refusal.
        QTest::newRow("lone double dash") << true << QStringList{"a", "--", "3"} << "usage";
        QTest::newRow("short form") << true << QStringList{"a", "3", "-f"} << "usage";

        // Without options even `--`, `--x` and `--help` pass as names, so a file or backup whose
        // name begins with dashes can still be given.
        QTest::newRow("without options, dashes are positionals")
            << false << QStringList{"--x", "-y"} << "FILE=\"--x\" BACKUP=\"-y\"";
        QTest::newRow("without options, lone double dash")
            << false << QStringList{"--", "--help"} << "FILE=\"--\" BACKUP=\"--help\"";
        QTest::newRow("without options, one short") << false << QStringList{"--x"} << "usage";
    }

    void parse()
    {
        QFETCH(bool, options);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);

        QCOMPARE(readBy(options ? kSample : kNoOptions, args), expected);
    }

    // Only an option that draws loads the GUI libraries, and it is known by
    // its word alone: the parse that tells a usage error comes after.
    void paperRoute_data()
    {
        // These lists begin with the program's name, unlike the args of the other tables, so the
        // verb is the second word.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("needs");

        QTest::newRow("summary --pdf") << QStringList{"kalvinor-cli", "summary", "a.csv", "--pdf", "a.pdf"} << true;
        QTest::newRow("summary --pdf without file") << QStringList{"kalvinor-cli", "summary", "a.csv", "--pdf"} << true;
        // Here `--pdf` is really the value of `--discounts`, and the answer is still yes, since
        // only the word is looked for. The cost is loading libraries that are then not used.
        QTest::newRow("--pdf as another option's value")
            << QStringList{"kalvinor-cli", "summary", "a.csv", "--discounts", "--pdf"} << true;
        QTest::newRow("summary alone") << QStringList{"kalvinor-cli", "summary", "a.csv", "--csv"} << false;
        // Only the exact word `--pdf` counts. The form with an equals sign is a usage error for
        // summary, so nothing would be drawn.
        QTest::newRow("--pdf=") << QStringList{"kalvinor-cli", "summary", "a.csv", "--pdf=a.pdf"} << false;
        // The word counts only after the verb summary. In the next row `--pdf` stands in the
        // verb's own place, which is also a no.
        QTest::newRow("another verb") << QStringList{"kalvinor-cli", "check", "a.csv", "--pdf", "a.pdf"} << false;
        QTest::newRow("no verb") << QStringList{"kalvinor-cli", "--pdf"} << false;
        QTest::newRow("nothing") << QStringList{"kalvinor-cli"} << false;
    }

    void paperRoute()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, needs);

        QCOMPARE(needsPaper(arguments), needs);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cli_usage.moc"
