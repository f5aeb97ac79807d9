#pragma once

#include <QString>
#include <exception>

// The one error type of the program. Handlers catch it (and std::exception)
// and turn it into an error line: timestamp, kind name, text.
class AppError : public std::exception {
public:
    enum class Kind {
        FileOpen,
        FileCreate,
        Table,
        ListIndex,
        Conversion,
        Math,
        Update,
    };

    AppError(Kind kind, QString text);

    Kind kind() const { return m_kind; }
    QString kindName() const;
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    static AppError fileOpen(const QString &fileName, const QString &systemMessage);
    static AppError fileCreate(const QString &fileName, const QString &systemMessage);
    static AppError invalidFloat(const QString &text);
    static AppError invalidInteger(const QString &text);
    static AppError invalidDate(const QString &text);
    static AppError divisionByZero();
    static AppError invalidOperation();

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_utf8;
};
