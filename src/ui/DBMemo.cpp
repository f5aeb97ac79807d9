/*
 * Shows the field with LF line breaks and writes changed text back with CR LF, on leaving the box
 * or when a store begins.
 */
#include "DBMemo.h"

#include "UiGuard.h"

#include <QFocusEvent>
#include <QRegularExpression>

DBMemo::DBMemo(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_prompts(prompts)
    , m_link(table, fieldName, this, {[this] { showField(); }, [this] { writeField(); }})
{
    showField();
}

void DBMemo::showField()
{
    // CR LF is tried first, so "a\r\nb" gets one LF, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    QString text = m_link.text();
    text.replace(lineBreak, QStringLiteral("\n"));
    setPlainText(text);
    // Read back because the box may return the text altered; an untouched box then compares equal.
    m_shown = toPlainText();
}

void DBMemo::writeField()
{
    const QString text = toPlainText();
    if (text == m_shown)
        return;
    QString value = text;
    value.replace(u'\n', QStringLiteral("\r\n"));
    m_link.field().setText(value);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    UiGuard::toErrorBox(m_prompts, [&] {
        if (DBFieldLink::leavesControl(event->reason()))
            writeField();
    });
    QPlainTextEdit::focusOutEvent(event);
}
