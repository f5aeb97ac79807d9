#include "ui/CsvTableModel.h"

#include "data/BillFields.h"
#include "data/ErrorLog.h"
#include "editing/BillMarks.h"
#include "ui/ReadableColours.h"
#include "ui/UiGuard.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTimer>

const QColor CsvTableModel::kProtected(255, 255, 128);
const QColor CsvTableModel::kClosed(192, 220, 192);
const QColor CsvTableModel::kPayable = ReadableColours::on(QColor(Qt::red), CsvTableModel::kProtected);

CsvTableModel::CsvTableModel(CsvTable &table, ErrorLog &errorlog, ResolvedColumns columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_errorlog(errorlog)
    , m_columns(std::move(columns))
{
    if (m_table.isOpen())
        m_columns.resolve(m_table);
    m_observer = m_table.observe(
        [this](CsvTable &, const TableEvent &event) { onTableEvent(event); }, CsvTable::WalkRows::Skipped);
}

void CsvTableModel::onTableEvent(const TableEvent &event)
{
    using K = TableEvent::Kind;
    switch (event.kind) {
    case K::AboutToReset:
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
        break;
    case K::Opened:
    case K::Closed:
        if (m_table.isOpen())
            m_columns.resolve(m_table);
        else
            m_columns.clear();
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
        m_shownCurrent = -1;
        scheduleSettle();
        break;
    // While the accessibility bridge is on, a reader may hold an accessible
    // cell, and so a persistent index, for every cell of the grid; Qt moves
    // each of those one by one through a hash that their near-sequential
    // keys pile up in, which froze the window for minutes on a few hundred
    // bills. A reset drops them all at once and the grid settles on the
    // current bill again.
    case K::RowAboutToBeInserted:
    case K::RowAboutToBeRemoved:
        m_rowsByReset = QAccessible::isActive();
        if (m_rowsByReset)
            beginResetModel();
        else if (event.kind == K::RowAboutToBeInserted)
            beginInsertRows(QModelIndex(), event.row, event.row);
        else
            beginRemoveRows(QModelIndex(), event.row, event.row);
        break;
    case K::RowInserted:
    case K::RowRemoved:
        if (m_rowsByReset) {
            m_rowsByReset = false;
            endResetModel();
            m_shownCurrent = -1;
            scheduleSettle();
        } else if (event.kind == K::RowInserted) {
            endInsertRows();
        } else {
            endRemoveRows();
        }
        break;
    case K::RowStored:
    case K::Reread:
        if (event.row >= 0 && event.row < rowCount())
            Q_EMIT dataChanged(index(event.row, 0), index(event.row, columnCount() - 1));
        scheduleSettle();
        break;
    case K::FieldWritten:
        if (event.row >= 0 && event.row < rowCount()) {
            // A closed flag repaints the whole row green or back; any other
            // field only its own cells, which a stretch of computed bills
            // writes a score of a bill.
            if (event.field == m_columns.closedField() && m_columns.count() > 0) {
                Q_EMIT dataChanged(index(event.row, 0), index(event.row, columnCount() - 1));
                break;
            }
            for (int c = 0; c < m_columns.count(); ++c) {
                if (m_columns.field(c) == event.field)
                    Q_EMIT dataChanged(index(event.row, c), index(event.row, c));
            }
        }
        break;
    case K::CurrentChanged:
    case K::EditBegun:
        scheduleSettle();
        break;
    case K::AboutToPost:
        break;
    }
}

void CsvTableModel::scheduleSettle()
{
    if (m_settlePending)
        return;
    m_settlePending = true;
    // After the handler that moved the table has finished: a walk over all
    // bills repaints and scrolls the grid once, not once per bill.
    QTimer::singleShot(0, this, [this] { settle(); });
}

void CsvTableModel::settle()
{
    m_settlePending = false;
    const int current = m_table.currentRow();
    const int previous = m_shownCurrent;
    m_shownCurrent = current;
    const int rows = rowCount();
    if (previous >= 0 && previous < rows && previous != current)
        Q_EMIT headerDataChanged(Qt::Vertical, previous, previous);
    if (current >= 0 && current < rows)
        Q_EMIT headerDataChanged(Qt::Vertical, current, current);
    Q_EMIT currentRowSettled(current);
}

int CsvTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table.isOpen())
        return 0;
    return m_table.viewRowCount();
}

int CsvTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

bool CsvTableModel::isClosedRow(int row) const
{
    const int field = m_columns.closedField();
    return field >= 0 && BillFields::isSet(m_table.viewText(row, field));
}

