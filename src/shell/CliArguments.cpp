#include "shell/CliArguments.h"

#include <QtGlobal>

QString CliArguments::text(const QString &name) const
{
    checkDeclared(name);
    return m_values.value(name);
}

int CliArguments::number(const QString &name, int absent) const
{
    checkDeclared(name);
    const auto value = m_values.constFind(name);
    // The syntax let only numbers through.
    return value == m_values.constEnd() ? absent : value->toInt();
}

bool CliArguments::isSet(const QString &option) const
{
    checkDeclared(option);
    return m_values.contains(option);
}

void CliArguments::checkDeclared(const QString &name) const
{
    // A misspelt name would otherwise read as an option not given.
    if (!m_declared.contains(name))
        qFatal("kalvinor-cli: the verb asks for \"%s\", which its syntax does not declare", qPrintable(name));
}
