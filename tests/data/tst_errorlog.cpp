/*
 * Checks how an ErrorLog words, stamps, weighs and clears its lines. Data rows supply a locale
 * with a moment, or a callable that appends one line, and the matching test body runs once per row
 * on a log of its own. Results are read both from the log and from a QSignalSpy on lineAppended,
 * so stored lines and emitted signals have to agree. Where whole lines are compared, the clock is
 * pinned before the first append, because the stamp is part of the text.
 */
#include "TestSupport.h"
#include "data/AppError.h"
#include "data/ErrorLog.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Lets a test data column hold a callable, which QTest stores and fetches by its metatype.
Q_DECLARE_METATYPE(std::function<void(ErrorLog &)>)

class TestErrorLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");

        QTest::newRow("hu") << "hu" << LocaleForms::makeDateTime(2026, 12, 15, 10, 20, 30) << "2026. 12. 15. 10:20:30";
        // At exactly midnight the stamp is the date alone; the next row shows that a single second
        // brings the time back, as 0:00:01.
        QTest::newRow("hu midnight") << "hu" << LocaleForms::makeDateTime(2026, 12, 15) << "2026. 12. 15.";
        QTest::newRow("hu a second past midnight")
            << "hu" << LocaleForms::makeDateTime(2026, 12, 15, 0, 0, 1) << "2026. 12. 15. 0:00:01";
        QTest::newRow("en") << "en" << LocaleForms::makeDateTime(2026, 12, 15, 22, 20, 30) << "12/15/26 10:20:30 PM";
        QTest::newRow("en midnight") << "en" << LocaleForms::makeDateTime(2026, 12, 15) << "12/15/26";
    }

    // Appends through three different calls under one pinned moment, so the expected lines share a
    // stamp and differ only in what follows it.
    void lineForms()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        ErrorLog log(locale == "hu" ? LocaleForms::hungarian() : LocaleForms::usEnglish());
        TestSupport::pinClock(log, now);
        QSignalSpy appended(&log, &ErrorLog::lineAppended);

        log.appendError(AppError::invalidFloat("x"));
        log.appendMessage(QStringLiteral("Hibás dátum!"));
        log.appendClosedBill(QStringLiteral("2022. 08. 01."), QStringLiteral("2022. 08. 31."));
        // Empty dates still leave the separator, so the line ends in a bare "/".
        log.appendClosedBill(QString(), QString());
        const QStringList expected{
            stamp + " - ConversionError - \"x\" is an invalid float",
            stamp + " - Hibás dátum!",
            stamp + " - Ez a számla le lett zárva, ezért nem módosítható! - 2022. 08. 01./2022. 08. 31.",
            stamp + " - Ez a számla le lett zárva, ezért nem módosítható! - /",
        };
        QCOMPARE(log.lines(), expected);
        QCOMPARE(appended.count(), 4);
        // Index 2 is the third append, the closed bill with dates; argument 0 of the signal is the
        // full stamped line.
        QCOMPARE(appended.at(2).at(0).toString(), expected.at(2));
    }

    void weights_data()
    {
        using Append = std::function<void(ErrorLog &)>;
        QTest::addColumn<Append>("append");
        QTest::addColumn<ErrorLog::Weight>("weight");

        const auto error = ErrorLog::Weight::Error;
        QTest::newRow("error") << Append([](ErrorLog &log) { log.appendError(AppError::invalidFloat("x")); }) << error;
        QTest::newRow("error of the standard library")
            << Append([](ErrorLog &log) { log.appendError(std::runtime_error("x")); }) << error;
        // The exception is thrown inside guard, so this row covers the weight of a line that guard
        // writes itself.
        QTest::newRow("guarded error") << Append([](ErrorLog &log) {
            log.guard([] { throw std::runtime_error("x"); });
        }) << error;
        QTest::newRow("stop message") << Append([](ErrorLog &log) {
            log.appendMessage(QStringLiteral("Hibás dátum!"));
        }) << error;
        QTest::newRow("closed bill") << Append([](ErrorLog &log) { log.appendClosedBill(QString(), QString()); })
                                     << error;
        QTest::newRow("note") << Append([](ErrorLog &log) { log.appendNote(QStringLiteral("Kész.")); })
                              << ErrorLog::Weight::Information;
    }

    // Each line keeps its weight, told with the line and asked later.
    void weights()
    {
        // The type must be the one the column was added with; Append in weights_data is only an
        // alias for it.
        QFETCH(std::function<void(ErrorLog &)>, append);
        QFETCH(ErrorLog::Weight, weight);
        ErrorLog log(LocaleForms::hungarian());
        QSignalSpy appended(&log, &ErrorLog::lineAppended);
        // After a line of the other weight, so neither is taken for the other.
        if (weight == ErrorLog::Weight::Error)
            log.appendNote(QStringLiteral("Kész."));
        else
            log.appendMessage(QStringLiteral("Hibás dátum!"));

        append(log);

        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(appended.count(), 2);
        QCOMPARE(appended.at(1).at(1).value<ErrorLog::Weight>(), weight);
        QCOMPARE(log.weight(1), weight);
        QCOMPARE(log.isNote(1), weight == ErrorLog::Weight::Information);
        // The earlier line must still have the opposite weight after the second append.
        QVERIFY(log.weight(0) != weight);
        // Index 0 is reused after clearing. In the error rows it held a note before, so a weight
        // left over from then would show up here as Information.
        log.clear();
        log.appendMessage(QStringLiteral("Hibás dátum!"));
        QCOMPARE(log.weight(0), ErrorLog::Weight::Error);
    }

    void guardTurnsErrorsIntoOneLine()
    {
        ErrorLog log(LocaleForms::hungarian());
        TestSupport::pinClock(log);
        // A callable that returns normally gives true and adds no line, which is why only two
        // lines are expected after three guard calls.
        QVERIFY(log.guard([] {}));
        QVERIFY(!log.guard([] { throw AppError(AppError::Kind::Table, QStringLiteral("CsvData1 : baj")); }));
        QVERIFY(!log.guard([] { throw std::runtime_error("other"); }));
        QCOMPARE(log.lines(),
            (QStringList{
                "2026. 12. 15. 10:20:30 - TableError - CsvData1 : baj", "2026. 12. 15. 10:20:30 - Error - other"}));
        log.clear();
        QVERIFY(log.lines().isEmpty());
    }
};

// The log needs no GUI, so a core application is enough. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
