#include "AppError.h"
#include "CsvFormat.h"

#include <QRandomGenerator>
#include <QTest>

using Lines = QList<QList<QByteArray>>;

class TestCsvFormat : public QObject {
    Q_OBJECT

private:
    static QByteArray written(const QByteArray &value)
    {
        QByteArray out;
        Csv::appendCell(out, value);
        return out;
    }

    // The value of field i of row r, or "<none>" for a field without value.
    static QByteArray cell(const Csv::Content &content, size_t r, size_t i)
    {
        const Csv::Cell &c = content.rows.cell(int(r), int(i));
        if (!c.hasValue())
            return "<none>";
        return QByteArray(content.bytes.constData() + c.offset, c.length);
    }

private Q_SLOTS:
    void writeCell_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("plain") << QByteArray("2022. 08. 01.") << QByteArray("2022. 08. 01.");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("decimal comma") << QByteArray("1,0256") << QByteArray("\"1,0256\"");
        QTest::newRow("leading blank") << QByteArray(" x") << QByteArray("\" x\"");
        QTest::newRow("trailing blank") << QByteArray("x ") << QByteArray("\"x \"");
        QTest::newRow("leading tab") << QByteArray("\tx") << QByteArray("\"\tx\"");
        QTest::newRow("inner blank stays bare") << QByteArray("a b") << QByteArray("a b");
        QTest::newRow("quote doubled") << QByteArray("a\"b") << QByteArray("\"a\"\"b\"");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("\"a\r\nb\"");
        QTest::newRow("lone LF becomes CR LF") << QByteArray("a\nb") << QByteArray("\"a\r\nb\"");
        QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb") << QByteArray("\"a\r\nb\"");
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("\"a\r\n\r\nb\"");
        QTest::newRow("UTF-8 untouched") << QByteArray("Fűtőérték") << QByteArray("Fűtőérték");
    }

    void writeCell()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(written(value), expected);
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Lines>("expected");

        QTest::newRow("doubled quote") << QByteArray("\"a\"\"b\"") << Lines{{"a\"b"}};
        QTest::newRow("quoted then bare") << QByteArray("\"ab\"cd") << Lines{{"abcd"}};
        QTest::newRow("bare then quoted") << QByteArray("ab\"c,d\"e,f") << Lines{{"abc,de", "f"}};
        QTest::newRow("quoted lone LF") << QByteArray("\"a\nb\",c") << Lines{{"a\r\nb", "c"}};
        QTest::newRow("quoted lone CR") << QByteArray("\"a\rb\"") << Lines{{"a\r\nb"}};
        QTest::newRow("blanks kept") << QByteArray(" a , b ") << Lines{{" a ", " b "}};
        QTest::newRow("CR LF lines") << QByteArray("a,b\r\nc,d\r\n") << Lines{{"a", "b"}, {"c", "d"}};
        QTest::newRow("lone LF and CR lines") << QByteArray("a\nb\rc") << Lines{{"a"}, {"b"}, {"c"}};
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << Lines{{"a"}, {""}, {"b"}};
        QTest::newRow("empty line is one empty cell") << QByteArray("a\r\n\r\nb\r\n") << Lines{{"a"}, {""}, {"b"}};
        QTest::newRow("ending with an empty line") << QByteArray("a\r\n\r\n") << Lines{{"a"}, {""}};
        QTest::newRow("no final line end") << QByteArray("a,b") << Lines{{"a", "b"}};
        QTest::newRow("trailing comma") << QByteArray("a,\r\n") << Lines{{"a", ""}};
        QTest::newRow("quoted comma") << QByteArray("\"1,5\",2") << Lines{{"1,5", "2"}};
        QTest::newRow("unclosed quote runs to the end") << QByteArray("\"a,b\r\nc") << Lines{{"a,b\r\nc"}};
        QTest::newRow("empty quoted") << QByteArray("\"\",x") << Lines{{"", "x"}};
        QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFk,l") << Lines{{"k", "l"}};
    }

    void readLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(Lines, expected);
        QCOMPARE(Csv::readLines(file), expected);
    }

    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("quotes and commas") << QByteArray("\"x\", y, \"\"z");
        QTest::newRow("line breaks") << QByteArray("first\r\nsecond\r\n");
        QTest::newRow("blanks") << QByteArray("  padded  ");
        QTest::newRow("empty") << QByteArray();
    }

    void writtenValuesReadBack()
    {
        QFETCH(QByteArray, value);
        QByteArray line;
        Csv::appendCell(line, value);
        line += ",tail\r\n";
        QCOMPARE(Csv::readLines(line), (Lines{{value, "tail"}}));
    }

    // Many random values of the awkward bytes, written and read back.
    void randomValuesRoundTrip()
    {
        static const QList<QByteArray> pieces{"a", ",", "\"", "\r\n", "\r", "\n", " ", "\t", "é", "1,5"};
        QRandomGenerator random(20261215);
        for (int line = 0; line < 500; ++line) {
            QList<QByteArray> values;
            QByteArray text;
            const int cells = 1 + random.bounded(5);
            for (int c = 0; c < cells; ++c) {
                QByteArray value;
                const int length = random.bounded(8);
                for (int i = 0; i < length; ++i)
                    value += pieces.at(random.bounded(pieces.size()));
                if (c > 0)
                    text += ',';
                Csv::appendCell(text, value);
                // What comes back has every line break as CR LF.
                value.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
                values.append(value);
            }
            text += "\r\n";
            QCOMPARE(Csv::readLines(text), Lines{values});
        }
    }

    // Quotes double on the way out: the output outgrows the input many times.
    void quoteHeavyFileWrittenWhole()
    {
        QByteArray file = "a,b\r\n";
        const QByteArray quotes(120, '"');
        for (int r = 0; r < 2000; ++r) {
            Csv::appendCell(file, quotes);
            file += ',';
            Csv::appendCell(file, "x\ny");
            file += "\r\n";
        }
        const Csv::Content content = Csv::parse(file);
        QCOMPARE(content.rows.rowCount(), 2000);
        QCOMPARE(cell(content, 1999, 0), quotes);
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), file);
    }

    void markInsideHeaderKept()
    {
        // Found by fuzzing: every save dropped one mark from such a name.
        const QByteArray file("a,\xEF\xBB\xBF\xEF\xBB\xBF"
                              "b\r\n1,2\r\n");
        const Csv::Content content = Csv::parse(file);
        QCOMPARE(content.fieldNames.at(1), QStringLiteral("\uFEFF\uFEFFb"));
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), file);
    }

    void parseShortAndLongLines()
    {
        const Csv::Content content = Csv::parse("a,b,c\r\n1\r\n1,2,3\r\n\r\nx,,\r\n");
        QCOMPARE(content.fieldNames, (QStringList{"a", "b", "c"}));
        QCOMPARE(content.rows.rowCount(), 4);
        QCOMPARE(cell(content, 0, 0), QByteArray("1"));
        QCOMPARE(cell(content, 0, 1), QByteArray("<none>"));
        QCOMPARE(cell(content, 1, 2), QByteArray("3"));
        QCOMPARE(cell(content, 2, 0), QByteArray(""));
        QCOMPARE(cell(content, 2, 1), QByteArray("<none>"));
        QCOMPARE(cell(content, 3, 1), QByteArray(""));
        QCOMPARE(cell(content, 3, 2), QByteArray(""));

        // Cells without value are written as empty cells: every line gets all fields.
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows),
            QByteArray("a,b,c\r\n1,,\r\n1,2,3\r\n,,\r\nx,,\r\n"));
    }

    void parseFailures_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");

        const int table = int(AppError::Kind::Table);
        QTest::newRow("empty file") << QByteArray() << table << "Missing (compatible) underlying dataset, can not open";
        QTest::newRow("only a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") << table << "Missing (compatible) underlying dataset, can not open";
        QTest::newRow("leading empty line")
            << QByteArray("\r\na,b\r\n") << table << "Missing (compatible) underlying dataset, can not open";
        QTest::newRow("trailing comma in header") << QByteArray("a,b,\r\n") << table << "Field needs a name";
        QTest::newRow("empty quoted name") << QByteArray("a,\"\"\r\n") << table << "Field needs a name";
        QTest::newRow("same name twice, other case")
            << QByteArray("Alapdij,ALAPDIJ\r\n") << table << "Duplicate field name \"ALAPDIJ\"";
        QTest::newRow("surplus cell") << QByteArray("a,b\r\n1,2\r\n1,2,3,4\r\n") << int(AppError::Kind::ListIndex)
                                      << "List index (2) out of bounds";
    }

    void parseFailures()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, kind);
        QFETCH(QString, text);
        try {
            Csv::parse(file);
            QFAIL("parsed");
        } catch (const AppError &error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.text(), text);
        }
    }

    void accentedNamesAreNotFolded()
    {
        QVERIFY(Csv::sameFieldName("kedvezmény maradék MVM szerint", "Kedvezmény maradék MVM szerint"));
        QVERIFY(!Csv::sameFieldName("Éves kedvezmény", "éves kedvezmény"));
        QVERIFY(!Csv::sameFieldName("Átalány mennyiség", "átalány mennyiség"));
        // Names differing only in an accented letter's case are two fields.
        const Csv::Content content = Csv::parse(QByteArray("Á,á\r\n"));
        QCOMPARE(content.fieldNames.size(), 2);
    }

    void cutAtCharacterBoundary_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("kept");

        QTest::newRow("short") << QByteArray(10, 'a') << 10;
        QTest::newRow("exactly 255") << QByteArray(255, 'a') << 255;
        QTest::newRow("300 ASCII") << QByteArray(300, 'a') << 255;
        // 254 ASCII bytes, then a two-byte letter straddling byte 255.
        QTest::newRow("two-byte letter across") << QByteArray(254, 'a') + QByteArray("é") + "zz" << 254;
        QTest::newRow("two-byte letter ending at 255") << QByteArray(253, 'a') + QByteArray("é") + "zz" << 255;
        QTest::newRow("three-byte sign across") << QByteArray(254, 'a') + QByteArray("€") << 254;
        QTest::newRow("four-byte sign across") << QByteArray(253, 'a') + QByteArray("😀") << 253;
    }

    void cutAtCharacterBoundary()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, kept);
        QCOMPARE(Csv::cutUtf8(value.constData(), value.size()), qsizetype(kept));

        // Loading cuts the same way, so no half character reaches the table.
        QByteArray file = "a\r\n";
        Csv::appendCell(file, value);
        const Csv::Content content = Csv::parse(file);
        QCOMPARE(int(cell(content, 0, 0).size()), kept);
        QVERIFY(QString::fromUtf8(cell(content, 0, 0)).toUtf8() == cell(content, 0, 0));
    }
};

QTEST_GUILESS_MAIN(TestCsvFormat)
#include "tst_csvformat.moc"
