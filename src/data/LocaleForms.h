#pragma once

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

// The user's text forms of numbers and dates. The shell builds one from
// QLocale::system(); tests build one from a named locale.
//
// Date-times are plain calendar values without a time zone (Qt::UTC is used
// only so that no daylight-saving shift can ever change a day count).
class LocaleForms {
public:
    explicit LocaleForms(const QLocale &locale = QLocale::c());

    static LocaleForms hungarian();
    static LocaleForms usEnglish();

    const QLocale &locale() const { return m_locale; }
    QChar decimalSeparator() const { return m_decimal; }
    const QString &shortDateFormat() const { return m_dateFormat; }
    const QString &longTimeFormat() const { return m_timeFormat; }

    // Reading: each throws AppError (conversion) with the offending text.
    double toNumber(const QString &text) const;
    qint32 toWhole(const QString &text) const;
    QDateTime toDateTime(const QString &text) const;

    // Short date, plus a blank and the long time when the time of day is not zero.
    QString fromDateTime(const QDateTime &value) const;
    // General format: 15 significant digits, no trailing zeros, locale separator.
    QString fromNumber(double value) const;
    // The error-line timestamp: like fromDateTime, time left out at exactly midnight.
    QString timestamp(const QDateTime &now) const;

    // Half to even, plain digits with a leading "-", no separators.
    static QString rounded(double value);
    static QString whole(qint64 value) { return QString::number(value); }
    // Whole days between two date-times, in either order.
    static qint64 daysBetween(const QDateTime &a, const QDateTime &b);
    // Checked arithmetic for the calculation: infinity and NaN never escape.
    static double divide(double a, double b);
    static double checked(double value);

    static QDateTime makeDateTime(int year, int month, int day, int h = 0, int m = 0, int s = 0, int ms = 0);

private:
    QLocale m_locale;
    QChar m_decimal;
    bool m_oneCharDecimal = false;
    QString m_dateFormat;
    QString m_timeFormat;
    // Order of year, month and day in the short date, e.g. "ymd" or "mdy".
    QString m_dateOrder;
    QString m_dateSeparator;
    // Built once: a chart walk reads a date of every bill, and compiling
    // the pattern costs many times the match.
    QRegularExpression m_datePattern;
};
