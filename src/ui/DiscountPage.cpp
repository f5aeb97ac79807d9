/*
 * Builds a tab whose grid and navigator work on the workspace's second CSV table. The constructor
 * makes the model, and build, which hands that model to the grid, makes the widgets. The page
 * keeps no state of its own: navigator presses go to the workspace, and the check box starts from
 * the workspace's newplace1 and writes back to it.
 */
#include "ui/DiscountPage.h"

#include "editing/BillWorkspace.h"
#include "ui/AnchoredPanel.h"
#include "ui/CsvTableModel.h"
#include "ui/DataGrid.h"
#include "ui/RecordNavigator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

DiscountPage::DiscountPage(BillWorkspace &workspace)
    : TabPage(QStringLiteral("tab2"), workspace.errorlog())
    , m_workspace(workspace)
    , m_model(new CsvTableModel(workspace.CSVData2(), workspace.errorlog(), ResolvedColumns(), this))
{
    m_model->setStoreDecidesRow(true);
}

void DiscountPage::build()
{
    auto *panel = new AnchoredPanel(QSize(1198, 365));
    fill(panel);
    QGroupBox *quantitygrp = new QGroupBox(QStringLiteral("Kedvezményes mennyiségek"));
    quantitygrp->setObjectName(QStringLiteral("quantitygrp"));
    panel->place(quantitygrp, QRect(7, 7, 537, 348), Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge);
    // The width follows from the group box: 537 less the left and right margins of 2 set below
    // gives 533.
    auto *inside = new AnchoredPanel(QSize(533, 320));
    (new QVBoxLayout(quantitygrp))->addWidget(inside);
    quantitygrp->layout()->setContentsMargins(2, 4, 2, 2);

    RecordNavigator *navigator2 = new RecordNavigator;
    navigator2->setObjectName(QStringLiteral("navigator2"));
    navigator2->setAccessibleName(QStringLiteral("Kedvezmények navigátora"));
    navigator2->setAccessibleDescription(navigator2->objectName());
    inside->place(navigator2, QRect(8, 0, 241, 25));
    QCheckBox *newplace1 = new QCheckBox(QStringLiteral("új kedvezményt a kijelölt elé illessze be"));
    newplace1->setObjectName(QStringLiteral("newplace1"));
    // Set before toggled is connected, so showing the stored value does not write it back.
    newplace1->setChecked(m_workspace.newplace1);
    inside->place(newplace1, QRect(264, 4, 268, 21));
    DataGrid *grid2 = new DataGrid(*m_model, m_workspace);
    grid2->setObjectName(QStringLiteral("grid2"));
    grid2->setAccessibleName(QStringLiteral("Kedvezményes mennyiségek"));
    grid2->setAccessibleDescription(grid2->objectName());
    inside->place(grid2, QRect(8, 32, 520, 287), Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge);

    // The press goes to the workspace and not to the grid, so this page moves no selection itself.
    connect(navigator2, &RecordNavigator::pressed, this,
        [this](RecordNavigator::Button button) { m_workspace.pressNavigator2(button); });
    connect(newplace1, &QCheckBox::toggled, this, [this](bool on) { m_workspace.newplace1 = on; });
}
