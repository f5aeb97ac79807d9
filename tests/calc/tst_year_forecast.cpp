// The forecast of a discount year: the consumption spread day by day over
// the bill file, the real remaining allowance between readings, and the day
// it runs out, from the previous year's days or this year's average.

#include "calc/YearForecast.h"

#include <QTest>

namespace {

// Text that is not an ISO date gives an invalid QDate, which the tests use for "no such day".
QDate day(const QString &iso)
{
    return QDate::fromString(iso, Qt::ISODate);
}

// "2024-08-31=100; 2024-09-03=x": readings with their remaining, x for one
// that is not a number.
QList<Reading> readings(const QString &text)
{
    // The list keeps the order of the text, without sorting or merging, so rows can hand over
    // repeated or backward dates on purpose.
    QList<Reading> out;
    for (const QString &item : text.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const QString value = item.section(u'=', 1);
        out.append({day(item.section(u'=', 0, 0)),
            value == QStringLiteral("x") ? std::nullopt : std::optional<double>(value.toDouble())});
    }
    return out;
}

// QString::number keeps six significant digits by default: 966600 prints in full, but a value of
// 1000000 would come out as 1e+06. Expected texts have to allow for that.
QString render(const QList<DayValue> &days)
{
    QStringList out;
    for (const DayValue &value : days)
        out << value.day.toString(Qt::ISODate) + u'=' + QString::number(value.value);
    return out.join(QStringLiteral("; "));
}

// "3100@2024-08-31; 100": bills in file order, each with its consumption
// and, after @, its reading.
DailyConsumption spread(const QString &bills, const QDate &firstDay, int *asked = nullptr)
{
    DailyConsumption daily;
    for (const QString &bill : bills.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // The consumption goes in before the bill's own reading, because the reading closes the
        // span over which everything added so far is spread. In the reverse order each bill would
        // count towards the next reading.
        daily.addConsumption(bill.section(u'@', 0, 0).toDouble());
        if (bill.contains(u'@')) {
            // The first day is passed as a callback, not a value, so that the test can count
            // through asked how often it is really requested.
            daily.addReading(day(bill.section(u'@', 1)), [&] {
                if (asked)
                    ++*asked;
                return firstDay;
            });
        }
    }
    return daily;
}

// The known days among those asked for, "?" for one that is not known.
QString known(const DailyConsumption &daily, const QStringList &days)
{
    QStringList out;
    for (const QString &iso : days) {
        // An unknown day is an empty optional, kept apart from a known consumption of 0, which
        // would print as 0.
        const std::optional<double> value = daily.on(day(iso));
        out << iso + u'=' + (value ? QString::number(*value) : QStringLiteral("?"));
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// Each test slot turns a row's compact text into objects with the helpers above, runs the
// calculation and compares the result as text, so a failure shows whole day lists side by side.
class TestYearForecast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dailyConsumption_data()
    {
        QTest::addColumn<QString>("bills");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("average");

        // The days on both sides of each span's edges: the day a count starts from, the first and
        // last day of August, and the first and last day of September.
        const QStringList around = {"2024-07-31", "2024-08-01", "2024-08-31", "2024-09-01", "2024-09-30"};
        // From 31 July to 31 August is 31 days, so 3100 / 31 = 100 a day. The starting day itself
        // stays unknown, while the day of the reading belongs to the span.
        QTest::newRow("the first reading counts from the day given")
            << "3100@2024-08-31"
            << "2024-07-31" << around << "2024-07-31=?; 2024-08-01=100; 2024-08-31=100; 2024-09-01=?; 2024-09-30=?"
            << "100";
        // Its consumption is lost: there is no span to spread it over.
        QTest::newRow("no day to count the first reading from")
            << "3100@2024-08-31; 300@2024-09-30"
            << "" << around << "2024-07-31=?; 2024-08-01=?; 2024-08-31=?; 2024-09-01=10; 2024-09-30=10"
            << "10";
        // The second and third readings do not move past 31 August, so their consumption is
        // carried on: 310 + 140 + 150 = 600 over the 30 days to 30 September is 20 a day. The
        // average is (3100 + 600) / 61 = 60.6557.
        QTest::newRow("a reading not after the one before waits for the next")
            << "3100@2024-08-31; 310@2024-08-31; 140@2024-08-20; 150@2024-09-30"
            << "2024-07-31" << around << "2024-07-31=?; 2024-08-01=100; 2024-08-31=100; 2024-09-01=20; 2024-09-30=20"
            << "60.655737704918";
        // 1000 + 2100 = 3100 over 31 days. Without the carried 1000, August would show about 67.7
        // a day.
        QTest::newRow("bills without a reading count with the next")
            << "1000; 2100@2024-08-31"
            << "2024-07-31" << around << "2024-07-31=?; 2024-08-01=100; 2024-08-31=100; 2024-09-01=?; 2024-09-30=?"
            << "100";
        QTest::newRow("nothing read") << "3100"
                                      << "2024-07-31" << around
                                      << "2024-07-31=?; 2024-08-01=?; 2024-08-31=?; 2024-09-01=?; 2024-09-30=?"
                                      << "none";
    }

    void dailyConsumption()
    {
        QFETCH(QString, bills);
        QFETCH(QString, firstDay);
        QFETCH(QStringList, days);
        QFETCH(QString, expected);
        QFETCH(QString, average);

        int asked = 0;
        const DailyConsumption daily = spread(bills, day(firstDay), &asked);

        QCOMPARE(known(daily, days), expected);
        // The range is wider than the spans in the rows, so the mean also shows that unknown days
        // are skipped and not counted as 0: 31 days at 100 within these three months still average
        // 100.
        const std::optional<double> mean = daily.average(QDate(2024, 7, 1), QDate(2024, 9, 30));
        // Fourteen digits, since the default six would cut 60.655737704918 to 60.6557 and hide
        // small errors.
        QCOMPARE(mean ? QString::number(*mean, 'g', 14) : QStringLiteral("none"), average);
        // Only the file's first reading needs the day its count starts from.
        QCOMPARE(asked, bills.contains(u'@') ? 1 : 0);
    }

    // The average takes the known days within its range only.
    void averageOverRange()
    {
        const DailyConsumption daily = spread("3100@2024-08-31; 300@2024-09-30", QDate(2024, 7, 31));
        // Both ends of the range count: 30 and 31 August at 100 and 1 September at 10 make 210 / 3
        // = 70.
        QCOMPARE(daily.average(QDate(2024, 8, 30), QDate(2024, 9, 1)), std::optional<double>((100 + 100 + 10) / 3.0));
        QCOMPARE(daily.average(QDate(2024, 9, 1), QDate(2024, 9, 30)), std::optional<double>(10));
        // A range without a known day has no average at all; an answer of 0 would look like a
        // measured zero consumption.
        QCOMPARE(daily.average(QDate(2024, 10, 1), QDate(2024, 10, 31)), std::nullopt);
    }

    void remainingByDay_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("days");

        // The drop of 30 over three days is 10 a day, and both reading days appear with their own
        // values.
        QTest::newRow("joined by a straight line") << "2024-08-31=100; 2024-09-03=70"
                                                   << "2024-08-31=100; 2024-09-01=90; 2024-09-02=80; 2024-09-03=70";
        // The line to the next reading starts from the later value, 90, and the day is listed
        // once.
        QTest::newRow("a second reading on the day replaces the first")
            << "2024-08-31=100; 2024-08-31=90; 2024-09-01=80"
            << "2024-08-31=90; 2024-09-01=80";
        // 20 August comes after 31 August in the list, so its 5 is ignored and the line runs
        // straight from 100 to 80.
        QTest::newRow("a reading before the last is left out") << "2024-08-31=100; 2024-08-20=5; 2024-09-01=80"
                                                               << "2024-08-31=100; 2024-09-01=80";
        QTest::newRow("one reading") << "2024-08-31=100"
                                     << "2024-08-31=100";
        // One reading without a number empties the whole result; the days around it are not joined
        // across the gap.
        QTest::newRow("a remaining that is not a number") << "2024-08-31=100; 2024-09-01=x; 2024-09-02=80" << QString();
        QTest::newRow("no reading") << QString() << QString();
    }

    void remainingByDay()
    {
        QFETCH(QString, readings);
        QFETCH(QString, days);

        // The :: is needed twice: this slot hides the free function remainingByDay, and the
        // fetched string hides the helper readings.
        QCOMPARE(render(::remainingByDay(::readings(readings))), days);
    }

    void forecast_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("bills");
        QTest::addColumn<QString>("firstDay");
        // The enums travel as int, here and in the basis column, so they need no metatype
        // declaration; forecast() casts this one back.
        QTest::addColumn<int>("previous");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("note");
        // Counts the last reading's own day as well as the days walked after it. Rows without a
        // forecast have 0.
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<QString>("lastDay");

        using P = ForecastBasis::Previous;
        using B = YearForecast::Basis;
        // This year only, at 100 a day from 1 August.
        const QString thisYear = "3100@2024-08-31";
        const QString thisYearFrom = "2024-07-31";

        // The reading and the bills alone would give a forecast, so the broken flag must be what
        // stops it.
        QTest::newRow("broken data") << "2024-08-31=1000" << thisYear << thisYearFrom << int(P::Missing) << true << ""
                                     << int(B::None) << "Hibás adat miatt nincs előrejelzés." << 0 << "";
        QTest::newRow("no reading yet") << "" << thisYear << thisYearFrom << int(P::Missing) << false << ""
                                        << int(B::None) << "Ebben az évben még nincs óraállás." << 0 << "";
        // The last reading falls on the period's last day, so no day is left to walk, although 500
        // still remains.
        QTest::newRow("period over") << "2024-08-31=1000; 2025-07-31=500" << thisYear << thisYearFrom << int(P::Missing)
                                     << false << "" << int(B::None)
                                     << "A kedvezményes időszak az utolsó óraállásig véget ért." << 0 << "";
        QTest::newRow("last remaining not a number")
            << "2024-08-31=x" << thisYear << thisYearFrom << int(P::Missing) << false << "" << int(B::None)
            << "Hibás adat miatt nincs előrejelzés." << 0 << "";
        QTest::newRow("used up") << "2024-08-31=0" << thisYear << thisYearFrom << int(P::Missing) << false << ""
                                 << int(B::None) << "A kedvezmény az utolsó óraállásig elfogyott." << 0 << "";
        QTest::newRow("no consumption measured")
            << "2024-08-31=1000"
            << "" << thisYearFrom << int(P::Missing) << false << "" << int(B::None)
            << "Kevés az adat: ebben az évben még nincs mért fogyasztás." << 0 << "";

        // 3100 over August is 100 a day, so 1000 lasts ten days after 31 August and reaches 0 on
        // 10 September. With the reading's own day that makes 11 entries.
        QTest::newRow("this year's average, no previous year")
            << "2024-08-31=1000" << thisYear << thisYearFrom << int(P::Missing) << false << "2024-09-10"
            << int(B::ThisYearAverage) << "Nincs előző év, az idei átlag alapján." << 11 << "2024-09-10=0";
        // The numbers match the row above; the state of the previous year changes only the note,
        // not the basis or the day.
        QTest::newRow("this year's average, previous year broken")
            << "2024-08-31=1000" << thisYear << thisYearFrom << int(P::Broken) << false << "2024-09-10"
            << int(B::ThisYearAverage) << "Az előző év adatai hibásak, az idei átlag alapján." << 11 << "2024-09-10=0";
        // The previous year counts as usable, but the bills are spread from 1 August 2024 on, so
        // no day of September 2023 is known and each day falls back to the average.
        QTest::newRow("this year's average, previous year without those days")
            << "2024-08-31=1000" << thisYear << thisYearFrom << int(P::Usable) << false << "2024-09-10"
            << int(B::ThisYearAverage) << "Az előző évből nincs adat ezekre a napokra, az idei átlag alapján." << 11
            << "2024-09-10=0";
        // From 31 August 2024 to 31 July 2025 is 334 days, which use 334 * 100 = 33400 and leave
        // 966600. The walk stops at the period's end even though the allowance has not run out.
        QTest::newRow("lasts to the period's end")
            << "2024-08-31=1000000" << thisYear << thisYearFrom << int(P::Missing) << false << "nem fogy ki"
            << int(B::ThisYearAverage) << "Nincs előző év, az idei átlag alapján." << 1 + 334 << "2025-07-31=966600";
        // 33400 is exactly 334 days at 100. Reaching 0 on the last day counts as running out on
        // that day, not as lasting through the period.
        QTest::newRow("zero on the period's last day")
            << "2024-08-31=33400" << thisYear << thisYearFrom << int(P::Missing) << false << "2025-07-31"
            << int(B::ThisYearAverage) << "Nincs előző év, az idei átlag alapján." << 1 + 334 << "2025-07-31=0";

        // 10 a day since August 2023: every day a year before is known.
        QTest::newRow("previous year's days")
            << "2024-08-31=100"
            << "3970@2024-08-31"
            << "2023-07-31" << int(P::Usable) << false << "2024-09-10" << int(B::PreviousYear)
            << "Az előző év napi fogyasztása alapján." << 11 << "2024-09-10=0";
        // The file starts on 5 September 2023 at 10 a day, then 20 a day: the
        // first four days of September 2024 take this year's average of 20,
        // the next six the 10 of a year before, then 20 again.
        QTest::newRow("previous year's days where known, else the average")
            << "2024-08-31=200"
            << "60@2023-09-10; 7120@2024-08-31"
            << "2023-09-04" << int(P::Usable) << false << "2024-09-13" << int(B::PreviousYear)
            << "Az előző év napi fogyasztása alapján, ahol abból nincs adat, az idei átlaggal." << 14 << "2024-09-13=0";
    }

