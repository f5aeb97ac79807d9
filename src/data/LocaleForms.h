#pragma once

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <optional>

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
    // The same readings of a text's UTF-8 bytes, without an exception:
    // nullopt wherever toNumber or toDateTime throws. A pass over a whole
    // bill file reads its numbers and dates through these.
    std::optional<double> number(QByteArrayView utf8) const;
    std::optional<QDate> date(QByteArrayView utf8) const;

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
    // Whether a blank between two other characters makes a text no number:
    // no sign, decimal or exponent symbol of the locale holds one, and
    // group separators are refused.
    bool m_innerBlankRefused = false;
    QString m_dateFormat;
    QString m_timeFormat;
    // Order of year, month and day in the short date, e.g. "ymd" or "mdy".
    QString m_dateOrder;
    QString m_dateSeparator;
    // Built once: a chart walk reads a date of every bill, and compiling
    // the pattern costs many times the match.
    QRegularExpression m_datePattern;
    // A date as the short form writes it, read without the pattern; with
    // the separator (0: none such is read) and the order of the parts.
    std::optional<QDate> plainDate(QByteArrayView utf8) const;
    std::optional<QDate> scannedDate(QByteArrayView utf8) const;
    // The date of the three parts' values, each written with so many digits.
    std::optional<QDate> plainDateOf(const int parts[3], const int digits[3]) const;
    char m_plainDateSeparator = 0;
    char m_plainDateOrder[3] = {'y', 'm', 'd'};
    // A date in the short form with its digits marked 1, 2 and 3 by part
    // (empty when the scan would not read it), and each part's digit count.
    QByteArray m_dateLayout;
    int m_dateLayoutDigits[3] = {0, 0, 0};
};
