#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The real remaining allowance at the end of a day.
struct DayValue {
    QDate day;
    double value = 0;

    bool operator==(const DayValue &) const = default;
};

// When the real remaining allowance of a discount year reaches zero, walking
// on from its last meter reading at a day-by-day pace.
struct YearForecast {
    enum class Outcome {
        None, // not forecast; note says why
        RunsOut, // reaches zero on day
        Lasts, // still above zero at the period's last day
    };
    enum class Basis { None, PreviousYear, ThisYearAverage };

    Outcome outcome = Outcome::None;
    QDate day;
    // PreviousYear when any day was taken from the previous year's profile.
    Basis basis = Basis::None;
    // Hungarian: why there is no forecast, or what the forecast rests on.
    QString note;

    // An ISO 8601 date, "nem fogy ki", or empty.
    QString text() const;
};

// A meter reading with the real remaining allowance its bill left; empty
// when that is not a number.
struct Reading {
    QDate day;
    std::optional<double> remaining;
};

// Real discounted consumption per day over the whole bill file: each bill's
// consumption spread evenly over the days since the reading before. A day
// between two readings is known (its consumption may be 0); any other is not.
class DailyConsumption {
public:
    // Counted into the span that the next reading closes.
    void addConsumption(double quantity) { m_pending += quantity; }
    // Closes the span since the reading before; the file's first reading
    // counts from firstDay, when that is valid. A reading not after the one
    // before leaves its consumption to the next span. firstDay is asked for
    // the first reading only.
    template<typename FirstDay> void addReading(const QDate &day, FirstDay firstDay)
    {
        if (m_lastReading.isValid() && day <= m_lastReading)
            return;
        spread(m_lastReading.isValid() ? m_lastReading : firstDay(), day);
    }

    std::optional<double> on(const QDate &day) const;
    // Over the known days from first to last, both included.
    std::optional<double> average(const QDate &first, const QDate &last) const;

private:
    void spread(const QDate &from, const QDate &reading);

    // The known days from m_firstDay (a Julian day) on, one after another:
    // each span starts the day after the reading that closed the one before.
    qint64 m_firstDay = 0;
    std::vector<double> m_days;
    QDate m_lastReading;
    double m_pending = 0;
};

// What a year's forecast starts from.
struct ForecastBasis {
    // The discount table's period; periodNote says why it is missing.
    QDate periodStart;
    QDate periodEnd;
    QString periodNote;
    // The year's readings in file order.
    QList<Reading> readings;
    // A reading date or a consumption of the year that did not convert.
    bool broken = false;
    // Bills of the year not computed yet: their empty figures are why the
    // year is broken, not faulty data.
    int notComputed = 0;
    // The discount year before: its days lead the forecast unless its own
    // data are broken.
    enum class Previous { Missing, Broken, Usable };
    Previous previous = Previous::Missing;
};

struct ForecastRun {
    YearForecast forecast;
    // From the last reading (that day included) to the day the allowance
    // runs out or the period's end; empty without a forecast.
    QList<DayValue> byDay;
};

// Day by day, the previous year's consumption on the same day where known,
// else this year's average so far.
ForecastRun forecastYear(const ForecastBasis &basis, const DailyConsumption &daily);

// The real remaining allowance from the first reading to the last, joined by
// straight lines between readings; empty when a remaining is not a number.
QList<DayValue> remainingByDay(const QList<Reading> &readings);
