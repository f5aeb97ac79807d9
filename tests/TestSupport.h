#pragma once

// Small helpers shared by the tests: files in a temporary folder, fixed
// locales and a fixed clock.

#include "data/ErrorLog.h"
#include "data/LocaleForms.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

// Every file below a folder, hidden ones too, relative to it, sorted.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Lines joined with CR LF, each one ended by it.
inline QByteArray crlf(std::initializer_list<const char *> lines)
{
    QByteArray out;
    for (const char *line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// 15 December 2026, 10:20:30: a fixed clock for error-line timestamps.
inline void pinClock(ErrorLog &log, const QDateTime &when = LocaleForms::makeDateTime(2026, 12, 15, 10, 20, 30))
{
    log.setClock([when] { return when; });
}

} // namespace TestSupport
