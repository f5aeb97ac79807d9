#pragma once

#include "calc/YearSummary.h"
#include "editing/BillWorkspace.h"
#include "ui/TabPage.h"
#include "ui/YearSummaryView.h"

// "Összesítő": the year summary, computed when its tab is shown. It reads
// the discount table too, and a deleted bill does not rebuild the chart;
// both tables are edited on other tabs, so their stores, deletions,
// opening and closing only mark it stale.
class SummaryPage : public TabPage {
public:
    explicit SummaryPage(BillWorkspace &workspace)
        : TabPage(QStringLiteral("TabSheet3"), workspace.errorlog())
        , m_workspace(workspace)
    {
        markStale();
        auto reads = [this](CsvTable &, const TableEvent &event) {
            using K = TableEvent::Kind;
            if (event.kind == K::RowStored || event.kind == K::RowRemoved || event.kind == K::Opened
                || event.kind == K::Closed)
                markStale();
        };
        m_billObserver = workspace.CsvData1().observe(reads, CsvTable::WalkRows::Skipped);
        m_discountObserver = workspace.CSVData2().observe(reads, CsvTable::WalkRows::Skipped);
        connect(&workspace.notifier(), &WorkspaceNotifier::chartChanged, this, [this] { refresh(); });
    }

private:
    void build() override
    {
        m_view = new YearSummaryView(
            m_workspace.forms(), m_workspace.prompts(), m_workspace.errorlog(), m_workspace.CsvData1());
        m_view->setObjectName(QStringLiteral("summaryView"));
        m_view->setKeptFiles([this] { return m_workspace.householdFiles(); });
        fill(m_view);
    }
    void redraw() override
    {
        // Many years of bills take a moment: the busy cursor says so.
        const auto busy = m_workspace.prompts().startProgress(QString(), 0);
        m_view->setSummary(YearSummary::compute(m_workspace.CsvData1(), m_workspace.CSVData2()));
    }

    BillWorkspace &m_workspace;
    YearSummaryView *m_view = nullptr;
    ObserverHandle m_billObserver;
    ObserverHandle m_discountObserver;
};
