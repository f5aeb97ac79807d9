#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// A verb's arguments as its syntax read them, looked up by the names the
// syntax declares ("BILLFILE", "--discounts"). Asking for a name the syntax
// does not have is a programming error and stops the program.
class CliArguments {
public:
    // A positional, or an option's value; null for an option not given.
    QString text(const QString &name) const;
    // A number positional, or a number option's value; absent for a number
    // option not given.
    int number(const QString &name, int absent = 0) const;
    bool isSet(const QString &option) const;

private:
    friend struct CliSyntax;

    void declare(const QString &name) { m_declared << name; }
    void set(const QString &name, const QString &value) { m_values.insert(name, value); }
    void checkDeclared(const QString &name) const;

    QSet<QString> m_declared;
    QHash<QString, QString> m_values;
};
