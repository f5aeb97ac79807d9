#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A file the program makes for the user to take away, such as the printed
// year summary. It may be written only as a new file or over a plain file
// that holds none of the household's data: a name typed or chosen in haste
// must never turn the bill file, the discount file or a backup copy into a
// PDF, and a pipe or a device is no place to save to.
namespace OutputFile {

// Throws the file-creation error, in Hungarian and naming target, when
// target is not a plain file (a folder, a pipe, a device) or is the same
// file as one of kept, whatever names or links lead to either.
void checkTarget(const QString &target, const QStringList &kept);

// checkTarget, then writes content whole or not at all; a disk too full to
// hold it is said in Hungarian and leaves target as it was.
void write(const QString &target, const QByteArray &content, const QStringList &kept);

} // namespace OutputFile
