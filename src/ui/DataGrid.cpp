#include "ui/DataGrid.h"

#include "calc/BillCheck.h"
#include "editing/BillWorkspace.h"
#include "ui/BillGridColumns.h"
#include "ui/CsvTableModel.h"
#include "ui/GridAccessible.h"
#include "ui/PlainHint.h"
#include "ui/ReadableColours.h"
#include "ui/UiGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

// ---- delegate ---------------------------------------------------------------

namespace {

// Amber: apart from the error's red and the closed bill's green.
const QColor kWarning(0xd0, 0x80, 0x00);

} // namespace

DataGridDelegate::DataGridDelegate(CsvTableModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A closed bill stays green and black on the selected cell too.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid() && background.value<QColor>() == CsvTableModel::kClosed) {
        option->palette.setColor(QPalette::Highlight, CsvTableModel::kClosed);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    UiGuard::quietly([&] {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            paintFindingFrame(painter, option, index);
            return;
        }
        // The cell without its check box, then the box in the middle.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionButton box;
        box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled;
        switch (check.value<Qt::CheckState>()) {
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
        case Qt::Unchecked:
            box.state |= QStyle::State_Off;
            break;
        default:
            box.state |= QStyle::State_NoChange;
            break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        paintFindingFrame(painter, option, index);
    });
}

void DataGridDelegate::paintFindingFrame(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant weight = index.data(CsvTableModel::FindingWeightRole);
    if (!weight.isValid() || index.data(CsvTableModel::FindingRole).toString().isEmpty())
        return;
    // An error is a red frame; a warning (the supplier asks another sum) an
    // amber dashed one, so the two read apart without colour too. Each
    // stands out on the cell as painted: its own colour, the selection's,
    // or the palette's base.
    const bool warning = weight.toInt() == static_cast<int>(BillFinding::Weight::Warning);
    QColor behind = option.palette.color(QPalette::Base);
    if (option.state & QStyle::State_Selected)
        behind = option.palette.color(QPalette::Highlight);
    else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid())
        behind = background.value<QColor>();
    painter->save();
    QPen pen(ReadableColours::on(warning ? kWarning : QColor(Qt::red), behind), 2);
    if (warning)
        pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

QWidget *DataGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() < m_model.columns().count() && m_model.columns().at(index.column()).pickList) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(BillGridColumns::statusEntries());
        m_openEditor = combo;
        return combo;
    }
    m_openEditor = QStyledItemDelegate::createEditor(parent, option, index);
    return m_openEditor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- grid -------------------------------------------------------------------

