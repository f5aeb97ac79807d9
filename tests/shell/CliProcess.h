#pragma once

// kalvinor-cli started as a separate process, as a user or a script starts it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The machine's environment in locale (the sample files are Hungarian).
// With a runtime folder, one of its own is made there: a login session has
// one, and without it Qt warns on standard error.
inline QProcessEnvironment cliEnvironment(
    const QString &locale = QStringLiteral("hu_HU.UTF-8"), const QString &runtimeFolder = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    if (!runtimeFolder.isEmpty()) {
        QDir().mkpath(runtimeFolder);
        QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    }
    return env;
}

// A run whose output is not looked at, owned by parent; its error lines are
// kept when asked for.
inline QProcess *startCliQuietly(
    QObject *parent, const QString &program, const QStringList &args, bool keepErrors = false)
{
    auto *process = new QProcess(parent);
    process->setProcessEnvironment(cliEnvironment());
    process->setStandardOutputFile(QProcess::nullDevice());
    if (!keepErrors)
        process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, args);
    return process;
}
