#include "DBEdit.h"

#include "UiGuard.h"

#include <QFocusEvent>

DBEdit::DBEdit(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent)
    : QLineEdit(parent)
    , m_prompts(prompts)
    , m_link(table, fieldName, this, {[this] { showField(); }, [this] { writeField(); }})
{
    showField();
}

void DBEdit::showField()
{
    m_shown = m_link.text();
    setText(m_shown);
}

void DBEdit::writeField()
{
    // An untouched box leaves the field alone, so a field without value
    // keeps having none.
    if (text() != m_shown)
        m_link.field().setText(text());
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    UiGuard::toErrorBox(m_prompts, [&] {
        if (DBFieldLink::leavesControl(event->reason()))
            writeField();
    });
    QLineEdit::focusOutEvent(event);
}
