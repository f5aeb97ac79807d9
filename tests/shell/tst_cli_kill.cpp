#include "CliProcess.h"
#include "TestSupport.h"
#include "data/CsvTable.h"
#include "data/FileBackups.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <limits>

using namespace TestSupport;

// kalvinor-cli recalculate saves the bill file and the standing-data file
// after its first bill and again after the rest; killed at any moment it
// must leave both whole.
class TestCliKill : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QString m_discounts;
    QStringList m_startDates;
    QSet<QString> m_unfinished;
    int m_endedBeforeKill = 0;
    int m_refusedByLock = 0;
    // Every run recalculates more than this many bills, and an uncut run of
    // just these takes m_shortestRunMs: the kills land within that time, so
    // inside the run, however fast the machine.
    int m_leastBills = 16;
    qint64 m_shortestRunMs = 0;

    QStringList recalculateFrom(int from) const
    {
        return {QStringLiteral("recalculate"), m_file, QStringLiteral("--from"), QString::number(from),
            QStringLiteral("--discounts"), m_discounts};
    }

    // The shortest of a few uncut runs over the last `bills` bills, in
    // milliseconds from their start, as the kills are timed.
    qint64 uncutRunMs(int bills)
    {
        qint64 shortest = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            QProcess *child = start(recalculateFrom(int(m_startDates.size()) - bills + 1), true);
            if (!child->waitForStarted())
                return -1;
            QElapsedTimer clock;
            clock.start();
            if (!child->waitForFinished(120000) || child->exitStatus() != QProcess::NormalExit
                || child->exitCode() != 0) {
                qWarning("uncut run: %s", child->readAllStandardError().constData());
                return -1;
            }
            shortest = std::min(shortest, clock.elapsed());
            delete child;
        }
        return shortest;
    }

    // Its counts and error lines are not what this test looks at.
    QProcess *start(const QStringList &args, bool keepErrors = false)
    {
        return startCliQuietly(this, QStringLiteral(KALVINOR_CLI), args, keepErrors);
    }

    // The bill file loads, in full and in order, and so does its standing data.
    void checkWhole(int kill)
    {
        CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        table.setFileName(m_file);
        try {
            table.open();
        } catch (const std::exception &error) {
            QFAIL(qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(QString::fromUtf8(error.what()))));
        }
        QCOMPARE(table.recordCount(), m_startDates.size());
        for (int row = 0; row < table.recordCount(); ++row)
            QCOMPARE(table.storedText(row, 0), m_startDates.at(row));
        table.setFileName(QString());
        table.close();

        const QByteArray standing = readFile(m_file + u'x');
        if (standing != "<missing>") {
            QVERIFY2(standing.endsWith("\r\n"), standing.constData());
            QCOMPARE(standing.count("\r\n"), 9);
        }
        // Nothing half-written is left for a later save to trip over.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeOne(QStringLiteral("szamla.csv"));
        names.removeOne(QStringLiteral("szamla.csvx"));
        names.removeOne(QStringLiteral("szamla.csv.lock"));
        names.removeOne(QStringLiteral("gaz.csv"));
        names.removeOne(QStringLiteral("mentesek"));
        // A save killed before its rename leaves its temporary file; a later
        // save picks a fresh name, so it trips over none of them.
        static const QRegularExpression unfinished(QStringLiteral("^szamla\\.csvx?\\.[A-Za-z0-9]{6}$"));
        // Left by a run killed while taking over a dead run's lock (or the
        // lock of such a takeover); the next takeover takes them over in turn.
        static const QRegularExpression takeover(QStringLiteral("^szamla\\.csv\\.lock(\\.rmlock)+$"));
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (unfinished.match(names.at(i)).hasMatch()) {
                m_unfinished.insert(names.at(i));
                names.removeAt(i);
            } else if (takeover.match(names.at(i)).hasMatch()) {
                names.removeAt(i);
            }
        }
        QVERIFY2(names.isEmpty(), qPrintable(QStringLiteral("kill %1: ").arg(kill) + names.join(u' ')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("szamla.csv"));
        m_discounts = m_dir.filePath(QStringLiteral("gaz.csv"));
        QVERIFY(QFile::copy(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"), m_discounts));
        const QByteArray sample = readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"));
        const qsizetype headerEnd = sample.indexOf('\n') + 1;
        QByteArray content = sample.left(headerEnd);
        for (int i = 0; i < 200; ++i)
            content += sample.mid(headerEnd);
        QVERIFY(writeFile(m_file, content));

        CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        table.setFileName(m_file);
        table.open();
        for (int row = 0; row < table.recordCount(); ++row)
            m_startDates << table.storedText(row, 0);
        table.setFileName(QString());
        table.close();
        QVERIFY(m_startDates.size() > 2000);

        // Enough bills for this machine: twice as many, until an uncut run
        // over them lasts long enough to spread the kills across it.
        constexpr qint64 kLongEnoughMs = 200;
        m_shortestRunMs = uncutRunMs(m_leastBills);
        while (m_shortestRunMs >= 0 && m_shortestRunMs < kLongEnoughMs && m_leastBills * 2 < m_startDates.size() / 2) {
            m_leastBills *= 2;
            m_shortestRunMs = uncutRunMs(m_leastBills);
        }
        QVERIFY(m_shortestRunMs > 0);
        qInfo("an uncut run of the last %d bills takes %lld ms", m_leastBills, m_shortestRunMs);
        checkWhole(0);
    }

    void killedAtRandomMoments()
    {
        // A fixed seed, so a failing moment can be found again.
        QRandomGenerator random(20261215);
        for (int kill = 1; kill <= 100; ++kill) {
            const int from = random.bounded(1, int(m_startDates.size()) - m_leastBills);
            QProcess *child = start(recalculateFrom(from));
            QVERIFY(child->waitForStarted());
            QTest::qWait(int(random.bounded(m_shortestRunMs)));
            // A run that already ended has no process id, and 0 would
            // signal this test's whole process group.
            const qint64 pid = child->processId();
            const bool signalled = child->state() == QProcess::Running && pid > 0;
            if (signalled)
                ::kill(pid_t(pid), SIGKILL);
            if (child->state() != QProcess::NotRunning)
                QVERIFY(child->waitForFinished());
            // A run that ended with an error before its kill found the file
            // locked: a kill just before left the lock file empty, which is
            // taken over only once it is a moment old.
            if (child->exitStatus() == QProcess::CrashExit)
                QVERIFY2(signalled, qPrintable(QStringLiteral("kill %1: the run crashed by itself").arg(kill)));
            else if (child->exitCode() != 0)
                ++m_refusedByLock;
            else
                ++m_endedBeforeKill;
            delete child;
            checkWhole(kill);
            if (QTest::currentTestFailed())
                return;
        }
        // The lock a killed run leaves does not block the next one, once a
        // lock file the last kill left empty is old enough to be taken for
        // abandoned (FileGuard gives its writer a couple of seconds).
        QTest::qWait(3000);
        QProcess *child = start({QStringLiteral("resave"), m_file}, true);
        QVERIFY(child->waitForFinished(60000));
        QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
        checkWhole(0);
        QVERIFY(!FileBackups::list(m_file).isEmpty());
        const int kills = 100 - m_endedBeforeKill - m_refusedByLock;
        qInfo("%d kills survived (%d runs ended first, %d found the file locked); %d unfinished temporary files left "
              "behind",
            kills, m_endedBeforeKill, m_refusedByLock, int(m_unfinished.size()));
        // Most runs must really have been cut short, or nothing was tested.
        QVERIFY(m_endedBeforeKill < 10);
        QVERIFY(kills >= 75);
    }
};

QTEST_MAIN(TestCliKill)
#include "tst_cli_kill.moc"
