#include "FileGuard.h"

#include "AppError.h"
#include "CsvTable.h"
#include "ErrorLog.h"
#include "FileBackups.h"

#include <QFileInfo>
#include <QLockFile>

#include <cstdlib>

FileGuard::FileGuard(CsvTable &table, ErrorLog &log, Lock lock)
    : m_table(table)
    , m_log(log)
    , m_locking(lock)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    CsvTable::FileHooks hooks;
    if (m_locking == Lock::Yes) {
        hooks.opening = [this](const QString &fileName) { m_lock = FileGuard::lock(fileName); };
        hooks.released = [this] { m_lock.reset(); };
    }
    hooks.firstRewrite = [this](const QString &fileName, QByteArrayView asRead) {
        // Whatever stands in the file now is what the write replaces: the
        // file as it was opened, unless another program changed it since.
        m_log.guard([&] {
            if (QFileInfo::exists(fileName))
                FileBackups::keep(fileName, m_clock(), asRead);
        });
    };
    m_table.setFileHooks(std::move(hooks));
}

FileGuard::~FileGuard()
{
    m_table.setFileHooks({});
}

QString FileGuard::lockFileName(const QString &file)
{
    return file + QStringLiteral(".lock");
}

namespace {

// A holder writes who it is into its lock file right after making it; one
// killed in between leaves the file empty, and no process could ever be
// shown to be gone. Empty and a couple of seconds old, nobody holds it.
bool isAbandonedEmptyLock(const QString &lockFile)
{
    constexpr qint64 kWritingSeconds = 2;
    const QFileInfo info(lockFile);
    return info.exists() && info.size() == 0
        && std::abs(info.lastModified().secsTo(QDateTime::currentDateTime())) >= kWritingSeconds;
}

} // namespace

std::unique_ptr<QLockFile> FileGuard::lock(const QString &file)
{
    auto lock = std::make_unique<QLockFile>(lockFileName(file));
    // A copy of the program may keep a file open for days; only a holder
    // that is gone makes a lock stale, never its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString application;
        if (!lock->getLockInfo(&pid, &host, &application) && isAbandonedEmptyLock(lockFileName(file))
            && lock->removeStaleLockFile() && lock->tryLock(0))
            return lock;
        throw AppError::fileOpen(file,
            QStringLiteral("It is in use by another running copy of the program (process %1 on %2, lock file \"%3\")")
                .arg(QString::number(pid), host.isEmpty() ? QStringLiteral("?") : host, lockFileName(file)));
    }
    case QLockFile::PermissionError:
        return nullptr;
    default:
        throw AppError::fileOpen(file, QStringLiteral("Its lock file \"%1\" cannot be made").arg(lockFileName(file)));
    }
}
