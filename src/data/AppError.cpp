/*
 * Builds error values that pair a kind with a finished English message. The static factories fill
 * a message template and pass it with the kind to the constructor, which also stores the text as
 * UTF-8; kindName turns the kind into an untranslated name.
 */
#include "data/AppError.h"

// Members initialise in declaration order, so the class must declare m_text before m_utf8. The
// bytes come from m_text because text has already been moved from.
AppError::AppError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

QString AppError::kindName() const
{
    return kindName(m_kind);
}

QString AppError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::FileOpen:
        return QStringLiteral("FileOpenError");
    case Kind::FileCreate:
        return QStringLiteral("FileCreateError");
    case Kind::Table:
        return QStringLiteral("TableError");
    case Kind::ListIndex:
        return QStringLiteral("ListIndexError");
    case Kind::Conversion:
        return QStringLiteral("ConversionError");
    case Kind::Math:
        return QStringLiteral("MathError");
    case Kind::Update:
        return QStringLiteral("UpdateError");
    }
    // Reached only by a value without a case above, such as a newly added kind.
    return QStringLiteral("Error");
}

AppError AppError::fileOpen(const QString &fileName, const QString &systemMessage)
{
    // The two-argument arg() substitutes both places in one pass, so a file named "a%2.csv" keeps
    // its "%2"; chained calls would put the system message there.
    return {Kind::FileOpen, QStringLiteral("Unable to open file \"%1\": %2").arg(fileName, systemMessage)};
}

AppError AppError::fileCreate(const QString &fileName, const QString &systemMessage)
{
    return {Kind::FileCreate, QStringLiteral("Unable to create file \"%1\": %2").arg(fileName, systemMessage)};
}

AppError AppError::invalidFloat(const QString &text)
{
    return {Kind::Conversion, QStringLiteral("\"%1\" is an invalid float").arg(text)};
}

AppError AppError::invalidInteger(const QString &text)
{
    return {Kind::Conversion, QStringLiteral("\"%1\" is an invalid integer").arg(text)};
}

AppError AppError::invalidDate(const QString &text)
{
    return {Kind::Conversion, QStringLiteral("\"%1\" is not a valid date").arg(text)};
}

AppError AppError::divisionByZero()
{
    return {Kind::Math, QStringLiteral("Division by zero")};
}

AppError AppError::invalidOperation()
{
    return {Kind::Math, QStringLiteral("Invalid floating point operation")};
}
