// Which number and date forms a file was written in, found from its own
// dates and numbers, and the setting that may fix them for every file.

#include "BillFiles.h"
#include "TestSupport.h"
#include "data/CsvTable.h"
#include "data/FileForms.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Lets a table row name its desktop as a short text such as "en_US". QLocale quietly falls back to
// the C locale for a name it does not know, so a mistyped name here would test the wrong forms
// without any error of its own.
LocaleForms named(const QString &name)
{
    return LocaleForms(QLocale(name));
}

} // namespace

// The temporary directory lives for the whole run and is not emptied between tests, so each test
// that writes files uses names no other test uses.
class TestFileForms : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void knownFormsWriteAsTheirDesktops_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("number");

        // The date in these rows is 1 August because both its day and its month could be a month
        // and they differ, so the order shows: 8/1/24 in the US row against 01/08/2024 in the
        // British one.
        QTest::newRow("Hungarian") << "hu_HU"
                                   << "2024. 08. 01."
                                   << "1,5";
        QTest::newRow("US English") << "en_US"
                                    << "8/1/24"
                                    << "1.5";
        QTest::newRow("British English") << "en_GB"
                                         << "01/08/2024"
                                         << "1.5";
        QTest::newRow("German") << "de_DE"
                                << "01.08.24"
                                << "1,5";
    }

    // The detection table below is written with these texts.
    void knownFormsWriteAsTheirDesktops()
    {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, number);
        const auto &known = FileForms::known();
        const auto it = std::find_if(known.begin(), known.end(), [&](const auto &k) { return k.name == name; });
        // Must come before the iterator is used: QVERIFY leaves the function when it fails, so a
        // name dropped from the known forms is a failed row and not a read past the end.
        QVERIFY(it != known.end());
        QCOMPARE(it->forms.fromDateTime(LocaleForms::makeDateTime(2024, 8, 1)), date);
        QCOMPARE(it->forms.fromNumber(1.5), number);
        // The rows of detect() make the user's forms with named(), not from the known list. If
        // Qt's locale data ever wrote this date differently, it would show here first and not as a
        // puzzling detection result.
        QCOMPARE(named(name).fromDateTime(LocaleForms::makeDateTime(2024, 8, 1)), date);
    }

    void detect_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("numbers");
        // The known forms found, empty for the user's own, or "!" and the
        // text the user's forms would change for a file refused.
        QTest::addColumn<QString>("found");

        const QStringList hungarianDates{"2024. 08. 01.", "2024. 08. 31.", "2024. 09. 01."};
        QTest::newRow("Hungarian file, English desktop")
            << "en_US" << hungarianDates << QStringList{"180", "1,0256", "35,06"} << "hu_HU";
        // The Hungarian forms fit here too, but "found" stays empty: when the user's own forms
        // suit the file, they are kept and no known form is reported, even one of the same name.
        QTest::newRow("Hungarian file, Hungarian desktop")
            << "hu_HU" << hungarianDates << QStringList{"180", "1,0256"} << "";
        // Both desktops write a decimal comma, so 1,0256 cannot tell them apart. Only the dates
        // speak for the Hungarian forms.
        QTest::newRow("Hungarian file, German desktop")
            << "de_DE" << hungarianDates << QStringList{"1,0256"} << "hu_HU";
        QTest::newRow("Hungarian dates with a time of day")
            << "en_US" << QStringList{"2024. 08. 01. 10:30:00"} << QStringList{} << "hu_HU";
        // A text that reads in none of the forms says nothing for or against one of them, so "abc"
        // must not spoil what the dates and 1,0256 show.
        QTest::newRow("Hungarian file with a number no form reads")
            << "en_US" << hungarianDates << QStringList{"1,0256", "abc"} << "hu_HU";
        QTest::newRow("Hungarian decimals only: Hungarian before German")
            << "en_US" << QStringList{} << QStringList{"1,0256"} << "hu_HU";
        QTest::newRow("US file, Hungarian desktop")
            << "hu_HU" << QStringList{"8/1/24", "8/31/24"} << QStringList{"1.0256"} << "en_US";
        QTest::newRow("US file, British desktop: a day past 12 does not read")
            << "en_GB" << QStringList{"8/1/24", "8/31/24"} << QStringList{"1.0256"} << "en_US";
        // Read as 8 January and 9 January, but written back as 08/01/2024:
        // the British forms would change them.
        QTest::newRow("US dates a British desktop reads but would change")
            << "en_GB" << QStringList{"8/1/24", "9/1/24"} << QStringList{"1.0256"} << "en_US";
        QTest::newRow("British file, Hungarian desktop")
            << "hu_HU" << QStringList{"01/08/2024", "31/08/2024"} << QStringList{"1.5"} << "en_GB";
        // 01/08/2024 alone would pass as 8 January on a US desktop. It is 31/08/2024 that rules
        // this out, as there is no month 31.
        QTest::newRow("British file, US desktop")
            << "en_US" << QStringList{"01/08/2024", "31/08/2024"} << QStringList{"1.5"} << "en_GB";
        QTest::newRow("English decimals only: US before British")
            << "hu_HU" << QStringList{} << QStringList{"1.5"} << "en_US";
        // The Hungarian reading of 01.08.24 is 24 August 2001, but only the
        // German forms write such dates back unchanged.
        QTest::newRow("German file, US desktop")
            << "en_US" << QStringList{"01.08.24", "31.08.24"} << QStringList{"1,5"} << "de_DE";
        QTest::newRow("German dates a Hungarian desktop reads as 2001")
            << "hu_HU" << QStringList{"01.08.24", "31.08.24"} << QStringList{"1,5"} << "de_DE";
        QTest::newRow("German dates and a day past 12, Hungarian desktop")
            << "hu_HU" << QStringList{"01.08.24", "15.08.24", "31.08.24"} << QStringList{"1,5"} << "de_DE";
        // The US forms write two-digit years, so 8/1/2024 would come back as 8/1/24. No other
        // known form suits 8/31/2024 better, so the user's forms stay and the file is not refused.
        QTest::newRow("four-digit US years keep the US desktop's forms")
            << "en_US" << QStringList{"8/1/2024", "8/31/2024"} << QStringList{"1.5"} << "";
        // Here too a text may change when written back, 1,50 to 1,5 for one, without the file
        // being refused, because the forms still read the same values.
        QTest::newRow("Hungarian dates typed without blanks keep the user's forms")
            << "hu_HU" << QStringList{"2024.08.01", "2024. 08. 31."} << QStringList{"1,5", "1,50"} << "";
        QTest::newRow("Hungarian file, one date no form reads")
            << "en_US" << QStringList{"2024. 08. 01.", "soon"} << QStringList{"1,5"} << "hu_HU";
        // 24. 08. 01. reads as 2024 in the Hungarian forms and as 2001 in
        // the German ones, which read no other date of the file.
        QTest::newRow("a two-digit year among Hungarian dates: refused")
            << "hu_HU" << QStringList{"2024. 08. 01.", "24. 08. 31."} << QStringList{} << "!24. 08. 31.";
        // Dates outweigh numbers: 1,5 has a decimal comma, yet both dates are plainly in the
        // user's US forms, so one stray number must not switch the whole file.
        QTest::newRow("a decimal typed in another form does not turn a file of the user's dates")
            << "en_US" << QStringList{"8/1/24", "8/31/24"} << QStringList{"180", "1,5"} << "";
        QTest::newRow("nothing any form reads") << "en_US" << QStringList{"soon"} << QStringList{"x"} << "";
        // Without a decimal separator 180 and -5 look the same in all four known forms, so they
        // are no evidence and the user's forms stay.
        QTest::newRow("whole numbers only") << "en_US" << QStringList{} << QStringList{"180", "-5"} << "";
        QTest::newRow("a new file") << "en_US" << QStringList{} << QStringList{} << "";
    }

    void detect()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, numbers);
        QFETCH(QString, found);
        const FileForms::Detected result = FileForms::detect({dates, numbers}, named(user));
        using Outcome = FileForms::Detected::Outcome;
        // Folds the three outcomes into the one text the table holds. The found forms are looked
        // at only for Found, since the other outcomes need not have any. The last case gives a
        // null string, which Qt compares equal to the table's "".
        const QString got = result.outcome == Outcome::Found ? result.found->name
            : result.outcome == Outcome::None                ? u'!' + result.example
                                                             : QString();
        QCOMPARE(got, found);
    }

    // The dates and numbers of the columns the program reads as such, spread
    // over the file.
    void sampleOfABillFile()
    {
        // Texts like d1 and n1 read as no date or number, so they can be sampled only by their
        // column. The note 1,5 and the year 2024 are the opposite: they look like numbers but must
        // stay out, which the counts of exactly 1000 below prove.
        QList<BillFiles::Bill> bills;
        for (int i = 1; i <= 1000; ++i)
            bills.append(
                {{F::KezdoDatum, QStringLiteral("d%1").arg(i)}, {F::KorrekciosTenyezo, QStringLiteral("n%1").arg(i)},
                    {F::Megjegyzes, QStringLiteral("1,5")}, {F::KedvezmenyEve, QStringLiteral("2024")}});
        const QString file = m_dir.filePath(QStringLiteral("bills.csv"));
        QVERIFY(writeFile(file, BillFiles::content(bills)));
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(file);
        table.open();

        const FileForms::Sample all = FileForms::sample(table, 2000);
        QCOMPARE(all.dates.size(), 1000);
        QCOMPARE(all.numbers.size(), 1000);

        const FileForms::Sample some = FileForms::sample(table, 4);
        // Four samples from 1000 rows lie (1000 - 1) / 3 = 333 rows apart, giving rows 1, 334, 667
        // and 1000. The first and last rows are both included, so forms that change late in a file
        // can still be noticed.
        QCOMPARE(some.dates, (QStringList{"d1", "d334", "d667", "d1000"}));
        QCOMPARE(some.numbers, (QStringList{"n1", "n334", "n667", "n1000"}));
        table.setFileName(QString());
    }

    void sampleOfADiscountFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("gaz.csv"));
        // The closing date is left empty on purpose: an empty cell must not appear among the
        // samples. The note is quoted so that its comma does not split it into two cells.
        QVERIFY(writeFile(file,
            crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség,Megjegyzés", "2024,2024. 08. 01.,,63645,\"1,5\""})));
        CsvTable table(QStringLiteral("CSVData2"));
        table.setFileName(file);
        table.open();
        const FileForms::Sample sample = FileForms::sample(table);
        QCOMPARE(sample.dates, QStringList{"2024. 08. 01."});
        QCOMPARE(sample.numbers, QStringList{"63645"});
        table.setFileName(QString());
    }

    void setting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("date"); // 1 August 2024 in the fixed forms

        using Kind = FileForms::Setting::Kind;
        QTest::newRow("missing") << "" << int(Kind::Detect) << "";
        QTest::newRow("auto") << "auto" << int(Kind::Detect) << "";
        // The word is matched without regard to case.
        QTest::newRow("Auto") << "Auto" << int(Kind::Detect) << "";
        QTest::newRow("system") << "system" << int(Kind::User) << "";
        QTest::newRow("Hungarian") << "hu_HU" << int(Kind::Fixed) << "2024. 08. 01.";
        QTest::newRow("blanks around") << " en_US " << int(Kind::Fixed) << "8/1/24";
        QTest::newRow("German") << "de_DE" << int(Kind::Fixed) << "01.08.24";
        // A value that cannot be understood has a kind of its own, so a caller can tell a mistyped
        // setting from one that asks for detection.
        QTest::newRow("unknown") << "magyar" << int(Kind::Unknown) << "";
    }

    void setting()
    {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, date);
        const FileForms::Setting setting = FileForms::setting(value);
        QCOMPARE(int(setting.kind), kind);
        // Only a fixed setting carries forms. For the User kind there are none either, so the
        // caller has to supply the user's own.
        QCOMPARE(setting.forms.has_value(), !date.isEmpty());
        if (setting.forms)
            QCOMPARE(setting.forms->fromDateTime(LocaleForms::makeDateTime(2024, 8, 1)), date);
    }

    // A table reads its file in the forms chosen for it before anyone hears
    // that it opened, and chooses again for the next file.
    void chosenBeforeTheObserversHear()
    {
        const QString hungarian = m_dir.filePath(QStringLiteral("hu.csv"));
        const QString english = m_dir.filePath(QStringLiteral("en.csv"));
        QVERIFY(writeFile(hungarian, BillFiles::content({{{F::KezdoDatum, "2024. 08. 01."}}})));
        QVERIFY(writeFile(english, BillFiles::content({{{F::KezdoDatum, "8/1/24"}}})));
        // The choice below captures this by reference, so it is declared before the table and thus
        // outlives it.
        const LocaleForms user = LocaleForms::usEnglish();
        CsvTable table(QStringLiteral("CsvData1"), user);
        // Runs while the table is opening and already reads its cells through sample(). Without a
        // found form it returns the user's, which covers both a file that suits them and one that
        // would be refused: hu.csv gets the Hungarian forms, en.csv falls back to the US ones.
        table.setFormsChoice([&user](const CsvTable &t) {
            const FileForms::Detected found = FileForms::detect(FileForms::sample(t), user);
            return found.found ? found.found->forms : user;
        });
        QDate seen;
        const ObserverHandle handle = table.observe([&seen](CsvTable &t, const TableEvent &event) {
            if (event.kind == TableEvent::Kind::Opened)
                seen = t.fieldByName(F::KezdoDatum).asDate().date();
        });
        for (const QString &file : {hungarian, english}) {
            // Both files hold the same day, so without this reset the date left from the first
            // file would let the second pass even if its observer was never called.
            seen = QDate();
            table.setFileName(file);
            table.open();
            QCOMPARE(seen, QDate(2024, 8, 1));
            table.setFileName(QString());
            table.close();
        }
        // The decimal point shows that the comma of the Hungarian file, opened first, did not stay
        // with the table.
        QCOMPARE(table.forms().decimalSeparator(), QChar(u'.'));
    }
};

// Starts only a QCoreApplication, so tests added here cannot use widgets, fonts or anything else
// that needs a display.
QTEST_GUILESS_MAIN(TestFileForms)
#include "tst_file_forms.moc"
