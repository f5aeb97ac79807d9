#pragma once

#include "ui/DBFieldLink.h"
#include "ui/DatePicker.h"

#include <QTime>

class LocaleForms;
class UserPrompts;

// A date picker bound to a date field of the current bill. Every time it
// shows the field it reads the text as a date in the user's short date form,
// so a text that is no date makes the table operation behind it fail with the
// conversion error; a field without value shows "NULL". A picked date is
// written with the field's date writing.
class DBDateTimePicker : public DatePicker {
    Q_OBJECT

public:
    DBDateTimePicker(CsvTable &table, const QString &fieldName, UserPrompts &prompts, QWidget *parent = nullptr);

    const QString &fieldName() const { return m_link.fieldName(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    // Reads the field as a date, as showField does, without showing it.
    void checkField();
    void writeField();

    UserPrompts &m_prompts;
    DBFieldLink m_link;
    // What was last shown, so an untouched picker writes nothing.
    QDate m_shown;
    // The time of day the field's text carried; a picked date keeps it.
    QTime m_shownTime;
};