DataGrid::DataGrid(CsvTableModel &model, BillWorkspace &workspace, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_errorlog(workspace.errorlog())
{
    GridAccessible::install();
    setModel(&m_model);
    setItemDelegate(new DataGridDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(
        QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setMouseTracking(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    // Row heights and auto-sizing never look at every row of a large file.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("✱") + CsvTableModel::kStaleMark) + 16);
    horizontalHeader()->setResizeContentsPrecision(200);

    connect(&m_model, &CsvTableModel::currentRowSettled, this, &DataGrid::followTable);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { userMovedTo(current); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        // At once, so that the key or click that changed the rows does not
        // find the grid without a current cell and start it at the top.
        followTable(m_model.table().currentRow());
    });
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // New marks change no text.
            if (!roles.contains(CsvTableModel::FindingRole))
                widenFor(topLeft, bottomRight);
        });
    // A grid made while a file is open fits its columns to it when shown,
    // and starts on its current row.
    fitColumns();
    followTable(m_model.table().currentRow());
}

void DataGrid::tell(void (DataGrid::*signal)())
{
    UiGuard::toErrorLog(m_errorlog, [&] { (this->*signal)(); });
}

void DataGrid::fitColumns()
{
    // Measuring the sample rows' texts is the costly part of opening a file
    // while another tab is in front (as at start-up): a grid out of sight
    // gets its starting widths now and the rest when it is shown.
    m_fitPending = !isVisible();
    UiGuard::quietly([this] {
        for (int c = 0; c < m_model.columnCount(); ++c) {
            const int start = m_model.columns().at(c).width;
            setColumnWidth(c, start);
            if (m_fitPending)
                continue;
            // The title and the first rows, never the whole file.
            const int wanted = std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
            if (wanted > start)
                setColumnWidth(c, std::min(wanted, 400));
        }
    });
}

void DataGrid::widenFor(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // A value wider than its column widens it, as fitting at opening would
    // have; a grid out of sight is fitted when it is shown.
    if (m_fitPending || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // Only the rows on screen are measured: a stretch of thousands of bills
    // stored at once measured every cell of every bill, seconds in which the
    // window could not be drawn. A row scrolled into view later shows what
    // does not fit elided, as a value typed in another program would.
    const int firstShown = std::max(rowAt(0), 0);
    const int lastShown
        = rowAt(viewport()->height() - 1) < 0 ? m_model.rowCount() - 1 : rowAt(viewport()->height() - 1);
    const int first = std::max(topLeft.row(), firstShown);
    const int last = std::min(bottomRight.row(), lastShown);
    UiGuard::quietly([&] {
        for (int row = first; row <= last; ++row) {
            for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
                if (columnWidth(column) >= 400)
                    continue;
                const int hint = sizeHintForIndex(m_model.index(row, column)).width();
                const int wanted = hint + (showGrid() ? 1 : 0);
                if (wanted > columnWidth(column))
                    setColumnWidth(column, std::min(wanted, 400));
            }
        }
    });
}

void DataGrid::followTable(int row)
{
    m_following = true;
    UiGuard::quietly([&] {
        if (row < 0 || row >= m_model.rowCount()) {
            selectionModel()->clearCurrentIndex();
            return;
        }
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex target = m_model.index(row, std::min(column, m_model.columnCount() - 1));
        if (target != currentIndex())
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    });
    m_following = false;
}

void DataGrid::userMovedTo(const QModelIndex &current)
{
    // Only the user's own clicks and keys move the table; a view adjusting
    // its current index after rows came or went does not.
    if (m_following || !m_userMoving || !current.isValid())
        return;
    m_userMove = current;
}

void DataGrid::finishUserMove()
{
    // The table follows after the view has selected what the user pointed
    // at: a new row dropped by the move then shifts the current cell and
    // the selection together, instead of leaving the selection on the bill
    // that slid under the pointer.
    m_userMoving = false;
    if (!m_userMove.isValid())
        return;
    const int row = m_userMove.row();
    m_userMove = QPersistentModelIndex();
    m_model.moveToRow(row);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_userMoving = true;
    UiGuard::quietly([&] { QTableView::mousePressEvent(event); });
    finishUserMove();
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    UiGuard::quietly([&] { QTableView::mouseReleaseEvent(event); });
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        tell(&DataGrid::cellClicked);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        UiGuard::quietly([&] { QTableView::mouseDoubleClickEvent(event); });
        return;
    }
    tell(&DataGrid::cellDoubleClicked);
}

bool DataGrid::handleTableKey(QKeyEvent *event)
{
    if (state() == QAbstractItemView::EditingState)
        return false;
    CsvTable &table = m_model.table();
    if (!table.isOpen())
        return false;
    using B = BillWorkspace::NavButton;
    const int key = event->key();
    std::function<void()> action;
    if (key == Qt::Key_Delete)
        action = [&] { m_workspace.standardAction(table, B::Delete); };
    else if (key == Qt::Key_Insert)
        action = [&] { m_workspace.standardAction(table, B::Insert); };
    else if (key == Qt::Key_Escape && table.state() != CsvTable::State::Browse)
        action = [&] { m_workspace.standardAction(table, B::Cancel); };
    else if (key == Qt::Key_Down && event->modifiers() == Qt::NoModifier && table.currentRow() == m_model.rowCount() - 1
        && !(table.state() == CsvTable::State::Insert && !table.isModified()))
        action = [&] { m_workspace.appendRow(table); };
    else
        return false;
    UiGuard::toErrorLog(m_errorlog, action);
    return true;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 opens the popup menu, as the Menu key does, at the current cell.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, menuPoint(), viewport()->mapToGlobal(menuPoint()));
        contextMenuEvent(&menu);
        return;
    }
    tell(&DataGrid::keyGoingDown);
    // The table's keys have their own guard, so each path has one.
    if (leavesTheGrid(event)) {
        UiGuard::quietly([&] { QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab); });
    } else if (!handleTableKey(event)) {
        m_userMoving = true;
        UiGuard::quietly([&] { QTableView::keyPressEvent(event); });
    }
    // Only the view's own handling of a key is the user moving: when a
    // delete takes the current row away, the view's new current index must
    // not move the table before the row is gone.
    finishUserMove();
}

