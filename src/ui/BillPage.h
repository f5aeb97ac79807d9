#pragma once

#include "ui/TabPage.h"

class BillWorkspace;
class CsvTableModel;
class Tmainfrm;

// "Számlák": the bill grid with its navigator, the current bill's labels and
// the calculate button. The grid's handlers and its popup menu are the
// window's.
class BillPage : public TabPage {
    Q_OBJECT

public:
    explicit BillPage(Tmainfrm &window);

private:
    void build() override;

    Tmainfrm &m_window;
    BillWorkspace &m_workspace;
    CsvTableModel *m_model;
};
