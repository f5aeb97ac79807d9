#pragma once

#include "data/LocaleForms.h"
#include "editing/ChartPoints.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class ErrorLog;
class UserPrompts;
class QAction;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QStackedBarSeries;
class QValueAxis;

// The "Grafikon" tab: `Chart1`, a stacked bar of the category I and II
// quantities per bill on the left axis and a line of the payable amount on
// the right one. It holds no data of its own; setPoints redraws it from the
// two point lists after every rebuild.
class ConsumptionChart : public QWidget {
    Q_OBJECT

public:
    // Failures of the picture saving become lines of errorlog, as every
    // other handler's errors do.
    ConsumptionChart(const LocaleForms &forms, UserPrompts &prompts, ErrorLog &errorlog, QWidget *parent = nullptr);

    // Replaces everything drawn: bars from ListChartSource1, line points from
    // ListChartSource2. Each point sits at its own X, labelled with its own
    // text, whatever the texts are.
    void setPoints(const QList<ChartPoint> &bars, const QList<ChartPoint> &payable);

    QChart *chart() const { return m_chart; }
    QChartView *view() const { return m_view; }
    // The context menu's "Grafikon mentése képként...".
    QAction *savechart() const { return m_savechart; }

    // The value labels of the line's points, in point order. A label that
    // would overlap the one before it is hidden while they crowd.
    const QList<QGraphicsSimpleTextItem *> &pointLabels() const { return m_pointLabels; }

    // A line point's label: at most nine significant digits in the user's
    // number format.
    static QString pointLabel(double value, const LocaleForms &forms);
    // The bottom axis holds one category per labelled position, ending at
    // that position. Qt drops a category whose label it already has, so each
    // carries an invisible suffix of its own; this is the text shown.
    static QString shownText(const QString &category);

public Q_SLOTS:
    // Asks for a file name and writes the chart there as a PNG.
    void savechartClick();

private:
    void updateBottomLabels();
    void updateBarOutlines();
    void outlineBars(bool outlined);
    void placePointLabels();

    LocaleForms m_forms;
    UserPrompts &m_prompts;
    ErrorLog &m_errorlog;
    QChart *m_chart;
    QChartView *m_view;
    QLineSeries *m_line;
    QStackedBarSeries *m_bars;
    QBarSet *m_categoryI;
    QBarSet *m_categoryII;
    QValueAxis *m_leftAxis;
    QValueAxis *m_rightAxis;
    QCategoryAxis *m_bottomAxis;
    QAction *m_savechart;
    // One label per position; every step-th is shown when they would
    // overlap.
    QStringList m_labels;
    QList<QGraphicsSimpleTextItem *> m_pointLabels;
    int m_labelStep = 0;
    std::optional<bool> m_outlined;
    QString m_saveFolder;
};
