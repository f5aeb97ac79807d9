#include "ui/BillPage.h"

#include "data/BillFields.h"
#include "editing/BillMarks.h"
#include "editing/BillWorkspace.h"
#include "ui/AnchoredPanel.h"
#include "ui/BillGridColumns.h"
#include "ui/CsvTableModel.h"
#include "ui/DataGrid.h"
#include "ui/FieldLabel.h"
#include "ui/ReadableColours.h"
#include "ui/RecordNavigator.h"
#include "ui/Tmainfrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

QFont labelFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI Semibold"), QStringLiteral("Segoe UI")});
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

} // namespace

BillPage::BillPage(Tmainfrm &window)
    : TabPage(QStringLiteral("tab1"), window.workspace().errorlog())
    , m_window(window)
    , m_workspace(window.workspace())
    , m_model(new CsvTableModel(
          m_workspace.CsvData1(), m_workspace.errorlog(), ResolvedColumns(BillGridColumns::shown()), this))
{
}

void BillPage::build()
{
    // Checked once the grid is first shown: a start on another tab does
    // not wait for the check of every bill.
    m_marks = new BillMarks(m_workspace.CsvData1(), m_workspace.CSVData2(), this);
    m_model->setMarks(m_marks);
    auto *panel = new AnchoredPanel(QSize(1198, 365));
    fill(panel);
    RecordNavigator *navigator1 = new RecordNavigator;
    navigator1->setObjectName(QStringLiteral("navigator1"));
    navigator1->setAccessibleName(QStringLiteral("Számlák navigátora"));
    navigator1->setAccessibleDescription(navigator1->objectName());
    panel->place(navigator1, QRect(8, 5, 241, 25));
    QCheckBox *newplace = new QCheckBox(QStringLiteral("új számlát a kijelölt elé illessze be"));
    newplace->setObjectName(QStringLiteral("newplace"));
    newplace->setChecked(m_workspace.newplace);
    newplace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The check box and the three labels keep the distances between them as
    // the desktop's font makes their texts wider than designed.
    auto *labels = new QWidget;
    auto *row = new QHBoxLayout(labels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addWidget(newplace);
    row->addSpacing(22 - 24);
    CsvTable &bills = m_workspace.CsvData1();
    auto *DBText1 = new FieldLabel(bills, BillFields::KezdoDatum);
    auto *DBText2 = new FieldLabel(bills, BillFields::ZaroDatum);
    auto *DBText3 = new FieldLabel(bills, BillFields::Statusz);
    const QList<std::pair<FieldLabel *, QString>> named = {{DBText1, QStringLiteral("DBText1")},
        {DBText2, QStringLiteral("DBText2")}, {DBText3, QStringLiteral("DBText3")}};
    for (const auto &[label, name] : named) {
        label->setObjectName(name);
        // Read out as shown, the date or status itself; the field it shows
        // and the object name tell tools which label it is.
        label->setAccessibleDescription(name);
        label->setFont(labelFont());
        ReadableColours::follow(label, [](QWidget *widget) {
            QPalette maroon = widget->palette();
            maroon.setColor(QPalette::WindowText,
                ReadableColours::on(QColor(0x80, 0, 0), QApplication::palette(widget).color(QPalette::Window)));
            widget->setPalette(maroon);
        });
        // Room for a whole date, so the labels do not jump as the bill changes.
        if (label != DBText3)
            label->setMinimumWidth(QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral("0000. 00. 00.")) + 8);

        row->addWidget(label);
    }
    row->addStretch();
    panel->place(labels, QRect(265, 8, 630, 23));

    QToolButton *calculatebtn = Tmainfrm::flatButton(QStringLiteral("calculatebtn"),
        QStringLiteral("Aktuális számlát számol"), Tmainfrm::buttonIcon(QStringLiteral("calculate")), panel);
    calculatebtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    calculatebtn->setIconSize(QSize(24, 24));
    panel->place(calculatebtn, QRect(904, 0, 292, 40), Qt::TopEdge | Qt::RightEdge);
    connect(calculatebtn, &QToolButton::clicked, &m_window, &Tmainfrm::calculateoneClick);

    DataGrid *grid1 = new DataGrid(*m_model, m_workspace);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setAccessibleName(QStringLiteral("Számlák"));
    grid1->setAccessibleDescription(grid1->objectName());
    panel->place(grid1, QRect(8, 40, 1182, 317), Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    Tmainfrm *window = &m_window;
    connect(grid1, &DataGrid::cellClicked, window, &Tmainfrm::grid1CellClick);
    connect(grid1, &DataGrid::keyGoingDown, window, &Tmainfrm::grid1KeyDown);
    connect(grid1, &DataGrid::keyReleased, window, &Tmainfrm::grid1KeyUp);
    connect(grid1, &DataGrid::wheelTurnedDown, window, &Tmainfrm::grid1MouseWheelDown);
    connect(grid1, &DataGrid::wheelTurnedUp, window, &Tmainfrm::grid1MouseWheelUp);
    connect(grid1, &DataGrid::cellDoubleClicked, window, &Tmainfrm::grid1DblClick);
    connect(grid1, &DataGrid::contextMenuAsked, window->szamlamenu,
        [window](const QPoint &at) { window->szamlamenu->popup(at); });

    // Ctrl+Z is "Visszavonás" here, which is the navigator's cancel while a
    // bill is being edited and undo otherwise.
    navigator1->button(RecordNavigator::Button::Cancel)->setShortcut(QKeySequence());
    addAction(window->szamlamenu->findChild<QAction *>(QStringLiteral("undo")));
    connect(navigator1, &RecordNavigator::pressed, this,
        [this](RecordNavigator::Button button) { m_workspace.pressNavigator1(button); });
    connect(newplace, &QCheckBox::toggled, this, [this](bool on) { m_workspace.newplace = on; });
}
