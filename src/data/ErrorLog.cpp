#include "data/ErrorLog.h"

#include "data/AppError.h"

ErrorLog::ErrorLog(LocaleForms forms, QObject *parent)
    : QObject(parent)
    , m_forms(std::move(forms))
    , m_clock([] {
        const QDateTime now = QDateTime::currentDateTime();
        return QDateTime(now.date(), now.time(), Qt::UTC);
    })
{
}

QString ErrorLog::closedBillText()
{
    return QStringLiteral(" - Ez a számla le lett zárva, ezért nem módosítható! - ");
}

void ErrorLog::append(const QString &text)
{
    const QString line = m_forms.timestamp(m_clock()) + text;
    m_lines.append(line);
    Q_EMIT lineAppended(line);
}

void ErrorLog::appendError(const AppError &error)
{
    append(QStringLiteral(" - ") + error.kindName() + QStringLiteral(" - ") + error.text());
}

void ErrorLog::appendError(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error)) {
        appendError(*app);
        return;
    }
    append(QStringLiteral(" - Error - ") + QString::fromLocal8Bit(error.what()));
}

void ErrorLog::appendCurrentException()
{
    try {
        throw;
    } catch (const std::exception &error) {
        appendError(error);
    } catch (...) {
        append(QStringLiteral(" - Error - Unknown error"));
    }
}

void ErrorLog::appendMessage(const QString &message)
{
    append(QStringLiteral(" - ") + message);
}

void ErrorLog::appendNote(const QString &message)
{
    // Known as a note before anyone hears of the line.
    m_notes.append(m_lines.size());
    appendMessage(message);
}

void ErrorLog::appendClosedBill(const QString &startDate, const QString &endDate)
{
    append(closedBillText() + startDate + u'/' + endDate);
}

void ErrorLog::clear()
{
    m_lines.clear();
    m_notes.clear();
    Q_EMIT cleared();
}

bool ErrorLog::guard(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        // A handler's guard is the last stop before Qt's event loop, so
        // nothing leaves it; a line that cannot be appended (only memory
        // can fail it) is at least a warning.
        try {
            appendCurrentException();
        } catch (...) {
            qWarning("An error line could not be appended to the message list");
        }
        return false;
    }
}
