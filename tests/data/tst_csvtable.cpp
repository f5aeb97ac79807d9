/*
 * Runs CsvTable against real files in a temporary directory: a test writes a file, opens a table
 * on it, moves and edits through the cursor, and compares stored values, error texts and the
 * file's bytes. An edit is pending until post, which runs the before hook, stores the row, tells
 * the observers and then runs the after hook. Stored rows reach the file with writeToFile or
 * close. Two ways of counting meet here: the cursor's records start at 1, the rows of stored
 * values at 0.
 */
#include "TestSupport.h"
#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace TestSupport;

// The directory lives as long as this object and is shared by the tests, so a test that puts
// something else in the file's place has to clear it away again, as closeFailureKeepsTheTableOpen
// does.
class TestCsvTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set in init, which Qt Test calls before each test run.
    QString m_file;

    // A table on a fresh file with the given content, opened.
    std::unique_ptr<CsvTable> openOn(const QByteArray &content)
    {
        // Overwrites what an earlier test left under the same name, and has to come before open
        // reads the file. The Hungarian forms give the decimal comma and the date order that
        // fieldValues expects.
        writeFile(m_file, content);
        auto table = std::make_unique<CsvTable>(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        table->setFileName(m_file);
        table->open();
        return table;
    }

    // Catches AppError only; any other exception leaves the helper and fails the test. The text
    // for no error makes a failed comparison show that nothing was thrown.
    static QString errorText(const std::function<void()> &body)
    {
        try {
            body();
        } catch (const AppError &error) {
            return error.text();
        }
        return QStringLiteral("<no error>");
    }

    // Reads the stored rows by index from 0 and leaves the cursor alone. Text typed into a row
    // still being edited does not show here until it is posted.
    static QStringList column(CsvTable &table, const QString &name)
    {
        QStringList values;
        for (int r = 0; r < table.recordCount(); ++r)
            values << table.storedText(r, table.findField(name));
        return values;
    }

    // Three rows of one letter, so a record can be told by its value: record 2 is row 1, b.
    static const QByteArray kThree;

private Q_SLOTS:
    void init() { m_file = m_dir.filePath(QStringLiteral("szamla.csv")); }

    void newBillFileRoundTrip()
    {
        const QByteArray content = BillFields::newFileContent();
        // 738 bytes of header text and two for CR LF make 740.
        QCOMPARE(content.size(), 740);
        QCOMPARE(BillFields::headerLine().size(), 738);
        auto table = openOn(content);
        QCOMPARE(table->fieldCount(), BillFields::headerNames().size());
        QCOMPARE(table->recordCount(), 0);
        QVERIFY(table->atEnd());
        QCOMPARE(table->recordNumber(), 0);

        // The small k of the header still answers the capital-K name, and is kept.
        QCOMPARE(table->fieldByName(BillFields::KedvezmenyMaradekMvm).name(),
            QStringLiteral("kedvezmény maradék MVM szerint"));
        // With no rows the output is the header line alone. Names go out as they were read, not in
        // the spelling used to look them up.
        table->writeToFile(m_file);
        QCOMPARE(readFile(m_file), content);
        table->close();
        QCOMPARE(readFile(m_file), content);
        QVERIFY(!table->isOpen());
    }

    // A name is looked up as the file's fields now stand: after another file
    // is opened, after a field is added, and when the text at the same
    // place has become another name.
    void fieldsFoundAsTheyStand()
    {
        const QString b = QStringLiteral("b");
        auto table = openOn(QByteArray("a,b,c\r\n1,2,3\r\n"));
        QCOMPARE(table->findField(b), 1);
        QCOMPARE(table->findField(QStringLiteral("B")), 1);
        QCOMPARE(table->findField(QStringLiteral("d")), -1);
        table->close();
        // Replaced while the table is closed, so nothing found in the first file may still count:
        // a was field 0 there and is gone here.
        writeFile(m_file, "c,b\r\n3,2\r\n");
        table->open();
        QCOMPARE(table->findField(b), 1);
        QCOMPARE(table->findField(QStringLiteral("a")), -1);
        QCOMPARE(table->findField(QStringLiteral("d")), -1);
        // d was looked up without success just before, so a remembered miss has to be given up
        // once the field is added.
        table->addField(QStringLiteral("d"));
        QCOMPARE(table->findField(QStringLiteral("d")), 2);
        // fromRawData does not copy the letter, so both lookups pass the same address and length
        // with different text: c is field 0, d is field 2. A lookup that remembered the address
        // alone would answer 0 twice.
        QChar borrowed[] = {u'c'};
        QCOMPARE(table->findField(QString::fromRawData(borrowed, 1)), 0);
        borrowed[0] = u'd';
        QCOMPARE(table->findField(QString::fromRawData(borrowed, 1)), 2);
        QCOMPARE(table->findField(QString()), -1);
        QCOMPARE(table->findField(QStringLiteral("")), -1);
    }

    // A copy's stored row restored has the values it had at the copy's
    // opening, whatever was stored into it and into other rows in between,
    // and the rows still stored keep theirs; as does a row the copy added.
    void restoredRowsOfACopy_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("rows only stored") << false;
        QTest::newRow("a row added") << true;
    }

    void restoredRowsOfACopy()
    {
        QFETCH(bool, append);
        // The rows differ in kind: one with a quoted comma, one with doubled quotes and a line
        // break, one short. The last is then posted with new text in field 2, while its field 1
        // still has no value.
        auto source = openOn(QByteArray("a,b,c\r\n1,\"1,5\",ő\r\n\"x\"\"y\",\"two\r\nlines\",\r\nshort\r\n"));
        source->setRecordNumber(3);
        source->edit();
        source->setFieldText(2, QStringLiteral("új"));
        source->post();
        // Writes a dash for a cell without value, so a missing cell and an empty one give
        // different text.
        const auto rowsOf = [](const CsvTable &table) {
            QStringList rows;
            for (int row = 0; row < table.recordCount(); ++row) {
                QStringList cells;
                for (int field = 0; field < table.fieldCount(); ++field)
                    cells << (table.storedHasValue(row, field) ? table.storedText(row, field) : QStringLiteral("-"));
                rows << cells.join(u'|');
            }
            return rows;
        };
        // Taken after the post, since the copy starts from the stored rows as they are then; the
        // third reads short|-|új.
        const QStringList original = rowsOf(*source);
        CsvTable copy(QStringLiteral("copy"));
        copy.openCopy(*source);
        // Takes a record number, counted from 1. The field's index is added to the text, so a
        // value that landed in the wrong field would show.
        const auto store = [&](int record, const QString &text) {
            copy.setRecordNumber(record);
            copy.edit();
            for (int field = 0; field < copy.fieldCount(); ++field)
                copy.setFieldText(field, text + QString::number(field));
            copy.post();
        };
        QStringList expected = original;
        // The added row comes after the source's three, at index 3, and has no counterpart there;
        // the restores below must leave it as it is.
        if (append) {
            copy.append();
            copy.setFieldText(0, QStringLiteral("added"));
            copy.post();
            expected << QStringLiteral("added|-|-");
        }
        store(1, QStringLiteral("first"));
        store(3, QStringLiteral("third"));
        // restoreRow counts from 0 and store from 1: this undoes store(1) and leaves the new text
        // in the third row.
        copy.restoreRow(0, *source);
        expected[2] = QStringLiteral("third0|third1|third2");
        QCOMPARE(rowsOf(copy), expected);
        copy.restoreRow(2, *source);
        expected[2] = original[2];
        QCOMPARE(rowsOf(copy), expected);
        // A row is stored after others were restored, and then restored in its turn, so an earlier
        // restore may not hinder a later one.
        store(2, QStringLiteral("again"));
        expected[1] = QStringLiteral("again0|again1|again2");
        QCOMPARE(rowsOf(copy), expected);
        copy.restoreRow(1, *source);
        expected[1] = original[1];
        QCOMPARE(rowsOf(copy), expected);
        QCOMPARE(rowsOf(*source), original);
        copy.edit();
        QCOMPARE(errorText([&] { copy.restoreRow(1, *source); }),
            QStringLiteral("copy : Cannot restore a row while a row is being edited or inserted"));
        copy.cancel();
        // The source was opened from a file, not with openCopy, so it refuses to restore.
        QVERIFY(errorText([&] { source->restoreRow(0, copy); }).contains(QStringLiteral("no copy")));
    }

    // A stored value's bytes, one field or several of a row at once, are
    // its text's UTF-8; no value reads as null, inside the rows or outside,
    // for kept lines, split ones and a row stored anew alike.
    void storedBytesAreTheTextsUtf8()
    {
        auto table = openOn(QByteArray("a,b,c\r\n1,\"1,5\",ő\r\n\"x\"\"y\",\"two\r\nlines\",\r\nshort\r\n"));
        table->setRecordNumber(3);
        table->edit();
        table->setFieldText(2, QStringLiteral("új"));
        table->post();
        // Out of order, with 0 twice and with -1 and 3 outside the three fields. Each place in
        // values has to answer the field at the same place in this list.
        const std::vector<int> fields = {2, -1, 0, 3, 1, 0};
        // Runs from one row before the first to one past the last. Both read as no value, not as
        // an error.
        for (int row = -1; row <= table->recordCount(); ++row) {
            // Filled with text beforehand, so a place that storedBytes leaves untouched is
            // noticed, also where the result should be null.
            std::vector<QByteArrayView> values(fields.size(), QByteArrayView("stale"));
            table->storedBytes(row, fields, values);
            for (size_t i = 0; i < fields.size(); ++i) {
                const QByteArrayView one = table->storedBytes(row, fields[i]);
                const QString text = table->storedText(row, fields[i]);
                QCOMPARE(one, QByteArrayView(text.toUtf8()));
                // A null view and an empty one compare equal, so the difference between no value
                // and empty text needs a check of its own.
                QCOMPARE(one.isNull(), !table->storedHasValue(row, fields[i]));
                QCOMPARE(values[i], one);
                QCOMPARE(values[i].isNull(), one.isNull());
            }
        }
        QCOMPARE(table->storedBytes(1, 1), QByteArrayView("two\r\nlines"));
        QVERIFY(table->storedBytes(2, 1).isNull());
    }

    void shortLongAndEmptyLines()
    {
        QByteArray content = BillFields::newFileContent();
        content += "1,2,3,4,5,6,7,8,9,10\r\n\r\nlast\r\n";
        auto table = openOn(content);
        QCOMPARE(table->recordCount(), 3);
        QVERIFY(table->fieldHasValue(9));
        // Index 9 is the tenth and last cell of the first line. Past it there is no value, yet
        // fieldText still gives an empty text, so only fieldHasValue tells the two apart.
        QVERIFY(!table->fieldHasValue(10));
        QCOMPARE(table->fieldText(10), QString());
        table->next();
        QVERIFY(table->fieldHasValue(0));
        QVERIFY(!table->fieldHasValue(1));
        table->writeToFile(m_file);
        table->close();

        const QList<QByteArray> lines = readFile(m_file).split('\n');
        // Ten cells have nine commas; 29 more make the 38 that 39 fields need, and the empty line
        // gets the same 38. Splitting at LF leaves the CR on each line.
        QCOMPARE(lines.at(1), QByteArray("1,2,3,4,5,6,7,8,9,10") + QByteArray(29, ',') + '\r');
        QCOMPARE(lines.at(2), QByteArray(38, ',') + '\r');
    }

    void surplusCellFailsTheOpen()
    {
        // A cell more than the header has fields.
        const qsizetype fields = BillFields::headerNames().size();
        // As many commas as there are fields make one cell more than that. Its index, counted from
        // 0, equals the number of fields, which is the index in the error.
        QByteArray content = BillFields::newFileContent() + QByteArray(fields, ',') + "\r\n";
        writeFile(m_file, content);
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(m_file);
        QCOMPARE(errorText([&] { table.open(); }), QStringLiteral("List index (%1) out of bounds").arg(fields));
        // A failed open leaves the table closed but keeps its file name, so it can be tried again.
        QVERIFY(!table.isOpen());
        QCOMPARE(table.fileName(), m_file);
        table.close(); // closed: writes nothing
        QCOMPARE(readFile(m_file), content);
    }

    void openFailures()
    {
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(m_dir.filePath(QStringLiteral("nincs.csv")));
        // A reason follows the colon, so only the start of the text is compared.
        QVERIFY(errorText([&] {
            table.open();
        }).startsWith(QStringLiteral("Unable to open file \"%1\": ").arg(table.fileName())));
        QVERIFY(!table.isOpen());
    }

    // Checking a header for repeated names and finding fields by name take
    // time in proportion to the names, not to their square: a one-row file
    // of 100,000 columns opens (or is refused) at once.
    void wideHeaders_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("error");

        QTest::newRow("100,000 names") << 100000 << "első"
                                       << "utolsó" << QString();
        // ELSő repeats első because E, L and S are folded and ő is the same in both. The error
        // shows the second spelling.
        QTest::newRow("100,000, the last repeats the first") << 100000 << "első"
                                                             << "ELSő"
                                                             << "Duplicate field name \"ELSő\"";
        // É is outside a to z, so these are two names and the file opens.
        QTest::newRow("only a-z folded") << 3 << "éves"
                                         << "ÉVES" << QString();
        QTest::newRow("É is not é") << 3 << "Éves"
                                    << "éves" << QString();
    }

    void wideHeaders()
    {
        QFETCH(int, columns);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, error);
        QStringList names{firstName};
        QByteArray values = "0,";
        // The first and last names are given, so the loop adds columns - 2 between them: for 3
        // columns just oszlop1.
        for (int i = 1; i + 1 < columns; ++i) {
            names << QStringLiteral("oszlop%1").arg(i);
            values += QByteArray::number(i) + ',';
        }
        names << lastName;
        values += "x\r\n";
        writeFile(m_file, names.join(u',').toUtf8() + "\r\n" + values);
        CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        table.setFileName(m_file);
        // Folds the same letters as the table. The name is taken by value, so the list keeps its
        // spelling. éves becomes éVES, which has to find éves and not ÉVES.
        const auto upperAtoZ = [](QString name) {
            for (QChar &c : name)
                c = c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
            return name;
        };
        // Processor time, not wall time: other work on the machine does not
        // count against the table.
        const std::clock_t start = std::clock();
        if (!error.isEmpty()) {
            QCOMPARE(errorText([&] { table.open(); }), error);
        } else {
            table.open();
            QCOMPARE(table.fieldCount(), columns);
            for (int i = 0; i < columns; ++i) {
                // Looks a name up in upper case and as written. The index has to be its own, so a
                // mix-up of two names shows as well as a miss.
                if (table.findField(upperAtoZ(names.at(i))) != i || table.findField(names.at(i)) != i)
                    QFAIL(qPrintable(names.at(i)));
            }
            QCOMPARE(table.fieldByName(lastName).text(), QStringLiteral("x"));
            // The beginning of a name is no match: oszlop1 exists, oszlop does not.
            QCOMPARE(table.findField(QStringLiteral("oszlop")), -1);
        }
        // Widened before multiplying, since clock_t may be narrower than 64 bits. Comparing
        // 100,000 names pair by pair would take about five billion comparisons; the limit is 3,000
        // ms for opening and looking up together.
        const qint64 spentMs = qint64(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
        QVERIFY2(spentMs < 3000, qPrintable(QString::number(spentMs)));
    }

    void columnOrderKept()
    {
        const QByteArray content = "Záró dátum,Megjegyzés,Kezdő dátum\r\n2022. 08. 31.,\"a, b\",2022. 08. 01.\r\n";
        auto table = openOn(content);
        // The file has the closing date first. Fields are found by name, and the columns go back
        // out in the file's own order.
        QCOMPARE(table->fieldByName(BillFields::KezdoDatum).text(), QStringLiteral("2022. 08. 01."));
        QCOMPARE(table->fieldByName(BillFields::Megjegyzes).text(), QStringLiteral("a, b"));
        table->close();
        QCOMPARE(readFile(m_file), content);
    }

    // A bill file as the program writes it: after an edit of one bill only
    // that bill's line changes, and quoted cells with commas, quotes and
    // line breaks read back and stay as they were.
    void untouchedLinesWrittenAsTheyWere()
    {
        const QByteArray content = "Kezdő dátum,Megjegyzés,Befizetett\r\n"
                                   "2024. 08. 01.,\"Átutalva, közlemény: \"\"2024/1\"\"\",1\r\n"
                                   "2024. 09. 01.,\"első sor\r\nmásodik sor\",0\r\n"
                                   "2024. 10. 01.,sima,\"1,0\"\r\n"
                                   "2024. 11. 01.,,0\r\n";
        auto table = openOn(content);
        QCOMPARE(column(*table, BillFields::Megjegyzes),
            (QStringList{"Átutalva, közlemény: \"2024/1\"", "első sor\r\nmásodik sor", "sima", ""}));
        QCOMPARE(column(*table, BillFields::Befizetett), (QStringList{"1", "0", "1,0", "0"}));

        // Editing a bill with doubled quotes, then leaving it unchanged.
        table->edit();
        QCOMPARE(table->fieldByName(BillFields::Megjegyzes).text(), QStringLiteral("Átutalva, közlemény: \"2024/1\""));
        table->cancel();
        // Reading a value during an edit and cancelling must not change its line: the doubled
        // quotes go out as they came in.
        table->writeToFile(m_file);
        QCOMPARE(readFile(m_file), content);

        // writeToFile left the cursor on the first record, so the second is chosen here.
        table->setRecordNumber(2);
        table->edit();
        table->fieldByName(BillFields::Befizetett).setText(QStringLiteral("1"));
        table->post();
        QCOMPARE(column(*table, BillFields::Megjegyzes).at(1), QStringLiteral("első sor\r\nmásodik sor"));
        table->writeToFile(m_file);
        QByteArray expected = content;
        // One byte differs, the last column of the second bill. The quoted remark with its line
        // break stays as it was, though its row was stored anew.
        expected.replace("második sor\",0\r\n", "második sor\",1\r\n");
        QCOMPARE(readFile(m_file), expected);

        table->close();
        auto again = openOn(expected);
        QCOMPARE(column(*again, BillFields::Megjegyzes).at(0), QStringLiteral("Átutalva, közlemény: \"2024/1\""));
    }

    void byteOrderMarkSkipped()
    {
        auto table = openOn("\xEF\xBB\xBF"
                            "Kezdő dátum,Záró dátum\r\n2022. 08. 01.,2022. 08. 31.\r\n");
        QCOMPARE(table->fieldByName(BillFields::KezdoDatum).text(), QStringLiteral("2022. 08. 01."));
        // The mark was no part of the first name, or the lookup above would have failed. Writing
        // does not put it back, so the file becomes three bytes shorter.
        table->writeToFile(m_file);
        table->close();
        QCOMPARE(readFile(m_file), QByteArray("Kezdő dátum,Záró dátum\r\n2022. 08. 01.,2022. 08. 31.\r\n"));
    }

    void fieldValues()
    {
        auto table = openOn("a,b,c\r\n1\r\n");
        // Field objects taken while browsing are used through the whole edit below. Setting a
        // value needs the edit or insert state; without it setText throws and names the table.
        CsvField a = table->fieldByName("A");
        CsvField b = table->fieldByName("b");
        QCOMPARE(errorText([&] { a.setText("x"); }),
            QStringLiteral(
                "CsvData1 : Operation not allowed, dataset \"CsvData1\" is not in an edit or insert state."));
        QCOMPARE(errorText([&] { table->fieldByName("d"); }), QStringLiteral("CsvData1 : Field not found : \"d\""));

        table->edit();
        a.setText(QString(300, u'x'));
        QCOMPARE(a.bytes().size(), 255);
        // 254 letters and the two bytes of ő make 256, one too many. The letter is dropped whole,
        // so 254 bytes stay and not 255.
        a.setText(QString(254, u'x') + QStringLiteral("ő"));
        QCOMPARE(a.text(), QString(254, u'x'));

        // The line has one cell, so b starts without a value. A null QString still sets one, the
        // empty text; clear is what takes the value away.
        QVERIFY(!b.hasValue());
        b.setText(QString());
        QVERIFY(b.hasValue());
        b.clear();
        QVERIFY(!b.hasValue());

        // Numbers and dates are kept as Hungarian text and read back from it. Text that is no
        // number can therefore be stored, and fails only when it is asked for as one.
        b.setNumber(12.5);
        QCOMPARE(b.text(), QStringLiteral("12,5"));
        QCOMPARE(b.asNumber(), 12.5);
        b.setDate(LocaleForms::makeDateTime(2022, 8, 1));
        QCOMPARE(b.text(), QStringLiteral("2022. 08. 01."));
        QCOMPARE(b.asDate(), LocaleForms::makeDateTime(2022, 8, 1));
        b.setText("x");
        QCOMPARE(errorText([&] { b.asNumber(); }), QStringLiteral("\"x\" is an invalid float"));
        QCOMPARE(errorText([&] { b.asWhole(); }), QStringLiteral("\"x\" is an invalid integer"));
        QVERIFY(errorText([&] { b.asDate(); }).contains(QStringLiteral("\"x\"")));
        table->post();
        table->close();
        // c was not touched and has no value, so the line ends in a bare comma.
        QCOMPARE(readFile(m_file), QByteArray("a,b,c\r\n") + QByteArray(255 - 1, 'x') + ",x,\r\n");
    }

    void cursor()
    {
        auto table = openOn(kThree);
        QCOMPARE(table->recordNumber(), 1);
        QVERIFY(!table->atEnd());
        table->next();
        table->next();
        QCOMPARE(table->recordNumber(), 3);
        QVERIFY(!table->atEnd());
        // The end is a state of its own: this move sets atEnd while the record number stays 3.
        // prior then goes to 2, not back to 3.
        table->next();
        QVERIFY(table->atEnd());
        QCOMPARE(table->recordNumber(), 3);
        table->prior();
        QVERIFY(!table->atEnd());
        QCOMPARE(table->recordNumber(), 2);
        table->first();
        table->prior();
        QCOMPARE(table->recordNumber(), 1);
        table->last();
        QCOMPARE(table->recordNumber(), 3);
        QVERIFY(!table->atEnd());

        // Records run from 1 to 3, so the numbers on both sides and a negative one are refused.
        for (int bad : {0, 4, -1})
            QCOMPARE(errorText([&] { table->setRecordNumber(bad); }),
                QStringLiteral("CsvData1 : Could not find the requested record."));
        table->setRecordNumber(2);
        QCOMPARE(table->fieldText(0), QStringLiteral("b"));

        // Writing moves the cursor, here from record 2 to the first. A caller who wants to stay
        // has to remember the record number.
        table->writeToFile(m_file);
        QCOMPARE(table->recordNumber(), 1);

        table->close();
        // On a closed table even asking for the record number throws; there is no quiet 0 as with
        // an open table without rows.
        const QString inactive = QStringLiteral("CsvData1 : Operation cannot be performed on an inactive dataset");
        QCOMPARE(errorText([&] { table->first(); }), inactive);
        QCOMPARE(errorText([&] { table->edit(); }), inactive);
        QCOMPARE(errorText([&] { table->recordNumber(); }), inactive);
        QCOMPARE(errorText([&] { table->post(); }), inactive);
        QCOMPARE(errorText([&] { table->writeToFile(m_file); }), inactive);
    }

    void emptyTable()
    {
        auto table = openOn("name\r\n");
        QVERIFY(table->atEnd());
        table->first();
        QVERIFY(table->atEnd());
        // With no rows there is nothing to move to: next leaves the number at 0 and throws
        // nothing.
        table->next();
        QCOMPARE(table->recordNumber(), 0);
        // Editing an empty table starts a new row.
        table->edit();
        // There is no row to edit, so the state is Insert, and post adds a row instead of
        // replacing one.
        QCOMPARE(table->state(), CsvTable::State::Insert);
        table->setFieldText(0, "only");
        table->post();
        QCOMPARE(table->recordCount(), 1);
        QCOMPARE(table->recordNumber(), 1);
    }

    void insertAppendCancel()
    {
        auto table = openOn(kThree);
        table->setRecordNumber(2);
        table->insert();
        QCOMPARE(table->state(), CsvTable::State::Insert);
        // The new row is not among the records until it is posted: its number is 0 and the count
        // stays 3. cancel goes back to the record from before.
        QCOMPARE(table->recordNumber(), 0);
        QCOMPARE(table->recordCount(), 3);
        table->cancel();
        QCOMPARE(table->recordNumber(), 2);
        QCOMPARE(table->recordCount(), 3);

        table->insert();
        table->setFieldText(0, "new");
        // insert puts the row before the current one: b was record 2, so new becomes 2 and b moves
        // to 3.
        table->post();
        QCOMPARE(column(*table, "name"), (QStringList{"a", "new", "b", "c"}));
        QCOMPARE(table->recordNumber(), 2);

        // An untouched new row is dropped by the next append, which adds at the end.
        table->insert();
        table->append();
        table->setFieldText(0, "end");
        table->post();
        QCOMPARE(column(*table, "name"), (QStringList{"a", "new", "b", "c", "end"}));
        QCOMPARE(table->recordNumber(), 5);

        table->append();
        table->cancel();
        QCOMPARE(table->recordNumber(), 5);
    }

    void movesFinishPendingEdits()
    {
        auto table = openOn(kThree);
        // The after hook shows whether a move posted the pending edit or cancelled it.
        int stores = 0;
        table->setAfterPost([&](CsvTable &) { ++stores; });

        table->edit();
        table->next(); // unchanged: cancelled, not stored
        QCOMPARE(stores, 0);
        QCOMPARE(table->state(), CsvTable::State::Browse);
        QCOMPARE(table->recordNumber(), 2);

        table->edit();
        table->setFieldText(0, "B");
        table->next();
        QCOMPARE(stores, 1);
        QCOMPARE(table->recordNumber(), 3);
        QCOMPARE(column(*table, "name"), (QStringList{"a", "B", "c"}));

        // Writing the same value still counts as a change.
        table->edit();
        table->setFieldText(0, "c");
        table->setRecordNumber(1);
        QCOMPARE(stores, 2);

        table->append();
        table->first(); // untouched new row: dropped
        QCOMPARE(table->recordCount(), 3);
        QCOMPARE(stores, 2);
    }

    void storeOrderAndHooks()
    {
        auto table = openOn(kThree);
        QStringList order;
        // Row 1 is record 2, the one edited. Observers and the after hook read it with storedText
        // and find X, so the row has to be stored before either runs.
        const ObserverHandle observer = table->observe([&](CsvTable &t, const TableEvent &e) {
            if (e.kind == TableEvent::Kind::Reread)
                order << QStringLiteral("observers:") + t.storedText(1, 0);
        });
        // Runs before the row is stored, so it has to read the pending text with fieldText;
        // storedText would still give b.
        table->setBeforePost([&](CsvTable &t) { order << QStringLiteral("before:") + t.fieldText(0); });
        table->setAfterPost([&](CsvTable &t) { order << QStringLiteral("after:") + t.storedText(1, 0); });
        table->setRecordNumber(2);
        table->edit();
        table->setFieldText(0, "X");
        table->post();
        QCOMPARE(order, (QStringList{"before:X", "observers:X", "after:X"}));
    }

    void beforePostMayCancel()
    {
        auto table = openOn(kThree);
        int afters = 0;
        // Cancelling inside the hook ends the edit. post then stores nothing and throws nothing,
        // but still runs the after hook, so that hook must not take a stored row for granted.
        table->setBeforePost([](CsvTable &t) { t.cancel(); });
        table->setAfterPost([&](CsvTable &) { ++afters; });
        table->setRecordNumber(2);
        table->edit();
        table->setFieldText(0, "X");
        table->post();
        QCOMPARE(afters, 1);
        QCOMPARE(table->state(), CsvTable::State::Browse);
        QCOMPARE(column(*table, "name"), (QStringList{"a", "b", "c"}));

        table->append();
        table->setFieldText(0, "new");
        table->post();
        QCOMPARE(afters, 2);
        QCOMPARE(table->recordCount(), 3);
    }

    void beforePostFailureKeepsTheEdit()
    {
        auto table = openOn(kThree);
        bool afterRan = false;
        // tableError puts the table's name before the text. A throw from this hook leaves post
        // before anything is stored: the state stays Edit and the typed text is kept, so the user
        // can correct it and post again.
        table->setBeforePost([](CsvTable &t) { throw t.tableError("no"); });
        table->setAfterPost([&](CsvTable &) { afterRan = true; });
        table->edit();
        table->setFieldText(0, "X");
        QCOMPARE(errorText([&] { table->post(); }), QStringLiteral("CsvData1 : no"));
        QCOMPARE(table->state(), CsvTable::State::Edit);
        QCOMPARE(table->fieldText(0), QStringLiteral("X"));
        QVERIFY(!afterRan);

        // The write stops at finishing the edit; the file keeps its content.
        QVERIFY(errorText([&] { table->writeToFile(m_file); }) == QStringLiteral("CsvData1 : no"));
        QCOMPARE(readFile(m_file), kThree);
    }

    void observerFailures()
    {
        // Built by hand, not with openOn, because the observers have to be in place before open.
        writeFile(m_file, kThree);
        CsvTable table(QStringLiteral("CsvData1"));
        table.setFileName(m_file);
        bool fail = true;
        int told = 0;
        // AboutToPost is let through, so the post gets as far as storing the row before an
        // observer fails.
        const ObserverHandle failing = table.observe([&](CsvTable &, const TableEvent &e) {
            if (fail && e.kind != TableEvent::Kind::AboutToPost)
                throw AppError(AppError::Kind::Conversion, "picker");
        });
        const ObserverHandle counting = table.observe([&](CsvTable &, const TableEvent &e) {
            if (e.kind == TableEvent::Kind::Opened)
                ++told;
        });
        QCOMPARE(errorText([&] { table.open(); }), QStringLiteral("picker"));
        // The observer's error reaches the caller when the table is already open, so an exception
        // from open does not by itself mean that the table is closed.
        QVERIFY(table.isOpen());
        QCOMPARE(told, 1); // the others still hear of it

        bool afterRan = false;
        table.setAfterPost([&](CsvTable &) { afterRan = true; });
        // Off while the edit is set up, and on again just for the post.
        fail = false;
        table.edit();
        table.setFieldText(0, "X");
        fail = true;
        QCOMPARE(errorText([&] { table.post(); }), QStringLiteral("picker"));
        QCOMPARE(table.state(), CsvTable::State::Browse);
        // The row is stored before these observers are told, so their failure does not undo it.
        // The error does leave post before the after hook, which therefore cannot be relied on to
        // follow a store.
        QCOMPARE(table.storedText(0, 0), QStringLiteral("X"));
        QVERIFY(!afterRan);
    }

    void deleteRows()
    {
        auto table = openOn(kThree);
        int deletes = 0;
        // The hook may write the file itself: when remove returns, the two remaining rows are
        // already in it.
        table->setAfterDelete([&](CsvTable &t) {
            ++deletes;
            t.writeToFile(t.fileName());
        });
        table->setRecordNumber(3);
        table->remove();
        QCOMPARE(table->recordNumber(), 1); // the write moved to the first row
        QCOMPARE(deletes, 1);
        QCOMPARE(readFile(m_file), QByteArray("name\r\na\r\nb\r\n"));

        table->setAfterDelete([&](CsvTable &) { ++deletes; });
        table->setRecordNumber(1);
        table->remove();
        // Without a write in the hook the cursor is not sent to the start; it stands on the row
        // that followed the removed one, b.
        QCOMPARE(table->fieldText(0), QStringLiteral("b"));

        // A row still being inserted is only dropped.
        table->append();
        table->setFieldText(0, "new");
        table->remove();
        // Still 2: the after-delete hook runs for a stored row, not for one that was pending.
        QCOMPARE(deletes, 2);
        QCOMPARE(table->recordCount(), 1);
        table->remove();
        QCOMPARE(table->recordCount(), 0);
        QVERIFY(table->atEnd());
        QCOMPARE(errorText([&] { table->remove(); }),
            QStringLiteral("CsvData1 : Operation cannot be performed on an empty dataset"));
    }

    void closeWritesStoredValuesOnly()
    {
        auto table = openOn(kThree);
        table->setRecordNumber(2);
        table->edit();
        table->setFieldText(0, "typed");
        // close gives up the pending edit instead of posting it, unlike a move of the cursor. Text
        // that should be kept has to be posted first.
        table->close();
        QCOMPARE(readFile(m_file), kThree);

        table = openOn(kThree);
        table->append();
        table->setFieldText(0, "typed");
        table->close();
        QCOMPARE(readFile(m_file), kThree);
    }

    // A copy to compute on: its stores stay in memory, are committed without
    // a file, and reach neither the original table nor its file.
    void copyInMemory()
    {
        auto table = openOn(kThree);
        table->setRecordNumber(2);
        table->edit();
        table->setFieldText(0, "pending");
        CsvTable copy(QStringLiteral("copy"), LocaleForms::hungarian());
        // openCopy takes the stored rows, so the text pending stays out, and the copy starts at
        // its own record 1 though the source stands on 2.
        copy.openCopy(*table);

        QCOMPARE(column(copy, QStringLiteral("name")), (QStringList{"a", "b", "c"}));
        QCOMPARE(copy.recordNumber(), 1);
        copy.setRecordNumber(3);
        copy.edit();
        copy.setFieldText(0, "C");
        copy.post();
        // The copy has no file to wait for, so committing succeeds with a change just stored. On
        // the table opened from a file below, the same call fails until the change is written.
        copy.commitPendingUpdates();
        copy.close();

        QCOMPARE(column(*table, QStringLiteral("name")), (QStringList{"a", "b", "c"}));
        // The source's edit is still open with its text; neither copying nor closing the copy
        // ended it.
        QCOMPARE(table->fieldText(0), QStringLiteral("pending"));
        QCOMPARE(readFile(m_file), kThree);
        QCOMPARE(copy.fileName(), QString());

        // Opened from a file again, the table keeps a change log as ever.
        copy.setFileName(m_file);
        copy.open();
        copy.edit();
        copy.setFieldText(0, "A");
        copy.post();
        QVERIFY(errorText([&] { copy.commitPendingUpdates(); }).startsWith(QStringLiteral("copy : ")));
        // With the table open and its change not yet written, openCopy is refused as well.
        QVERIFY(errorText([&] { copy.openCopy(*table); }) != QStringLiteral("<no error>"));
    }

    // A field added to an open table: the empty text in every row, the rows
    // as they were, and a file that reads back with it.
    void addField_data()
    {
        // written is the file as it would be with the new field left empty; addField puts one more
        // text into it further down.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("header only") << QByteArray("a,b\r\n") << QByteArray("a,b,Új\r\n");
        QTest::newRow("lines kept as read")
            << QByteArray("a,b\r\n1,2\r\n3,4\r\n") << QByteArray("a,b,Új\r\n1,2,\r\n3,4,\r\n");
        // The short line gets an empty cell for b as well as for the new field, and the lone LF
        // ends become CR LF.
        QTest::newRow("quoted cells, a short line and lone LF ends")
            << QByteArray("a,b\n\"x,\"\"y\",\" z\"\n5\n") << QByteArray("a,b,Új\r\n\"x,\"\"y\",\" z\",\r\n5,,\r\n");
        QTest::newRow("a remark with a line break")
            << QByteArray("a,b\r\n\"p\r\nq\",2\r\n") << QByteArray("a,b,Új\r\n\"p\r\nq\",2,\r\n");
    }

    void addField()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, written);
        auto table = openOn(content);
        const int rows = table->recordCount();
        QStringList before;
        for (int r = 0; r < rows; ++r)
            before << table->storedText(r, 0) + u'|' + table->storedText(r, 1);
        QList<TableEvent::Kind> told;
        const ObserverHandle handle = table->observe([&](CsvTable &, const TableEvent &e) { told << e.kind; });

        table->addField(QStringLiteral("Új"));

        // Observers are told of a reset and then of an opening, as with a new file, so what they
        // remember about the fields can be built again.
        QCOMPARE(told, (QList<TableEvent::Kind>{TableEvent::Kind::AboutToReset, TableEvent::Kind::Opened}));
        QCOMPARE(table->fieldNames(), (QStringList{"a", "b", "Új"}));
        QCOMPARE(table->findField(QStringLiteral("Új")), 2);
        QCOMPARE(table->recordCount(), rows);
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(table->storedText(r, 0) + u'|' + table->storedText(r, 1), before.at(r));
            // The new field has a value, the empty text, also in a row whose line was short; this
            // is not the same as a cell missing from the file.
            QVERIFY(table->storedHasValue(r, 2));
            QCOMPARE(table->storedText(r, 2), QString());
        }
        QVERIFY(table->hasUnsavedRows());
        // Holds for the table without rows too, so the changed header alone counts as something to
        // write.
        QVERIFY(table->pendingChangeCount() > 0);

        // The new field is written into and stored like any other.
        if (rows > 0) {
            table->last();
            table->edit();
            table->fieldByName(QStringLiteral("Új")).setText(QStringLiteral("12 442"));
            table->post();
            // Two bytes before the end is the place before the last CR LF, in the empty last cell
            // of the last row: 3,4, becomes 3,4,12 442. The blank is inside the text, so no quotes
            // are needed.
            written.insert(written.size() - 2, "12 442");
        }
        table->writeToFile(m_file);
        QCOMPARE(table->pendingChangeCount(), 0);
        QCOMPARE(readFile(m_file), written);
        table->close();
        table->open();
        QCOMPARE(table->fieldNames(), (QStringList{"a", "b", "Új"}));
        QCOMPARE(table->recordCount(), rows);
        table->close();
        QCOMPARE(readFile(m_file), written);
    }

    // Closing writes the added field too: it is a change like a store.
    void addedFieldWrittenAtClose()
    {
        auto table = openOn(kThree);
        table->addField(QStringLiteral("extra"));
        table->close();
        QCOMPARE(readFile(m_file), QByteArray("name,extra\r\na,\r\nb,\r\nc,\r\n"));
    }

    void addFieldRefused()
    {
        auto table = openOn(kThree);
        // Names are compared with a to z folded, so NAME repeats name. The error quotes the name
        // as it was given.
        QCOMPARE(errorText([&] { table->addField(QStringLiteral("NAME")); }),
            QStringLiteral("CsvData1 : Duplicate field name \"NAME\""));
        QCOMPARE(errorText([&] { table->addField(QString()); }), QStringLiteral("CsvData1 : Field needs a name"));
        // A field cannot be added while a row is being edited or inserted. The refusal leaves the
        // edit open with its text, and after the cancels neither the fields nor the rows show a
        // trace of the attempts.
        table->edit();
        table->setFieldText(0, "A");
        QVERIFY(errorText([&] { table->addField(QStringLiteral("extra")); }).startsWith(QStringLiteral("CsvData1 : ")));
        QCOMPARE(table->state(), CsvTable::State::Edit);
        QCOMPARE(table->fieldText(0), QStringLiteral("A"));
        table->cancel();
        table->append();
        QVERIFY(errorText([&] { table->addField(QStringLiteral("extra")); }).startsWith(QStringLiteral("CsvData1 : ")));
        table->cancel();
        QCOMPARE(table->fieldNames(), QStringList{QStringLiteral("name")});
        QVERIFY(!table->hasUnsavedRows());
        table->close();
        QVERIFY(errorText([&] { table->addField(QStringLiteral("extra")); }).startsWith(QStringLiteral("CsvData1 : ")));
        QCOMPARE(readFile(m_file), kThree);
    }

    void changeLogAndFailedWrites()
    {
        auto table = openOn(kThree);
        table->edit();
        table->setFieldText(0, "A");
        table->post();
        QCOMPARE(table->pendingChangeCount(), 1);

        // The folder nincs does not exist, and the write does not create it.
        const QString missingFolder = m_dir.filePath(QStringLiteral("nincs/szamla.csv"));
        QVERIFY(errorText([&] {
            table->writeToFile(missingFolder);
        }).startsWith(QStringLiteral("Unable to create file \"%1\": ").arg(missingFolder)));
        // Committing fails as long as the stored change is in no file. After the write further
        // down the same call passes.
        QVERIFY(errorText([&] { table->commitPendingUpdates(); }).startsWith(QStringLiteral("CsvData1 : ")));

        // A folder standing where the file should be: refused, nothing left behind.
        const QString folderInTheWay = m_dir.filePath(QStringLiteral("mappa.csv"));
        QDir().mkpath(folderInTheWay);
        QVERIFY(errorText([&] { table->writeToFile(folderInTheWay); }).startsWith(QStringLiteral("Unable to create")));
        // Lists files only, so the folder mappa.csv does not count, while a temporary file left by
        // the failed write would.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("szamla.csv")});

        // The stored change reaches the file with the next write that succeeds.
        table->writeToFile(m_file);
        QCOMPARE(table->pendingChangeCount(), 0);
        table->commitPendingUpdates();
        QCOMPARE(readFile(m_file), QByteArray("name\r\nA\r\nb\r\nc\r\n"));
    }