// Tab moves from cell to cell, so Ctrl+Tab and Ctrl+Shift+Tab take the
// focus on, as they do out of Qt's text editors: the keyboard is not
// caught in the grid.
bool DataGrid::leavesTheGrid(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && event->modifiers().testFlag(Qt::ControlModifier);
}

void DataGrid::keyReleaseEvent(QKeyEvent *event)
{
    UiGuard::quietly([&] { QTableView::keyReleaseEvent(event); });
    tell(&DataGrid::keyReleased);
}

void DataGrid::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        UiGuard::quietly([&] { QTableView::wheelEvent(event); });
        return;
    }
    // A notch moves the current record, as in a data-bound grid, rather
    // than scrolling the view.
    const bool towardsUser = steps < 0;
    tell(towardsUser ? &DataGrid::wheelTurnedDown : &DataGrid::wheelTurnedUp);
    const int row = m_model.table().currentRow() + (towardsUser ? 1 : -1);
    if (row >= 0 && row < m_model.rowCount())
        m_model.moveToRow(row);
    event->accept();
}

QPoint DataGrid::menuPoint() const
{
    const QRect cell = visualRect(currentIndex());
    return cell.isValid() && viewport()->rect().intersects(cell) ? cell.center() : viewport()->rect().center();
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu opens at the current cell, not wherever
    // the pointer happens to rest.
    const QPoint at
        = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(menuPoint()) : event->globalPos();
    UiGuard::toErrorLog(m_errorlog, [&] { Q_EMIT contextMenuAsked(at); });
}

void DataGrid::finishTyping()
{
    auto *delegate = qobject_cast<DataGridDelegate *>(itemDelegate());
    QWidget *editor = delegate ? delegate->openEditor() : nullptr;
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::showCell(int row, const QString &field)
{
    for (int column = 0; column < m_model.columns().count(); ++column) {
        if (m_model.columns().at(column).field != field)
            continue;
        const QModelIndex cell = m_model.index(row, column);
        if (!cell.isValid())
            return;
        scrollTo(cell);
        // Only the column changes: the row is already the table's current one.
        if (row == currentIndex().row())
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        return;
    }
}

bool DataGrid::textOverflows(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : this->font();
    const QString firstLine = text.section(QRegularExpression(QStringLiteral("[\\r\\n]")), 0, 0);
    return firstLine != text || QFontMetrics(font).horizontalAdvance(text) + margin > columnWidth(index.column());
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_fitPending)
        fitColumns();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    bool shown = false;
    UiGuard::quietly([&] {
        const QModelIndex index = indexAt(help->pos());
        if (!index.isValid())
            return;
        // A finding says what to do about the cell; a cut text shows whole above it.
        QStringList lines;
        if (textOverflows(index))
            lines << index.data(Qt::DisplayRole).toString();
        const QString finding = index.data(CsvTableModel::FindingRole).toString();
        if (!lines.isEmpty() || !finding.isEmpty()) {
            lines << finding;
            lines.removeAll(QString());
            QToolTip::showText(help->globalPos(), plainHint(lines.join(u'\n'), !finding.isEmpty()), viewport());
            shown = true;
        }
    });
    if (!shown)
        QToolTip::hideText();
    return true;
}
