#pragma once

#include "calc/YearSummary.h"
#include "data/LocaleForms.h"
#include "ui/YearSummaryChart.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class CsvTable;
class ErrorLog;
class UserPrompts;
class QAbstractTableModel;
class QChartView;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;

// The "Összesítő" tab: `summaryGrid`, one read-only row per discount year,
// over `summaryChart`, the newest year's real remaining allowance day by day
// with its forecast dashed on to zero or the period's end. It keeps no bills
// of its own; setSummary replaces everything shown.
class YearSummaryView : public QWidget {
    Q_OBJECT

public:
    // Without the buttons.
    explicit YearSummaryView(const LocaleForms &forms, QWidget *parent = nullptr);
    // The tab with "Nyomtatás..." and "Mentés PDF-be..." above it: bills
    // names the sheet, and the file dialog starts beside it. Failures
    // become lines of errorlog, as every other handler's errors do.
    YearSummaryView(const LocaleForms &forms, UserPrompts &prompts, ErrorLog &errorlog, const CsvTable &bills,
        QWidget *parent = nullptr);

    void setSummary(const YearSummary &summary);
    // The files "Mentés PDF-be..." must never write over.
    void setKeptFiles(std::function<QStringList()> keptFiles) { m_keptFiles = std::move(keptFiles); }

    // With the supplier's column, the mismatches too.
    static QStringList columnTitles(bool supplierColumn = false);
    // A row's cells as the table shows them: numbers and dates in the user's
    // forms, an empty cell for a figure that is not known.
    static QStringList cells(const YearRow &row, const LocaleForms &forms, bool supplierColumn = false);

    QTableView *grid() const { return m_grid; }
    // The summary's reason for having no rows; hidden while there are rows.
    QLabel *emptyLabel() const { return m_empty; }
    YearSummaryChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    QSplitter *splitter() const { return m_splitter; }
    // Null on the tab without them.
    QPushButton *printButton() const { return m_print; }
    QPushButton *pdfButton() const { return m_pdf; }

    // The note after the PDF is written, with its full path.
    static const QString kPdfSaved;

public Q_SLOTS:
    // The summary shown, on paper: through the print dialog, or as a PDF
    // file whose name the file dialog asks for, proposing YearSummary::pdfFileName beside
    // the bill file (or where the last one went).
    void printClick();
    void pdfClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();
    void fitTableHeight();

    LocaleForms m_forms;
    YearSummary m_summary;
    UserPrompts *m_prompts = nullptr;
    ErrorLog *m_errorlog = nullptr;
    const CsvTable *m_bills = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_pdf = nullptr;
    QString m_saveFolder;
    std::function<QStringList()> m_keptFiles;
    QAbstractTableModel *m_model;
    QLabel *m_empty;
    QTableView *m_grid;
    YearSummaryChart *m_chart;
    QChartView *m_view;
    QSplitter *m_splitter;
    // Once the user drags the splitter the table keeps the height given.
    bool m_userSized = false;
};
