#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class CsvTable;
class ErrorLog;
class QLockFile;

// What the program holds on a table's file while the table is open. Every
// opened file gets a dated copy of itself in the "mentesek" folder before its
// first rewrite (FileBackups), so no save can lose what was there; then, so
// that a long sitting leaves more than its start to go back to, another
// before a save kKeepEveryMinutes or more after the last copy kept here,
// and one before each action that rewrites the whole file (keepBefore).
// A locked file (the bill file) also gets "<file>.lock" while it is open,
// so a second running copy of the program, window or kalvinor-cli, cannot
// write it too: that copy's open fails with a line naming the holder, and it
// leaves the file alone. A lock left by a process that is gone is taken over.
class FileGuard {
public:
    enum class Lock { No, Yes };
    using Clock = std::function<QDateTime()>;

    // Installs the table's file hooks; a failed copy becomes one line in log.
    FileGuard(CsvTable &table, ErrorLog &log, Lock lock);
    ~FileGuard();
    FileGuard(const FileGuard &) = delete;
    FileGuard &operator=(const FileGuard &) = delete;

    static constexpr int kKeepEveryMinutes = 10;
    // What the copies kept by the saves themselves were kept before.
    static const QString kBeforeFirstChange;
    static const QString kWhileEditing;

    // Tests pin the time in the copies' names and between the copies.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Keeps the open file as it now stands, telling reason with the copy
    // ("számítás előtt (3–300. számla)"): called right before an action
    // that rewrites the whole file writes it. A copy that cannot be kept is
    // one line in the log and the action goes on, as a save does. Returns
    // whether the file now stands in a copy; false with no file to keep.
    bool keepBefore(const QString &reason);

    bool holdsLock() const { return m_lock != nullptr; }

    static QString lockFileName(const QString &file);
    // Takes the lock of file, for a change made without opening it (restore,
    // replacing it with a new bill file). Throws the file-open error naming
    // the holder when another process has it. A folder where no lock file
    // can be made gives no lock and no error: nothing can be written there.
    [[nodiscard]] static std::unique_ptr<QLockFile> lock(const QString &file);

private:
    bool keepNow(const QString &fileName, const QDateTime &now, QByteArrayView standing, const QString &reason);

    CsvTable &m_table;
    ErrorLog &m_log;
    Lock m_locking;
    Clock m_clock;
    // When this guard last kept (or tried to keep) a copy of the open file;
    // invalid before the first of this open.
    QDateTime m_lastKept;
    std::unique_ptr<QLockFile> m_lock;
};
