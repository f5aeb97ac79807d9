#include "data/LocaleForms.h"

#include "data/AppError.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Qt's long time format ends with the time zone ("t"); a bill never carries one.
QString withoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

namespace {

// QLocale::system() asks the platform on every conversion; a plain locale of
// the same language and territory answers from Qt's own tables. Use it when
// it agrees on every form that is read or written.
QLocale resolved(const QLocale &locale)
{
    const QLocale plain(locale.language(), locale.script(), locale.territory());
    const bool same = plain.decimalPoint() == locale.decimalPoint() && plain.groupSeparator() == locale.groupSeparator()
        && plain.negativeSign() == locale.negativeSign() && plain.positiveSign() == locale.positiveSign()
        && plain.exponential() == locale.exponential()
        && plain.dateFormat(QLocale::ShortFormat) == locale.dateFormat(QLocale::ShortFormat)
        && plain.timeFormat(QLocale::LongFormat) == locale.timeFormat(QLocale::LongFormat)
        && plain.amText() == locale.amText() && plain.pmText() == locale.pmText();
    return same ? plain : locale;
}

} // namespace

LocaleForms::LocaleForms(const QLocale &locale)
    : m_locale(resolved(locale))
{
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    m_decimal = m_locale.decimalPoint().isEmpty() ? QChar(u'.') : m_locale.decimalPoint().at(0);
    m_oneCharDecimal = m_locale.decimalPoint().size() == 1;
    m_dateFormat = m_locale.dateFormat(QLocale::ShortFormat);
    m_timeFormat = withoutTimeZone(m_locale.timeFormat(QLocale::LongFormat));

    bool quoted = false;
    for (QChar c : m_dateFormat) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const QChar field = c == u'y' ? u'y' : c == u'M' ? u'm' : c == u'd' ? u'd' : QChar();
        if (!field.isNull()) {
            if (!m_dateOrder.contains(field))
                m_dateOrder += field;
        } else if (m_dateOrder.size() == 1 && m_dateSeparator.isEmpty() && !c.isSpace()) {
            m_dateSeparator = c;
        }
    }
    if (m_dateOrder.size() != 3)
        m_dateOrder = QStringLiteral("ymd");
    if (m_dateSeparator.isEmpty())
        m_dateSeparator = QStringLiteral(".");
    const QString sep = QRegularExpression::escape(m_dateSeparator);
    m_datePattern.setPattern(
        QStringLiteral("^\\s*([0-9]{1,4})\\s*%1\\s*([0-9]{1,4})\\s*%1\\s*([0-9]{1,4})(?:\\s*%1)?(?:\\s+(\\S.*))?\\s*$")
            .arg(sep));
}

LocaleForms LocaleForms::hungarian()
{
    return LocaleForms(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

LocaleForms LocaleForms::usEnglish()
{
    return LocaleForms(QLocale(QLocale::English, QLocale::UnitedStates));
}

namespace {

// The form nearly every number of a bill file has: an optional minus, digits
// and at most one decimal separator between digits. Both readers round such
// a text to the same nearest double; this one skips the locale's machinery,
// which a walk over thousands of bills would otherwise spend most of its
// time in. Anything else is left to the locale.
std::optional<double> plainNumber(const QString &text, QChar decimal)
{
    constexpr qsizetype kLongest = 32;
    const qsizetype size = text.size();
    if (size == 0 || size > kLongest)
        return std::nullopt;
    char ascii[kLongest];
    qsizetype i = 0;
    if (text.at(0) == u'-')
        ascii[i++] = '-';
    const qsizetype digitsFrom = i;
    bool separated = false;
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            ascii[i] = static_cast<char>(c.unicode());
        } else if (c == decimal && !separated && i > digitsFrom && i + 1 < size) {
            separated = true;
            ascii[i] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (i == digitsFrom)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + size, value);
    if (error != std::errc() || end != ascii + size)
        return std::nullopt;
    return value;
}

} // namespace

double LocaleForms::toNumber(const QString &text) const
{
    if (m_oneCharDecimal) {
        if (const std::optional<double> plain = plainNumber(text, m_decimal))
            return *plain;
    }
    bool ok = false;
    const double value = m_locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        throw AppError::invalidFloat(text);
    return value;
}

qint32 LocaleForms::toWhole(const QString &text) const
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!pattern.match(text).hasMatch())
        throw AppError::invalidInteger(text);
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw AppError::invalidInteger(text);
    return static_cast<qint32>(value);
}

