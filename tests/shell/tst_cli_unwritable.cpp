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

    QTemporaryDir m_dir;

    QProcess *run(const QStringList &args, bool unprivileged)
    {
        auto *process = new QProcess(this);
        QStringList command{QStringLiteral("env"), QStringLiteral("LC_ALL=hu_HU.UTF-8"), QStringLiteral(KALVINOR_CLI)};
        command += args;
        if (unprivileged && ::geteuid() == 0)
            command = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups")}
                + command;
        process->setWorkingDirectory(m_dir.path());
        process->start(unprivileged && ::geteuid() == 0 ? QStringLiteral("setpriv") : command.takeFirst(), command);
        process->waitForFinished(60000);
        return process;
    }

private Q_SLOTS:
    void failedSavesLeaveTheFileWhole()
    {
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv, no folder is unwritable");
        const QString folder = m_dir.filePath(QStringLiteral("zart"));
        const QString file = folder + QStringLiteral("/szamla.csv");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"), file));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"), m_dir.filePath("gaz.csv")));
        const QByteArray before = readFile(file);
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_dir.path(), readable | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, readable));

        QProcess *refused = run({QStringLiteral("calculate"), file, QStringLiteral("2"), QStringLiteral("--discounts"),
                                    m_dir.filePath("gaz.csv")},
            true);
        const QString err = QString::fromUtf8(refused->readAllStandardError());
        QCOMPARE(refused->exitCode(), 1);
        QVERIFY2(
            err.contains(QStringLiteral("FileCreateError - Unable to create file \"%1\": Permission denied").arg(file)),
            qPrintable(err));
        QCOMPARE(readFile(file), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"szamla.csv"});

        // Once the folder can be written, the next run saves what it computes.
        QVERIFY(QFile::setPermissions(folder, readable | QFileDevice::WriteOwner));
        QProcess *free = run({QStringLiteral("calculate"), file, QStringLiteral("2"), QStringLiteral("--discounts"),
                                 m_dir.filePath("gaz.csv")},
            false);
        QCOMPARE(free->exitCode(), 0);
        QVERIFY(readFile(file) != before);
        QCOMPARE(FileBackups::list(file).size(), 1);
        QCOMPARE(readFile(FileBackups::list(file).first()), before);
    }

    // The chart changes no bill, so it writes nothing and reports no failed
    // write where nothing can be written.
    void chartInAReadOnlyFolderReportsNothing()
    {
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv, no folder is unwritable");
        const QString folder = m_dir.filePath(QStringLiteral("olvasni"));
        const QString file = folder + QStringLiteral("/szamla.csv");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"), file));
        const QByteArray before = readFile(file);
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_dir.path(), readable | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, readable));

        QProcess *chart = run({QStringLiteral("chart"), file}, true);
        const QString err = QString::fromUtf8(chart->readAllStandardError());
        QVERIFY(QFile::setPermissions(folder, readable | QFileDevice::WriteOwner));
        QVERIFY2(!err.contains(QStringLiteral("FileCreateError")), qPrintable(err));
        QCOMPARE(readFile(file), before);
    }
};

QTEST_MAIN(TestCliUnwritable)
#include "tst_cli_unwritable.moc"
