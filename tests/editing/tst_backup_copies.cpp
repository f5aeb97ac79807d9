// The bill file's copies as the window offers them, and putting one back
// from the window.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"
#include "editing/BackupCopies.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Bills of 2024 from the first month to the last one given.
QByteArray months(int first, int last)
{
    QList<BillFiles::Bill> list;
    for (int m = first; m <= last; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
        list.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(mm)},
            {F::ZaroDatum, QStringLiteral("2024. %1. 28.").arg(mm)}, {F::Lezart, QStringLiteral("0")},
            {F::ArkategoriaIKorrigalt, QStringLiteral("10")}, {F::ArkategoriaII, QStringLiteral("5")},
            {F::Fizetendo, QString::number(m * 100)}});
    }
    return BillFiles::content(list);
}

QDateTime at(int hour, int minute)
{
    return LocaleForms::makeDateTime(2026, 12, 15, hour, minute);
}

} // namespace

class TestBackupCopies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString billFile() const { return m_dir.filePath(QStringLiteral("szamla.csv")); }

    // Four copies, the last made after the clock was put back an hour.
    bool makeCopies()
    {
        const QList<std::pair<QByteArray, QDateTime>> versions = {
            {months(1, 2), at(10, 1)},
            {BillFiles::content({}), at(10, 2)},
            {QByteArray("Kezd\xF5 d\xE1tum\r\n"), at(10, 3)},
            {months(3, 5), at(9, 4)},
        };
        for (const auto &[content, when] : versions) {
            if (!writeFile(billFile(), content))
                return false;
            FileBackups::keep(billFile(), when);
        }
        return writeFile(billFile(), months(1, 6));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void listing_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDateTime>("made");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");

        QTest::newRow("newest by number, though its clock was back")
            << 0 << at(9, 4) << 3 << "2024. 03. 01. – 2024. 03. 28."
            << "2024. 05. 01. – 2024. 05. 28."
            << "2026. 12. 15. 9:04:00: 3 számla, az első 2024. 03. 01. – 2024. 03. 28., az utolsó 2024. 05. 01. – "
               "2024. 05. 28.";
        QTest::newRow("one that cannot be opened") << 1 << at(10, 3) << -1 << ""
                                                   << ""
                                                   << "2026. 12. 15. 10:03:00: nem nyitható meg";
        QTest::newRow("header only") << 2 << at(10, 2) << 0 << ""
                                     << ""
                                     << "2026. 12. 15. 10:02:00: nincs benne számla";
        QTest::newRow("oldest") << 3 << at(10, 1) << 2 << "2024. 01. 01. – 2024. 01. 28."
                                << "2024. 02. 01. – 2024. 02. 28."
                                << "2026. 12. 15. 10:01:00: 2 számla, az első 2024. 01. 01. – 2024. 01. 28., az "
                                   "utolsó 2024. 02. 01. – 2024. 02. 28.";
    }

    void listing()
    {
        QFETCH(int, index);
        QFETCH(QDateTime, made);
        QFETCH(int, bills);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, line);
        QVERIFY(makeCopies());

        const QList<BackupCopy> copies = BackupCopies::list(billFile());
        QCOMPARE(copies.size(), 4);
        const BackupCopy &copy = copies.at(index);
        QCOMPARE(copy.path, FileBackups::list(billFile()).at(index));
        QCOMPARE(copy.made, made);
        QCOMPARE(copy.bills, bills);
        QCOMPARE(copy.firstPeriod, first);
        QCOMPARE(copy.lastPeriod, last);
        QCOMPARE(BackupCopies::describe(copy, LocaleForms::hungarian()), line);
    }

    void restoreFromTheWindow_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("billsAfter");
        QTest::addColumn<int>("linesAfter");
        QTest::addColumn<bool>("keptAsCopy");

        QTest::newRow("the newest copy") << QList<int>{0} << 3 << 0 << true;
        QTest::newRow("the oldest copy") << QList<int>{3} << 2 << 0 << true;
        QTest::newRow("a copy that cannot be opened") << QList<int>{1} << 6 << 1 << false;
        QTest::newRow("cancelled") << QList<int>{} << 6 << 0 << false;
    }

    void restoreFromTheWindow()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, billsAfter);
        QFETCH(int, linesAfter);
        QFETCH(bool, keptAsCopy);
        QVERIFY(makeCopies());
        const QByteArray standing = readFile(billFile());
        const QStringList before = FileBackups::list(billFile());

        ScriptedPrompts prompts;
        prompts.listAnswers = answers;
        {
            BillWorkspace workspace(LocaleForms::hungarian(), prompts);
            pinClock(workspace.errorlog());
            BillFileLifecycle lifecycle(workspace, m_dir.path() + u'/');
            QVERIFY(lifecycle.openBills(billFile()));
            QCOMPARE(workspace.CsvData1().recordCount(), 6);

            lifecycle.restoreBackup();

            QCOMPARE(prompts.lists.size(), 1);
            QCOMPARE(prompts.lists.first().size(), 4);
            QVERIFY2(workspace.errorlog().lines().size() == linesAfter,
                qPrintable(workspace.errorlog().lines().join(u'\n')));
            if (linesAfter > 0)
                QVERIFY2(workspace.errorlog().lines().first().contains(QStringLiteral("is not put back")),
                    qPrintable(workspace.errorlog().lines().first()));
            // The file is open again in the window, locked, and shows what the file holds.
            QVERIFY(workspace.CsvData1().isOpen());
            QVERIFY(workspace.billGuard().holdsLock());
            QCOMPARE(workspace.statusBarPath(), billFile());
            QCOMPARE(workspace.CsvData1().recordCount(), billsAfter);
            QCOMPARE(prompts.messages.size(), keptAsCopy ? 1 : 0);
            lifecycle.exit();
        }
        const QStringList after = FileBackups::list(billFile());
        if (keptAsCopy) {
            // The content that stood before is the newest copy now.
            QCOMPARE(after.size(), before.size() + 1);
            QCOMPARE(readFile(after.first()), standing);
            QCOMPARE(readFile(billFile()), readFile(before.at(answers.first())));
            QVERIFY(prompts.messages.first().contains(after.first()));
        } else {
            QCOMPARE(after, before);
            QCOMPARE(readFile(billFile()), standing);
        }
    }

    void noCopiesNoList()
    {
        QVERIFY(writeFile(billFile(), months(1, 1)));
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        BillFileLifecycle lifecycle(workspace, m_dir.path() + u'/');
        QVERIFY(lifecycle.openBills(billFile()));
        lifecycle.restoreBackup();
        QCOMPARE(prompts.lists.size(), 0);
        QCOMPARE(prompts.messages, QStringList{BillFileLifecycle::kNoCopies});
        QVERIFY(workspace.CsvData1().isOpen());
        lifecycle.exit();
    }
};

QTEST_GUILESS_MAIN(TestBackupCopies)
#include "tst_backup_copies.moc"
