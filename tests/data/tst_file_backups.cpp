#include "TestSupport.h"
#include "data/AppError.h"
#include "data/FileBackups.h"
#include "data/LocaleForms.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace TestSupport;

class TestFileBackups : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    static QDateTime at(int minute, int second = 0)
    {
        return LocaleForms::makeDateTime(2026, 12, 15, 10, minute, second);
    }
    QStringList names() const
    {
        QStringList result;
        for (const QString &path : FileBackups::list(m_file))
            result << QFileInfo(path).fileName();
        return result;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_file = m_dir.filePath(QStringLiteral("szamla.csv"));
    }

    void copyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");

        QTest::newRow("csv") << "szamla.csv"
                             << "szamla.csv.000001.2026-12-15T10-30-00.csv";
        QTest::newRow("upper-case suffix kept") << "MINTA.CSV"
                                                << "MINTA.CSV.000001.2026-12-15T10-30-00.CSV";
        QTest::newRow("no suffix") << "szamla"
                                   << "szamla.000001.2026-12-15T10-30-00";
        QTest::newRow("accents and blanks") << "gáz számla.csv"
                                            << "gáz számla.csv.000001.2026-12-15T10-30-00.csv";
    }

    void copyNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        const QString file = m_dir.filePath(name);
        QVERIFY(writeFile(file, "a,b\r\n"));
        const QString made = FileBackups::keep(file, at(30));
        QCOMPARE(made, m_dir.filePath(QStringLiteral("mentesek/") + copy));
        QCOMPARE(readFile(made), QByteArray("a,b\r\n"));
        QCOMPARE(FileBackups::list(file), QStringList{made});
        QCOMPARE(readFile(file), QByteArray("a,b\r\n"));
        // Written under a passing name, it is still as readable as the file.
        QCOMPARE(QFileInfo(made).permissions(), QFileInfo(file).permissions());
    }

    void sameSecondGetsNextNumber()
    {
        for (const char *content : {"1\r\n", "2\r\n", "3\r\n"}) {
            QVERIFY(writeFile(m_file, content));
            FileBackups::keep(m_file, at(30));
        }
        QCOMPARE(names(),
            (QStringList{"szamla.csv.000003.2026-12-15T10-30-00.csv", "szamla.csv.000002.2026-12-15T10-30-00.csv",
                "szamla.csv.000001.2026-12-15T10-30-00.csv"}));
        QCOMPARE(readFile(FileBackups::list(m_file).first()), QByteArray("3\r\n"));
    }

    // Whatever the clock does between saves, the copies left are those of
    // the newest saves, newest first, and the last save's copy among them;
    // after them, the newest older copy of a day up to the last save's.
    void newestKeptUnderAnyClock_data()
    {
        QTest::addColumn<QList<qint64>>("secondsFromStart");
        QTest::addColumn<QList<int>>("daily");

        const auto steps = [](int count, qint64 from, qint64 step) {
            QList<qint64> seconds;
            for (int i = 0; i < count; ++i)
                seconds << from + i * step;
            return seconds;
        };
        QTest::newRow("a minute apart") << steps(25, 0, 60) << QList<int>{4};
        QTest::newRow("25 in one second") << steps(25, 0, 0) << QList<int>{4};
        QTest::newRow("45 in one second") << steps(45, 0, 0) << QList<int>{24};
        QTest::newRow("back an hour after 20") << steps(20, 3600, 1) + steps(5, 0, 1) << QList<int>{4};
        // The older copies are dated the day after the last save's.
        QTest::newRow("back a day, same second") << steps(20, 86400, 0) + steps(5, 0, 0) << QList<int>{};
        QTest::newRow("each save earlier") << steps(25, 100000, -60) << QList<int>{4};
        QTest::newRow("forward a year and back")
            << steps(10, 0, 1) + steps(10, 365 * 86400, 1) + steps(10, 20, 1) << QList<int>{9};
    }

    void newestKeptUnderAnyClock()
    {
        QFETCH(QList<qint64>, secondsFromStart);
        QFETCH(QList<int>, daily);
        for (qsizetype i = 0; i < secondsFromStart.size(); ++i) {
            QVERIFY(writeFile(m_file, QByteArray::number(i)));
            FileBackups::keep(m_file, at(0).addSecs(secondsFromStart.at(i)));
        }
        QList<QByteArray> contents;
        for (const QString &copy : FileBackups::list(m_file))
            contents << readFile(copy);
        QList<QByteArray> expected;
        for (qsizetype i = secondsFromStart.size() - 1; i >= 0 && expected.size() < FileBackups::kKept; --i)
            expected << QByteArray::number(i);
        for (const int i : daily)
            expected << QByteArray::number(i);
        QCOMPARE(contents, expected);
    }

    // Copies named by the date alone, from before the numbers, are read:
    // listed after the numbered ones, restorable by name, and pruned first.
    void datedNamesStillRead()
    {
        const QString folder = FileBackups::folderFor(m_file);
        const QStringList dated{"szamla.csv.2026-12-15T10-30-00-2.csv", "szamla.csv.2026-12-15T10-30-00.csv",
            "szamla.csv.2026-12-14T09-00-00.csv"};
        for (const QString &name : dated)
            QVERIFY(writeFile(QDir(folder).filePath(name), name.toUtf8()));
        QVERIFY(writeFile(m_file, "now"));
        // An earlier clock than the dated copies' still makes the newest copy.
        const QString made = FileBackups::keep(m_file, at(0).addDays(-30));
        QCOMPARE(names(), QStringList{QFileInfo(made).fileName()} + dated);
        QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("szamla.csv.000001.2026-11-15T10-00-00.csv"));

        FileBackups::restore(m_file, dated.at(2), at(1));
        QCOMPARE(readFile(m_file), dated.at(2).toUtf8());

        // They tell nothing of what they were kept before.
        for (const QString &name : dated)
            QCOMPARE(FileBackups::reason(QDir(folder).filePath(name)), QString());

        // Past the days that keep one copy each, they go first.
        for (int i = 0; i < FileBackups::kKept; ++i) {
            QVERIFY(writeFile(m_file, QByteArray::number(i)));
            FileBackups::keep(m_file, at(2).addDays(FileBackups::kDays));
        }
        QCOMPARE(FileBackups::list(m_file).size(), FileBackups::kKept);
        for (const QString &name : dated)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
    }

    void unchangedFileMakesNoNewCopy()
    {
        QVERIFY(writeFile(m_file, "a\r\n"));
        const QString first = FileBackups::keep(m_file, at(1));
        QCOMPARE(FileBackups::keep(m_file, at(2)), first);
        QCOMPARE(FileBackups::list(m_file).size(), 1);
    }

    // Bytes the caller says stand in the file are compared with the newest
    // copy in its place; a new copy is still made from the file itself.
    void standingBytesComparedInsteadOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("standing");
        QTest::addColumn<bool>("newCopy");

        QTest::newRow("same as the newest copy") << QByteArray("a\r\n") << false;
        QTest::newRow("one byte differs") << QByteArray("b\r\n") << true;
        QTest::newRow("longer") << QByteArray("a\r\nb\r\n") << true;
        QTest::newRow("shorter") << QByteArray("a\r") << true;
        QTest::newRow("empty") << QByteArray("") << true;
    }

    void standingBytesComparedInsteadOfTheFile()
    {
        QFETCH(QByteArray, standing);
        QFETCH(bool, newCopy);
        QVERIFY(writeFile(m_file, "a\r\n"));
        const QString first = FileBackups::keep(m_file, at(1));
        QVERIFY(writeFile(m_file, "on disk\r\n"));
        const QString made = FileBackups::keep(m_file, at(2), QByteArrayView(standing.constData(), standing.size()));
        QCOMPARE(made != first, newCopy);
        QCOMPARE(
            readFile(FileBackups::list(m_file).first()), newCopy ? QByteArray("on disk\r\n") : QByteArray("a\r\n"));
    }

    void newestTwentyKept()
    {
        // Files of other bill files and of the user share the folder untouched.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("mentesek/masik.csv.2000-01-01T00-00-00.csv")), "x"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("mentesek/jegyzet.txt")), "x"));
        // Each older than the days that keep one copy each.
        for (int i = 0; i < 25; ++i) {
            QVERIFY(writeFile(m_file, QByteArray::number(i)));
            FileBackups::keep(m_file, at(i).addDays(i * FileBackups::kDays));
        }
        const QStringList copies = FileBackups::list(m_file);
        QCOMPARE(copies.size(), FileBackups::kKept);
        QCOMPARE(readFile(copies.first()), QByteArray("24"));
        QCOMPARE(readFile(copies.last()), QByteArray("5"));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("mentesek/masik.csv.2000-01-01T00-00-00.csv"))));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("mentesek/jegyzet.txt"))));
    }

    // What is left after a copy is kept at noon on 15 December 2026, of
    // copies made before it in the order given: "n-3" is a numbered copy
    // dated three days earlier, "o-3" one named by its date alone (from
    // before the numbers, so listed after every numbered one). Left: their
    // places in that order from 1, the new copy's one past the last.
    void retention_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("left");

        const auto copies = [](int count, const QString &kind) { return QList<QString>(count, kind); };
        const auto places = [](int from, int to) {
            QList<int> list;
            for (int place = from; place >= to; --place)
                list << place;
            return list;
        };
        QTest::newRow("a long sitting today: the newest older one stays")
            << copies(30, QStringLiteral("n0")) << places(31, 11);
        QStringList daily;
        for (int day = -39; day <= 0; ++day)
            daily << QStringLiteral("n%1").arg(day);
        QTest::newRow("a copy a day for 40 days: 30 days' worth stay") << daily << places(41, 11);
        QStringList threeADay;
        for (int day = -12; day <= -1; ++day)
            threeADay << copies(3, QStringLiteral("n%1").arg(day));
        QTest::newRow("three a day: the last of each older day")
            << threeADay << places(37, 18) + QList<int>{17, 15, 12, 9, 6, 3};
        QTest::newRow("older than 30 days: only the newest 20") << copies(25, QStringLiteral("n-31")) << places(26, 7);
        QTest::newRow("the 30th day back is the last kept")
            << QStringList{"n-30", "n-29"} + copies(19, QStringLiteral("n0")) << places(22, 2);
        QTest::newRow("a day ahead of the clock keeps none")
            << QStringList{"n5"} + copies(20, QStringLiteral("n0")) << places(22, 2);
        QTest::newRow("dated names count by their date")
            << QStringList{"o-40", "o-3", "o-3"} + copies(20, QStringLiteral("n0")) << places(24, 3);
        QTest::newRow("fewer than 20: all stay") << QStringList{"o-400", "n-100", "n-1"} << places(4, 1);
    }

    void retention()
    {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, left);
        const QDateTime noon = LocaleForms::makeDateTime(2026, 12, 15, 12, 0);
        const QDir folder(FileBackups::folderFor(m_file));
        QVERIFY(QDir().mkpath(folder.path()));
        qint64 sequence = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QString &kind = before.at(i);
            // A second apart, so the dated names are apart too.
            const QString stamp
                = noon.addDays(kind.mid(1).toInt()).addSecs(-3600 + i).toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
            const QString name = kind.startsWith(u'o')
                ? QStringLiteral("szamla.csv.%1.csv").arg(stamp)
                : QStringLiteral("szamla.csv.%1.%2.csv").arg(++sequence, 6, 10, QLatin1Char('0')).arg(stamp);
            QVERIFY(writeFile(folder.filePath(name), QByteArray::number(i + 1)));
        }
        QVERIFY(writeFile(m_file, QByteArray::number(before.size() + 1)));
        FileBackups::keep(m_file, noon);

        QList<int> found;
        for (const QString &copy : FileBackups::list(m_file))
            found << readFile(copy).toInt();
        QCOMPARE(found, left);
    }

    // A copy tells what it was kept before; the copy that a same file
    // brings back is the one kept first, with its own reason.
    void reasons()
    {
        QVERIFY(writeFile(m_file, "a\r\n"));
        const QString plain = FileBackups::keep(m_file, at(1));
        QCOMPARE(FileBackups::reason(plain), QString());
        QVERIFY(writeFile(m_file, "b\r\n"));
        const QString told = FileBackups::keep(m_file, at(2), QByteArrayView(), QStringLiteral("számítás előtt"));
        QCOMPARE(FileBackups::reason(told), QStringLiteral("számítás előtt"));
        QCOMPARE(FileBackups::keep(m_file, at(3), QByteArrayView(), QStringLiteral("visszavonás előtt")), told);
        QCOMPARE(FileBackups::reason(told), QStringLiteral("számítás előtt"));
        // One line, whatever the caller gave: a listing shows a copy a line.
        QVERIFY(writeFile(m_file, "c\r\n"));
        const QString lines = FileBackups::keep(m_file, at(4), QByteArrayView(), QStringLiteral("első\nmásodik\tsor "));
        QCOMPARE(FileBackups::reason(lines), QStringLiteral("első második sor"));
        // The reasons are no copies of their own.
        QCOMPARE(FileBackups::list(m_file), (QStringList{lines, told, plain}));

        // The copy a restore keeps says so.
        QVERIFY(writeFile(m_file, "d\r\n"));
        const QString kept = FileBackups::restore(m_file, plain, at(5));
        QCOMPARE(FileBackups::reason(kept), FileBackups::kBeforeRestore);
        QCOMPARE(readFile(kept), QByteArray("d\r\n"));
    }

    // A copy removed takes its reason along, and so does one removed by
    // hand; the user's own files with such an ending stay.
    void reasonsGoWithTheirCopies()
    {
        const QDir folder(FileBackups::folderFor(m_file));
        QVERIFY(writeFile(m_file, "0"));
        const QString first = FileBackups::keep(m_file, at(0), QByteArrayView(), QStringLiteral("első"));
        QVERIFY(writeFile(m_file, "1"));
        const QString byHand = FileBackups::keep(m_file, at(1), QByteArrayView(), QStringLiteral("kézzel törölt"));
        QVERIFY(QFile::remove(byHand));
        const QString users = folder.filePath(QStringLiteral("jegyzet.oka.txt"));
        const QString othersReason
            = folder.filePath(QStringLiteral("masik.csv.000001.2026-12-15T10-00-00.csv.oka.txt"));
        QVERIFY(writeFile(users, "x"));
        QVERIFY(writeFile(othersReason, "x"));
        QVERIFY(QFileInfo::exists(first + QStringLiteral(".oka.txt")));
        QVERIFY(QFileInfo::exists(byHand + QStringLiteral(".oka.txt")));

        // Days apart, so only the newest 20 stay.
        for (int i = 2; i < FileBackups::kKept + 2; ++i) {
            QVERIFY(writeFile(m_file, QByteArray::number(i)));
            FileBackups::keep(m_file, at(0).addDays(i * FileBackups::kDays), QByteArrayView(), QStringLiteral("ok"));
        }
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!QFileInfo::exists(first + QStringLiteral(".oka.txt")));
        QVERIFY(!QFileInfo::exists(byHand + QStringLiteral(".oka.txt")));
        QVERIFY(QFileInfo::exists(users));
        QVERIFY(QFileInfo::exists(othersReason));
        // Each copy left has its own reason beside it, and nothing else is there.
        QStringList expected{QFileInfo(users).fileName(), QFileInfo(othersReason).fileName()};
        for (const QString &copy : FileBackups::list(m_file)) {
            QCOMPARE(FileBackups::reason(copy), QStringLiteral("ok"));
            expected << QFileInfo(copy).fileName() << QFileInfo(copy).fileName() + QStringLiteral(".oka.txt");
        }
        expected.sort();
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("errorStart");

        QTest::newRow("a file where the folder goes") << "mentesek" << QStringLiteral("Unable to create file \"%1\": ");
        QTest::newRow("a folder where the copy goes") << "mentesek/szamla.csv.000001.2026-12-15T10-30-00.csv/"
                                                      << QStringLiteral("Unable to create file \"%1\": ");
    }

    void failures()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, errorStart);
        QVERIFY(writeFile(m_file, "a\r\n"));
        if (obstacle.endsWith(u'/'))
            QVERIFY(QDir().mkpath(m_dir.filePath(obstacle)));
        else
            QVERIFY(writeFile(m_dir.filePath(obstacle), "in the way"));
        try {
            FileBackups::keep(m_file, at(30));
            // A folder in the copy's place only moves the copy to the next name.
            QVERIFY(obstacle.endsWith(u'/'));
            QCOMPARE(names(), QStringList{"szamla.csv.000002.2026-12-15T10-30-00.csv"});
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::FileCreate);
            QVERIFY2(error.text().startsWith(errorStart.arg(m_dir.filePath(QStringLiteral("mentesek")))),
                qPrintable(error.text()));
        }
        QCOMPARE(readFile(m_file), QByteArray("a\r\n"));
    }

    void missingFileIsAnOpenError()
    {
        try {
            FileBackups::keep(m_file, at(30));
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::FileOpen);
        }
        QVERIFY(!QFileInfo::exists(FileBackups::folderFor(m_file) + QStringLiteral("/x")));
    }

    void restore()
    {
        QVERIFY(writeFile(m_file, "old\r\n"));
        const QString oldCopy = FileBackups::keep(m_file, at(1));
        QVERIFY(writeFile(m_file, "new\r\n"));

        // By the bare name that the listing shows.
        const QString kept = FileBackups::restore(m_file, QFileInfo(oldCopy).fileName(), at(2));
        QCOMPARE(readFile(m_file), QByteArray("old\r\n"));
        QCOMPARE(readFile(kept), QByteArray("new\r\n"));
        QCOMPARE(FileBackups::list(m_file), (QStringList{kept, oldCopy}));

        // By path, back again.
        FileBackups::restore(m_file, kept, at(3));
        QCOMPARE(readFile(m_file), QByteArray("new\r\n"));
    }

    // A copy is a file of its own, named exactly as this class names copies,
    // with a number it can count past: nothing else is listed, stops the next
    // copy or is removed.
    void onlyOwnFilesAreCopies_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");

        QTest::newRow("link to the file, named as the newest copy") << "szamla.csv.000002.2026-12-15T10-02-00.csv"
                                                                    << "link";
        QTest::newRow("second name of the file") << "szamla.csv.000002.2026-12-15T10-02-00.csv"
                                                 << "second name";
        QTest::newRow("eighteen digits") << "szamla.csv.999999999999999999.2026-12-15T10-02-00.csv"
                                         << "file";
        QTest::newRow("thirteen digits") << "szamla.csv.1000000000000.2026-12-15T10-02-00.csv"
                                         << "file";
        QTest::newRow("seven digits from a zero") << "szamla.csv.0000009.2026-12-15T10-02-00.csv"
                                                  << "file";
        QTest::newRow("numbered, line break at the end") << "szamla.csv.000002.2026-12-15T10-02-00.csv\n"
                                                         << "file";
        QTest::newRow("dated, line break at the end") << "szamla.csv.2026-12-15T10-02-00.csv\n"
                                                      << "file";
    }

    void onlyOwnFilesAreCopies()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QVERIFY(writeFile(m_file, "a\r\n1\r\n"));
        const QString first = FileBackups::keep(m_file, at(1));
        const QString foreign = QDir(FileBackups::folderFor(m_file)).filePath(entry);
        if (kind == u"link")
            QVERIFY(QFile::link(m_file, foreign));
        else if (kind == u"second name")
            QCOMPARE(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(foreign).constData()), 0);
        else
            QVERIFY(writeFile(foreign, "a\r\n9\r\n"));

        for (int n = 2; n <= 3; ++n) {
            // Written in place, so a second name keeps following the file.
            const QByteArray content = "a\r\n" + QByteArray::number(n) + "\r\n";
            QVERIFY(writeFile(m_file, content));
            const QString made = FileBackups::keep(m_file, at(n));
            QVERIFY2(made != foreign, qPrintable(made));
            QCOMPARE(readFile(made), content);
        }
        const QStringList copies = FileBackups::list(m_file);
        QVERIFY2(!copies.contains(foreign), qPrintable(copies.join(u'|')));
        QCOMPARE(copies.size(), 3);
        QCOMPARE(copies.last(), first);
        QCOMPARE(readFile(copies.at(0)), QByteArray("a\r\n3\r\n"));
        QVERIFY(QFileInfo(foreign).isSymLink() || QFileInfo::exists(foreign));
    }

    // The largest number has no next one: every later copy would go
    // unlisted. The copy is refused, naming the file in the way.
    void numbersRunOut()
    {
        QVERIFY(writeFile(m_file, "a\r\n1\r\n"));
        const QString largest = QDir(FileBackups::folderFor(m_file))
                                    .filePath(QStringLiteral("szamla.csv.999999999999.2026-12-15T10-01-00.csv"));
        QVERIFY(writeFile(largest, "a\r\n0\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList{largest});
        try {
            FileBackups::keep(m_file, at(2));
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::FileCreate);
            QVERIFY2(error.text().contains(QStringLiteral("A mentések sorszámai elfogytak: a(z) \"%1\"").arg(largest)),
                qPrintable(error.text()));
        }
        QCOMPARE(
            QDir(FileBackups::folderFor(m_file)).entryList(QDir::Files), QStringList{QFileInfo(largest).fileName()});
    }

    // The copy being put back stays until the file holds it: restoring the
    // oldest of the kept copies must not remove it to make room for the copy
    // of the file as it stood.
    void restoreKeepsTheCopyItPutsBack()
    {
        for (int n = 1; n <= FileBackups::kKept; ++n) {
            QVERIFY(writeFile(m_file, "a\r\n" + QByteArray::number(n) + "\r\n"));
            FileBackups::keep(m_file, at(n));
        }
        const QStringList before = FileBackups::list(m_file);
        QCOMPARE(before.size(), FileBackups::kKept);
        const QString oldest = before.last();
        QVERIFY(writeFile(m_file, "a\r\nnow\r\n"));

        const QString kept = FileBackups::restore(m_file, oldest, at(40));
        QCOMPARE(readFile(m_file), QByteArray("a\r\n1\r\n"));
        QCOMPARE(readFile(oldest), QByteArray("a\r\n1\r\n"));
        QCOMPARE(readFile(kept), QByteArray("a\r\nnow\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList{kept} + before);

        // Once the file holds it, the next copy makes room as ever (on a
        // day when that day's copies are no longer kept).
        QVERIFY(writeFile(m_file, "a\r\nlater\r\n"));
        FileBackups::keep(m_file, at(41).addDays(FileBackups::kDays));
        QCOMPARE(FileBackups::list(m_file).size(), FileBackups::kKept);
        QVERIFY(!QFileInfo::exists(oldest));
    }

    // A copy of other columns is not put back: its header must hold the
    // fields asked for, looked up as a table looks them up.
    void restoreRefusesOtherColumns_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QString>("missing");

        QTest::newRow("other columns") << QByteArray("x,y\r\n1,2\r\n") << "a";
        QTest::newRow("one of them") << QByteArray("a,y\r\n1,2\r\n") << "b";
        QTest::newRow("all, another case and more") << QByteArray("B,x,A\r\n1,2,3\r\n") << QString();
    }

    void restoreRefusesOtherColumns()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QString, missing);
        QVERIFY(writeFile(m_file, "a,b\r\n1,2\r\n"));
        const QString source = m_dir.filePath(QStringLiteral("masolat.csv"));
        QVERIFY(writeFile(source, copy));
        const QStringList fields{QStringLiteral("a"), QStringLiteral("b")};
        if (missing.isEmpty()) {
            FileBackups::restore(m_file, source, at(1), fields);
            QCOMPARE(readFile(m_file), copy);
            return;
        }
        try {
            FileBackups::restore(m_file, source, at(1), fields);
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.text(),
                QStringLiteral("A(z) \"%1\" nem tehető vissza, mert nem ennek a fájlnak a mentése: a fejlécéből "
                               "hiányzik a(z) \"%2\" mező. A(z) \"%3\" nem változott.")
                    .arg(source, missing, m_file));
        }
        QCOMPARE(readFile(m_file), QByteArray("a,b\r\n1,2\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList());
    }

    // What opening the bill file would refuse is not put back.
    void restoreRefusesWhatCannotBeOpened_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("reason");

        QTest::newRow("empty") << QByteArray() << qint64(0) << "Missing (compatible) underlying dataset";
        QTest::newRow("Windows-1250") << QByteArray("N\xe9v\r\nG\xe1z\r\n") << qint64(0)
                                      << "Not UTF-8 text: byte 0xe9 on line 1";
        QTest::newRow("bad byte in a row")
            << QByteArray("a,b\r\n1,2\r\n\xff\r\n") << qint64(0) << "Not UTF-8 text: byte 0xff on line 3";
        QTest::newRow("repeated field") << QByteArray("a,A\r\n") << qint64(0) << "Duplicate field name";
        QTest::newRow("unnamed field") << QByteArray("a,,b\r\n") << qint64(0) << "Field needs a name";
        QTest::newRow("row longer than the header")
            << QByteArray("a\r\n1,2\r\n") << qint64(0) << "List index (1) out of bounds";
        QTest::newRow("over 1 GiB") << QByteArray("a\r\n") << (qint64(1) << 30) + 1 << "The file is too large";
    }

    void restoreRefusesWhatCannotBeOpened()
    {
        QFETCH(QByteArray, copy);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        QVERIFY(writeFile(m_file, "now\r\n"));
        const QString source = m_dir.filePath(QStringLiteral("masolat.csv"));
        QVERIFY(writeFile(source, copy));
        if (size > 0) {
            // Sparse: nothing of it is ever on the disk, and reading it
            // whole would take a gigabyte of memory.
            QFile grown(source);
            QVERIFY(grown.resize(size));
        }
        QElapsedTimer timer;
        timer.start();
        try {
            FileBackups::restore(m_file, source, at(1));
            QFAIL("no error");
        } catch (const AppError &error) {
            QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
            QVERIFY2(error.text().contains(source), qPrintable(error.text()));
        }
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(readFile(m_file), QByteArray("now\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList());
    }

    void restoreOfMissingCopyChangesNothing()
    {
        QVERIFY(writeFile(m_file, "now\r\n"));
        try {
            FileBackups::restore(m_file, QStringLiteral("nincs.csv"), at(1));
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.kind(), AppError::Kind::FileOpen);
        }
        QCOMPARE(readFile(m_file), QByteArray("now\r\n"));
        QCOMPARE(FileBackups::list(m_file), QStringList());
    }
};

QTEST_MAIN(TestFileBackups)
#include "tst_file_backups.moc"
