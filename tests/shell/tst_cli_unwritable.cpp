#include "TestSupport.h"
#include "data/FileBackups.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace TestSupport;

// A folder the program cannot write to: kalvinor-cli computes a bill, every
// save fails with the file-creation line, and the bill file stays whole. The
// test runs as root on CI, which ignores permission bits, so the run is made
// as the unprivileged user "nobody" there.
class TestCliUnwritable : public QObject {
    Q_OBJECT

    static constexpr auto kReadable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
        | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

    QTemporaryDir m_dir;
    // "nobody" may not be able to reach the build: the clone can lie below a
    // home folder only its owner enters (Debian makes them 700). It runs a
    // copy of the executable, and of the module it loads, from here instead.
    QTemporaryDir m_programCopy;
    QString m_cli = QStringLiteral(KALVINOR_CLI);
    QString m_cannotRunAsNobody;

    static bool asNobody() { return ::geteuid() == 0; }

    static QStringList nobodyCommand(const QStringList &command)
    {
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                   QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")}
        + command;
    }

    // Whether "nobody" can run the copy and read the given files; the
    // reason it cannot otherwise.
    QString nobodyCannotReach(const QStringList &files)
    {
        QStringList test{QStringLiteral("test"), QStringLiteral("-x"), m_cli};
        for (const QString &file : files)
            test += QStringList{QStringLiteral("-a"), QStringLiteral("-r"), file};
        QProcess process;
        const QStringList command = nobodyCommand(test);
        process.start(command.first(), command.mid(1));
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return QStringLiteral("setpriv did not run: ") + process.errorString();
        if (process.exitCode() != 0)
            return QStringLiteral(
                "the user nobody cannot reach %1 or %2 (the temporary folder %3, or one above it, is closed "
                "to other users)")
                .arg(m_cli, files.join(QStringLiteral(", ")), QDir::tempPath());
        return {};
    }

    QProcess *run(const QStringList &args, bool unprivileged)
    {
        auto *process = new QProcess(this);
        QStringList command{QStringLiteral("env"), QStringLiteral("LC_ALL=hu_HU.UTF-8"), m_cli};
        command += args;
        if (unprivileged && asNobody())
            command = nobodyCommand(command);
        process->setWorkingDirectory(m_dir.path());
        process->start(command.first(), command.mid(1));
        process->waitForFinished(60000);
        return process;
    }

    // Error lines without the moment they were written.
    static QStringList withoutTimes(const QByteArray &err)
    {
        QStringList lines = QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.mid(line.indexOf(QStringLiteral(" - ")));
        return lines;
    }

    // The folders a run as "nobody" goes through: readable and enterable by
    // everyone, writable only by the owner.
    static bool openToEveryone(const QString &folder)
    {
        return QFile::setPermissions(folder, kReadable | QFileDevice::WriteOwner);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!asNobody())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            m_cannotRunAsNobody = QStringLiteral("running as root without setpriv, no folder is unwritable");
            return;
        }
        QVERIFY(m_programCopy.isValid());
        QVERIFY(openToEveryone(m_programCopy.path()));
        // QFile::copy keeps the permission bits, so the copies stay executable.
        for (const QString &from : {QStringLiteral(KALVINOR_CLI), QStringLiteral(KALVINOR_PAPER)}) {
            const QString to = m_programCopy.filePath(QFileInfo(from).fileName());
            QVERIFY2(QFile::copy(from, to), qPrintable(to));
        }
        m_cli = m_programCopy.filePath(QFileInfo(m_cli).fileName());
    }

    void failedSavesLeaveTheFileWhole()
    {
        if (!m_cannotRunAsNobody.isEmpty())
            QSKIP(qPrintable(m_cannotRunAsNobody));
        const QString folder = m_dir.filePath(QStringLiteral("zart"));
        const QString file = folder + QStringLiteral("/szamla.csv");
        const QString discounts = m_dir.filePath(QStringLiteral("gaz.csv"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"), file));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"), discounts));
        const QByteArray before = readFile(file);
        QVERIFY(openToEveryone(m_dir.path()));
        QVERIFY(QFile::setPermissions(folder, kReadable));
        if (asNobody()) {
            const QString why = nobodyCannotReach({file, discounts});
            if (!why.isEmpty())
                QSKIP(qPrintable(why));
        }

        QProcess *refused = run(
            {QStringLiteral("calculate"), file, QStringLiteral("2"), QStringLiteral("--discounts"), discounts}, true);
        const QString err = QString::fromUtf8(refused->readAllStandardError());
        QCOMPARE(refused->exitCode(), 1);
        QVERIFY2(
            err.contains(QStringLiteral("FileCreateError - Unable to create file \"%1\": Permission denied").arg(file)),
            qPrintable(err));
        QCOMPARE(readFile(file), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"szamla.csv"});

        // Once the folder can be written, the next run saves what it computes.
        QVERIFY(openToEveryone(folder));
        QProcess *free = run(
            {QStringLiteral("calculate"), file, QStringLiteral("2"), QStringLiteral("--discounts"), discounts}, false);
        QCOMPARE(free->exitCode(), 0);
        QVERIFY(readFile(file) != before);
        QCOMPARE(FileBackups::list(file).size(), 1);
        QCOMPARE(readFile(FileBackups::list(file).first()), before);
    }

    // The chart changes no bill, so it writes nothing and reports no failed
    // write where nothing can be written.
    void chartInAReadOnlyFolderReportsNothing()
    {
        if (!m_cannotRunAsNobody.isEmpty())
            QSKIP(qPrintable(m_cannotRunAsNobody));
        const QString folder = m_dir.filePath(QStringLiteral("olvasni"));
        const QString file = folder + QStringLiteral("/szamla.csv");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"), file));
        const QByteArray before = readFile(file);
        QVERIFY(openToEveryone(m_dir.path()));
        QVERIFY(QFile::setPermissions(folder, kReadable));
        if (asNobody()) {
            const QString why = nobodyCannotReach({file});
            if (!why.isEmpty())
                QSKIP(qPrintable(why));
        }

        QProcess *readOnly = run({QStringLiteral("chart"), file}, true);
        QVERIFY(openToEveryone(folder));
        QProcess *writable = run({QStringLiteral("chart"), file}, false);
        // The same run where the folder can be written: a run that never
        // started, or one that tried to write, would differ from it.
        QCOMPARE(readOnly->exitStatus(), QProcess::NormalExit);
        QCOMPARE(readOnly->exitCode(), writable->exitCode());
        QCOMPARE(readOnly->readAllStandardOutput(), writable->readAllStandardOutput());
        const QStringList err = withoutTimes(readOnly->readAllStandardError());
        QCOMPARE(err, withoutTimes(writable->readAllStandardError()));
        QVERIFY2(!err.join(u'\n').contains(QStringLiteral("FileCreateError")), qPrintable(err.join(u'\n')));
        QCOMPARE(readFile(file), before);
    }
};

QTEST_MAIN(TestCliUnwritable)
#include "tst_cli_unwritable.moc"
