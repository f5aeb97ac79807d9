#pragma once

#include <QList>
#include <QString>

class CsvTable;

// A column of a grid: title, field, starting width and how the cell
// behaves. Fields are resolved to indices when a file is opened, so painting
// never looks a field up by name.
struct GridColumn {
    enum class Cell { Editable, Protected };
    QString title;
    QString field;
    int width = 64;
    Cell cell = Cell::Editable;
    bool checkBox = false;
    bool pickList = false;
    bool redBold = false;
    // Shown only when the file has the field: a column a household may add.
    bool whenPresent = false;
};

namespace BillGridColumns {

// A column for every field of a new bill file: what the bill grid shows
// when the file has no column the household added.
const QList<GridColumn> &all();
// What the bill grid shows: all(), with the columns a household may add
// (the supplier's figure, beside "Fizetendő"), each when the file has it.
const QList<GridColumn> &shown();
// The entries of the "Státusz" pick list, in order.
const QStringList &statusEntries();

} // namespace BillGridColumns

// The columns a grid shows for an open table, each with its field's index
// (-1 where the file has no such field; a column shown only when present is
// then left out). Without a fixed list, every field
// of the file is an editable column in file order, as the discount grid has.
class ResolvedColumns {
public:
    ResolvedColumns() = default;
    explicit ResolvedColumns(QList<GridColumn> fixed)
        : m_fixed(std::move(fixed))
        , m_hasFixed(true)
    {
    }

    void resolve(const CsvTable &table);
    void clear();

    int count() const { return static_cast<int>(m_columns.size()); }
    const GridColumn &at(int column) const { return m_columns.at(column); }
    int field(int column) const { return m_fields.at(column); }
    // The "Lezárt" field of the bill grid, -1 for other grids.
    int closedField() const { return m_closedField; }

private:
    QList<GridColumn> m_fixed;
    bool m_hasFixed = false;
    QList<GridColumn> m_columns;
    QList<int> m_fields;
    int m_closedField = -1;
};
