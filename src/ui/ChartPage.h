#pragma once

#include "editing/BillWorkspace.h"
#include "ui/ConsumptionChart.h"
#include "ui/TabPage.h"

// "Grafikon": the consumption chart. With a long bill file drawing takes a
// while, and every store rebuilds the point lists, so it is drawn only when
// it can be seen.
class ChartPage : public TabPage {
public:
    explicit ChartPage(BillWorkspace &workspace)
        : TabPage(QStringLiteral("TabSheet2"), workspace.errorlog())
        , m_workspace(workspace)
    {
        connect(&workspace.notifier(), &WorkspaceNotifier::chartChanged, this, [this] { refresh(); });
    }

private:
    void build() override
    {
        m_chart = new ConsumptionChart(m_workspace.forms(), m_workspace.prompts(), m_workspace.errorlog());
        m_chart->setObjectName(QStringLiteral("consumptionChart"));
        fill(m_chart);
    }
    void redraw() override { m_chart->setPoints(m_workspace.ListChartSource1, m_workspace.ListChartSource2); }

    BillWorkspace &m_workspace;
    ConsumptionChart *m_chart = nullptr;
};
