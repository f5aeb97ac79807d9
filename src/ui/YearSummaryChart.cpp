/*
 * Draws one year's remaining allowance and forecast as lines over a date axis and a value axis.
 * The axes are made once and live as long as the chart, while draw throws away the old series and
 * builds new ones for each row. It first gathers points and ranges, then sets the axes, and only
 * then adds the lines, since one of them reads the finished value range. The date ticks are
 * recounted at the end of draw and whenever the plot area changes size.
 */
#include "ui/YearSummaryChart.h"

#include "calc/YearSummary.h"
#include "ui/ChartLook.h"
#include "ui/UiGuard.h"

#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

qreal dayX(const QDate &day)
{
    // The axis shows local times: local midnight is the day itself.
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

// The series has no owner until addSeries hands it to the chart.
QLineSeries *lineSeries(const QString &objectName, const QString &name)
{
    auto *series = new QLineSeries;
    series->setObjectName(objectName);
    series->setName(name);
    return series;
}

} // namespace

YearSummaryChart::YearSummaryChart(const LocaleForms &forms)
    : m_forms(forms)
    , m_dateAxis(new QDateTimeAxis)
    , m_valueAxis(new QValueAxis)
{
    applyChartLook(this, m_forms.locale());
    QFont titleFont = this->titleFont();
    titleFont.setBold(true);
    setTitleFont(titleFont);
    m_dateAxis->setFormat(m_forms.shortDateFormat());
    m_valueAxis->setTitleText(QStringLiteral("Kedvezmény maradék"));
    m_valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    QFont axisTitle = m_valueAxis->titleFont();
    axisTitle.setPointSizeF(axisTitle.pointSizeF() - 1);
    m_valueAxis->setTitleFont(axisTitle);
    // The chart takes ownership of both axes here; a series can be attached only to an axis its
    // chart already has.
    addAxis(m_dateAxis, Qt::AlignBottom);
    addAxis(m_valueAxis, Qt::AlignLeft);
    connect(this, &QChart::plotAreaChanged, this, [this] { UiGuard::quietly([this] { updateDateTicks(); }); });
    // Starts in the empty state, with the axes hidden.
    draw(nullptr);
}

void YearSummaryChart::draw(const YearRow *row)
{
    // This also deletes the series, so no pointer to one may be kept across calls.
    removeAllSeries();
    setTitle(QString());
    const bool drawn = row != nullptr && (!row->remainingByDay.isEmpty() || !row->forecastByDay.isEmpty());
    m_dateAxis->setVisible(drawn);
    m_valueAxis->setVisible(drawn);
    if (!drawn)
        return;

    // The forecast's note stands here whole, where the table's last column
    // may have to shorten it. The year is file text; chart titles are markup.
    QString title = QStringLiteral("Kedvezmény éve: %1").arg(row->year);
    if (!row->forecast.note.isEmpty())
        title += QStringLiteral(" – ") + row->forecast.note;
    setTitle(title.toHtmlEscaped());

    QDate first;
    QDate last;
    // Starting both at 0 keeps the zero line in range: values from 300 to 1200 give 0 to 1200, and
    // values from -50 to 400 give -50 to 400.
    double low = 0;
    double high = 0;
    // Besides converting the days, this widens the date and value ranges by reference, so both
    // lists must pass through it before the axes are set.
    auto points = [&](const QList<DayValue> &days) {
        QList<QPointF> out;
        for (const DayValue &day : days) {
            out.append(QPointF(dayX(day.day), day.value));
            first = first.isValid() ? std::min(first, day.day) : day.day;
            last = last.isValid() ? std::max(last, day.day) : day.day;
            low = std::min(low, day.value);
            high = std::max(high, day.value);
        }
        return out;
    };
    const QList<QPointF> remaining = points(row->remainingByDay);
    const QList<QPointF> forecast = points(row->forecastByDay);
    // At least one list has days at this point, so first and last have been set from them; the
    // period can only widen the range.
    if (row->periodStart.isValid())
        first = std::min(first, row->periodStart);
    if (row->periodEnd.isValid())
        last = std::max(last, row->periodEnd);
    // A single day would leave the axis without width: 5 March alone becomes 4 to 6 March.
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    // Reached only when both are still 0, as with an allowance used up throughout; the axis then
    // runs from 0 to 1.
    if (high <= low)
        high = low + 1;
    m_dateAxis->setRange(first.startOfDay(), last.startOfDay());
    m_valueAxis->setRange(low, high);
    // May widen the range to round numbers, so the axis's min and max can differ from low and high
    // afterwards.
    m_valueAxis->applyNiceNumbers();
    m_valueAxis->setMinorTickCount(0);

    auto add = [this](QLineSeries *series, const QList<QPointF> &data, const QPen &pen) {
        series->replace(data);
        addSeries(series);
        series->attachAxis(m_dateAxis);
        series->attachAxis(m_valueAxis);
        // After adding: the chart's theme styles a series as it is added.
        series->setPen(pen);
    };
    const QColor blue(0x15, 0x65, 0xc0);
    if (!remaining.isEmpty()) {
        add(lineSeries(QStringLiteral("summaryRemaining"), QStringLiteral("Valós kedvezmény maradék")), remaining,
            QPen(blue, 2.5));
    }
    if (!forecast.isEmpty()) {
        add(lineSeries(QStringLiteral("summaryForecast"), QStringLiteral("Előrejelzés")), forecast,
            QPen(QColor(0xef, 0x6c, 0x00), 2, Qt::DashLine));
    }
    add(lineSeries(QStringLiteral("summaryZero"), QStringLiteral("Nulla")),
        {QPointF(dayX(first), 0), QPointF(dayX(last), 0)}, QPen(QColor(96, 96, 96), 1));
    if (row->periodEnd.isValid()) {
        // The line's ends come from the axis, not from low and high, so that it spans the full
        // height after rounding.
        const qreal x = dayX(row->periodEnd);
        add(lineSeries(QStringLiteral("summaryPeriodEnd"), QStringLiteral("Időszak vége")),
            {QPointF(x, m_valueAxis->min()), QPointF(x, m_valueAxis->max())},
            QPen(QColor(0xc6, 0x28, 0x28), 2, Qt::DotLine));
    }
    // A new row may leave the plot area's size as it was, and then no signal would bring the
    // recount.
    updateDateTicks();
}

void YearSummaryChart::updateDateTicks()
{
    // As many dates as fit side by side, a year's twelve months at most.
    const qreal width = plotArea().width() > 0 ? plotArea().width() : 800;
    const QString sample = m_forms.locale().toString(QDate(2000, 12, 28), m_forms.shortDateFormat());
    // The extra 24 pixels keep neighbouring dates apart.
    const int labelWidth = QFontMetrics(m_dateAxis->labelsFont()).horizontalAdvance(sample) + 24;
    // Ticks stand at both ends, hence the + 1: a width of 800 with labels of 100 gives 9 ticks.
    // The limits are 2, the two ends, and 13, which bound twelve intervals.
    const int ticks = std::clamp(int(width / labelWidth) + 1, 2, 13);
    // This also runs from plotAreaChanged, so an unchanged count is not set again and causes no
    // further layout.
    if (m_dateAxis->tickCount() != ticks)
        m_dateAxis->setTickCount(ticks);
}
