/*
 * Checks how numbers, dates and roundings pass between text and value under Hungarian and US
 * English rules, and in two comparisons under further locales. Most slots come in pairs: the _data
 * function fills a table, and the slot of the same name runs once for each row. Where a text must
 * be refused, the throwing readers are expected to raise an AppError, while the readers of UTF-8
 * bytes return an empty optional. The two comparison tests have no expected column; they work out
 * the yardstick at run time, from QLocale or from a slower reading of the same text.
 */
#include "data/AppError.h"
#include "data/LocaleForms.h"

#include <QTest>

#include <cmath>
#include <optional>

class TestLocaleForms : public QObject {
    Q_OBJECT

private:
    // Any name other than "hu" gives US English, without a complaint. Tests that use further
    // locales must therefore build LocaleForms from a QLocale themselves.
    static LocaleForms forms(const QString &name)
    {
        return name == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
    }

private Q_SLOTS:
    // In rows marked invalid the 0.0 is only a filler, since the value is compared after a
    // successful reading alone.
    void readNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");

        QTest::newRow("hu comma") << "hu"
                                  << "1,0256" << true << 1.0256;
        QTest::newRow("hu whole") << "hu"
                                  << "5100" << true << 5100.0;
        QTest::newRow("hu negative") << "hu"
                                     << "-2519" << true << -2519.0;
        QTest::newRow("hu point is not a separator") << "hu"
                                                     << "1.5" << false << 0.0;
        QTest::newRow("hu group separator refused") << "hu"
                                                    << "1 000,5" << false << 0.0;
        // The escape takes exactly four hex digits, so the text is 1, a no-break space, then
        // 000,5. It is refused just like the ordinary blank in the row before.
        QTest::newRow("hu nbsp group separator refused") << "hu" << QString::fromUtf8("1\u00a0000,5") << false << 0.0;
        QTest::newRow("en point") << "en"
                                  << "1.0256" << true << 1.0256;
        QTest::newRow("en comma is a group separator, refused") << "en"
                                                                << "1,000.5" << false << 0.0;
        QTest::newRow("en comma decimal refused") << "en"
                                                  << "1,5" << false << 0.0;
        QTest::newRow("empty") << "hu"
                               << "" << false << 0.0;
        QTest::newRow("letters") << "en"
                                 << "abc" << false << 0.0;
        QTest::newRow("infinity is not a number") << "en"
                                                  << "inf" << false << 0.0;
        QTest::newRow("nan is not a number") << "hu"
                                             << "nan" << false << 0.0;
        // The largest double is about 1.8e308, so this could only become infinity; it has to be
        // refused rather than passed on.
        QTest::newRow("overflow") << "en"
                                  << "1e999" << false << 0.0;
    }

    void readNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        try {
            const double value = forms(locale).toNumber(text);
            // Reached only when the text was read, so a row marked invalid fails here and shows
            // the number that came out.
            QVERIFY2(valid, qPrintable(QStringLiteral("accepted as %1").arg(value)));
            QCOMPARE(value, expected);
        } catch (const AppError &error) {
            QVERIFY2(!valid, qPrintable(error.text()));
            QCOMPARE(error.kind(), AppError::Kind::Conversion);
            // The message quotes the text exactly as it was given.
            QCOMPARE(error.text(), QStringLiteral("\"%1\" is an invalid float").arg(text));
        }
    }

    // Plain numbers are read without the locale's machinery; whatever the
    // text, the result is the locale's own: the same value, sign of zero
    // included, or the same refusal.
    void readNumberAsTheLocaleDoes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // The texts lie around the limits of a simple digit-by-digit reading. For example,
        // 9007199254740993 is 2^53 + 1, which no double can hold, so it must be rounded just as
        // the locale rounds it; "-0" has to keep its sign; "1,2,3" and "- 1" look almost like
        // numbers.
        const QStringList texts = {"0", "-0", "007", "1,5", "1.5", "-12,25", "0,1", "1,", ",5", "-", "--1", "-,5",
            "1,2,3", "1.2.3", "1 000", "1\u00a0000", "+1", " 1", "1 ", "1e3", "123456789012345678901234567890",
            "1234567890123456789012345678901234", "0,30000000000000004", "9007199254740993", "4,35", "2,675",
            QString::fromUtf8("\u0661\u0662"), QString::fromUtf8("\uff11\uff12"), "999999999999999", "99999999,9999999",
            "-0,000000000000001", "0,1234567890123456", "12 500 Ft", "kb. 120", "1 e3", "- 1", "1 ,5", " 1,5 ", "1,5\t",
            "\t-2", "1e 3"};
        // Besides the two the program is tried in: a minus sign and digits
        // of their own.
        for (const char *locale : {"hu", "en", "sv_SE", "ar_EG", "fa_IR"}) {
            // Each locale gets the full list, whatever its decimal sign: 1,5 is one and a half in
            // hu and refused in en. The locale in the row name keeps the names distinct.
            for (const QString &text : texts)
                QTest::addRow("%s %s", locale, qPrintable(text)) << QString::fromLatin1(locale) << text;
        }
    }

    void readNumberAsTheLocaleDoes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const LocaleForms f = locale == u"hu" || locale == u"en" ? forms(locale) : LocaleForms(QLocale(locale));
        bool ok = false;
        // The yardstick is the QLocale held by f itself and not a new one, so any options set on
        // it count on both sides.
        const double expected = f.locale().toDouble(text, &ok);
        try {
            const double value = f.toNumber(text);
            // A result that is not finite counts as a refusal, even when the locale reports
            // success.
            QVERIFY2(ok && std::isfinite(expected), qPrintable(QStringLiteral("accepted as %1").arg(value)));
            QCOMPARE(value, expected);
            // QCOMPARE takes 0.0 and -0.0 as equal, so the sign needs a check of its own.
            QCOMPARE(std::signbit(value), std::signbit(expected));
        } catch (const AppError &) {
            QVERIFY2(!ok || !std::isfinite(expected), qPrintable(QStringLiteral("the locale reads %1").arg(expected)));
        }
        // The same of the text's UTF-8 bytes, without an exception.
        const std::optional<double> read = f.number(text.toUtf8());
        // Compared as a yes or no first: number() must refuse exactly the texts for which
        // toNumber() has to throw.
        QCOMPARE(read.has_value(), ok && std::isfinite(expected));
        if (read) {
            QCOMPARE(*read, expected);
            QCOMPARE(std::signbit(*read), std::signbit(expected));
        }
    }

    // Plain dates are read without the pattern, from a text or its UTF-8
    // bytes: the same dates the pattern reads, and none where it reads none,
    // whether or not a text is laid out as the locale writes a date. A tab
    // after a text is no part of the date and keeps it from the plain
    // reading, so the pattern's own reading is the yardstick.
    void readDateFromBytes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Many texts come in near pairs. 2022. 02. 29. names no day while 2024. 02. 29. does;
        // 41/1/1 and 1/1/41 depend on where the locale puts the year; the last two use full-width
        // digits and no-break spaces.
        const QStringList texts
            = {"2022. 08. 01.", "2022. 8. 1.", "2022.08.01", "2022.8.1", " 2022. 08. 01.", "2022. 08. 01. ",
                "2022. 08. 01", "2022 . 08 . 01 .", "2022. 08.01.", "2022..08.01", "2022. 13. 01.", "2022. 02. 29.",
                "2024. 02. 29.", "0000. 01. 01.", "22. 08. 01.", "12345. 08. 01.", "2022. 008. 01.", "2022\t. 08. 01.",
                "2022. 08. 01. 10:00", "2022. 08. 01. 10:00:00", "08/01/2022", "8/1/22", "11/22/24", "41/1/1", "1/1/41",
                "2022-08-01", "2022/08/01", "01.08.2022", "1.8.22", "01.08.22", "", " ", "tavasz", "2022. 08. 01.x",
                QString::fromUtf8("\uff12\uff10\uff12\uff12. 08. 01."), QString::fromUtf8("2022.\u00a008.\u00a001.")};
        // The locales differ in the order of year, month and day and in their separators, so the
        // same text may be a date in one and none in another: 8/1/22 is 1 August 2022 in en and
        // refused in hu.
        for (const char *locale : {"hu", "en", "de_DE", "sv_SE", "ja_JP", "ko_KR", "fa_IR"}) {
            for (const QString &text : texts)
                QTest::addRow("%s %s", locale, qPrintable(text)) << QString::fromLatin1(locale) << text;
        }
    }

    void readDateFromBytes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const LocaleForms f = locale == u"hu" || locale == u"en" ? forms(locale) : LocaleForms(QLocale(locale));
        // An empty optional stands for a refusal. Both readings start out empty and catch the
        // exception, so two refusals compare equal and one alone fails the row.
        std::optional<QDateTime> expected;
        try {
            expected = f.toDateTime(text + u'\t');
        } catch (const AppError &) {
        }
        std::optional<QDateTime> read;
        try {
            read = f.toDateTime(text);
        } catch (const AppError &) {
        }
        QCOMPARE(read, expected);
        // date() gives the day alone and returns an empty optional instead of throwing. A text
        // with a time, such as 2022. 08. 01. 10:00 in hu, must still give its day.
        QCOMPARE(f.date(text.toUtf8()), expected ? std::optional<QDate>(expected->date()) : std::nullopt);
    }

    void readWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("expected");

        QTest::newRow("year") << "2024" << true << 2024;
        QTest::newRow("leading zero") << "02024" << true << 2024;
        QTest::newRow("signs") << "-5" << true << -5;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("past 32 bits") << "2147483648" << false << 0;
        // Written as a subtraction because 2147483648 does not fit an int: with a plain minus
        // before it, the constant would have a wider type than the int column of the table.
        QTest::newRow("smallest") << "-2147483648" << true << -2147483647 - 1;
        QTest::newRow("below 32 bits") << "-2147483649" << false << 0;
        // The number of digits does not decide about overflow: this text is as long as 2147483648,
        // yet its value is 12.
        QTest::newRow("ten digits, leading zeros") << "0000000012" << true << 12;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("sign after") << "12-" << false << 0;
        QTest::newRow("decimal") << "1,5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing letters") << "12a" << false << 0;
        QTest::newRow("hex is not decimal") << "0x10" << false << 0;
    }

    void readWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, expected);
        // Whole numbers have no decimal sign, so both locales must give the same result and the
        // same message.
        for (const auto &f : {LocaleForms::hungarian(), LocaleForms::usEnglish()}) {
            try {
                QCOMPARE(f.toWhole(text), expected);
                // A refused text that was wrongly read as 0 would match the filler in its row, so
                // the flag is checked as well.
                QVERIFY(valid);
            } catch (const AppError &error) {
                QVERIFY2(!valid, qPrintable(error.text()));
                QCOMPARE(error.text(), QStringLiteral("\"%1\" is an invalid integer").arg(text));
            }
        }
    }

    void readDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: must fail

        // With the time left out, makeDateTime() gives midnight. This one value serves the rows
        // that write the same day in different ways.
        const QDateTime aug1 = LocaleForms::makeDateTime(2022, 8, 1);
        QTest::newRow("hu as written") << "hu"
                                       << "2022. 08. 01." << aug1;
        QTest::newRow("hu no zeros, no blanks") << "hu"
                                                << "2022.8.1" << aug1;
        QTest::newRow("hu no trailing dot") << "hu"
                                            << "2022. 08. 01" << aug1;
        QTest::newRow("hu surrounding blanks") << "hu"
                                               << " 2022. 8. 1. " << aug1;
        QTest::newRow("hu with time") << "hu"
                                      << "2022. 08. 01. 13:05:07" << LocaleForms::makeDateTime(2022, 8, 1, 13, 5, 7);
        QTest::newRow("hu with short time") << "hu"
                                            << "2022.08.01 6:30" << LocaleForms::makeDateTime(2022, 8, 1, 6, 30);
        QTest::newRow("hu 30 February") << "hu"
                                        << "2022. 02. 30." << QDateTime();
        QTest::newRow("hu US order") << "hu"
                                     << "8/1/22" << QDateTime();
        QTest::newRow("hu empty") << "hu"
                                  << "" << QDateTime();
        QTest::newRow("hu words") << "hu"
                                  << "tegnap" << QDateTime();
        // A bad time spoils the whole text; the date before it is not accepted on its own.
        QTest::newRow("hu bad time") << "hu"
                                     << "2022. 08. 01. 25:00" << QDateTime();
        QTest::newRow("en two-digit year") << "en"
                                           << "8/1/22" << aug1;
        QTest::newRow("en four-digit year") << "en"
                                            << "08/01/2022" << aug1;
        // Two-digit years change century between 40 and 41: 8/1/41 is read as 1941, 8/1/40 in the
        // next row as 2040.
        QTest::newRow("en 41 is 1941") << "en"
                                       << "8/1/41" << LocaleForms::makeDateTime(1941, 8, 1);
        QTest::newRow("en 40 is 2040") << "en"
                                       << "8/1/40" << LocaleForms::makeDateTime(2040, 8, 1);
        QTest::newRow("en pm time") << "en"
                                    << "8/1/22 1:05:07 PM" << LocaleForms::makeDateTime(2022, 8, 1, 13, 5, 7);
        // 12 AM is hour 0, so the result equals that of the date written without a time.
        QTest::newRow("en 12 am is midnight") << "en"
                                              << "8/1/22 12:00:00 AM" << aug1;
        QTest::newRow("en month 13") << "en"
                                     << "13/1/2022" << QDateTime();
        QTest::newRow("en Hungarian order") << "en"
                                            << "2022. 08. 01." << QDateTime();
    }

    void readDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        try {
            const QDateTime value = forms(locale).toDateTime(text);
            // An invalid expected value marks a text that has to throw, so arriving here with one
            // is a failure.
            QVERIFY2(expected.isValid(), qPrintable(value.toString(Qt::ISODate)));
            QCOMPARE(value, expected);
        } catch (const AppError &error) {
            QVERIFY2(!expected.isValid(), qPrintable(error.text()));
            QCOMPARE(error.kind(), AppError::Kind::Conversion);
            QVERIFY(error.text().contains(text));
        }
    }

    // A value at midnight is written as the date alone; any other time of day is added after it in
    // the locale's long form.
    void writeDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("hu date") << "hu" << LocaleForms::makeDateTime(2022, 8, 1) << "2022. 08. 01.";
        QTest::newRow("hu date and time")
            << "hu" << LocaleForms::makeDateTime(2022, 8, 1, 13, 5, 7) << "2022. 08. 01. 13:05:07";
        QTest::newRow("en date") << "en" << LocaleForms::makeDateTime(2022, 8, 1) << "8/1/22";
        QTest::newRow("en date and time")
            << "en" << LocaleForms::makeDateTime(2022, 8, 1, 13, 5, 7) << "8/1/22 1:05:07 PM";
        // The full time decides, not the digits shown: one millisecond after midnight the time is
        // still written, although it reads 0:00:00.
        QTest::newRow("a millisecond past midnight keeps the time")
            << "hu" << LocaleForms::makeDateTime(2022, 8, 1, 0, 0, 0, 1) << "2022. 08. 01. 0:00:00";
    }

    // Both writers must agree on each row. The reading back is compared in whole seconds because
    // the text has no milliseconds: the row with one millisecond returns as exact midnight.
    void writeDate()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        const LocaleForms f = forms(locale);
        QCOMPARE(f.fromDateTime(value), expected);
        QCOMPARE(f.timestamp(value), expected);
        // What is written reads back as the same day and second.
        QCOMPARE(f.toDateTime(expected).toSecsSinceEpoch(), value.toSecsSinceEpoch());
    }

    void writeNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("hungarian");
        QTest::addColumn<QString>("english");

        QTest::newRow("whole") << 12345.0 << "12345"
                               << "12345";
        QTest::newRow("half") << 12.5 << "12,5"
                              << "12.5";
        QTest::newRow("trailing zeros dropped") << 100.0 << "100"
                                                << "100";
        // As a double the sum is about 0.30000000000000004. Cut to 15 significant digits it is
        // 0.300000000000000, and dropping the trailing zeros leaves 0.3.
        QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0,3"
                                               << "0.3";
        QTest::newRow("a third") << 1.0 / 3.0 << "0,333333333333333"
                                 << "0.333333333333333";
        QTest::newRow("negative") << -2.5 << "-2,5"
                                  << "-2.5";
        // Negative zero has its sign bit set, but the minus must not reach the text.
        QTest::newRow("negative zero") << -0.0 << "0"
                                       << "0";
        QTest::newRow("large") << 123456789012.25 << "123456789012,25"
                               << "123456789012.25";
    }

    void writeNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, hungarian);
        QFETCH(QString, english);
        QCOMPARE(LocaleForms::hungarian().fromNumber(value), hungarian);
        QCOMPARE(LocaleForms::usEnglish().fromNumber(value), english);
        // Compared with the English text and not with the value itself, because writing may lose
        // digits: 0,333333333333333 reads back as slightly less than a third.
        QCOMPARE(LocaleForms::hungarian().toNumber(hungarian), std::stod(english.toStdString()));
    }

    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Halves such as 146.5 are exact
    // in binary, so these rows are true ties.
    void roundHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("2.5") << 2.5 << "2";
        QTest::newRow("3.5") << 3.5 << "4";
        QTest::newRow("-2.5") << -2.5 << "-2";
        QTest::newRow("146.5") << 146.5 << "146";
        QTest::newRow("147.5") << 147.5 << "148";
        // 1729 / 365 * 31 is about 146.8466, no tie, so it goes to the nearest whole number, 147.
        QTest::newRow("146.8465") << 1729.0 / 365.0 * 31.0 << "147";
        QTest::newRow("just below half") << 12.499999 << "12";
        // Rounding -0.4 gives negative zero, which has to be written without its sign.
        QTest::newRow("-0.4 has no sign") << -0.4 << "0";
        QTest::newRow("-1.5") << -1.5 << "-2";
        QTest::newRow("large, no separators") << 1234567.0 << "1234567";
    }

    void roundHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(LocaleForms::rounded(value), expected);
    }

    void nothingInfiniteIsWritten()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Both writers must throw for each of the three values, so neither "inf" nor "nan" can end
        // up in a text.
        for (double bad : {inf, -inf, nan}) {
            QVERIFY_THROWS_EXCEPTION(AppError, LocaleForms::rounded(bad));
            QVERIFY_THROWS_EXCEPTION(AppError, LocaleForms::hungarian().fromNumber(bad));
        }
        try {
            LocaleForms::divide(1, 0);
            // Without this line a divide() that simply returned would pass the handler by, and the
            // missing exception would go unnoticed.
            QFAIL("division by zero went through");
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::Math);
            QCOMPARE(error.text(), QStringLiteral("Division by zero"));
        }
        // Zero over zero is refused as well, although floating-point division would give NaN and
        // not infinity.
        QVERIFY_THROWS_EXCEPTION(AppError, LocaleForms::divide(0, 0));
        // The arguments are written as whole numbers, but the division must not be one: 1729 / 365
        // is about 4.737, where integer division gives 4.
        QCOMPARE(LocaleForms::divide(1729, 365), 1729.0 / 365.0);
    }

    void daysBetween_data()
    {
        QTest::addColumn<QDateTime>("a");
        QTest::addColumn<QDateTime>("b");
        // The rows write their counts with LL because qint64 is a long long, and the type of a
        // cell has to match its column.
        QTest::addColumn<qint64>("days");

        QTest::newRow("August") << LocaleForms::makeDateTime(2022, 8, 1) << LocaleForms::makeDateTime(2022, 8, 31)
                                << 30LL;
        QTest::newRow("either order") << LocaleForms::makeDateTime(2022, 8, 31) << LocaleForms::makeDateTime(2022, 8, 1)
                                      << 30LL;
        QTest::newRow("same day") << LocaleForms::makeDateTime(2022, 8, 1) << LocaleForms::makeDateTime(2022, 8, 1)
                                  << 0LL;
        // Only full days count: the 20 hours left over are dropped and not rounded up to a 31st
        // day.
        QTest::newRow("30 days 20 hours")
            << LocaleForms::makeDateTime(2022, 8, 1) << LocaleForms::makeDateTime(2022, 8, 31, 20) << 30LL;
        // The result is the distance between the dates, not the number of days covered: from 1
        // August to 31 July is 364, though 365 days are touched. In the next row 29 February 2024
        // adds one.
        QTest::newRow("discount year") << LocaleForms::makeDateTime(2022, 8, 1)
                                       << LocaleForms::makeDateTime(2023, 7, 31) << 364LL;
        QTest::newRow("leap discount year")
            << LocaleForms::makeDateTime(2023, 8, 1) << LocaleForms::makeDateTime(2024, 7, 31) << 365LL;
        // Where clocks go forward in March, the span is an hour short of 31 days. Counting elapsed
        // hours and dropping the rest would give 30.
        QTest::newRow("across a clock change")
            << LocaleForms::makeDateTime(2022, 3, 1) << LocaleForms::makeDateTime(2022, 4, 1) << 31LL;
    }

    void daysBetween()
    {
        QFETCH(QDateTime, a);
        QFETCH(QDateTime, b);
        QFETCH(qint64, days);
        QCOMPARE(LocaleForms::daysBetween(a, b), days);
    }

    // In Qt's time formats the letter t stands for the time zone, which must not appear in a
    // written time. H counts hours from 0 to 23; h together with AP uses the 12-hour clock, as in
    // 1:05:07 PM.
    void longTimeHasNoZone()
    {
        QVERIFY(!LocaleForms::hungarian().longTimeFormat().contains(u't'));
        QCOMPARE(LocaleForms::hungarian().longTimeFormat(), QStringLiteral("H:mm:ss"));
        QCOMPARE(LocaleForms::usEnglish().longTimeFormat(), QStringLiteral("h:mm:ss AP"));
    }
};

QTEST_GUILESS_MAIN(TestLocaleForms)
#include "tst_localeforms.moc"
