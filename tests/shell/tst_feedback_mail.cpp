// The feedback button: the mailto link it hands to the desktop.

#include "shell/BuildSettings.h"
#include "shell/FeedbackMail.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QUrlQuery>

// Stands in for the desktop's mail program.
class MailCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class TestFeedbackMail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linkCarriesTheSubjectExactly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << QStringLiteral("kalvinor@example.com");
        QTest::newRow("dots and plus") << QStringLiteral("gaz.szamla+kalvinor@example.org");
    }

    void linkCarriesTheSubjectExactly()
    {
        QFETCH(QString, address);
        const QUrl url = FeedbackMail::mailLink(address);

        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), address);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>>{
                {QStringLiteral("subject"), QStringLiteral("Email üzenet - Kalvinor program ")},
                {QStringLiteral("body"), QString()}}));
        // What the mail program gets: blanks and accents percent-encoded,
        // the closing blank kept, no "+" that a mail program would show.
        QCOMPARE(url.toEncoded(),
            "mailto:" + address.toUtf8() + "?subject=Email%20%C3%BCzenet%20-%20Kalvinor%20program%20&body=");
    }

    // Through the desktop's own service, as the program calls it.
    void buttonOpensTheLinkWithTheDesktop()
    {
        MailCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        FeedbackMail(QStringLiteral("kalvinor@example.com")).closebtn2Click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

        QCOMPARE(catcher.opened, QList<QUrl>{FeedbackMail::mailLink(QStringLiteral("kalvinor@example.com"))});
    }

    void buildSettingsAreUsable()
    {
        const QUrl url = BuildSettings::updateUrl();
        QVERIFY(url.isValid());
        QVERIFY(url.scheme() == u"http" || url.scheme() == u"https");
        QCOMPARE(url.fileName(), QStringLiteral("version.txt"));
        QVERIFY(FeedbackMail::mailLink(BuildSettings::feedbackMail()).isValid());
    }
};

QTEST_MAIN(TestFeedbackMail)
#include "tst_feedback_mail.moc"
