/*
 * Compares the Csv functions with expected bytes and with each other. Small tables fix the rules
 * for writing one cell with appendCell and for splitting a file with readLines. These two then
 * serve as the plain reference for parse and serialize: the same file goes both ways, and cells
 * and output have to agree. A parsed Content holds field names, bytes and rows; the rows refer to
 * places in those bytes, so the parts are passed on together. Random tests use fixed seeds, so a
 * failure comes back on the next run.
 */
#include "data/AppError.h"
#include "data/CsvFormat.h"

#include <QRandomGenerator>
#include <QTest>

using Lines = QList<QList<QByteArray>>;

// Qt Test runs the private slots that return nothing and take no arguments, once per row of the
// slot with the same name and _data. The helpers take arguments and return a value, so they can
// stand among the slots without being run as tests.
class TestCsvFormat : public QObject {
    Q_OBJECT

private:
    // Appends to an empty array, so the result is the encoded cell alone. appendCell adds neither
    // comma nor line end; callers put those in themselves.
    static QByteArray written(const QByteArray &value)
    {
        QByteArray out;
        Csv::appendCell(out, value);
        return out;
    }

    // The value of field i of row r, or "<none>" for a field without value.
    static QByteArray cell(const Csv::Content &content, size_t r, size_t i)
    {
        // Rows are counted without the header line. The view is read from content.bytes, so rows
        // and bytes have to come from the same Content.
        const Csv::CellView c = content.rows.cell(content.bytes, int(r), int(i));
        if (!c.hasValue())
            return "<none>";
        return c.toByteArray();
    }

private Q_SLOTS:
    void writeCell_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("plain") << QByteArray("2022. 08. 01.") << QByteArray("2022. 08. 01.");
        // An empty value gets no quotes. A line with one empty cell is thus an empty line, which
        // readLines takes as one empty cell again.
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
        // Only CR LF in this order counts as one break, so LF followed by CR gives two, and four
        // bytes go out between a and b.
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
        // Quotes may open in the middle of a cell: the comma between c and d is inside them and
        // stays text, the one after e ends the cell.
        QTest::newRow("bare then quoted") << QByteArray("ab\"c,d\"e,f") << Lines{{"abc,de", "f"}};
        QTest::newRow("quoted lone LF") << QByteArray("\"a\nb\",c") << Lines{{"a\r\nb", "c"}};
        QTest::newRow("quoted lone CR") << QByteArray("\"a\rb\"") << Lines{{"a\r\nb"}};
        QTest::newRow("blanks kept") << QByteArray(" a , b ") << Lines{{" a ", " b "}};
        QTest::newRow("CR LF lines") << QByteArray("a,b\r\nc,d\r\n") << Lines{{"a", "b"}, {"c", "d"}};
        QTest::newRow("lone LF and CR lines") << QByteArray("a\nb\rc") << Lines{{"a"}, {"b"}, {"c"}};
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << Lines{{"a"}, {""}, {"b"}};
        QTest::newRow("empty line is one empty cell") << QByteArray("a\r\n\r\nb\r\n") << Lines{{"a"}, {""}, {"b"}};
        // The last line end closes a line and starts no further one: two line ends give two lines,
        // the second with one empty cell.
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

    // Line breaks in these values are already CR LF. The writer turns other breaks into CR LF, so
    // a value with a lone LF would not come back equal.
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
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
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
                // Written before the value is changed below, so the writer gets the breaks as they
                // were drawn. The three replacements that follow depend on their order: pairs
                // shrink to LF first, or the CR and LF of one pair would end up as two breaks. CR,
                // CR LF becomes CR, LF, then LF, LF, then two pairs.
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
        // 120 quotes are written as 242 bytes, each one doubled and two around them, while the
        // value itself stays below the 255 bytes at which loading cuts. With the second cell a row
        // takes 251 bytes and the file 502,005.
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

