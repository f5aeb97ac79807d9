#pragma once

#include "ui/TabPage.h"

class BillWorkspace;
class CsvTableModel;

// "Alapbeállítások": the discount table with its navigator and grid.
class DiscountPage : public TabPage {
    Q_OBJECT

public:
    explicit DiscountPage(BillWorkspace &workspace);

private:
    void build() override;

    BillWorkspace &m_workspace;
    CsvTableModel *m_model;
};
