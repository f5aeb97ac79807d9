/*
 * Puts a wrapper around the accessible table that Qt makes for a DataGrid. After install, Qt calls
 * gridFactory when it needs an interface for an object; the factory asks Qt for its usual one and
 * returns a GridTable around it. GridTable forwards its calls to Qt's table except where a
 * position has no cell, or where a caller could get past the wrapper. For such a position it hands
 * out its one MissingCell.
 */
#include "ui/GridAccessible.h"

#include <QAccessible>
#include <QWidget>

namespace {

// What a cell outside the grid answers.
class MissingCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The table is the GridTable that holds this cell as a member, so the pointer is good for as
    // long as the cell exists.
    explicit MissingCell(QAccessibleInterface *table)
        : m_table(table)
    {
    }

    bool isValid() const override { return false; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_table; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // The selected flag stays unset, in line with isSelected.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invalid = true;
        state.invisible = true;
        return state;
    }
    // The cast matters because the result travels as a void pointer: the cell interface is the
    // second base class, so its address differs from that of the object itself.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // No real cell has index -1, so this answer cannot be mistaken for a position in the grid.
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return m_table; }

private:
    QAccessibleInterface *m_table;
};

// Qt's accessible table of one grid, passed through but for cellAt.
class GridTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    // Needs an interface that has a table interface, which gridFactory checks first. From here on
    // the wrapper is responsible for Qt's table. m_missing just stores the pointer to this object,
    // which is still under construction at that point.
    explicit GridTable(QAccessibleInterface *qtTable)
        : m_qt(qtTable)
        , m_qtId(QAccessible::uniqueId(qtTable))
        , m_qtCells(qtTable->tableInterface())
        , m_missing(this)
    {
    }
    ~GridTable() override
    {
        // Qt's table is kept in the accessibility cache under its own id.
        QAccessible::deleteAccessibleInterface(m_qtId);
    }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= m_qtCells->rowCount() || column >= m_qtCells->columnCount())
            return const_cast<MissingCell *>(&m_missing);
        QAccessibleInterface *cell = m_qtCells->cellAt(row, column);
        // Qt's table may still have no cell for a position inside the limits.
        return cell ? cell : const_cast<MissingCell *>(&m_missing);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child == &m_missing ? -1 : m_qt->indexOfChild(child);
    }

    // QAccessibleInterface::tableInterface comes through here. The wrapper must answer with
    // itself, since Qt's own table interface would take callers straight to the unguarded cellAt.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return m_qt->interface_cast(type);
    }

    bool isValid() const override { return m_qt->isValid(); }
    QObject *object() const override { return m_qt->object(); }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override { return m_qt->child(index); }
    int childCount() const override { return m_qt->childCount(); }
    QString text(QAccessible::Text t) const override { return m_qt->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_qt->setText(t, text); }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void virtual_hook(int id, void *data) override { m_qt->virtual_hook(id, data); }

    QAccessibleInterface *caption() const override { return m_qtCells->caption(); }
    QAccessibleInterface *summary() const override { return m_qtCells->summary(); }
    int selectedCellCount() const override { return m_qtCells->selectedCellCount(); }
    QList<QAccessibleInterface *> selectedCells() const override { return m_qtCells->selectedCells(); }
    QString columnDescription(int column) const override { return m_qtCells->columnDescription(column); }
    QString rowDescription(int row) const override { return m_qtCells->rowDescription(row); }
    int selectedColumnCount() const override { return m_qtCells->selectedColumnCount(); }
    int selectedRowCount() const override { return m_qtCells->selectedRowCount(); }
    int columnCount() const override { return m_qtCells->columnCount(); }
    int rowCount() const override { return m_qtCells->rowCount(); }
    QList<int> selectedColumns() const override { return m_qtCells->selectedColumns(); }
    QList<int> selectedRows() const override { return m_qtCells->selectedRows(); }
    bool isColumnSelected(int column) const override { return m_qtCells->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return m_qtCells->isRowSelected(row); }
    bool selectRow(int row) override { return m_qtCells->selectRow(row); }
    bool selectColumn(int column) override { return m_qtCells->selectColumn(column); }
    bool unselectRow(int row) override { return m_qtCells->unselectRow(row); }
    bool unselectColumn(int column) override { return m_qtCells->unselectColumn(column); }
    // Qt's table remembers the cells it has made and corrects that memory from these events, so
    // they have to reach it.
    void modelChange(QAccessibleTableModelChangeEvent *event) override { m_qtCells->modelChange(event); }

private:
    QAccessibleInterface *m_qt;
    // Kept because the accessibility cache deletes by id; deleting m_qt directly would leave its
    // entry pointing at freed memory.
    QAccessible::Id m_qtId;
    // The same object as m_qt seen through its table interface, so it needs no deletion of its
    // own.
    QAccessibleTableInterface *m_qtCells;
    MissingCell m_missing;
};

// True just while gridFactory waits for Qt's answer.
bool g_askingQt = false;

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // Qt tries an object's own class name first and then its base classes. Null means "not mine",
    // so during the inner query the search moves on from DataGrid to the base class Qt knows.
    // Without the flag that query would come back here without end.
    if (g_askingQt || className != QLatin1String("DataGrid") || !object || !object->isWidgetType())
        return nullptr;
    // Qt's own interface for the grid, made as for any table view: this
    // factory steps aside while Qt's is asked.
    g_askingQt = true;
    QAccessibleInterface *qtTable = QAccessible::queryAccessibleInterface(object);
    g_askingQt = false;
    // GridTable uses the table interface unchecked, so an interface without one is not wrapped.
    if (!qtTable || !qtTable->tableInterface())
        return nullptr;
    return new GridTable(qtTable);
}

} // namespace

void GridAccessible::install()
{
    // A static local is initialised once, so later calls do not install the factory again. Qt
    // keeps the interfaces it has made, so a grid asked about before the first call stays
    // unwrapped.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
