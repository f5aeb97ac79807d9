/*
 * Asks the file system what each path leads to, following links: device and inode numbers on Unix,
 * the canonical path elsewhere.
 */
#include "data/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool FileIdentity::same(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    struct stat one { };
    struct stat other { };
    return ::stat(QFile::encodeName(a).constData(), &one) == 0 && ::stat(QFile::encodeName(b).constData(), &other) == 0
        && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
#else
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // Missing files have an empty canonical path; unchecked, two would match.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
#endif
}
