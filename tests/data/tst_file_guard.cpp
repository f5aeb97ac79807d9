#include "TestSupport.h"
#include "data/AppError.h"
#include "data/CsvFormat.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"
#include "data/SafeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// A table with its guard and message list, as the program sets them up.
struct Guarded {
    explicit Guarded(const QString &file, FileGuard::Lock lock = FileGuard::Lock::Yes)
        : log(LocaleForms::hungarian())
        , table(QStringLiteral("CsvData1"), LocaleForms::hungarian())
        , guard(table, log, lock)
    {
        table.setFileName(file);
        guard.setClock([this] { return LocaleForms::makeDateTime(2026, 12, 15, 10, 30, ++seconds); });
    }
    bool open()
    {
        return log.guard([this] { table.open(); });
    }
    bool close()
    {
        return log.guard([this] { table.close(); });
    }
    bool write()
    {
        return log.guard([this] { table.writeToFile(table.fileName()); });
    }
    void change(const QString &text)
    {
        table.first();
        table.edit();
        table.setFieldText(0, text);
        table.post();
    }

    int seconds = 0;
    ErrorLog log;
    CsvTable table;
    FileGuard guard;
};

} // namespace

class TestFileGuard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    QStringList copies() const
    {
        QStringList contents;
        for (const QString &path : FileBackups::list(m_file))
            contents << QString::fromUtf8(readFile(path));
        return contents;
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_file = m_dir.filePath(QStringLiteral("szamla.csv"));
        QVERIFY(writeFile(m_file, "a,b\r\n1,2\r\n"));
    }

    void oneCopyPerOpenOfWhatWasOpened()
    {
        Guarded g(m_file);
        QVERIFY(g.open());
        QCOMPARE(copies(), QStringList());
        g.change(QStringLiteral("x"));
        QVERIFY(g.write());
        g.change(QStringLiteral("y"));
        QVERIFY(g.write());
        QVERIFY(g.close());
        QCOMPARE(copies(), QStringList{"a,b\r\n1,2\r\n"});

        // The next open keeps what the last one left, once more only.
        QVERIFY(g.open());
        g.change(QStringLiteral("z"));
        QVERIFY(g.close());
        QCOMPARE(copies(), (QStringList{"a,b\r\ny,2\r\n", "a,b\r\n1,2\r\n"}));
        QCOMPARE(g.log.lines(), QStringList());
    }

    // One open file changed and saved again and again, each step at the
    // minute given after the open: a plain minute is a change saved, "c" a
    // change saved by the close, "k" a copy asked for before an action.
    // Kept: the copies, newest first, as the step before which each was
    // kept and what it says it was kept before ("first" change, "while"
    // editing, "before" the action).
    void copiesDuringASitting_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("kept");

        QStringList minutes;
        for (int minute = 0; minute <= 30; ++minute)
            minutes << QString::number(minute);
        QTest::newRow("a save a minute for half an hour")
            << minutes << QStringList{"30 while", "20 while", "10 while", "0 first"};
        QTest::newRow("a pause longer than ten minutes")
            << QStringList{"0", "2", "30", "31"} << QStringList{"2 while", "0 first"};
        QTest::newRow("nine minutes are not ten") << QStringList{"0", "9", "10"} << QStringList{"2 while", "0 first"};
        QTest::newRow("the close is a save too") << QStringList{"0", "c12"} << QStringList{"1 while", "0 first"};
        QTest::newRow("the clock put back an hour")
            << QStringList{"0", "5", "-55", "-54", "-44"} << QStringList{"4 while", "2 while", "0 first"};
        QTest::newRow("a copy before an action starts the ten minutes again")
            << QStringList{"0", "k8", "12", "18"} << QStringList{"3 while", "1 before", "0 first"};
        QTest::newRow("an action before the first save")
            << QStringList{"k0", "1", "11"} << QStringList{"2 while", "0 before"};
        QTest::newRow("two actions with no save between")
            << QStringList{"0", "k1", "k2"} << QStringList{"1 before", "0 first"};
    }

    void copiesDuringASitting()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        const QString action = QStringLiteral("számítás előtt (1–3. számla)");
        Guarded g(m_file);
        const QDateTime opened = LocaleForms::makeDateTime(2026, 12, 15, 10, 0);
        QDateTime now = opened;
        g.guard.setClock([&now] { return now; });
        QVERIFY(g.open());
        // The file as it stood before each step.
        QList<QByteArray> standing;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            const QChar kind = step.at(0).isLetter() ? step.at(0) : QChar();
            now = opened.addSecs(60 * step.mid(kind.isNull() ? 0 : 1).toInt());
            standing << readFile(m_file);
            if (kind == u'k') {
                QVERIFY(g.guard.keepBefore(action));
                continue;
            }
            g.change(QStringLiteral("s%1").arg(i));
            QVERIFY(kind == u'c' ? g.close() : g.write());
        }
        QCOMPARE(g.log.lines(), QStringList());

        const QMap<QString, QString> reasons{{FileGuard::kBeforeFirstChange, QStringLiteral("first")},
            {FileGuard::kWhileEditing, QStringLiteral("while")}, {action, QStringLiteral("before")}};
        QStringList found;
        QList<QByteArray> contents;
        for (const QString &copy : FileBackups::list(m_file)) {
            found << reasons.value(FileBackups::reason(copy), FileBackups::reason(copy));
            contents << readFile(copy);
        }
        QStringList expected;
        QList<QByteArray> expectedContents;
        for (const QString &copy : std::as_const(kept)) {
            expected << copy.section(u' ', 1);
            expectedContents << standing.at(copy.section(u' ', 0, 0).toInt());
        }
        QCOMPARE(found, expected);
        QCOMPARE(contents, expectedContents);
    }

    void keepBeforeNeedsAnOpenFile()
    {
        Guarded g(m_file);
        QVERIFY(!g.guard.keepBefore(QStringLiteral("számítás előtt")));
        QVERIFY(g.open());
        QVERIFY(g.guard.keepBefore(QStringLiteral("számítás előtt")));
        QCOMPARE(copies(), QStringList{"a,b\r\n1,2\r\n"});
        QVERIFY(g.close());
        QVERIFY(!g.guard.keepBefore(QStringLiteral("visszavonás előtt")));
        QCOMPARE(copies().size(), 1);
        QCOMPARE(g.log.lines(), QStringList());
    }

    // A copy that cannot be kept is one line, and the action goes on.
    void keepBeforeThatFailsIsOneLine()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("mentesek")), "a file in the way"));
        Guarded g(m_file);
        pinClock(g.log);
        QVERIFY(g.open());
        QVERIFY(!g.guard.keepBefore(QStringLiteral("számítás előtt")));
        QCOMPARE(g.log.lines().size(), 1);
        QVERIFY2(g.log.lines().first().contains(QStringLiteral(" - FileCreateError - Unable to create file \"%1\"")
                                                    .arg(m_dir.filePath(QStringLiteral("mentesek")))),
            qPrintable(g.log.lines().first()));
        // Nor is it tried again by the save that follows at once.
        g.change(QStringLiteral("x"));
        QVERIFY(g.write());
        QCOMPARE(readFile(m_file), QByteArray("a,b\r\nx,2\r\n"));
        QCOMPARE(g.log.lines().size(), 1);
    }

    // Another program writes the file while this one has it open (the
    // discount file is not locked; a hand edit reaches any file). What it
    // wrote is never undone: a table with nothing of its own to write
    // leaves the file alone, and a change of its own is refused with one
    // line naming the file until the table reloads the file.
    void otherProgramsWriteIsKept_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<int>("refusals");

        const QByteArray theirs = "a,b\r\n3,4\r\n";
        QTest::newRow("nothing changed here, close") << QStringList{"theirs", "close"} << theirs << 0;
        QTest::newRow("in place, same size, nothing changed here")
            << QStringList{"theirs in place", "close"} << theirs << 0;
        QTest::newRow("a change here, written") << QStringList{"theirs", "mine", "write"} << theirs << 1;
        QTest::newRow("in place, a change here, written")
            << QStringList{"theirs in place", "mine", "write"} << theirs << 1;
        QTest::newRow("a change here, closed") << QStringList{"theirs", "mine", "close"} << theirs << 1;
        QTest::newRow("after a write of ours")
            << QStringList{"mine", "write", "theirs", "mine", "write"} << theirs << 1;
        QTest::newRow("ours written twice, nobody else")
            << QStringList{"mine", "write", "mine", "write", "close"} << QByteArray("a,b\r\nx,2\r\n") << 0;
        QTest::newRow("file deleted, a change here")
            << QStringList{"delete", "mine", "close"} << QByteArray("a,b\r\nx,2\r\n") << 0;
        QTest::newRow("made read-only and back, a change here")
            << QStringList{"read-only and back", "mine", "write"} << QByteArray("a,b\r\nx,2\r\n") << 0;
        QTest::newRow("refused, reloaded, changed again")
            << QStringList{"theirs", "mine", "write", "reload", "mine", "write"} << QByteArray("a,b\r\nx,4\r\n") << 1;
    }

    void otherProgramsWriteIsKept()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, fileAfter);
        QFETCH(int, refusals);
        Guarded g(m_file, FileGuard::Lock::No);
        QVERIFY(g.open());
        const qsizetype copiesBefore = copies().size();
        for (const QString &step : std::as_const(steps)) {
            if (step == u"theirs") {
                SafeFile::write(m_file, "a,b\r\n3,4\r\n");
            } else if (step == u"theirs in place") {
                QVERIFY(writeFile(m_file, "a,b\r\n3,4\r\n"));
                QFile changed(m_file);
                QVERIFY(changed.open(QIODevice::ReadWrite));
                QVERIFY(
                    changed.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
            } else if (step == u"delete") {
                QVERIFY(QFile::remove(m_file));
            } else if (step == u"read-only and back") {
                const QFileDevice::Permissions was = QFile::permissions(m_file);
                QVERIFY(QFile::setPermissions(m_file, QFileDevice::ReadOwner));
                QVERIFY(QFile::setPermissions(m_file, was));
            } else if (step == u"mine") {
                g.change(QStringLiteral("x"));
            } else if (step == u"write") {
                g.write();
            } else if (step == u"close") {
                g.close();
            } else if (step == u"reload") {
                g.table.setFileName(QString());
                QVERIFY(g.close());
                g.table.setFileName(m_file);
                QVERIFY(g.open());
            }
        }
        QCOMPARE(readFile(m_file), fileAfter);
        QCOMPARE(g.log.lines().size(), refusals);
        for (const QString &line : g.log.lines()) {
            QVERIFY2(line.contains(QStringLiteral("FileCreateError - Unable to create file \"%1\": Another program "
                                                  "has changed it since it was read here")
                                       .arg(m_file)),
                qPrintable(line));
        }
        // A refused close keeps the table and its change.
        if (steps.last() == u"close")
            QCOMPARE(g.table.isOpen(), refusals > 0);
        // A refused write replaces nothing, so it keeps no copy either.
        if (refusals > 0 && !steps.contains(QStringLiteral("reload")) && !steps.startsWith(QStringLiteral("mine")))
            QCOMPARE(copies().size(), copiesBefore);
    }

    void writeElsewhereIsNoRewrite()
    {
        Guarded g(m_file);
        QVERIFY(g.open());
        QVERIFY(g.log.guard([&] { g.table.writeToFile(m_dir.filePath(QStringLiteral("masik.csv"))); }));
        QCOMPARE(copies(), QStringList());
        QVERIFY(g.write());
        QCOMPARE(copies().size(), 1);
    }

    void failedCopyIsOneLineAndTheSaveGoesOn()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("mentesek")), "a file in the way"));
        Guarded g(m_file);
        pinClock(g.log);
        QVERIFY(g.open());
        g.change(QStringLiteral("x"));
        QVERIFY(g.write());
        QCOMPARE(g.log.lines().size(), 1);
        QVERIFY2(g.log.lines().first().contains(QStringLiteral(" - FileCreateError - Unable to create file \"%1\"")
                                                    .arg(m_dir.filePath(QStringLiteral("mentesek")))),
            qPrintable(g.log.lines().first()));
        QCOMPARE(readFile(m_file), QByteArray("a,b\r\nx,2\r\n"));
        // Not retried on every save of the same open.
        g.change(QStringLiteral("y"));
        QVERIFY(g.write());
        QCOMPARE(g.log.lines().size(), 1);
    }

    void secondOpenerIsRefused()
    {
        Guarded first(m_file);
        QVERIFY(first.open());
        QVERIFY(QFile::exists(m_file + QStringLiteral(".lock")));

        Guarded second(m_file);
        pinClock(second.log);
        QVERIFY(!second.open());
        QVERIFY(!second.table.isOpen());
        QCOMPARE(second.log.lines().size(), 1);
        const QString expected
            = QStringLiteral(" - FileOpenError - Unable to open file \"%1\": It is in use by another "
                             "running copy of the program (process %2 on %3, lock file \"%1.lock\")")
                  .arg(m_file, QString::number(QCoreApplication::applicationPid()), QSysInfo::machineHostName());
        QVERIFY2(second.log.lines().first().endsWith(expected), qPrintable(second.log.lines().first()));
        // A refused table writes nothing when it goes, and makes no copy.
        QVERIFY(second.close());
        QCOMPARE(copies(), QStringList());

        first.change(QStringLiteral("x"));
        QVERIFY(first.close());
        QVERIFY(!QFile::exists(m_file + QStringLiteral(".lock")));
        QVERIFY(second.open());
        QCOMPARE(second.table.storedText(0, 0), QStringLiteral("x"));
    }

    void lockFollowsTheTable()
    {
        Guarded g(m_file);
        QVERIFY(g.open());
        QVERIFY(g.guard.holdsLock());
        // Reloading closes under an empty name and opens again.
        g.table.setFileName(QString());
        QVERIFY(g.close());
        QVERIFY(!g.guard.holdsLock());
        g.table.setFileName(m_file);
        QVERIFY(g.open());
        QVERIFY(g.guard.holdsLock());

        // An open that fails lets the lock go with the table closed.
        QVERIFY(g.close());
        QVERIFY(writeFile(m_file, "a,b\r\n1,2,3\r\n"));
        QVERIFY(!g.open());
        QVERIFY(!g.guard.holdsLock());
        QVERIFY(!QFile::exists(m_file + QStringLiteral(".lock")));
    }

    void unlockedTableTakesNoLock()
    {
        Guarded discounts(m_file, FileGuard::Lock::No);
        QVERIFY(discounts.open());
        QVERIFY(!QFile::exists(m_file + QStringLiteral(".lock")));
        discounts.change(QStringLiteral("x"));
        QVERIFY(discounts.close());
        QCOMPARE(copies().size(), 1);
    }

    // What a killed holder leaves: its process id, name and host; a run
    // killed while taking that over leaves the lock of the takeover too,
    // written or empty. None of it keeps the file, once a takeover's empty
    // lock is a few seconds old.
    void lockOfAProcessThatIsGoneIsTakenOver_data()
    {
        QTest::addColumn<QStringList>("takeoverLocks");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        const QString gone = QStringLiteral("gone");
        const QString empty = QStringLiteral("empty");
        QTest::newRow("the lock alone") << QStringList() << 5 << true;
        QTest::newRow("a takeover's lock naming a process that is gone") << QStringList{gone} << 5 << true;
        QTest::newRow("a takeover's empty lock") << QStringList{empty} << 5 << true;
        QTest::newRow("a takeover's empty lock a day old") << QStringList{empty} << 86400 << true;
        QTest::newRow("the takeover of a takeover's lock, killed") << QStringList{gone, empty} << 5 << true;
        QTest::newRow("four takeovers deep") << QStringList{gone, gone, gone, empty} << 5 << true;
        // Being written by a copy taking the lock over right now, which holds
        // it as Qt's lock files are held.
        QTest::newRow("a takeover's empty lock just made") << QStringList{empty} << 0 << false;
    }

    void lockOfAProcessThatIsGoneIsTakenOver()
    {
        QFETCH(QStringList, takeoverLocks);
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        const QByteArray goneHolder
            = QByteArray("2147483600\nkalvinor-cli\n") + QSysInfo::machineHostName().toUtf8() + "\n";
        QString lockFile = m_file + QStringLiteral(".lock");
        QVERIFY(writeFile(lockFile, goneHolder));
        std::vector<std::unique_ptr<QFile>> held;
        for (const QString &takeover : takeoverLocks) {
            lockFile += QStringLiteral(".rmlock");
            QVERIFY(writeFile(lockFile, takeover == u"gone" ? goneHolder : QByteArray()));
            auto lock = std::make_unique<QFile>(lockFile);
            QVERIFY(lock->open(QIODevice::ReadWrite));
            QVERIFY(lock->setFileTime(
                QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
            if (ageSeconds == 0) {
                QCOMPARE(::flock(lock->handle(), LOCK_EX | LOCK_NB), 0);
                held.push_back(std::move(lock));
            }
        }
        Guarded g(m_file);
        QCOMPARE(g.open(), takenOver);
        QCOMPARE(g.guard.holdsLock(), takenOver);
        if (!takenOver) {
            QCOMPARE(g.log.lines().size(), 1);
            QVERIFY(g.log.lines().first().contains(QStringLiteral("It is in use by another running copy")));
            return;
        }
        QVERIFY2(g.log.lines().isEmpty(), qPrintable(g.log.lines().join(u'\n')));
        // The takeover's locks, and the empty ones it passed over, are gone.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"szamla.csv", "szamla.csv.lock"}));
    }

    // Taking over a dead holder's lock goes through "<lock>.rmlock"; one
    // left by a run killed on the way is taken over as well, at once or
    // within a moment, and not after 30 seconds with the dead holder named
    // meanwhile. One that a living process holds is respected.
    void leftoverRemovalLock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("takenOver");

        const QByteArray dead = QByteArray("2147483600\nkalvinor-cli\n") + QSysInfo::machineHostName().toUtf8() + "\n";
        QTest::newRow("left empty") << QByteArray() << false << true;
        QTest::newRow("naming a process that is gone") << dead << false << true;
        QTest::newRow("held by a running process") << QByteArray() << true << false;
    }

    void leftoverRemovalLock()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, held);
        QFETCH(bool, takenOver);
        const QString lockFile = m_file + QStringLiteral(".lock");
        QVERIFY(writeFile(
            lockFile, QByteArray("2147483600\nkalvinor-cli\n") + QSysInfo::machineHostName().toUtf8() + "\n"));
        const QString removalLock = lockFile + QStringLiteral(".rmlock");
        QVERIFY(writeFile(removalLock, content));
        QFile holder(removalLock);
        if (held) {
            QVERIFY(holder.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        }
        QElapsedTimer took;
        took.start();
        Guarded g(m_file);
        QCOMPARE(g.open(), takenOver);
        QCOMPARE(g.guard.holdsLock(), takenOver);
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        if (takenOver) {
            QVERIFY(!QFileInfo::exists(removalLock));
        } else {
            QVERIFY(QFileInfo::exists(removalLock));
            QCOMPARE(g.log.lines().size(), 1);
        }
    }

    // A holder killed between making its lock file and writing into it
    // leaves it empty: once it is a few seconds old it is taken over; a
    // fresh one may be being written, and is respected.
    void emptyLockFile_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("a few seconds old") << 5 << true;
        QTest::newRow("a minute old") << 60 << true;
        QTest::newRow("a day old") << 86400 << true;
        QTest::newRow("just made") << 0 << false;
    }

    void emptyLockFile()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        const QString lockFile = m_file + QStringLiteral(".lock");
        QVERIFY(writeFile(lockFile, QByteArray()));
        QFile lock(lockFile);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        lock.close();
        Guarded g(m_file);
        QCOMPARE(g.open(), takenOver);
        QCOMPARE(g.guard.holdsLock(), takenOver);
        if (!takenOver) {
            QCOMPARE(g.log.lines().size(), 1);
            QVERIFY(g.log.lines().first().contains(QStringLiteral("It is in use by another running copy")));
            QCOMPARE(readFile(lockFile), QByteArray());
        }
    }

    // A refusal names the holder once its lock file says who it is, and
    // says in words when it cannot, never "process 0 on ?".
    void holderNamedOrSaidUnknown_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("holder");

        QTest::newRow("being written by a copy started at the same instant")
            << "written late"
            << QStringLiteral("process %1 on %2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QSysInfo::machineHostName());
        QTest::newRow("a folder") << "folder"
                                  << "hogy melyik, nem tudni: a zárolófájl helyén egy mappa áll";
        QTest::newRow("no process id") << "no id"
                                       << "hogy melyik, nem tudni: a zárolófájl nem nevez meg folyamatot";
        QTest::newRow("left empty") << "empty"
                                    << "hogy melyik, nem tudni: a zárolófájl nem nevez meg folyamatot";
    }

    void holderNamedOrSaidUnknown()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, holder);
        const QString lockFile = m_file + QStringLiteral(".lock");
        std::thread writer;
        if (obstacle == u"folder") {
            QVERIFY(QDir().mkpath(lockFile));
        } else {
            QVERIFY(writeFile(lockFile, obstacle == u"no id" ? QByteArray("abc\n\n\n") : QByteArray()));
            if (obstacle == u"written late") {
                writer = std::thread([lockFile] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    QFile lock(lockFile);
                    if (lock.open(QIODevice::WriteOnly | QIODevice::Append))
                        lock.write(QByteArray::number(QCoreApplication::applicationPid()) + "\ntst_file_guard\n"
                            + QSysInfo::machineHostName().toUtf8() + "\n");
                });
            }
        }
        Guarded g(m_file);
        pinClock(g.log);
        const bool opened = g.open();
        if (writer.joinable())
            writer.join();
        QVERIFY(!opened);
        QCOMPARE(g.log.lines().size(), 1);
        const QString expected
            = QStringLiteral(" - FileOpenError - Unable to open file \"%1\": It is in use by another "
                             "running copy of the program (%2, lock file \"%1.lock\")")
                  .arg(m_file, holder);
        QVERIFY2(g.log.lines().first().endsWith(expected), qPrintable(g.log.lines().first()));
        QVERIFY(g.close());
        QCOMPARE(copies(), QStringList());
    }

    void notUtf8IsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("errorEnd");

        QTest::newRow("Windows-1250 header") << QByteArray("Kezd\xf5 d\xe1tum,b\r\n1,2\r\n") << "byte 0xf5 on line 1";
        QTest::newRow("Latin-2 cell on line 3") << QByteArray("a,b\r\n1,2\r\nGy\xf5r,3\r\n") << "byte 0xf5 on line 3";
        QTest::newRow("cut multi-byte character at the end") << QByteArray("a,b\r\n1,\xc5") << "byte 0xc5 on line 2";
        QTest::newRow("encoded surrogate") << QByteArray("a,b\r\n\xed\xa0\x80,1\r\n") << "byte 0xed on line 2";
        QTest::newRow("overlong slash") << QByteArray("a,b\r\n\xc0\xaf,1\r\n") << "byte 0xc0 on line 2";
        QTest::newRow("past U+10FFFF") << QByteArray("a,b\r\n\xf4\x90\x80\x80\r\n") << "byte 0xf4 on line 2";
    }

    void notUtf8IsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorEnd);
        QVERIFY(writeFile(m_file, content));
        Guarded g(m_file);
        QVERIFY(!g.open());
        QCOMPARE(g.log.lines().size(), 1);
        QVERIFY2(g.log.lines().first().contains(
                     QStringLiteral(" - FileOpenError - Unable to open file \"%1\": Not UTF-8 text: ").arg(m_file)),
            qPrintable(g.log.lines().first()));
        QVERIFY2(g.log.lines().first().endsWith(errorEnd + QStringLiteral(" cannot be read")),
            qPrintable(g.log.lines().first()));
        QVERIFY(g.close());
        QCOMPARE(readFile(m_file), content);
        QVERIFY(!g.guard.holdsLock());
    }

    // Sparse, so the test writes next to nothing.
    void tooLargeIsRefusedUntouched()
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("a,b\r\n") > 0);
        QVERIFY(file.resize(Csv::kMaxFileBytes + 1));
        file.close();
        const QDateTime modified = QFileInfo(m_file).lastModified();
        Guarded g(m_file);
        QVERIFY(!g.open());
        QCOMPARE(g.log.lines().size(), 1);
        QVERIFY2(g.log.lines().first().endsWith(
                     QStringLiteral(" - FileOpenError - Unable to open file \"%1\": The file is too large: %2 bytes, "
                                    "at most %3 can be opened")
                         .arg(m_file, QString::number(Csv::kMaxFileBytes + 1), QString::number(Csv::kMaxFileBytes))),
            qPrintable(g.log.lines().first()));
        QVERIFY(g.close());
        QCOMPARE(QFileInfo(m_file).size(), Csv::kMaxFileBytes + 1);
        QCOMPARE(QFileInfo(m_file).lastModified(), modified);
        QVERIFY(!g.guard.holdsLock());
    }

    void wellFormedUtf8Loads()
    {
        const QByteArray content("Kezd\xc5\x91 d\xc3\xa1tum,\xe2\x82\xac,\xf0\x9f\x94\xa5\r\n\xef\xbb\xbf,x,y\r\n");
        QVERIFY(writeFile(m_file, content));
        Guarded g(m_file);
        QVERIFY2(g.open(), qPrintable(g.log.lines().join(u'\n')));
        QVERIFY(g.close());
        QCOMPARE(readFile(m_file), content);
    }
};

QTEST_MAIN(TestFileGuard)
#include "tst_file_guard.moc"
