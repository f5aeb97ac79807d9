/*
 * Checks how the bytes of a text file become lines. Each row is tested for a byte-order mark, has
 * the mark skipped if there is one, and is then split at its line ends. The rows cover mixed line
 * ends, broken UTF-8 and marks in odd places.
 */
#include "data/TextLines.h"

#include <QTest>

class TestTextLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("lines");

        // A line end closes a line and opens no further one, so the last CR LF adds no empty line.
        // The empty line in the middle is kept.
        QTest::newRow("CR LF, last line ended") << QByteArray("a\r\n\r\nc\r\n") << false << QStringList{"a", "", "c"};
        QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << false << QStringList{"a", "b", "c"};
        // Only CR directly followed by LF is one line end. In the other order each counts by
        // itself, which leaves an empty line between a and b.
        QTest::newRow("LF then CR is two line ends") << QByteArray("a\n\rb") << false << QStringList{"a", "", "b"};
        QTest::newRow("CR CR LF is two line ends") << QByteArray("a\r\r\nb") << false << QStringList{"a", "", "b"};
        QTest::newRow("only line ends") << QByteArray("\r\n\n") << false << QStringList{"", ""};
        QTest::newRow("blanks kept") << QByteArray(" a \t\r\n") << false << QStringList{" a \t"};
        // No bytes give no lines at all, not one empty line.
        QTest::newRow("empty") << QByteArray() << false << QStringList();
        QTest::newRow("UTF-8 text") << QByteArray("Fűtőérték\r\nÓra") << false
                                    << QStringList{QStringLiteral("Fűtőérték"), QStringLiteral("Óra")};
        // A broken character never swallows the line end after it.
        QTest::newRow("broken UTF-8 before a line end")
            << QByteArray("a\xC3\r\nb") << false << QStringList{QStringLiteral("a\uFFFD"), "b"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "k=1\r\n")
                                         << true << QStringList{"k=1"};
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << true << QStringList();
        QTest::newRow("byte-order mark then a line end")
            << QByteArray("\xEF\xBB\xBF\nx") << true << QStringList{"", "x"};
        QTest::newRow("part of a mark is text") << QByteArray("\xEF\xBB"
                                                              "x")
                                                << false
                                                << QStringList{QString::fromUtf8("\xEF\xBB"
                                                                                 "x")};
        // The literal is split before the b because b is a hex digit and would otherwise be read
        // as part of the \xBF escape.
        QTest::newRow("mark on a later line is text") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                    "b")
                                                      << false << QStringList{"a", QStringLiteral("\uFEFFb")};
    }

    void readingText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, marked);
        QFETCH(QStringList, lines);

        QCOMPARE(TextLines::hasByteOrderMark(bytes), marked);
        // The mark is three bytes long: the eight bytes of the marked k=1 row leave five. Without
        // a full mark nothing may be cut off.
        QCOMPARE(TextLines::skipByteOrderMark(bytes).size(), bytes.size() - (marked ? 3 : 0));
        QCOMPARE(TextLines::splitLines(TextLines::skipByteOrderMark(bytes)), lines);
    }
};

QTEST_APPLESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