    void forecast()
    {
        QFETCH(QString, readings);
        QFETCH(QString, bills);
        QFETCH(QString, firstDay);
        QFETCH(int, previous);
        QFETCH(bool, broken);
        QFETCH(QString, outcome);
        QFETCH(int, basis);
        QFETCH(QString, note);
        QFETCH(int, dayCount);
        QFETCH(QString, lastDay);

        ForecastBasis start;
        // All rows share this period; the expected day counts and the 334 days to its end depend
        // on these two dates.
        start.periodStart = QDate(2024, 8, 1);
        start.periodEnd = QDate(2025, 7, 31);
        // The :: reaches the helper, which the fetched string of the same name hides.
        start.readings = ::readings(readings);
        start.broken = broken;
        start.previous = ForecastBasis::Previous(previous);

        const ForecastRun run = forecastYear(start, spread(bills, day(firstDay)));

        // The text is either the ISO day on which the allowance runs out, the phrase for lasting
        // to the end, or empty when there is no forecast.
        QCOMPARE(run.forecast.text(), outcome);
        QCOMPARE(int(run.forecast.basis), basis);
        QCOMPARE(run.forecast.note, note);
        QCOMPARE(run.byDay.size(), dayCount);
        // The checks below take the first and last elements of byDay and the last reading, which
        // do not exist in some rows without a forecast.
        if (dayCount == 0)
            return;
        // From the last reading, that day included.
        QCOMPARE(run.byDay.first(), (DayValue{start.readings.last().day, *start.readings.last().remaining}));
        // The last entry is the day that reaches 0, or the period's last day with what is still
        // left.
        QCOMPARE(render({run.byDay.last()}), lastDay);
        // An allowance that lasts has no day to name, so the field must hold a null date there,
        // not the period's end.
        QCOMPARE(run.forecast.day, outcome == QStringLiteral("nem fogy ki") ? QDate() : day(outcome));
    }

    // Without the discount table's period there is nothing to walk to; the
    // table's own reason stands as the note.
    void noPeriod()
    {
        // The period's dates keep their defaults. The reading and the bills below would be enough
        // for a forecast, so only the absent period can prevent it.
        ForecastBasis start;
        start.periodNote = QStringLiteral("A kedvezmény éve nincs az alapbeállításoknál.");
        start.readings = readings("2024-08-31=1000");

        const ForecastRun run = forecastYear(start, spread("3100@2024-08-31", QDate(2024, 7, 31)));

        QCOMPARE(run.forecast.outcome, YearForecast::Outcome::None);
        QCOMPARE(run.forecast.note, start.periodNote);
        QVERIFY(run.byDay.isEmpty());
    }
};

// The tests need no windows, so the main function creates a QCoreApplication and can run without a
// display.
QTEST_GUILESS_MAIN(TestYearForecast)
#include "tst_year_forecast.moc"
