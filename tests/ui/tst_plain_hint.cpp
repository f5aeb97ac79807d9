// A hint shows a file's text as it stands, whatever markup or line breaks
// the text holds.
#include "ui/PlainHint.h"

#include <QTest>
#include <QTextDocument>

// Feeds plainHint() texts with markup, entities, line breaks and blanks, renders the result in a
// QTextDocument and compares what a reader would see. Each row runs with and without wrapping and
// expects the same text both times.
class TestPlainHint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheTextAsItStands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        QTest::newRow("markup") << "<b>x</b> & <i>y</i>"
                                << "<b>x</b> & <i>y</i>";
        QTest::newRow("entity") << "&amp;"
                                << "&amp;";
        QTest::newRow("CR LF line breaks") << "elso\r\nmasodik" << QStringLiteral("elso\u2029masodik");
        QTest::newRow("LF line breaks") << "elso\nmasodik" << QStringLiteral("elso\u2029masodik");
        QTest::newRow("blanks kept") << "a   b"
                                     << "a   b";
    }

    void showsTheTextAsItStands()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        for (const bool wrap : {false, true}) {
            const QString hint = plainHint(text, wrap);
            // Qt has to take the hint for rich text, or its escaped characters would be shown
            // literally instead of being decoded.
            QVERIFY(Qt::mightBeRichText(hint));
            QTextDocument document;
            document.setHtml(hint);
            QCOMPARE(
                document.toRawText().replace(QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)), shown);
        }
    }

    void emptyTextIsNoHint()
    {
        // Even the wrapping variant must add no markup here, as a hint of bare tags would no
        // longer be an empty string.
        QCOMPARE(plainHint(QString(), false), QString());
        QCOMPARE(plainHint(QString(), true), QString());
    }
};

QTEST_GUILESS_MAIN(TestPlainHint)
#include "tst_plain_hint.moc"
