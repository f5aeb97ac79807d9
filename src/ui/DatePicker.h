#pragma once

#include <QDate>
#include <QDateEdit>

// A date-only picker with a drop-down calendar that can also hold no date:
// a cleared picker shows "NULL". The date is shown in the user's short date
// order and separators, with leading zeros and a four-digit year.
//
// The cleared state is the edit's minimum date shown as its special value
// text, so Qt's own editing and calendar stay as they are. Pressing N clears
// the picker; typing, stepping or opening the calendar starts again from the
// last date it held.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    DatePicker(const QString &shortDateFormat, const QDate &initial, QWidget *parent = nullptr);

    // A null date when cleared.
    QDate pickedDate() const;
    bool isCleared() const;
    void setPickedDate(const QDate &date);
    void clearDate();

    // The short date format with every day and month in two digits and the
    // year in four; order, separators and quoted text kept.
    static QString pickerFormat(const QString &shortDateFormat);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void leaveCleared();

    QDate m_lastDate;
};
