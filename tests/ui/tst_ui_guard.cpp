// The guards at the window's entry points: an error a quiet guard swallows
// leaves a warning naming the caller and the error, so it can be found.

#include "data/AppError.h"
#include "ui/UiGuard.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

// Runs UiGuard::quietly on lambdas that throw and on one that does not, checking its return value
// and whether a warning is logged.
class TestUiGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quietGuardLeavesAWarning_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("program error") << 0 << QStringLiteral("\"x\" is an invalid float");
        QTest::newRow("standard error") << 1 << QStringLiteral("vector too long");
        QTest::newRow("anything else") << 2 << QStringLiteral("Unknown error");
    }

    void quietGuardLeavesAWarning()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Has to be registered before the guard runs, because it covers a message still to come
        // and fails the test if none arrives. The text is escaped and tied to the end, so nothing
        // may follow it.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("quietGuardLeavesAWarning.*tst_ui_guard\\.cpp.* - ")
                + QRegularExpression::escape(text) + u'$'));
        const bool ended = UiGuard::quietly([&] {
            switch (kind) {
            case 0:
                throw AppError::invalidFloat(QStringLiteral("x"));
            case 1:
                throw std::length_error("vector too long");
            // An int is no std::exception, so this row reaches the handling for unknown types.
            default:
                throw 7;
            }
        });
        QVERIFY(!ended);
    }

    void quietGuardIsSilentWhenNothingFails()
    {
        // Turns a warning from here on into a failure of this test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        int runs = 0;
        QVERIFY(UiGuard::quietly([&] { ++runs; }));
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(TestUiGuard)
#include "tst_ui_guard.moc"
