#pragma once

#include "ui/TabPage.h"

class BillMarks;
class BillWorkspace;
class CsvTableModel;
class Tmainfrm;

// "Számlák": the bill grid with its navigator, the current bill's labels and
// the calculate button. The grid's handlers and its popup menu are the
// window's. The grid marks what the bill check finds, kept up to date as
// the bills change.
class BillPage : public TabPage {
    Q_OBJECT

public:
    explicit BillPage(Tmainfrm &window);

private:
    void build() override;

    Tmainfrm &m_window;
    BillWorkspace &m_workspace;
    CsvTableModel *m_model;
    BillMarks *m_marks = nullptr;
};
