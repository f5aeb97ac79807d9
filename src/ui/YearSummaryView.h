#pragma once

#include "LocaleForms.h"

#include <QStringList>
#include <QWidget>

struct YearRow;
struct YearSummary;
class QAbstractTableModel;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QSplitter;
class QTableView;
class QValueAxis;

// The "Összesítő" tab: `summaryGrid`, one read-only row per discount year,
// over `summaryChart`, the newest year's real remaining allowance day by day
// with its forecast dashed on to zero or the period's end. It keeps no bills
// of its own; setSummary replaces everything shown.
class YearSummaryView : public QWidget {
    Q_OBJECT

public:
    explicit YearSummaryView(const LocaleForms &forms, QWidget *parent = nullptr);

    void setSummary(const YearSummary &summary);

    static const QStringList &columnTitles();
    // A row's cells as the table shows them: numbers and dates in the user's
    // forms, an empty cell for a figure that is not known.
    static QStringList cells(const YearRow &row, const LocaleForms &forms);

    QTableView *grid() const { return m_grid; }
    // The summary's reason for having no rows; hidden while there are rows.
    QLabel *emptyLabel() const { return m_empty; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    QSplitter *splitter() const { return m_splitter; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawNewest(const YearRow *row);
    void fitColumns();
    void fitTableHeight();
    void updateDateTicks();

    LocaleForms m_forms;
    QAbstractTableModel *m_model;
    QLabel *m_empty;
    QTableView *m_grid;
    QChart *m_chart;
    QChartView *m_view;
    QDateTimeAxis *m_dateAxis;
    QValueAxis *m_valueAxis;
    QSplitter *m_splitter;
    // Once the user drags the splitter the table keeps the height given.
    bool m_userSized = false;
};
