/*
 * Collects timestamped message lines, each with a weight, and announces them by signal. Every line
 * passes through append; the public methods only build its text. Failures caught by guard reach it
 * through appendCurrentException and appendError.
 */
#include "data/ErrorLog.h"

#include "data/AppError.h"

ErrorLog::ErrorLog(LocaleForms forms, QObject *parent)
    : QObject(parent)
    , m_forms(std::move(forms))
    , m_clock([] {
        const QDateTime now = QDateTime::currentDateTime();
        // Relabels local time as UTC without converting: 14:30 on the wall clock stays 14:30.
        return QDateTime(now.date(), now.time(), Qt::UTC);
    })
{
}

QString ErrorLog::closedBillText()
{
    return QStringLiteral(" - Ez a számla le lett zárva, ezért nem módosítható! - ");
}

void ErrorLog::append(const QString &text, Weight weight)
{
    const QString line = m_forms.timestamp(m_clock()) + text;
    m_lines.append(line);
    // Both lists share one index, so they grow together, before the signal: a slot can already ask
    // weight() for the new line.
    m_weights.append(weight);
    Q_EMIT lineAppended(line, weight);
}

void ErrorLog::appendError(const AppError &error)
{
    append(QStringLiteral(" - ") + error.kindName() + QStringLiteral(" - ") + error.text());
}

void ErrorLog::appendError(const std::exception &error)
{
    // A caller holding a std::exception reference lands here even for an AppError; the cast
    // recovers its kind.
    if (const auto *app = dynamic_cast<const AppError *>(&error)) {
        appendError(*app);
        return;
    }
    append(QStringLiteral(" - Error - ") + QString::fromLocal8Bit(error.what()));
}

void ErrorLog::appendCurrentException()
{
    try {
        // Rethrows to sort by type; with no exception being handled this calls std::terminate.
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
    append(QStringLiteral(" - ") + message, Weight::Information);
}

void ErrorLog::appendClosedBill(const QString &startDate, const QString &endDate)
{
    // Takes the default weight, so isNote() is false for this line.
    append(closedBillText() + startDate + u'/' + endDate);
}

void ErrorLog::clear()
{
    m_lines.clear();
    m_weights.clear();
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
