#pragma once

#include "ui/DBFieldLink.h"
#include "ui/UiGuard.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

class UserPrompts;

// How a field's text goes into each kind of box and comes back. A one-line
// box takes it unchanged; a multi-line one shows line breaks as LF, and the
// field keeps them as CR LF, as the bill file does.
namespace BoxText {
void show(QLineEdit &box, const QString &fieldText);
void show(QPlainTextEdit &box, const QString &fieldText);
QString typed(const QLineEdit &box);
QString typed(const QPlainTextEdit &box);
QString stored(const QLineEdit &box, const QString &typed);
QString stored(const QPlainTextEdit &box, const QString &typed);
} // namespace BoxText

// A text box (Box: QLineEdit, QPlainTextEdit) bound to a field of the
// current bill: it shows the field, and writes what was typed when the box
// is left or a store begins. An untouched box leaves the field alone, so a
// field without value keeps having none.
template<class Box> class DBTextBox : public Box {
public:
    DBTextBox(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent = nullptr)
        : Box(parent)
        , m_prompts(prompts)
        , m_link(table, fieldName, this, {[this] { showField(); }, [this] { writeField(); }})
    {
        showField();
    }

    const QString &fieldName() const { return m_link.fieldName(); }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        UiGuard::toErrorBox(m_prompts, [&] {
            if (DBFieldLink::leavesControl(event->reason()))
                writeField();
        });
        Box::focusOutEvent(event);
    }

private:
    void showField()
    {
        BoxText::show(*this, m_link.text());
        // As the box gives it back, so an untouched box compares equal.
        m_shown = BoxText::typed(*this);
    }

    void writeField()
    {
        const QString typed = BoxText::typed(*this);
        if (typed != m_shown)
            m_link.field().setText(BoxText::stored(*this, typed));
    }

    UserPrompts &m_prompts;
    DBFieldLink m_link;
    QString m_shown;
};
