/*
 * Holds "no date" as an ordinary date value, so clearing and picking both go through setDate and
 * dateChanged. Callers of pickedDate get a null date in its place. The input handlers call
 * leaveCleared before they hand the event to QDateEdit, which then edits from m_lastDate instead
 * of from clearedDate.
 */
#include "ui/DatePicker.h"

#include <QKeyEvent>

namespace {

// Far below any bill date; only the cleared state ever holds it.
const QDate clearedDate(1752, 9, 14);

} // namespace

DatePicker::DatePicker(const QString &shortDateFormat, const QDate &initial, QWidget *parent)
    : QDateEdit(parent)
    , m_lastDate(initial)
{
    setCalendarPopup(true);
    setDisplayFormat(pickerFormat(shortDateFormat));
    setMinimumDate(clearedDate);
    // Qt shows this text just while the date equals the minimum, so the minimum must stay
    // clearedDate.
    setSpecialValueText(QStringLiteral("NULL"));
    setDate(initial);
    // clearedDate is skipped so that clearing does not overwrite the date leaveCleared goes back
    // to.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date != clearedDate)
            m_lastDate = date;
    });
}

QDate DatePicker::pickedDate() const
{
    return isCleared() ? QDate() : date();
}

bool DatePicker::isCleared() const
{
    return date() == clearedDate;
}

void DatePicker::setPickedDate(const QDate &date)
{
    if (date.isValid() && date > clearedDate)
        setDate(date);
    else
        clearDate();
}

void DatePicker::clearDate()
{
    setDate(clearedDate);
}

// Rewrites each run of d, M or y outside quotes and copies the rest: "d/M/yy" becomes
// "dd/MM/yyyy", while three or more d or M, as in "ddd", keep their length.
QString DatePicker::pickerFormat(const QString &shortDateFormat)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < shortDateFormat.size();) {
        const QChar c = shortDateFormat.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || (c != u'd' && c != u'M' && c != u'y')) {
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < shortDateFormat.size() && shortDateFormat.at(i + run) == c)
            ++run;
        i += run;
        if (c == u'y')
            result += QStringLiteral("yyyy");
        else if (run <= 2)
            result += QString(2, c);
        else
            result += QString(run, c);
    }
    return result;
}

void DatePicker::leaveCleared()
{
    if (isCleared())
        setDate(m_lastDate);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const bool command = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_N && !command) {
        clearDate();
        event->accept();
        return;
    }
    // Tab, Escape and shortcuts leave a cleared picker cleared; otherwise just moving through the
    // form would bring the date back.
    const bool passing
        = command || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Escape;
    if (!passing)
        leaveCleared();
    QDateEdit::keyPressEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    leaveCleared();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    leaveCleared();
    QDateEdit::wheelEvent(event);
}
