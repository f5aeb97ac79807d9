#pragma once

#include "editing/BillWorkspace.h"
#include "ui/SplitHelper.h"
#include "ui/TabPage.h"

// "Segédletek": the flat-quantity split helper, which draws nothing from
// the files.
class SplitHelperPage : public TabPage {
public:
    explicit SplitHelperPage(BillWorkspace &workspace)
        : TabPage(QStringLiteral("TabSheet1"), workspace.errorlog())
        , m_workspace(workspace)
    {
    }

private:
    void build() override { new SplitHelper(m_workspace.forms(), m_workspace.prompts(), this); }

    BillWorkspace &m_workspace;
};
