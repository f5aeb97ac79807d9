/*
 * Turns the table's events into calls of the control's callbacks: show when a row settles or the
 * field changes, check for a row passed on a walk, write when a store begins. The column is looked
 * up by name at each use, so no index goes stale when the table is closed and opened again.
 */
#include "ui/DBFieldLink.h"

#include <QWidget>

DBFieldLink::DBFieldLink(CsvTable &table, QString fieldName, QWidget *widget, Control control)
    : m_table(table)
    , m_fieldName(std::move(fieldName))
    , m_widget(widget)
    , m_control(std::move(control))
{
    // A control that only shows its field has nothing to check on a walk's way.
    m_handle = m_table.observe([this](CsvTable &, const TableEvent &event) { onEvent(event); },
        m_control.check ? CsvTable::WalkRows::Told : CsvTable::WalkRows::Skipped);
}

int DBFieldLink::fieldIndex() const
{
    return m_table.isOpen() ? m_table.findField(m_fieldName) : -1;
}

bool DBFieldLink::hasValue() const
{
    const int index = fieldIndex();
    return index >= 0 && m_table.fieldHasValue(index);
}

QString DBFieldLink::text() const
{
    const int index = fieldIndex();
    return index >= 0 ? m_table.fieldText(index) : QString();
}

bool DBFieldLink::holdsFocus() const
{
    // A window keeps its focus widget while inactive, when hasFocus() would already be false.
    return m_widget->isVisible() && m_widget->window()->focusWidget() == m_widget;
}

bool DBFieldLink::leavesControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void DBFieldLink::onEvent(const TableEvent &event)
{
    switch (event.kind) {
    case TableEvent::Kind::CurrentChanged:
        if (m_table.isWalking()) {
            if (m_control.check)
                m_control.check();
            break;
        }
        m_control.show();
        break;
    case TableEvent::Kind::Opened:
    case TableEvent::Kind::Closed:
        m_control.show();
        break;
    case TableEvent::Kind::Reread:
        // Bills stored on a walk's way are shown by the row it ends on.
        if (!m_table.isWalking())
            m_control.show();
        break;
    case TableEvent::Kind::FieldWritten:
        // A missing column gives -1, so without the range test an event with field -1 would count
        // as a match.
        if (!m_table.isWalking() && event.field >= 0 && event.field == fieldIndex())
            m_control.show();
        break;
    case TableEvent::Kind::AboutToPost:
        // Controls left earlier wrote on losing the focus; the focused one may still hold
        // unwritten typing.
        if (holdsFocus())
            m_control.write();
        break;
    default:
        break;
    }
}
