#include "data/OutputFile.h"

#include "data/AppError.h"
#include "data/FileIdentity.h"
#include "data/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

AppError refused(const QString &target, const QString &why)
{
    return AppError(AppError::Kind::FileCreate, QStringLiteral("A(z) „%1” nem írható: %2").arg(target, why));
}

} // namespace

namespace OutputFile {

void checkTarget(const QString &target, const QStringList &kept)
{
    if (target.isEmpty())
        throw refused(target, QStringLiteral("nincs megadva fájlnév."));
    const QFileInfo wanted(target);
    if (!wanted.exists()) {
        // A link that leads nowhere would be written through to wherever it
        // points once something is there; a new file is made only by name.
        if (wanted.isSymLink())
            throw refused(target, QStringLiteral("ez egy sehova sem mutató hivatkozás."));
        return;
    }
    if (!wanted.isFile()) {
        throw refused(target,
            wanted.isDir() ? QStringLiteral("ez egy mappa, nem fájl.")
                           : QStringLiteral("ez nem közönséges fájl (például cső vagy eszköz)."));
    }
    for (const QString &path : kept) {
        if (FileIdentity::same(path, target)) {
            throw refused(target,
                QStringLiteral("ez a háztartás egyik adatfájlja (%1), amelyet a program nem ír felül.")
                    .arg(QFileInfo(path).fileName()));
        }
    }
}

void write(const QString &target, const QByteArray &content, const QStringList &kept)
{
    checkTarget(target, kept);
    try {
        SafeFile::write(target, content);
    } catch (const AppError &) {
        // The system's word for a full disk is not always that.
        const QStorageInfo disk(QFileInfo(target).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() < content.size()) {
            throw refused(target,
                QStringLiteral("nincs elég szabad hely a lemezen (%1 bájt kellene, %2 bájt szabad). A fájl nem "
                               "készült el.")
                    .arg(content.size())
                    .arg(disk.bytesAvailable()));
        }
        throw;
    }
}

} // namespace OutputFile
