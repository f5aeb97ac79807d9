#include "CliProcess.h"
#include "TestSupport.h"
#include "data/CsvTable.h"
#include "data/FileBackups.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>

using namespace TestSupport;

// kalvinor-cli killed while it keeps a copy or restores one: no copy is
// lost, none is left empty or cut short, and the bill file stays whole.
// Kill moments are spread over the length of an uncut run, measured first,
// so that most kills land inside a run on a slow machine and a fast one.
class TestCliBackupKills : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_header;
    QByteArray m_rows;

    QProcess *start(const QStringList &args) { return startCliQuietly(this, QStringLiteral(KALVINOR_CLI), args); }

    // A bill file of the sample's bills repeated: its size sets how long a
    // copy of it takes to write.
    QByteArray billFile(int repeats) const
    {
        QByteArray content = m_header;
        for (int i = 0; i < repeats; ++i)
            content += m_rows;
        return content;
    }

    // The middle length of a few uncut runs, in milliseconds; prepare puts
    // back what a run changes.
    template<typename Prepare> int uncutLength(const QStringList &args, Prepare prepare)
    {
        QList<qint64> lengths;
        for (int i = 0; i < 5; ++i) {
            prepare();
            QElapsedTimer timer;
            timer.start();
            QProcess *child = start(args);
            if (!child->waitForFinished(60000) || child->exitCode() != 0)
                return -1;
            lengths << timer.elapsed();
            delete child;
        }
        std::sort(lengths.begin(), lengths.end());
        return int(std::max<qint64>(lengths.at(lengths.size() / 2), 2));
    }

    // Starts the run, kills it at a random moment within length; true when
    // the kill landed while it ran.
    bool killedRun(const QStringList &args, int length, QRandomGenerator &random)
    {
        QElapsedTimer timer;
        timer.start();
        QProcess *child = start(args);
        if (!child->waitForStarted())
            return false;
        const qint64 moment = random.bounded(length);
        while (timer.elapsed() < moment && child->state() == QProcess::Running)
            QThread::usleep(200);
        // A run that already ended has no process id, and 0 would signal
        // this test's whole process group.
        const qint64 pid = child->processId();
        const bool killed = child->state() == QProcess::Running && pid > 0;
        if (killed)
            ::kill(pid_t(pid), SIGKILL);
        child->waitForFinished();
        delete child;
        return killed;
    }

    static QString copyPath(const QString &file, int sequence)
    {
        return QDir(FileBackups::folderFor(file))
            .filePath(QStringLiteral("szamla.csv.%1.2026-12-15T10-30-00.csv").arg(sequence, 6, 10, QLatin1Char('0')));
    }

    int recordsIn(const QString &path)
    {
        CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        table.setFileName(path);
        try {
            table.open();
        } catch (const std::exception &) {
            return -1;
        }
        return table.recordCount();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("szamla.csv"));
        const QByteArray sample = readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"));
        const qsizetype headerEnd = sample.indexOf('\n') + 1;
        m_header = sample.left(headerEnd);
        m_rows = sample.mid(headerEnd);
        QVERIFY(m_rows.endsWith("\r\n"));
    }

    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Restoring the oldest of the kept copies: every copy survives every
    // kill, and the bill file holds either what it held or the copy.
    void restoreOfTheOldestKilled()
    {
        const QByteArray current = billFile(3);
        QList<QByteArray> copies;
        for (int n = 1; n <= FileBackups::kKept; ++n)
            copies << billFile(n == 1 ? 400 : n);
        const auto prepare = [&] {
            QDir(FileBackups::folderFor(m_file)).removeRecursively();
            for (int n = 1; n <= FileBackups::kKept; ++n)
                writeFile(copyPath(m_file, n), copies.at(n - 1));
            writeFile(m_file, current);
        };
        const QString oldest = copyPath(m_file, 1);
        const QStringList args{QStringLiteral("restore"), m_file, QFileInfo(oldest).fileName()};
        const int length = uncutLength(args, prepare);
        QVERIFY(length > 0);

        QRandomGenerator random(20261217);
        int inside = 0;
        QStringList lost;
        QStringList cut;
        for (int kill = 1; kill <= 100; ++kill) {
            prepare();
            if (killedRun(args, length, random))
                ++inside;
            for (int n = 1; n <= FileBackups::kKept; ++n) {
                if (readFile(copyPath(m_file, n)) != copies.at(n - 1))
                    lost << QStringLiteral("kill %1: copy %2").arg(kill).arg(n);
            }
            const QByteArray now = readFile(m_file);
            QVERIFY2(now == current || now == copies.first(), qPrintable(QStringLiteral("kill %1").arg(kill)));
            for (const QString &copy : FileBackups::list(m_file)) {
                const QByteArray kept = readFile(copy);
                if (kept != current && !copies.contains(kept))
                    cut << QStringLiteral("%1 (%2 bytes, kill %3)")
                               .arg(QFileInfo(copy).fileName())
                               .arg(kept.size())
                               .arg(kill);
            }
        }
        qInfo("uncut restore %d ms; %d of 100 kills landed inside a run", length, inside);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'|')));
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'|')));
        QVERIFY(inside >= 75);
    }

    // Saves that keep a copy first: no kill leaves an empty or cut copy to
    // take one of the kept places.
    void saveKilled()
    {
        const QByteArray one = billFile(300);
        const QByteArray other = billFile(299);
        int turn = 0;
        // Each run has a file unlike its newest copy, so each keeps one.
        const auto prepare = [&] { writeFile(m_file, ++turn % 2 ? one : other); };
        const QStringList args{QStringLiteral("resave"), m_file};
        const int length = uncutLength(args, prepare);
        QVERIFY(length > 0);

        QRandomGenerator random(20261218);
        QVERIFY(writeFile(m_file, one));
        const int oneRecords = recordsIn(m_file);
        QVERIFY(writeFile(m_file, other));
        const int otherRecords = recordsIn(m_file);
        QVERIFY(oneRecords > otherRecords && otherRecords > 0);
        int inside = 0;
        QStringList cut;
        for (int kill = 1; kill <= 100; ++kill) {
            prepare();
            if (killedRun(args, length, random))
                ++inside;
            const int records = recordsIn(m_file);
            QVERIFY2(records == oneRecords || records == otherRecords,
                qPrintable(QStringLiteral("kill %1: %2 bills").arg(kill).arg(records)));
            for (const QString &copy : FileBackups::list(m_file)) {
                const QByteArray kept = readFile(copy);
                if (kept != one && kept != other)
                    cut << QStringLiteral("%1 (%2 bytes, kill %3)")
                               .arg(QFileInfo(copy).fileName())
                               .arg(kept.size())
                               .arg(kill);
            }
        }
        const QStringList passing
            = QDir(FileBackups::folderFor(m_file)).entryList({QStringLiteral("szamla.csv.keszul-*")}, QDir::Files);
        qInfo("uncut save %d ms; %d of 100 kills landed inside a run; %d copies listed, %d unfinished ones left "
              "under a passing name",
            length, inside, int(FileBackups::list(m_file).size()), int(passing.size()));
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'|')));
        // The newest 20, and of the older ones the newest of today (and of
        // yesterday, for a run across midnight).
        QVERIFY(FileBackups::list(m_file).size() <= FileBackups::kKept + 2);
        QVERIFY(inside >= 75);
    }
};

QTEST_MAIN(TestCliBackupKills)
#include "tst_cli_backup_kills.moc"
