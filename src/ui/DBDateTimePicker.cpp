#include "ui/DBDateTimePicker.h"

#include "ui/UiGuard.h"

#include <QFocusEvent>

DBDateTimePicker::DBDateTimePicker(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent)
    : DatePicker(table.forms().shortDateFormat(), QDate::currentDate(), parent)
    , m_prompts(prompts)
    , m_link(table, fieldName, this, {[this] { showField(); }, [this] { writeField(); }, [this] { checkField(); }})
{
    // A bill that does not read as a date now fails the next operation
    // that makes it current; here it only shows nothing.
    UiGuard::quietly([this] { showField(); });
}

void DBDateTimePicker::showField()
{
    // Whatever the text turns out to be, the picker no longer shows the
    // previous bill's date.
    clearDate();
    m_shown = QDate();
    m_shownTime = QTime(0, 0);
    if (!m_link.hasValue())
        return;
    const QDateTime value = m_link.field().asDate();
    setPickedDate(value.date());
    m_shown = pickedDate();
    m_shownTime = value.time();
}

void DBDateTimePicker::checkField()
{
    if (m_link.hasValue())
        m_link.field().asDate();
}

void DBDateTimePicker::writeField()
{
    // A date typed but not yet taken over counts, as it does when the
    // picker loses the focus.
    interpretText();
    const QDate picked = pickedDate();
    if (picked == m_shown)
        return;
    if (picked.isValid())
        m_link.field().setDate(QDateTime(picked, m_shownTime, Qt::UTC));
    else
        m_link.field().clear();
}

void DBDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    DatePicker::focusOutEvent(event);
    UiGuard::toErrorBox(m_prompts, [&] {
        if (DBFieldLink::leavesControl(event->reason()))
            writeField();
    });
}
