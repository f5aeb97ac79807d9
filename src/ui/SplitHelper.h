#pragma once

#include "data/LocaleForms.h"

#include <QWidget>

class DatePicker;
class QLineEdit;
class UserPrompts;

// The "Segédletek" tab's calculator: splits a monthly flat quantity between
// two periods. It touches no bill and no file; its errors go to the general
// error report and leave the results as they were.
class SplitHelper : public QWidget {
    Q_OBJECT

public:
    SplitHelper(const LocaleForms &forms, UserPrompts &prompts, QWidget *parent = nullptr);

    QSize sizeHint() const override;

public Q_SLOTS:
    // "Kiszámol".
    void calcbtnClick();

private:
    LocaleForms m_forms;
    UserPrompts &m_prompts;
    DatePicker *m_date1;
    DatePicker *m_date2;
    DatePicker *m_date3;
    DatePicker *m_date4;
    QLineEdit *m_day1;
    QLineEdit *m_day2;
    QLineEdit *m_q0;
    QLineEdit *m_q1;
    QLineEdit *m_q2;
};