QDateTime LocaleForms::toDateTime(const QString &text) const
{
    const auto match = m_datePattern.match(text);
    if (!match.hasMatch())
        throw AppError::invalidDate(text);

    int year = 0;
    int month = 0;
    int day = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = match.captured(i + 1);
        const int value = part.toInt();
        switch (m_dateOrder.at(i).unicode()) {
        case 'y':
            // Two-digit years as the date pickers read them: 1941 to 2040.
            year = part.size() <= 2 ? (value <= 40 ? 2000 + value : 1900 + value) : value;
            break;
        case 'm':
            if (part.size() > 2)
                throw AppError::invalidDate(text);
            month = value;
            break;
        default:
            if (part.size() > 2)
                throw AppError::invalidDate(text);
            day = value;
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        throw AppError::invalidDate(text);

    QTime time(0, 0);
    const QString timeText = match.captured(4).trimmed();
    if (!timeText.isEmpty()) {
        static const QRegularExpression timePattern(
            QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,]([0-9]{1,3}))?)?\\s*(\\S+)?$"));
        const auto t = timePattern.match(timeText);
        if (!t.hasMatch())
            throw AppError::invalidDate(text);
        int hour = t.captured(1).toInt();
        const QString marker = t.captured(5);
        if (!marker.isEmpty()) {
            const bool am = marker.compare(m_locale.amText(), Qt::CaseInsensitive) == 0
                || marker.compare(QStringLiteral("AM"), Qt::CaseInsensitive) == 0;
            const bool pm = marker.compare(m_locale.pmText(), Qt::CaseInsensitive) == 0
                || marker.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0;
            if ((!am && !pm) || hour < 1 || hour > 12)
                throw AppError::invalidDate(text);
            hour = hour % 12 + (pm ? 12 : 0);
        }
        QString msText = t.captured(4);
        while (!msText.isEmpty() && msText.size() < 3)
            msText += u'0';
        time = QTime(hour, t.captured(2).toInt(), t.captured(3).toInt(), msText.toInt());
        if (!time.isValid())
            throw AppError::invalidDate(text);
    }
    return QDateTime(date, time, Qt::UTC);
}

QString LocaleForms::fromDateTime(const QDateTime &value) const
{
    QString text = m_locale.toString(value.date(), m_dateFormat);
    if (value.time() != QTime(0, 0))
        text += u' ' + m_locale.toString(value.time(), m_timeFormat);
    return text;
}

QString LocaleForms::timestamp(const QDateTime &now) const
{
    return fromDateTime(now);
}

QString LocaleForms::fromNumber(double value) const
{
    checked(value);
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = m_decimal;
    return text;
}

QString LocaleForms::rounded(double value)
{
    checked(value);
    // nearbyint honours the default rounding mode: to nearest, ties to even.
    const double r = std::nearbyint(value);
    if (r == 0)
        return QStringLiteral("0");
    return QString::number(r, 'f', 0);
}

qint64 LocaleForms::daysBetween(const QDateTime &a, const QDateTime &b)
{
    const qint64 msA = a.date().toJulianDay() * 86400000LL + a.time().msecsSinceStartOfDay();
    const qint64 msB = b.date().toJulianDay() * 86400000LL + b.time().msecsSinceStartOfDay();
    const qint64 diff = msA > msB ? msA - msB : msB - msA;
    return diff / 86400000LL;
}

double LocaleForms::divide(double a, double b)
{
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            throw AppError::invalidOperation();
        throw AppError::divisionByZero();
    }
    return checked(a / b);
}

double LocaleForms::checked(double value)
{
    if (!std::isfinite(value))
        throw AppError::invalidOperation();
    return value;
}

QDateTime LocaleForms::makeDateTime(int year, int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms), Qt::UTC);
}
