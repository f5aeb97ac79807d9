// Dates as typed into a bill: the file's own short date and the year-first
// forms read, each stored in the file's form; anything else stays as typed.

#include "data/LocaleForms.h"
#include "data/TypedDates.h"

#include <QTest>

// Each row gives a typed text and what is stored for it. Where the two are equal, the text either
// has the file's form already or was read as no date.
class TestTypedDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalised_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // as typed: read as no date

        // Hungarian forms: every year-first form is the file's own or close to it.
        QTest::newRow("hu file's own form") << "hu"
                                            << "2024. 08. 01."
                                            << "2024. 08. 01.";
        // The blanks after the dots may be left out when typing, but the stored form has them,
        // along with the closing dot.
        QTest::newRow("hu dots without blanks") << "hu"
                                                << "2024.08.01"
                                                << "2024. 08. 01.";
        QTest::newRow("hu dashes") << "hu"
                                   << "2024-08-01"
                                   << "2024. 08. 01.";
        // Month and day may be typed with one digit and are filled up to two: 8 becomes 08 and 1
        // becomes 01.
        QTest::newRow("hu one-digit month and day") << "hu"
                                                    << "2024. 8. 1."
                                                    << "2024. 08. 01.";
        QTest::newRow("hu blanks around") << "hu"
                                          << " 2024.8.1 "
                                          << "2024. 08. 01.";
        // Month-first slashes belong to the English forms. Under the Hungarian ones the text is
        // kept letter for letter.
        QTest::newRow("hu slashes are no form of its") << "hu"
                                                       << "8/1/2024"
                                                       << "8/1/2024";
        // The text has the right shape, but February 2024 has 29 days. The day is not carried over
        // into March; the text stays as typed.
        QTest::newRow("hu no such day") << "hu"
                                        << "2024-02-30"
                                        << "2024-02-30";
        QTest::newRow("hu no such month") << "hu"
                                          << "2024.13.01"
                                          << "2024.13.01";
        QTest::newRow("hu words") << "hu"
                                  << "augusztus"
                                  << "augusztus";
        // The closing dot goes with the dotted form only. Dashes followed by a dot fit no form,
        // although the day itself exists.
        QTest::newRow("hu dashes with a closing dot") << "hu"
                                                      << "2024-08-01."
                                                      << "2024-08-01.";
        // US-English forms: its own month-first slashes, and year first.
        QTest::newRow("en file's own form") << "en"
                                            << "8/1/24"
                                            << "8/1/24";
        // A four-digit year is read as well but stored with two digits. For the check at the end,
        // 24 must come back as 2024, or the day read from the stored text would differ.
        QTest::newRow("en own form, four-digit year") << "en"
                                                      << "8/1/2024"
                                                      << "8/1/24";
        // This is 8 January, even if whoever typed it meant 1 August. The order of month and day
        // is fixed, so the same text always gives the same day.
        QTest::newRow("en slashes read month first, never guessed") << "en"
                                                                    << "1/8/2024"
                                                                    << "1/8/24";
        // No month 13 exists, and the two numbers are not swapped to make a date of it.
        QTest::newRow("en day past twelve in front is no date") << "en"
                                                                << "13/8/2024"
                                                                << "13/8/2024";
        QTest::newRow("en dots without blanks") << "en"
                                                << "2024.08.01"
                                                << "8/1/24";
        QTest::newRow("en dashes") << "en"
                                   << "2024-08-01"
                                   << "8/1/24";
        QTest::newRow("en Hungarian form") << "en"
                                           << "2024. 8. 1."
                                           << "8/1/24";
        QTest::newRow("en Hungarian form, two digits") << "en"
                                                       << "2024. 08. 01."
                                                       << "8/1/24";
        // Year first is read with dashes or dots, not with slashes, which are kept for the
        // month-first form.
        QTest::newRow("en year first with slashes is no form of its") << "en"
                                                                      << "2024/08/01"
                                                                      << "2024/08/01";
        // Dots are read with the year in front only, so a text beginning with the day is left
        // alone.
        QTest::newRow("en day first with dots is no form of its") << "en"
                                                                  << "01.08.2024"
                                                                  << "01.08.2024";
        QTest::newRow("en words") << "en"
                                  << "soon"
                                  << "soon";
    }

    void normalised()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Any locale other than hu gets the US-English forms, so a misspelt name in a row would
        // not be noticed here.
        const LocaleForms forms = locale == u"hu" ? LocaleForms::hungarian() : LocaleForms::usEnglish();
        // For rows that are no date this is the whole test: read() gives no value and the
        // comparison of days below is passed over.
        QCOMPARE(TypedDates::normalised(typed, forms), stored);
        // What is stored reads back in the file's own form as the same day.
        if (const std::optional<QDateTime> date = TypedDates::read(typed, forms))
            QCOMPARE(forms.toDateTime(stored), *date);
    }
};

QTEST_GUILESS_MAIN(TestTypedDates)
#include "tst_typed_dates.moc"