QVariant CsvTableModel::data(const QModelIndex &index, int role) const
{
    QVariant result;
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return result;
    UiGuard::quietly([&] {
        const GridColumn &column = m_columns.at(index.column());
        const int field = m_columns.field(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            if (column.checkBox && role != Qt::AccessibleTextRole)
                break;
            result = field < 0 ? QString() : m_table.viewText(index.row(), field);
            break;
        case Qt::CheckStateRole:
            if (column.checkBox) {
                const QString text = field < 0 ? QString() : m_table.viewText(index.row(), field);
                result = text == QStringLiteral("1") ? Qt::Checked
                    : text == QStringLiteral("0")    ? Qt::Unchecked
                                                     : Qt::PartiallyChecked;
            }
            break;
        case Qt::TextAlignmentRole:
            result = int(Qt::AlignCenter);
            break;
        case Qt::BackgroundRole:
            // Closed bills are green in every column, whatever else applies.
            if (isClosedRow(index.row()))
                result = kClosed;
            else if (column.cell == GridColumn::Cell::Protected)
                result = kProtected;
            break;
        case Qt::ForegroundRole:
            // The yellow and the green do not follow the palette, so neither
            // does the text on them: a dark desktop's light text would vanish.
            if (isClosedRow(index.row()))
                result = QColor(Qt::black);
            else if (column.redBold)
                result = kPayable;
            else if (column.cell == GridColumn::Cell::Protected)
                result = QColor(Qt::black);
            break;
        case FindingRole:
        case Qt::AccessibleDescriptionRole:
            if (m_marks && field >= 0)
                result = m_marks->cellFinding(index.row(), field);
            break;
        case FindingWeightRole:
            if (m_marks && field >= 0 && !m_marks->cellFinding(index.row(), field).isEmpty())
                result = static_cast<int>(m_marks->cellWeight(index.row(), field));
            break;
        case Qt::FontRole:
            if (column.redBold) {
                QFont font;
                font.setBold(true);
                result = font;
            }
            break;
        default:
            break;
        }
    });
    return result;
}

QString CsvTableModel::indicator(int row) const
{
    if (row != m_table.currentRow())
        return QString();
    switch (m_table.state()) {
    case CsvTable::State::Edit:
        return QStringLiteral("✎");
    case CsvTable::State::Insert:
        return QStringLiteral("✱");
    default:
        return QStringLiteral("▶");
    }
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_columns.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    const QString stale = m_marks ? m_marks->staleFinding(section) : QString();
    switch (role) {
    case Qt::DisplayRole:
        return stale.isEmpty() ? indicator(section) : indicator(section) + kStaleMark;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return stale.isEmpty() ? QVariant() : QVariant(stale);
    case Qt::ForegroundRole:
        if (stale.isEmpty())
            return {};
        return ReadableColours::on(QColor(Qt::red), QApplication::palette().color(QPalette::Button));
    case Qt::FontRole: {
        if (stale.isEmpty())
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

void CsvTableModel::setMarks(const BillMarks *marks)
{
    if (m_marks)
        disconnect(m_marks, nullptr, this, nullptr);
    m_marks = marks;
    if (!m_marks)
        return;
    connect(m_marks, &BillMarks::rowsChanged, this, [this](int first, int last) {
        const int rows = rowCount();
        first = std::max(first, 0);
        last = std::min(last, rows - 1);
        if (first > last || columnCount() == 0)
            return;
        Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1), {FindingRole, FindingWeightRole});
        Q_EMIT headerDataChanged(Qt::Vertical, first, last);
    });
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < columnCount()) {
        const GridColumn &column = m_columns.at(index.column());
        // Flags are toggled from the popup menu only, never by a click.
        if (column.cell == GridColumn::Cell::Editable && !column.checkBox && m_columns.field(index.column()) >= 0)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

bool CsvTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = m_columns.field(index.column());
    const QString text = value.toString();
    return UiGuard::toErrorLog(m_errorlog, [&] {
        // An editor closed without a change writes nothing and moves
        // nowhere: a field that held no value keeps holding none, so a new
        // bill's date is no date rather than an empty text that cannot be read.
        if (m_table.viewText(index.row(), field) == text
            && (text.isEmpty() || m_table.viewHasValue(index.row(), field)))
            return;
        // An editor left open on a row that is no longer current (the table
        // moved under it) must not write into another bill.
        if (index.row() != m_table.currentRow())
            moveToRow(index.row());
        if (index.row() != m_table.currentRow())
            return;
        if (m_table.state() == CsvTable::State::Browse)
            m_table.edit();
        m_table.setFieldText(field, text);
    });
}

void CsvTableModel::moveToRow(int row)
{
    if (!m_table.isOpen() || row < 0 || row >= rowCount() || row == m_table.currentRow())
        return;
    const bool inserting = m_table.state() == CsvTable::State::Insert;
    const int pending = m_table.currentRow();
    const int rowsBefore = rowCount();
    bool posted = false;
    UiGuard::toErrorLog(m_errorlog, [&] {
        if (m_table.state() != CsvTable::State::Browse) {
            if (m_table.isModified()) {
                posted = true;
                m_table.post();
            } else {
                m_table.cancel();
            }
        }
    });
    if (posted && m_storeDecidesRow && m_table.lastStoredRecord() > 0)
        return;
    // A store that failed after storing (a date the bound controls cannot
    // read) still lets the user leave the bill; one that stored nothing
    // keeps the user on the changes.
    UiGuard::toErrorLog(m_errorlog, [&] {
        if (m_table.state() != CsvTable::State::Browse)
            return;
        // The row pointed at, in the table as it is now: a dropped new row
        // moves every row after it up by one; a stored one keeps its place.
        int target = row;
        if (inserting && rowCount() < rowsBefore && row > pending)
            --target;
        if (target >= 0 && target < m_table.recordCount())
            m_table.setRecordNumber(target + 1);
    });
}
