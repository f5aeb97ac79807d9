/*
 * Builds a day-by-day consumption profile and walks a year's remaining allowance forward along it.
 * DailyConsumption gathers bill quantities in a pending sum, which each accepted reading spreads
 * over the days since the one before. forecastYear starts at the last reading and subtracts one
 * day at a time until the allowance is gone or the period ends, recording every step.
 * remainingByDay supplies the measured side, up to that last reading.
 */
#include "calc/YearForecast.h"

#include <algorithm>

QString YearForecast::text() const
{
    switch (outcome) {
    case Outcome::RunsOut:
        return day.toString(Qt::ISODate);
    case Outcome::Lasts:
        return QStringLiteral("nem fogy ki");
    case Outcome::None:
        break;
    }
    return {};
}

void DailyConsumption::spread(const QDate &from, const QDate &reading)
{
    if (from.isValid() && from < reading) {
        // A pending 30 between readings on 1 and 11 March gives ten days, 2 to 11 March, a share
        // of 3 each. The starting day belongs to the span before.
        const qint64 span = from.daysTo(reading);
        // Only the file's first span can start anywhere; the others follow on.
        if (m_days.empty())
            m_firstDay = from.toJulianDay() + 1;
        // As a day counted from nothing: a share of -0 is stored as 0.
        const double share = 0.0 + m_pending / double(span);
        m_days.insert(m_days.end(), static_cast<size_t>(span), share);
    }
    // Cleared even when no span was stored: consumption before a first reading with no usable
    // start is dropped rather than added to the next span.
    m_pending = 0;
    m_lastReading = reading;
}

std::optional<double> DailyConsumption::on(const QDate &day) const
{
    if (!day.isValid())
        return std::nullopt;
    // Position in the profile, 0 being its first day. An empty profile has size 0, so the range
    // check below turns every day away.
    const qint64 at = day.toJulianDay() - m_firstDay;
    if (at < 0 || at >= qint64(m_days.size()))
        return std::nullopt;
    return m_days[static_cast<size_t>(at)];
}

std::optional<double> DailyConsumption::average(const QDate &first, const QDate &last) const
{
    double sum = 0;
    int count = 0;
    // No day lies before a date that is none, and none after it.
    const qint64 from = first.isValid() ? std::max<qint64>(first.toJulianDay() - m_firstDay, 0) : 0;
    const qint64 to
        = last.isValid() ? std::min<qint64>(last.toJulianDay() - m_firstDay, qint64(m_days.size()) - 1) : -1;
    for (qint64 at = from; at <= to; ++at) {
        sum += m_days[static_cast<size_t>(at)];
        ++count;
    }
    // Reached when the range misses the profile or last is no date; this also avoids dividing by
    // zero.
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

ForecastRun forecastYear(const ForecastBasis &basis, const DailyConsumption &daily)
{
    using Previous = ForecastBasis::Previous;
    ForecastRun run;
    YearForecast &result = run.forecast;
    // Resets the whole run, because the walk below may already have recorded days when it has to
    // give up.
    auto none = [&run](const QString &note) {
        run = ForecastRun();
        run.forecast.note = note;
        return run;
    };

    if (basis.broken && basis.notComputed > 0)
        return none(QStringLiteral("Előrejelzés a számlák kiszámolása után."));
    if (basis.broken)
        return none(QStringLiteral("Hibás adat miatt nincs előrejelzés."));
    if (!basis.periodEnd.isValid())
        return none(basis.periodNote);
    if (basis.readings.isEmpty())
        return none(QStringLiteral("Ebben az évben még nincs óraállás."));
    const QDate lastReading = basis.readings.last().day;
    // A reading on the period's last day leaves no day to forecast, so equality ends here too.
    if (lastReading >= basis.periodEnd)
        return none(QStringLiteral("A kedvezményes időszak az utolsó óraállásig véget ért."));
    const std::optional<double> start = basis.readings.last().remaining;
    if (!start)
        return none(QStringLiteral("Hibás adat miatt nincs előrejelzés."));
    if (*start <= 0)
        return none(QStringLiteral("A kedvezmény az utolsó óraállásig elfogyott."));

    const bool profile = basis.previous == Previous::Usable;
    const std::optional<double> average = daily.average(basis.periodStart, lastReading);
    int fromProfile = 0;
    int fromAverage = 0;
    double remaining = *start;
    // Starting with the reading itself lets the forecast curve join the measured one.
    run.byDay = {{lastReading, remaining}};
    for (QDate day = lastReading.addDays(1); day <= basis.periodEnd; day = day.addDays(1)) {
        double consumption = 0;
        // 29 February looks up 28 February of the year before, since addYears falls back to the
        // month's last valid day.
        const std::optional<double> known = profile ? daily.on(day.addYears(-1)) : std::nullopt;
        if (known) {
            consumption = *known;
            ++fromProfile;
        } else if (average) {
            consumption = *average;
            ++fromAverage;
        } else {
            return none(QStringLiteral("Kevés az adat: ebben az évben még nincs mért fogyasztás."));
        }
        remaining -= consumption;
        run.byDay.append({day, remaining});
        // With 10 left and 4 a day the values are 6, 2 and -2, so the third day is the answer and
        // -2 stays in the list.
        if (remaining <= 0) {
            result.outcome = YearForecast::Outcome::RunsOut;
            result.day = day;
            break;
        }
    }
    if (result.outcome == YearForecast::Outcome::None)
        result.outcome = YearForecast::Outcome::Lasts;

    // The last reading lies before the period's end, so at least one day was walked and one of the
    // two counters is above 0.
    result.basis = fromProfile > 0 ? YearForecast::Basis::PreviousYear : YearForecast::Basis::ThisYearAverage;
    if (fromAverage == 0)
        result.note = QStringLiteral("Az előző év napi fogyasztása alapján.");
    else if (fromProfile > 0)
        result.note = QStringLiteral("Az előző év napi fogyasztása alapján, ahol abból nincs adat, az idei átlaggal.");
    else if (basis.previous == Previous::Missing)
        result.note = QStringLiteral("Nincs előző év, az idei átlag alapján.");
    else if (basis.previous == Previous::Broken)
        result.note = QStringLiteral("Az előző év adatai hibásak, az idei átlag alapján.");
    else
        result.note = QStringLiteral("Az előző évből nincs adat ezekre a napokra, az idei átlag alapján.");
    return run;
}

QList<DayValue> remainingByDay(const QList<Reading> &readings)
{
    QList<DayValue> days;
    for (const auto &[date, remaining] : readings) {
        if (!remaining)
            return {};
        if (days.isEmpty()) {
            days.append({date, *remaining});
            continue;
        }
        // A copy, because the appends below may move the list's storage.
        const DayValue before = days.last();
        // Of several readings on one day the later in the list wins.
        if (date == before.day) {
            days.last().value = *remaining;
            continue;
        }
        // Skipping a reading that goes back in time keeps the days in rising order.
        if (date < before.day)
            continue;
        const qint64 span = before.day.daysTo(date);
        // From 100 on 1 May to 80 on 5 May this adds 95, 90, 85 and 80; the last step lands on the
        // reading's own day.
        for (qint64 i = 1; i <= span; ++i)
            days.append({before.day.addDays(i), before.value + (*remaining - before.value) * double(i) / double(span)});
    }
    return days;
}