    // A mark is skipped only at the very start of the file. These two stand at the start of the
    // second name and are part of its text. The literal is split before b, because b is a hex
    // digit and would be drawn into the escape.
    void markInsideHeaderKept()
    {
        // Found by fuzzing: every save dropped one mark from such a name.
        const QByteArray file("a,\xEF\xBB\xBF\xEF\xBB\xBF"
                              "b\r\n1,2\r\n");
        const Csv::Content content = Csv::parse(file);
        QCOMPARE(content.fieldNames.at(1), QStringLiteral("\uFEFF\uFEFFb"));
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), file);
    }

    // Four data rows: one cell, three cells, an empty line, and three cells of which two are
    // empty. A cell has no value when its line ends before it; a comma in front of it is enough to
    // make it an empty value, as in the last row.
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

    // What the writer makes of a file: the plain reader's cells, cut and
    // padded to the header's fields, each row written by the writing rules.
    static QByteArray eagerlyWritten(const QByteArray &file)
    {
        const Lines lines = Csv::readLines(file);
        QByteArray out;
        for (qsizetype r = 0; r < lines.size(); ++r) {
            for (qsizetype i = 0; i < lines.first().size(); ++i) {
                if (i > 0)
                    out += ',';
                // value() gives an empty array past the end of a short line, where at() must not
                // be called; this is the padding.
                const QByteArray value = lines.at(r).value(i);
                Csv::appendCell(out, value.left(Csv::cutUtf8(value.constData(), value.size())));
            }
            out += "\r\n";
        }
        return out;
    }

    // Which rows are kept as their lines: "1" for a kept row, "0" for a split one.
    static QByteArray keptRows(const Csv::Content &content)
    {
        QByteArray kept;
        for (int r = 0; r < content.rows.rowCount(); ++r)
            kept += content.rows.isLine(r) ? '1' : '0';
        return kept;
    }

    // kept has one digit per data row. An empty written column stands for output equal to the
    // input.
    void linesKeptOnlyWhenWrittenAsRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("as the writer writes")
            << QByteArray("a,b,c\r\n1,\"1,5\",x\r\n\"say \"\"hi\"\"\",\"two\r\nlines\",\" padded \"\r\n,,\r\n")
            << QByteArray("111") << QByteArray();
        QTest::newRow("quotes the writer leaves out")
            << QByteArray("a,b\r\n\"x\",y\r\n\"\",y\r\n") << QByteArray("00") << QByteArray("a,b\r\nx,y\r\n,y\r\n");
        QTest::newRow("blank at an end without quotes") << QByteArray("a,b\r\n x,y\r\nx,y\t\r\n") << QByteArray("00")
                                                        << QByteArray("a,b\r\n\" x\",y\r\nx,\"y\t\"\r\n");
        QTest::newRow("short lines are padded") << QByteArray("a,b,c\r\n1,2\r\n\r\n1,2,3\r\n") << QByteArray("001")
                                                << QByteArray("a,b,c\r\n1,2,\r\n,,\r\n1,2,3\r\n");
        // The line end is not part of a kept line: these rows end in LF, in CR and at the end of
        // the file, are kept all the same, and go out with CR LF.
        QTest::newRow("other line ends become CR LF")
            << QByteArray("a,b\n1,2\n3,4\r5,6") << QByteArray("111") << QByteArray("a,b\r\n1,2\r\n3,4\r\n5,6\r\n");
        // Only the third row has CR LF inside its quotes, so only that one can be kept, though the
        // three come out alike.
        QTest::newRow("line breaks inside quotes become CR LF")
            << QByteArray("a,b\r\n\"1\n2\",x\r\n\"1\r2\",x\r\n\"1\r\n2\",x\r\n") << QByteArray("001")
            << QByteArray("a,b\r\n\"1\r\n2\",x\r\n\"1\r\n2\",x\r\n\"1\r\n2\",x\r\n");
        QTest::newRow("quotes inside a bare cell")
            << QByteArray("a,b\r\nab\"c,d\"e,f\r\n") << QByteArray("0") << QByteArray("a,b\r\n\"abc,de\",f\r\n");
        // A value of 256 bytes loses one, so its line cannot go back as it was; at 255 nothing is
        // cut and the line stays.
        QTest::newRow("a value cut to 255 bytes")
            << QByteArray("a,b\r\n") + QByteArray(256, 'x') + ",y\r\n" + QByteArray(255, 'x') + ",y\r\n"
            << QByteArray("01")
            << QByteArray("a,b\r\n") + QByteArray(255, 'x') + ",y\r\n" + QByteArray(255, 'x') + ",y\r\n";
        // The open quote takes the rest of the file, line ends included, into one cell. The output
        // then closes the quote and adds a comma for the missing b.
        QTest::newRow("a quote never closed runs to the end")
            << QByteArray("a,b\r\n1,2\r\n\"3,4\r\n5,6\r\n") << QByteArray("10")
            << QByteArray("a,b\r\n1,2\r\n\"3,4\r\n5,6\r\n\",\r\n");
    }

    // A line goes back out byte for byte only where the writer would write
    // it so; every other row is written as the eager reader and writer would.
    void linesKeptOnlyWhenWrittenAsRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, written);
        if (written.isEmpty())
            written = file;
        const Csv::Content content = Csv::parse(file);
        QCOMPARE(keptRows(content), kept);
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), written);
        // The expected text is checked against the plain reader and writer too, so a wrong entry
        // in the table does not pass.
        QCOMPARE(eagerlyWritten(file), written);
    }

    // Random files of awkward cells, some lines as the writer writes them and
    // some not: every cell read after loading, in row order and in a
    // scattered order, is the eager reader's cell, and the file is written
    // as the eager writer writes it.
    void cellsReadAfterLoadingAreTheEagerOnes()
    {
        static const QList<QByteArray> pieces{
            "a", "ő", ",", "\"", "\r\n", "\n", "\r", " ", "\t", "1,5", "2024. 08. 01.", "\"\""};
        static const QList<QByteArray> lineEnds{"\r\n", "\r\n", "\r\n", "\n", "\r"};
        QRandomGenerator random(20261216);
        QByteArray kept;
        for (int round = 0; round < 200; ++round) {
            const int fields = 1 + random.bounded(6);
            QByteArray file;
            for (int i = 0; i < fields; ++i)
                file += (i > 0 ? "," : "") + QByteArray("f") + QByteArray::number(i);
            file += "\r\n";
            const int lines = 1 + random.bounded(200);
            for (int line = 0; line < lines; ++line) {
                // About one line in four gets a random number of cells and may be short. The
                // number does not go above fields, as parse refuses surplus cells.
                const int cells = random.bounded(4) == 0 ? 1 + random.bounded(fields) : fields;
                const bool asWriter = random.bounded(3) != 0;
                for (int c = 0; c < cells; ++c) {
                    QByteArray value;
                    // One draw in twenty allows up to 299 pieces, enough to pass 255 bytes; the
                    // others stop at five.
                    const int length = random.bounded(random.bounded(20) == 0 ? 300 : 6);
                    for (int i = 0; i < length; ++i)
                        value += pieces.at(random.bounded(pieces.size()));
                    if (c > 0)
                        file += ',';
                    // The other branch quotes each cell, needed or not, and leaves lone CR and LF
                    // as they are, which the writer would not do. The quotes have to be there: a
                    // bare comma or break would add cells or lines.
                    if (asWriter)
                        Csv::appendCell(file, value);
                    else
                        file += '"' + value.replace("\"", "\"\"") + '"';
                }
                file += lineEnds.at(random.bounded(lineEnds.size()));
            }
            const Lines eager = Csv::readLines(file);
            const Csv::Content content = Csv::parse(file);
            // Compared with the plain reader's count, not with lines: when a line ending in CR is
            // followed by a line of one empty bare cell ending in LF, the two ends meet as one CR
            // LF and a line disappears.
            QCOMPARE(content.rows.rowCount(), eager.size() - 1);
            auto expected = [&](int r, int i) -> QByteArray {
                if (i >= eager.at(r + 1).size())
                    return "<none>";
                const QByteArray value = eager.at(r + 1).at(i);
                return value.left(Csv::cutUtf8(value.constData(), value.size()));
            };
            for (int r = 0; r < content.rows.rowCount(); ++r) {
                for (int i = 0; i < fields; ++i)
                    QCOMPARE(cell(content, r, i), expected(r, i));
            }
            // More rows than are kept split at a time, read across each other.
            for (int n = 0; n < 2000; ++n) {
                // The file has at least one data row, since lines is 1 or more and the header's
                // own end is complete, so the bound is above zero.
                const int r = random.bounded(content.rows.rowCount());
                const int i = random.bounded(fields);
                QCOMPARE(cell(content, r, i), expected(r, i));
            }
            QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), eagerlyWritten(file));
            kept += keptRows(content);
        }
        // Both kinds of row were read.
        QVERIFY(kept.contains('1') && kept.contains('0'));
    }

    // A file the writer wrote comes back byte for byte with every line kept;
    // once a row is stored from cells, that row alone is written anew.
    void storedRowWrittenAnewTheOthersAsTheyWere()
    {
        QByteArray file = "a,b,c\r\n";
        for (int r = 0; r < 100; ++r) {
            const QByteArray note = r % 3 ? QByteArray("plain") : QByteArray("say \"hi\", then\r\nleave");
            file += QByteArray::number(r) + ",\"" + QByteArray::number(r) + ",5\",";
            Csv::appendCell(file, note);
            file += "\r\n";
        }
        Csv::Content content = Csv::parse(file);
        QCOMPARE(keptRows(content), QByteArray(100, '1'));
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), file);

        // Row 3 edited: its cells, with the decoded quotes, then a new value.
        Csv::Row row = content.rows.copyRow(content.bytes, 3);
        // In the file the quotes around hi are doubled, so the decoded text has to lie at another
        // place of content.bytes, and the copied cell has to point there.
        QCOMPARE(QByteArray(content.bytes.constData() + row[2].offset, row[2].length),
            QByteArray("say \"hi\", then\r\nleave"));
        const QByteArray edited = "new, \"quoted\" ";
        // The offset is the size of the bytes before edited is added, so this line has to come
        // before the append. A cell holds a 32-bit offset and a 16-bit length.
        row[1] = Csv::Cell{quint32(content.bytes.size()), quint16(edited.size())};
        content.bytes += edited;
        content.rows.setRow(3, row);
        QVERIFY(!content.rows.isLine(3));
        QCOMPARE(cell(content, 3, 1), edited);

        // The quoted line break of row 3 splits it into two pieces here, and the changed value is
        // in the first. Joining with LF puts back what split took out.
        QList<QByteArray> expected = file.split('\n');
        const qsizetype at = expected.indexOf("3,\"3,5\",\"say \"\"hi\"\", then\r");
        QVERIFY(at > 0);
        expected[at] = "3,\"new, \"\"quoted\"\" \",\"say \"\"hi\"\", then\r";
        QCOMPARE(Csv::serialize(content.fieldNames, content.bytes, content.rows), expected.join('\n'));

        // Rows added and removed around kept lines.
        content.rows.eraseRow(0);
        // Without row 0, position k holds the row numbered k + 1. The edited row goes in at 50,
        // between the rows numbered 50 and 51, and from there on positions match the numbers
        // again. Erasing 99 drops the last row, so 98 ends the file.
        content.rows.insertRow(50, row);
        content.rows.eraseRow(99);
        QCOMPARE(content.rows.rowCount(), 99);
        QCOMPARE(cell(content, 49, 0), QByteArray("50"));
        QCOMPARE(cell(content, 50, 1), edited);
        QCOMPARE(cell(content, 51, 0), QByteArray("51"));
        const QByteArray out = Csv::serialize(content.fieldNames, content.bytes, content.rows);
        QCOMPARE(Csv::parse(out).rows.rowCount(), 99);
        QVERIFY(out.startsWith("a,b,c\r\n1,\"1,5\",plain\r\n2,\"2,5\",plain\r\n3,\"new, "));
        QVERIFY(out.endsWith("98,\"98,5\",plain\r\n"));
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
        // An empty first line counts as no header, not as one field without a name.
        QTest::newRow("leading empty line")
            << QByteArray("\r\na,b\r\n") << table << "Missing (compatible) underlying dataset, can not open";
        QTest::newRow("trailing comma in header") << QByteArray("a,b,\r\n") << table << "Field needs a name";
        QTest::newRow("empty quoted name") << QByteArray("a,\"\"\r\n") << table << "Field needs a name";
        QTest::newRow("same name twice, other case")
            << QByteArray("Alapdij,ALAPDIJ\r\n") << table << "Duplicate field name \"ALAPDIJ\"";
        // The index is that of the first surplus cell: with two fields cell 2 is already too many,
        // though the line goes on to cell 3.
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

    // Checked in the same pass as the lines, a buffer's UTF-8 gets the
    // verdict of the check on its own: the same first bad byte, its line,
    // also when the lines fail to load.
    void utf8CheckedWithTheLines_data()
    {
        QTest::addColumn<QByteArray>("file");

        const QByteArray plain = "a,b\r\n" + QByteArray(70, 'x') + ",y\r\n";
        QTest::newRow("well-formed") << QByteArray("Kezd\xc5\x91,b\r\n\xc5\x91,\xe2\x82\xac\r\n\xf0\x9f\x98\x80,1\r\n");
        QTest::newRow("in the header") << QByteArray("Kezd\xf5,b\r\n1,2\r\n");
        QTest::newRow("after the header, before the first piece") << QByteArray("a,b\r\n\xf5,2\r\n");
        // Five header bytes and at - 6 letters put the first byte of the three-byte sign at at -
        // 1. For 64 it takes bytes 63, 64 and 65, on both sides of the end of the first 64 bytes.
        for (int at : {60, 62, 63, 64, 65, 127, 128}) {
            // A character cut by, or written across, a 64-byte piece's end.
            QByteArray good = QByteArray("a,b\r\n") + QByteArray(at - 6, 'x') + "\xe2\x82\xac,1\r\n";
            QTest::addRow("character across byte %d", at) << good;
            QByteArray cut = good;
            cut[at + 2] = 'x';
            QTest::addRow("character cut at byte %d", at) << cut;
            QByteArray stray = good;
            stray[at] = '\x82';
            QTest::addRow("stray continuation at byte %d", at) << stray;
        }
        QTest::newRow("in a quoted cell with a doubled quote") << QByteArray("a,b\r\n\"x\"\"\xc0\xaf\",1\r\n");
        QTest::newRow("in a line break inside quotes") << QByteArray("a,b\r\n\"x\r\n\xff\",1\r\n");
        QTest::newRow("cut at the end of the file") << QByteArray("a,b\r\n1,\xc5");
        QTest::newRow("cut at the end of a quoted cell") << QByteArray("a,b\r\n1,\"x\xc5");
        // parse gives up at the third line, which starts at byte 79, while the bad byte is at 160,
        // so the check has to go on past the failure. mid(5) leaves out the header.
        QTest::newRow("a surplus cell before the bad byte")
            << QByteArray(plain + "1,2,3\r\n" + plain.mid(5) + "\xf5,1\r\n");
        QTest::newRow("a surplus cell after it") << QByteArray("a,b\r\n\xf5,1\r\n1,2,3\r\n");
        QTest::newRow("an empty header name and a bad byte") << QByteArray("a,,\xf5\r\n");
        // ED A0 80 would be a surrogate, which UTF-8 does not allow; the first of the three is the
        // bad byte.
        QTest::newRow("byte-order mark and a bad byte") << QByteArray("\xEF\xBB\xBF"
                                                                      "a,b\r\n1,\xed\xa0\x80\r\n");
        QByteArray long_ = plain;
        for (int i = 0; i < 200; ++i)
            long_ += "\"\xc5\x91, \xc3\xa9\"," + QByteArray::number(i) + "\r\n";
        QTest::newRow("long and well-formed") << long_;
        QTest::newRow("long, bad near the end") << QByteArray(long_ + "\xc3\xa9\xa9,1\r\n");
    }

    void utf8CheckedWithTheLines()
    {
        QFETCH(QByteArray, file);
        const qsizetype expected = Csv::firstInvalidUtf8(file);
        Csv::Utf8Check check;
        // Some of these files do not load. The error is dropped here, since check has to be filled
        // in whether or not parse throws.
        try {
            Csv::parse(file, &check);
        } catch (const AppError &) {
        }
        QCOMPARE(check.firstInvalid, expected);
        if (expected >= 0) {
            QCOMPARE(check.byte, static_cast<unsigned char>(file.at(expected)));
            // Lines are counted by the LF bytes before the bad one, breaks inside quotes too.
            // Where 0xFF follows a break in a quoted cell, two LF come before it, so the line is
            // 3.
            QCOMPARE(check.line, file.left(expected).count('\n') + 1);
        }
    }

    // The mark is no text of the first name, yet the bad byte's place is
    // counted from the file's first byte, as the check on its own counts it.
    void byteOrderMarkThenABadByte()
    {
        // The mark takes 3 bytes, the header with its line end 5, and the 1 with its comma 2, so
        // the bad byte is at 10, counted from zero. It does not make parse throw; the caller
        // learns of it through check.
        Csv::Utf8Check check;
        const Csv::Content content = Csv::parse(QByteArray("\xEF\xBB\xBF"
                                                           "a,b\r\n1,\xed\xa0\x80\r\n"),
            &check);
        QCOMPARE(content.fieldNames, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(check.firstInvalid, 10);
        QCOMPARE(check.byte, 0xed);
        QCOMPARE(check.line, 2);
    }

    void accentedNamesAreNotFolded()
    {
        QVERIFY(Csv::sameFieldName("kedvezmény maradék MVM szerint", "Kedvezmény maradék MVM szerint"));
        // Only a to z are folded, so É and é differ, while k and K in the line above are the same.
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
        // The sign would take bytes 253 to 256. Two bytes of room stay unused rather than holding
        // half a character.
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
        // fromUtf8 replaces half a character with another one, so such bytes would not come back
        // the same.
        QVERIFY(QString::fromUtf8(cell(content, 0, 0)).toUtf8() == cell(content, 0, 0));
    }
};

// No GUI is needed. The moc file is included because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestCsvFormat)
#include "tst_csvformat.moc"
