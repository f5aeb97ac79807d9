#pragma once

#include "DBFieldLink.h"

#include <QLineEdit>

class UserPrompts;

// A one-line box bound to a field of the current bill: it shows the field's
// text and writes the typed text into it unchanged.
class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    DBEdit(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent = nullptr);

    const QString &fieldName() const { return m_link.fieldName(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();

    UserPrompts &m_prompts;
    DBFieldLink m_link;
    QString m_shown;
};
