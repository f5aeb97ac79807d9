#include "data/LocaleForms.h"

#include "data/AppError.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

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
    m_innerBlankRefused = true;
    for (const QString &symbol :
        {m_locale.decimalPoint(), m_locale.negativeSign(), m_locale.positiveSign(), m_locale.exponential()}) {
        if (std::any_of(symbol.cbegin(), symbol.cend(), [](QChar c) { return c.isSpace(); }))
            m_innerBlankRefused = false;
    }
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
    // The plain dates read without the pattern need a separator that is
    // neither a blank nor a digit, in one byte.
    const char16_t separator = m_dateSeparator.size() == 1 ? m_dateSeparator.at(0).unicode() : 0;
    if (separator > u' ' && separator < 0x80 && !(separator >= u'0' && separator <= u'9'))
        m_plainDateSeparator = static_cast<char>(separator);
    for (int i = 0; i < 3; ++i)
        m_plainDateOrder[i] = static_cast<char>(m_dateOrder.at(i).unicode());
    // The layout of a date written in the short form: a text laid out the
    // same way is read as the scan reads that date, without the scan.
    if (m_plainDateSeparator != 0) {
        const QDate sample(2024, 11, 22);
        const QString written = m_locale.toString(sample, m_dateFormat);
        QByteArray layout;
        char part = 0;
        bool plain = true;
        for (qsizetype i = 0; i < written.size(); ++i) {
            const char16_t c = written.at(i).unicode();
            const bool digit = c >= u'0' && c <= u'9';
            if (digit && (i == 0 || layout.back() < 1 || layout.back() > 3))
                ++part;
            plain = plain && c >= u' ' && c < 0x80 && part <= 3;
            if (digit && part <= 3)
                ++m_dateLayoutDigits[part - 1];
            layout += digit ? part : static_cast<char>(c);
        }
        if (plain && part == 3 && scannedDate(written.toLatin1()) == sample)
            m_dateLayout = layout;
    }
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
// Text is a QString or the UTF-8 bytes of one; on bytes, a decimal
// separator past ASCII leaves the text to the locale.
template<typename Text> std::optional<double> plainNumber(const Text &text, QChar decimal)
{
    constexpr qsizetype kLongest = 32;
    const qsizetype size = text.size();
    if (size == 0 || size > kLongest)
        return std::nullopt;
    const auto at = [&text](qsizetype i) -> char16_t {
        if constexpr (std::is_same_v<Text, QString>)
            return text.at(i).unicode();
        else
            return static_cast<unsigned char>(text.at(i));
    };
    const bool negative = at(0) == u'-';
    const qsizetype digitsFrom = negative ? 1 : 0;
    qsizetype separator = -1;
    quint64 digits = 0;
    for (qsizetype i = digitsFrom; i < size; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
        } else if (c == decimal.unicode() && (std::is_same_v<Text, QString> || c < 0x80) && separator < 0
            && i > digitsFrom && i + 1 < size) {
            separator = i;
        } else {
            return std::nullopt;
        }
    }
    if (size == digitsFrom)
        return std::nullopt;
    // Up to 15 digits the digits and the power of ten are exact doubles, and
    // their quotient is rounded once, to the same nearest double.
    static constexpr double kPowersOfTen[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (size - digitsFrom - (separator < 0 ? 0 : 1) <= 15) {
        const double quotient = double(digits) / kPowersOfTen[separator < 0 ? 0 : size - separator - 1];
        return negative ? -quotient : quotient;
    }
    char ascii[kLongest];
    for (qsizetype i = 0; i < size; ++i)
        ascii[i] = i == separator ? '.' : static_cast<char>(at(i));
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

namespace {

// Whether an ASCII blank stands between two visible ASCII characters, as in
// "12 500 Ft" or "kb. 120".
bool innerBlank(QByteArrayView utf8)
{
    const auto visible = [](char c) { return c > ' ' && c < 0x7F; };
    const qsizetype first = std::find_if(utf8.begin(), utf8.end(), visible) - utf8.begin();
    const qsizetype last = utf8.rend() - std::find_if(utf8.rbegin(), utf8.rend(), visible) - 1;
    return first < last && std::find(utf8.begin() + first, utf8.begin() + last, ' ') != utf8.begin() + last;
}

} // namespace

std::optional<double> LocaleForms::number(QByteArrayView utf8) const
{
    if (utf8.isEmpty())
        return std::nullopt;
    if (m_oneCharDecimal) {
        if (const std::optional<double> plain = plainNumber(utf8, m_decimal))
            return *plain;
    }
    // Such a text is typed words beside a figure: the locale's reading,
    // which would refuse it, costs many times this look.
    if (m_innerBlankRefused && innerBlank(utf8))
        return std::nullopt;
    bool ok = false;
    const double value = m_locale.toDouble(QString::fromUtf8(utf8), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDate> LocaleForms::plainDate(QByteArrayView utf8) const
{
    // A date laid out as the short form writes one ("2024. 08. 01."): its
    // digits where the form's digits stand, marked by their part, and every
    // other byte the same.
    if (!m_dateLayout.isEmpty() && utf8.size() == m_dateLayout.size()) {
        int parts[3] = {0, 0, 0};
        qsizetype i = 0;
        for (; i < utf8.size(); ++i) {
            const char c = utf8.at(i);
            const char expected = m_dateLayout.at(i);
            if (expected >= 1 && expected <= 3) {
                if (c < '0' || c > '9')
                    break;
                parts[expected - 1] = parts[expected - 1] * 10 + (c - '0');
            } else if (c != expected) {
                break;
            }
        }
        if (i == utf8.size())
            return plainDateOf(parts, m_dateLayoutDigits);
    }
    return scannedDate(utf8);
}

std::optional<QDate> LocaleForms::scannedDate(QByteArrayView utf8) const
{
    // The pattern's plain case: blanks, three runs of digits parted by the
    // separator, perhaps the separator after the last. A time, another kind
    // of blank or anything unclear is left to the pattern.
    const char separator = m_plainDateSeparator;
    if (separator == 0)
        return std::nullopt;
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    int parts[3];
    int digits[3];
    for (int part = 0; part < 3; ++part) {
        while (p < end && *p == ' ')
            ++p;
        if (part > 0) {
            if (p == end || *p != separator)
                return std::nullopt;
            ++p;
            while (p < end && *p == ' ')
                ++p;
        }
        const char *const from = p;
        int value = 0;
        while (p < end && *p >= '0' && *p <= '9' && p - from < 5)
            value = value * 10 + (*p++ - '0');
        digits[part] = int(p - from);
        if (digits[part] == 0 || digits[part] > 4)
            return std::nullopt;
        parts[part] = value;
    }
    while (p < end && *p == ' ')
        ++p;
    if (p < end && *p == separator)
        ++p;
    while (p < end && *p == ' ')
        ++p;
    if (p != end)
        return std::nullopt;
    return plainDateOf(parts, digits);
}

std::optional<QDate> LocaleForms::plainDateOf(const int parts[3], const int digits[3]) const
{
    int year = 0;
    int month = 0;
    int day = 0;
    for (int part = 0; part < 3; ++part) {
        switch (m_plainDateOrder[part]) {
        case 'y':
            year = digits[part] <= 2 ? (parts[part] <= 40 ? 2000 + parts[part] : 1900 + parts[part]) : parts[part];
            break;
        case 'm':
            if (digits[part] > 2)
                return std::nullopt;
            month = parts[part];
            break;
        default:
            if (digits[part] > 2)
                return std::nullopt;
            day = parts[part];
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return date;
}

std::optional<QDate> LocaleForms::date(QByteArrayView utf8) const
{
    if (utf8.isEmpty())
        return std::nullopt;
    if (const std::optional<QDate> plain = plainDate(utf8))
        return plain;
    try {
        return toDateTime(QString::fromUtf8(utf8)).date();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

qint32 LocaleForms::toWhole(const QString &text) const
{
    // Digits with a sign at most, as a year or a day count is written: what
    // the pattern and the conversion below make of them, without them.
    if (!text.isEmpty() && text.size() <= 10) {
        const bool signed_ = text.at(0) == u'-' || text.at(0) == u'+';
        qint64 value = 0;
        qsizetype i = signed_ ? 1 : 0;
        for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        if (i == text.size() && i > (signed_ ? 1 : 0)) {
            value = text.at(0) == u'-' ? -value : value;
            if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
                return static_cast<qint32>(value);
        }
    }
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
    // A plain date, as nearly every date of a bill file is, without the pattern.
    constexpr qsizetype kLongest = 32;
    if (text.size() <= kLongest) {
        char ascii[kLongest];
        qsizetype i = 0;
        for (; i < text.size() && text.at(i).unicode() < 0x80; ++i)
            ascii[i] = static_cast<char>(text.at(i).unicode());
        if (i == text.size()) {
            if (const std::optional<QDate> date = plainDate(QByteArrayView(ascii, i)))
                return QDateTime(*date, QTime(0, 0), Qt::UTC);
        }
    }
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
