// The same Hungarian bill file on a Hungarian and a US English desktop: every
// verb prints the same and stores the same bytes; errorlog tells once per
// file which forms it is read in. The settings file may fix the forms.

#include "CliRun.h"
#include "TestSupport.h"
#include "data/FileForms.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TestSupport;

namespace {

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

// A program folder with its discount file and a copy of a bill file.
struct Folder {
    QTemporaryDir dir;

    QString bills() const { return dir.filePath(QStringLiteral("MINTA.CSV")); }
    QString discounts() const { return dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")); }
    QString settings() const { return dir.filePath(QStringLiteral("kalvinor.ini")); }

    bool fill(const QByteArray &billContent)
    {
        return writeFile(bills(), billContent)
            && writeFile(discounts(), readFile(sample(QStringLiteral("kedvezmeny/gaz.csv"))));
    }

    CliResult run(QStringList args, const LocaleForms &forms) const
    {
        args.replaceInStrings(QStringLiteral("BILLS"), bills());
        return runCliCaptured(args, dir.path(), forms);
    }
};

const QString kNoteEnd = QStringLiteral(": a program ezt a fájlt ezekkel a formákkal olvassa és írja.");

// Error lines without their timestamps, which are in the user's forms.
QStringList withoutTimestamps(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result << line.mid(line.indexOf(QStringLiteral(" - ")));
    return result;
}

QStringList notes(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        if (line.endsWith(kNoteEnd))
            result << line;
    }
    return result;
}

} // namespace

class TestCliFileForms : public QObject {
    Q_OBJECT

