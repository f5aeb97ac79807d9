#pragma once

#include "data/CsvTable.h"

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

// Ties one control to one field of the bill table's current row for as long
// as the control lives, shown or hidden: the control shows the field again
// whenever the table makes a row current, reads it again or writes that
// field, and the control holding the focus writes what it holds when a store
// begins. During a walk over the rows only the row the walk ends on is shown;
// the rows on the way are checked.
class DBFieldLink {
public:
    struct Control {
        // Shows the field (or nothing when there is none); may throw, and
        // the table operation that caused it then fails after its effect.
        std::function<void()> show;
        // Writes the held value when it differs from what was last shown.
        std::function<void()> write;
        // During a walk over many rows: fails as show would on the current
        // row, without showing it (none: nothing can fail).
        std::function<void()> check = {};
    };

    DBFieldLink(CsvTable &table, QString fieldName, QWidget *widget, Control control);
    DBFieldLink(const DBFieldLink &) = delete;
    DBFieldLink &operator=(const DBFieldLink &) = delete;

    CsvTable &table() const { return m_table; }
    const QString &fieldName() const { return m_fieldName; }
    // The field's column, or -1 while the table is closed or has no such column.
    int fieldIndex() const;
    // The current row's field for writing; fails when the column is missing.
    CsvField field() const { return m_table.fieldByName(m_fieldName); }
    bool hasValue() const;
    QString text() const;

    // Whether the widget is the one that holds the keyboard focus in its
    // window, even while another window (an error box) is active.
    bool holdsFocus() const;
    // Whether a focus change takes the focus away from the control within
    // its window; another window becoming active or a drop-down opening
    // does not.
    static bool leavesControl(Qt::FocusReason reason);

private:
    void onEvent(const TableEvent &event);

    CsvTable &m_table;
    QString m_fieldName;
    QWidget *m_widget;
    Control m_control;
    ObserverHandle m_handle;
};
