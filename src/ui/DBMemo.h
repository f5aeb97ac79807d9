#pragma once

#include "DBFieldLink.h"

#include <QPlainTextEdit>

class UserPrompts;

// A multi-line box bound to a field of the current bill. The field keeps its
// line breaks as CR LF, as the bill file does.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    DBMemo(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent = nullptr);

    const QString &fieldName() const { return m_link.fieldName(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();

    UserPrompts &m_prompts;
    DBFieldLink m_link;
    // As the box gives it back, so an untouched box compares equal.
    QString m_shown;
};