    // The sample with every bill computed, as a household keeps it.
    QByteArray m_computed;
    // Its summary on a Hungarian desktop.
    QString m_summary;

private Q_SLOTS:
    void initTestCase()
    {
        Folder folder;
        QVERIFY(folder.fill(readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))));
        QCOMPARE(folder.run({"recalculate", "BILLS"}, LocaleForms::hungarian()).out, QStringLiteral("13\n"));
        m_computed = readFile(folder.bills());
        m_summary = folder.run({"summary", "BILLS"}, LocaleForms::hungarian()).out;
        QVERIFY(m_summary.contains(QStringLiteral("\t2025-07-31\t")));
    }

    void sameOnEveryDesktop_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("computed");
        // The files whose forms errorlog names on the English desktop.
        QTest::addColumn<int>("noteCount");

        QTest::newRow("summary") << QStringList{"summary", "BILLS"} << true << 2;
        QTest::newRow("summary --csv") << QStringList{"summary", "BILLS", "--csv"} << true << 2;
        QTest::newRow("calculate") << QStringList{"calculate", "BILLS", "1"} << false << 2;
        QTest::newRow("calculate a later bill") << QStringList{"calculate", "BILLS", "5"} << true << 2;
        QTest::newRow("recalculate") << QStringList{"recalculate", "BILLS"} << false << 2;
        QTest::newRow("chart") << QStringList{"chart", "BILLS"} << true << 1;
        QTest::newRow("resave") << QStringList{"resave", "BILLS"} << true << 0;
    }

    void sameOnEveryDesktop()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, computed);
        QFETCH(int, noteCount);
        const QByteArray content = computed ? m_computed : readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")));
        Folder hungarian;
        Folder english;
        QVERIFY(hungarian.fill(content));
        QVERIFY(english.fill(content));

        const CliResult hu = hungarian.run(args, LocaleForms::hungarian());
        const CliResult en = english.run(args, LocaleForms::usEnglish());

        QCOMPARE(en.status, hu.status);
        QCOMPARE(en.out, hu.out);
        QVERIFY(notes(hu.errLines()).isEmpty());
        const QStringList enNotes = notes(en.errLines());
        QCOMPARE(enNotes.size(), noteCount);
        QStringList enOthers = en.errLines();
        for (const QString &note : enNotes)
            enOthers.removeOne(note);
        QCOMPARE(withoutTimestamps(enOthers), withoutTimestamps(hu.errLines()));
        QCOMPARE(readFile(english.bills()), readFile(hungarian.bills()));
        QCOMPARE(readFile(english.bills() + u'x'), readFile(hungarian.bills() + u'x'));
        QCOMPARE(readFile(english.discounts()), readFile(hungarian.discounts()));
        // The summary has something to show, the calculation something to store.
        if (args.first() == QStringLiteral("summary"))
            QVERIFY(hu.out.count(u'\n') > 1);
        if (!computed)
            QVERIFY(readFile(hungarian.bills()) != content);
    }

    // Dates written as a German desktop writes them ("01.08.24") also read
    // in the Hungarian forms, as days of 2001: the file's own forms are
    // found all the same, on every desktop, and the bills compute as the
    // Hungarian file's do.
    void germanFileOnEveryDesktop_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hungarian desktop") << "hu_HU";
        QTest::newRow("US desktop") << "en_US";
        QTest::newRow("German desktop") << "de_DE";
    }

    void germanFileOnEveryDesktop()
    {
        QFETCH(QString, locale);
        static const QRegularExpression hungarianDate(QStringLiteral("20(\\d\\d)\\. (\\d\\d)\\. (\\d\\d)\\."));
        QString german = QString::fromUtf8(readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV"))));
        german.replace(hungarianDate, QStringLiteral("\\3.\\2.\\1"));
        QVERIFY(german.contains(QStringLiteral("01.08.24")));
        Folder folder;
        QVERIFY(folder.fill(german.toUtf8()));
        QString germanDiscounts = QString::fromUtf8(readFile(folder.discounts()));
        QVERIFY(writeFile(folder.discounts(), germanDiscounts.replace(hungarianDate, "\\3.\\2.\\1").toUtf8()));

        const CliResult result = folder.run({"recalculate", "BILLS"}, LocaleForms(QLocale(locale)));

        QCOMPARE(result.out, QStringLiteral("13\n"));
        const QStringList found = notes(result.errLines());
        if (locale == QStringLiteral("de_DE"))
            QCOMPARE(found, QStringList());
        else
            QVERIFY2(
                found.size() == 2 && found.first().contains(QStringLiteral("német (de_DE)")), qPrintable(result.err));
        // The same figures as the Hungarian file's, in the German forms.
        QString expected = QString::fromUtf8(m_computed);
        QCOMPARE(QString::fromUtf8(readFile(folder.bills())), expected.replace(hungarianDate, "\\3.\\2.\\1"));
    }

    // A date that one set of forms reads as another day and no other reads
    // at all: the file is refused, naming it and the text, and nothing is
    // written.
    void ambiguousFileIsRefused()
    {
        QByteArray content = readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")));
        const qsizetype at = content.indexOf("2024. 08. 31.");
        QVERIFY(at > 0);
        content.replace(at, 13, "24. 08. 31.");
        for (const LocaleForms &forms : {LocaleForms::hungarian(), LocaleForms::usEnglish()}) {
            Folder folder;
            QVERIFY(folder.fill(content));

            const CliResult result = folder.run({"recalculate", "BILLS"}, forms);

            QCOMPARE(result.status, 1);
            QVERIFY2(result.err.contains(QStringLiteral("A(z) „%1” fájl dátumait és számait").arg(folder.bills()))
                    && result.err.contains(QStringLiteral("„24. 08. 31.”"))
                    && result.err.contains(QStringLiteral("nem nyitja meg")),
                qPrintable(result.err));
            QCOMPARE(readFile(folder.bills()), content);
            QVERIFY(!QFileInfo::exists(folder.bills() + u'x'));
            QVERIFY(!QFileInfo::exists(QFileInfo(folder.bills()).absolutePath() + QStringLiteral("/mentesek")));
        }
    }

    void setting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("read"); // whether the Hungarian file reads
        QTest::addColumn<QString>("errorEnd"); // the line the setting causes, if any

        QTest::newRow("Hungarian forms for every file") << "hu_HU" << true << "";
        QTest::newRow("auto") << "auto" << true << kNoteEnd;
        // The summary shows a year whose dates do not read without its dates.
        QTest::newRow("the user's forms for every file") << "system" << false << "";
        QTest::newRow("US forms for every file") << "en_US" << false << "";
        QTest::newRow("unknown") << "xyz" << true << FileForms::unknownSettingText("xyz");
    }

    void setting()
    {
        QFETCH(QString, value);
        QFETCH(bool, read);
        QFETCH(QString, errorEnd);
        Folder folder;
        QVERIFY(folder.fill(m_computed));
        const QByteArray ini = "[Settings]\r\nFileForms=" + value.toUtf8() + "\r\n";
        QVERIFY(writeFile(folder.settings(), ini));

        const CliResult result = folder.run({"summary", "BILLS"}, LocaleForms::usEnglish());

        QCOMPARE(result.out == m_summary, read);
        if (errorEnd.isEmpty())
            QCOMPARE(result.errLines(), QStringList());
        else
            QVERIFY2(result.errLines().first().endsWith(errorEnd), qPrintable(result.err));
        QCOMPARE(readFile(folder.settings()), ini);
    }
};

QTEST_GUILESS_MAIN(TestCliFileForms)
#include "tst_cli_file_forms.moc"