#ifdef Q_OS_UNIX
    // A disk that fills up halfway through the write: the old content stays whole.
    void writeFailingHalfwayKeepsTheOldFile()
    {
        auto table = openOn(kThree);
        table->edit();
        table->setFieldText(0, QString(200, u'x'));
        table->post();
        // With the 40 rows the file would have 8,294 bytes, about twice the limit set below, so
        // the write breaks off on the way.
        for (int i = 0; i < 40; ++i) {
            table->append();
            table->setFieldText(0, QString(200, u'y'));
            table->post();
        }

        // The size limit and the signal handler belong to the whole process, so the old ones are
        // kept for putting back.
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Past the limit the system sends SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write returns an error that the table can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString text = errorText([&] { table->writeToFile(m_file); });
        // Put back before the checks: a failing check returns from the test and would leave the
        // limit in force for the tests after it.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY2(text.startsWith(QStringLiteral("Unable to create file \"%1\": ").arg(m_file)), qPrintable(text));
        QCOMPARE(readFile(m_file), kThree);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("szamla.csv")});
        QVERIFY(table->pendingChangeCount() > 0);

        table->writeToFile(m_file);
        // One header line, the three first rows and the 40 added ones make 44, so the changes kept
        // after the failure are all written.
        QCOMPARE(readFile(m_file).count('\n'), 44);
    }
#endif

    void closeFailureKeepsTheTableOpen()
    {
        auto table = openOn(kThree);
        table->last();
        table->remove();
        QFile::remove(m_file);
        QDir().mkpath(m_file); // a folder where the file was
        QVERIFY(errorText([&] { table->close(); }).startsWith(QStringLiteral("Unable to create file")));
        // A failed close keeps the rows in memory, with the removed one gone. Once the folder is
        // out of the way, the same close writes them.
        QVERIFY(table->isOpen());
        QCOMPARE(table->recordCount(), 2);
        QDir(m_file).removeRecursively();
        table->close();
        QCOMPARE(readFile(m_file), QByteArray("name\r\na\r\nb\r\n"));
    }
};

// Lines end in CR LF and need no quotes, just as the writer makes them, so an unchanged table
// written back is equal byte for byte.
const QByteArray TestCsvTable::kThree = "name\r\na\r\nb\r\nc\r\n";

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
