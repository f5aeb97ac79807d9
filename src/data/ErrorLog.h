#pragma once

#include "data/LocaleForms.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

class AppError;

// The message list at the bottom of the main window: lines are only ever
// appended, each starting with the timestamp.
class ErrorLog : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // What a line tells: a failure (the window shows it in red, kalvinor-cli
    // counts it among the error lines), or what the program did or chose.
    enum class Weight { Error, Information };
    Q_ENUM(Weight)

    explicit ErrorLog(LocaleForms forms, QObject *parent = nullptr);

    // Tests pin the time; the program uses the local wall clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void appendError(const AppError &error);
    void appendError(const std::exception &error);
    // Appends the error line for whatever is being handled in a catch block.
    void appendCurrentException();
    // A message line that reports a failure, such as a stop of the calculation.
    void appendMessage(const QString &message);
    // A message line that tells what the program did or chose to do: no
    // failure.
    void appendNote(const QString &message);
    Weight weight(qsizetype line) const { return m_weights.at(line); }
    bool isNote(qsizetype line) const { return weight(line) == Weight::Information; }
    void appendClosedBill(const QString &startDate, const QString &endDate);

    const QStringList &lines() const { return m_lines; }
    void clear();

    // Runs body; any error becomes one error line and none leaves the guard.
    // Returns whether body ended normally.
    bool guard(const std::function<void()> &body);

    static QString closedBillText();

Q_SIGNALS:
    void lineAppended(const QString &line, ErrorLog::Weight weight);
    void cleared();

private:
    void append(const QString &text, Weight weight = Weight::Error);

    LocaleForms m_forms;
    Clock m_clock;
    QStringList m_lines;
    QList<Weight> m_weights;
};
