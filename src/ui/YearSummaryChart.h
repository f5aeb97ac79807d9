#pragma once

#include "data/LocaleForms.h"

#include <QChart>

struct YearRow;
class QDateTimeAxis;
class QValueAxis;

// A discount year's real remaining allowance day by day, its forecast dashed
// on to zero or the period's end, a zero line and the period's end: drawn
// under the "Összesítő" tab's table and on the printed sheet alike, so paper
// and screen show the same. The dates along the axis follow its width.
class YearSummaryChart : public QChart {
    Q_OBJECT

public:
    explicit YearSummaryChart(const LocaleForms &forms);

    // Replaces what is drawn; a null row, or one without days, leaves the
    // chart empty, without title or axes.
    void draw(const YearRow *row);

private:
    void updateDateTicks();

    LocaleForms m_forms;
    QDateTimeAxis *m_dateAxis;
    QValueAxis *m_valueAxis;
};
