// Where kalvinor-cli summary --pdf may write: a new file or a plain file of
// its own, never over the household's data (the bill file, the discount
// file, a backup copy, by any name or link), never into a pipe, a device or
// a folder, and on a full disk nothing at all, each said in Hungarian.

#include "BillFiles.h"
#include "CliProcess.h"
#include "TestSupport.h"
#include "data/FileBackups.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace TestSupport;
namespace F = BillFields;

namespace {

struct Run {
    bool finished = false;
    int status = -1;
    QString err;
};

const QByteArray kDiscounts = "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n2024,2024. 08. 01.,2025. 07. "
                              "31.,10000\r\n";

} // namespace

class TestCliSummaryTargets : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bills;
    QString m_discounts;
    QByteArray m_billBytes;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Through a shell when a wrapper is given (a private mount for the full
    // disk); a run that does not end within the time is a hang.
    Run cli(const QStringList &args, const QStringList &wrapper = {})
    {
        QProcessEnvironment env = cliEnvironment(QStringLiteral("hu_HU.UTF-8"), path(QStringLiteral("runtime")));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(env);
        if (wrapper.isEmpty())
            process.start(QStringLiteral(KALVINOR_CLI), args);
        else
            process.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(KALVINOR_CLI)} + args);
        Run run;
        run.finished = process.waitForFinished(60000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitCode();
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QStringList pdfArgs(const QString &target) const
    {
        return {QStringLiteral("summary"), m_bills, QStringLiteral("--discounts"), m_discounts, QStringLiteral("--pdf"),
            target};
    }

private Q_SLOTS:
    void init()
    {
        m_bills = path(QStringLiteral("szamla.csv"));
        m_discounts = path(QStringLiteral("gaz.csv"));
        // A computed bill: the chart reads it without a line.
        m_billBytes = BillFiles::content({{{F::KezdoDatum, "2024. 08. 01."}, {F::ZaroDatum, "2024. 08. 31."},
            {F::KedvezmenyEve, "2024"}, {F::ArkategoriaIKorrigalt, "100"}, {F::ArkategoriaII, "0"},
            {F::Fizetendo, "1000"}, {F::Befizetett, "1"}, {F::OraallasDatum, "2024. 08. 31."},
            {F::ValosKedvezmenyesFogyasztas, "3100"}, {F::KedvezmenyMaradekValos, "10000"},
            {QStringLiteral("kedvezmény maradék MVM szerint"), "10000"}, {F::KovetkezohozTartozo, "0"}}});
        QVERIFY(writeFile(m_bills, m_billBytes));
        QVERIFY(writeFile(m_discounts, kDiscounts));
    }

    // A file of the household's, reached by its own name, a link or a
    // second hard link: refused, its bytes as they were, no copy needed.
    void householdFilesAreRefused_data()
    {
        QTest::addColumn<QString>("which"); // bills, discounts or copy
        QTest::addColumn<QString>("how"); // name, symlink or hardlink

        for (const char *which : {"bills", "discounts", "copy"}) {
            for (const char *how : {"name", "symlink", "hardlink"})
                QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(which, how))) << which << how;
        }
    }

    void householdFilesAreRefused()
    {
        QFETCH(QString, which);
        QFETCH(QString, how);
        QString file = which == QStringLiteral("discounts") ? m_discounts : m_bills;
        if (which == QStringLiteral("copy"))
            file = FileBackups::keep(m_bills);
        const QByteArray before = readFile(file);
        const QStringList copiesBefore = FileBackups::list(m_bills);

        QString target = file;
        const QString other = path(QStringLiteral("masik.pdf"));
        if (how == QStringLiteral("symlink"))
            QVERIFY(QFile::link(file, other));
        if (how == QStringLiteral("hardlink"))
            QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
        if (how != QStringLiteral("name"))
            target = other;

        const Run run = cli(pdfArgs(target));

        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("„%1” nem írható").arg(target)), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("adatfájlja")), qPrintable(run.err));
        QCOMPARE(readFile(file), before);
        QCOMPARE(FileBackups::list(m_bills), copiesBefore);
        QFile::remove(other);
    }

    // Not a plain file: refused at once, left as it is.
    void specialTargetsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("device node") << "device";
    }

    void specialTargetsAreRefused()
    {
        QFETCH(QString, kind);
        const QString target = path(kind);
        mode_t type = S_IFDIR;
        if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(target));
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            type = S_IFIFO;
        } else {
            // A node of its own, the same device as /dev/null: a run that
            // replaced it harms nothing else.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("Only root can make a device node here.");
            type = S_IFCHR;
        }

        const Run run = cli(pdfArgs(target));

        QVERIFY2(run.finished, "the run hung on the target");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("„%1” nem írható").arg(target)), qPrintable(run.err));
        struct stat info { };
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_mode & S_IFMT, type);
    }

    // A new name and a plain file of the user's own are written.
    void ownFilesAreWritten()
    {
        const QString fresh = path(QStringLiteral("uj.pdf"));
        const QString old = path(QStringLiteral("regi.pdf"));
        QVERIFY(writeFile(old, "old"));
        for (const QString &target : {fresh, old}) {
            const Run run = cli(pdfArgs(target));
            QVERIFY(run.finished);
            QVERIFY2(run.status == 0, qPrintable(run.err));
            QVERIFY(readFile(target).startsWith("%PDF"));
        }
    }

    // A disk with no room for the sheet: said in Hungarian, no file left.
    void fullDisk()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("A small disk is mounted in a private mount namespace, which needs root.");
        const QString small = path(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        const QString target = small + QStringLiteral("/osszesito.pdf");
        // Mounted only in the run's own namespace, gone with it.
        const QString script = QStringLiteral("mount -t tmpfs -o size=8k kalvinor-test \"$0\" || exit 99; "
                                              "\"$@\"; status=$?; echo \"left:[$(ls -A \"$0\")]\" >&2; exit $status");
        const Run run = cli(pdfArgs(target),
            {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                small});
        QVERIFY(run.finished);
        if (run.status == 99)
            QSKIP("No tmpfs could be mounted here.");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("nincs elég szabad hely a lemezen")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("left:[]")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("Unknown error")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliSummaryTargets)
#include "tst_cli_summary_targets.moc"
