#include "data/FileGuard.h"

#include "data/AppError.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/FileBackups.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

FileGuard::FileGuard(CsvTable &table, ErrorLog &log, Lock lock)
    : m_table(table)
    , m_log(log)
    , m_locking(lock)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    CsvTable::FileHooks hooks;
    hooks.opening = [this](const QString &fileName) {
        m_lastKept = QDateTime();
        if (m_locking == Lock::Yes)
            m_lock = FileGuard::lock(fileName);
    };
    if (m_locking == Lock::Yes)
        hooks.released = [this] { m_lock.reset(); };
    hooks.firstRewrite = [this](const QString &fileName, QByteArrayView asRead) {
        // Whatever stands in the file now is what the write replaces: the
        // file as it was opened, unless another program changed it since.
        // A copy kept before an action of this open holds just that (or
        // failed to, and said so once).
        if (m_lastKept.isValid())
            return;
        keepNow(fileName, m_clock(), asRead, kBeforeFirstChange);
    };
    hooks.laterRewrite = [this](const QString &fileName) {
        // Time between the copies, not a timer: a sitting with no save has
        // nothing new to keep. Either way round, for a clock put back (the
        // end of summer time) must not stop the copies for an hour.
        const QDateTime now = m_clock();
        if (m_lastKept.isValid() && std::abs(m_lastKept.secsTo(now)) < kKeepEveryMinutes * 60)
            return;
        keepNow(fileName, now, QByteArrayView(), kWhileEditing);
    };
    m_table.setFileHooks(std::move(hooks));
}

const QString FileGuard::kBeforeFirstChange = QStringLiteral("megnyitás utáni első módosítás előtt");
const QString FileGuard::kWhileEditing = QStringLiteral("szerkesztés közben (tízpercenként)");

bool FileGuard::keepBefore(const QString &reason)
{
    if (!m_table.isOpen() || m_table.fileName().isEmpty())
        return false;
    return keepNow(m_table.fileName(), m_clock(), QByteArrayView(), reason);
}

bool FileGuard::keepNow(const QString &fileName, const QDateTime &now, QByteArrayView standing, const QString &reason)
{
    // A copy that failed is not tried again at every save: the next try is
    // the next copy's time.
    m_lastKept = now;
    if (!QFileInfo::exists(fileName))
        return false;
    return m_log.guard([&] { FileBackups::keep(fileName, now, standing, reason); });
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

constexpr qint64 kEmptyRemovalLockMs = 1000;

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

// A process named by a lock file that no longer runs on this machine.
bool isGone(qint64 pid, const QString &host)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (host.isEmpty() || host == QSysInfo::machineHostName()) && ::kill(pid_t(pid), 0) != 0
        && errno == ESRCH;
#else
    Q_UNUSED(pid);
    Q_UNUSED(host);
    return false;
#endif
}

// Taking over a dead holder's lock, QLockFile first makes "<lock>.rmlock",
// so that two programs do not both remove it. A run killed while holding
// that leaves it behind, and QLockFile gives one it cannot read up only
// after 30 seconds: all that while the lock would be refused, naming the
// dead holder. Every living maker of the file holds an flock on it from the
// moment it is made; one nobody holds that names no living process, or has
// stayed empty for a second (its maker writes into it at once), is left by
// a process that is gone, and is removed. True when one was removed.
bool removeAbandonedRemovalLock(const QString &lockFile)
{
#ifdef Q_OS_UNIX
    const QString name = lockFile + QStringLiteral(".rmlock");
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QLockFile removal(name);
        qint64 pid = 0;
        QString host;
        QString application;
        const QFileInfo info(name);
        bool gone = false;
        if (removal.getLockInfo(&pid, &host, &application))
            gone = isGone(pid, host);
        else
            gone = info.size() == 0
                && std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) >= kEmptyRemovalLockMs;
        removed = gone && ::unlink(QFile::encodeName(name).constData()) == 0;
    }
    ::close(fd);
    return removed;
#else
    Q_UNUSED(lockFile);
    return false;
#endif
}

// Taking over the lock of a holder that is gone, QLockFile locks the lock
// file itself: "<lock>.rmlock", and "<lock>.rmlock.rmlock" to take over that
// one. A run killed in between leaves them behind, maybe empty, and an empty
// one keeps every later takeover away for half a minute. Empty and a couple
// of seconds old, their holder is gone too. Returns whether one was removed.
bool removeAbandonedTakeoverLocks(const QString &lockFile)
{
    // Deeper ones need a run killed in the same moment of a takeover that
    // many times over.
    constexpr int kDepth = 4;
    bool removed = false;
    QString name = lockFile;
    for (int depth = 0; depth < kDepth; ++depth) {
        name += QStringLiteral(".rmlock");
        if (isAbandonedEmptyLock(name) && QFile::remove(name))
            removed = true;
    }
    return removed;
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
        const QString lockFile = lockFileName(file);
        if (removeAbandonedTakeoverLocks(lockFile) && lock->tryLock(0))
            return lock;
        if (!lock->getLockInfo(&pid, &host, &application) && isAbandonedEmptyLock(lockFile)
            && lock->removeStaleLockFile() && lock->tryLock(0))
            return lock;
        // The holder is gone, yet the lock stayed: only a removal lock left
        // behind stands in the way. One left empty is known for abandoned a
        // second after it was made.
        if (isGone(pid, host)) {
            QElapsedTimer waited;
            waited.start();
            do {
                if (removeAbandonedRemovalLock(lockFile) && lock->tryLock(0))
                    return lock;
                QThread::msleep(50);
                if (lock->tryLock(0))
                    return lock;
            } while (waited.elapsed() < kEmptyRemovalLockMs + 500);
        }
        // Two copies started at the same instant: the other one has made its
        // lock file and is writing who it is. Give it a moment to finish, or
        // to let go.
        constexpr qint64 kWritingMilliseconds = 500;
        QElapsedTimer waited;
        waited.start();
        while (pid <= 0 && waited.elapsed() < kWritingMilliseconds) {
            QThread::msleep(10);
            if (lock->tryLock(0))
                return lock;
            if (!lock->getLockInfo(&pid, &host, &application))
                pid = 0;
        }
        if (pid <= 0) {
            const QString why = QFileInfo(lockFile).isDir() ? QStringLiteral("a zárolófájl helyén egy mappa áll")
                                                            : QStringLiteral("a zárolófájl nem nevez meg folyamatot");
            throw AppError::fileOpen(file,
                QStringLiteral("It is in use by another running copy of the program (hogy melyik, nem tudni: %1, "
                               "lock file \"%2\")")
                    .arg(why, lockFile));
        }
        const QString holder = host.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                              : QStringLiteral("process %1 on %2").arg(QString::number(pid), host);
        throw AppError::fileOpen(file,
            QStringLiteral("It is in use by another running copy of the program (%1, lock file \"%2\")")
                .arg(holder, lockFile));
    }
    case QLockFile::PermissionError:
        return nullptr;
    default:
        throw AppError::fileOpen(file, QStringLiteral("Its lock file \"%1\" cannot be made").arg(lockFileName(file)));
    }
}
