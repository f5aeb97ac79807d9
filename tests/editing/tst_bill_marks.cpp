// The grid's marks: after any change of either table, and once the work
// scheduled for it is done, they are exactly what a check of the whole file
// finds, on the rows a view shows.

#include "calc/CalcFixture.h"

#include "calc/CalculationRun.h"
#include "data/TypedDates.h"
#include "editing/BillMarks.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalcTest;
namespace F = BillFields;

namespace {

using Weight = BillFinding::Weight;

// A cell's finding as "record field", with " warning" after a warning.
QString cellPlace(int record, const QString &field, Weight weight)
{
    // An error on bill 3 gives "3 Átalány mennyiség", and a warning has " warning" after the
    // field. The two last texts are filled in by one arg() call, so a percent sign in a field name
    // could not be taken for a place marker.
    return QStringLiteral("%1 %2%3").arg(record).arg(
        field, weight == Weight::Warning ? QStringLiteral(" warning") : QString());
}

// A finding as a cell's place, or "record elavult" for information on the
// bill; the first finding of a cell is the one it shows.
QStringList fromCheck(const CsvTable &bills, const CsvTable &discounts)
{
    QStringList out;
    // This list remembers a cell by record and field alone, without the weight. If a cell has an
    // error first and a warning later, the second is skipped, although its place would read
    // differently.
    QStringList cells;
    for (const BillFinding &finding : BillCheck::check(bills, discounts)) {
        const Weight weight = BillCheck::weight(finding.kind);
        const QString cell = QStringLiteral("%1 %2").arg(finding.record).arg(finding.field);
        // Information belongs to the bill and not to a cell, so the field is dropped. Several such
        // findings on bill 3 all become "3 elavult", and the check further down lets it in only
        // once.
        const QString place = weight == Weight::Information ? QStringLiteral("%1 elavult").arg(finding.record)
                                                            : cellPlace(finding.record, finding.field, weight);
        if (weight != Weight::Information) {
            if (cells.contains(cell))
                continue;
            cells << cell;
        }
        if (!out.contains(place))
            out << place;
    }
    // The check and the marks may list their places in a different order, so both sides are
    // sorted. The order is that of text, with "10" before "2", which does no harm as long as both
    // use it.
    out.sort();
    return out;
}

// The same, as the marks have it for the stored rows.
QStringList fromMarks(const BillMarks &marks, const CsvTable &bills)
{
    QStringList out;
    for (int row = 0; row < bills.recordCount(); ++row) {
        for (int field = 0; field < bills.fieldCount(); ++field) {
            // Rows count from 0 and records from 1, so row 2 is written as bill 3. This holds only
            // while no bill is being inserted, because an insert moves the rows after it down by
            // one.
            if (!marks.cellFinding(row, field).isEmpty())
                out << cellPlace(row + 1, bills.fieldNames().at(field), marks.cellWeight(row, field));
        }
        if (!marks.staleFinding(row).isEmpty())
            out << QStringLiteral("%1 elavult").arg(row + 1);
    }
    out.sort();
    return out;
}

Values octoberBill()
{
    // The meter reading of 5300 follows the 5200 of the September bill, so the readings go on
    // rising from one bill to the next.
    return with(workedBill(), {{F::KezdoDatum, "2022-10-01"}, {F::ZaroDatum, "2022-10-31"}, {F::Oraallas, "5300"}});
}

} // namespace

// The tests compare two ways to the same places: fromMarks() asks the marks kept up to date change
// by change, and fromCheck() checks both tables from the start. The static helpers set up computed
// bills and carry out the named changes between comparisons.
class TestBillMarks : public QObject {
    Q_OBJECT

    // Four computed bills of 2022.
    static void computedBills(Fixture &f)
    {
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        f.addBill(workedBill());
        f.addBill(
            with(workedBill(), {{F::KezdoDatum, "2022-09-01"}, {F::ZaroDatum, "2022-09-30"}, {F::Oraallas, "5200"}}));
        f.addBill(octoberBill());
        // The bills are computed from first to last because a bill builds on the one before it.
        // Computing bill 2 after bill 3 could leave bill 3 stale, and the tests start from a file
        // with no marks at all.
        for (int record = 1; record <= 4; ++record) {
            f.bills.setRecordNumber(record);
            QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, record));
        }
    }

    static void edit(Fixture &f, int record, const Values &values)
    {
        // The values are filled in within a single edit, so they make one store however many there
        // are.
        f.bills.setRecordNumber(record);
        f.bills.edit();
        f.fill(values);
        f.bills.post();
    }

    static void step(Fixture &f, const QString &name)
    {
        if (name == QStringLiteral("3 unreadable")) {
            // A word where a number is expected is stored as typed. The table accepts it, and it
            // is for the check to find it.
            edit(f, 3, {{F::AtalanyMennyiseg, "száz"}});
        } else if (name == QStringLiteral("3 mended")) {
            edit(f, 3, {{F::AtalanyMennyiseg, "100"}});
        } else if (name == QStringLiteral("2 reading raised")) {
            edit(f, 2, {{F::Oraallas, "5150"}});
        } else if (name == QStringLiteral("2 computed")) {
            f.bills.setRecordNumber(2);
            QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 2));
        } else if (name == QStringLiteral("2 balance unreadable")) {
            edit(f, 2, {{F::Egyenleg, "abc"}});
        } else if (name == QStringLiteral("3 closed")) {
            edit(f, 3, {{F::Lezart, "1"}});
        } else if (name == QStringLiteral("1 deleted")) {
            f.bills.setRecordNumber(1);
            f.bills.remove();
        } else if (name == QStringLiteral("2 inserted")) {
            // The new bill goes in before bill 2, so the old bill 2 becomes 3 and the old bill 3
            // becomes 4.
            f.bills.setRecordNumber(2);
            f.bills.insert();
            f.fill({{F::KezdoDatum, "2022-07-15"}});
            f.bills.post();
        } else if (name == QStringLiteral("discount changed")) {
            f.discounts.first();
            f.discounts.edit();
            f.discounts.fieldByName(DiscountFields::Mennyiseg).setText(QStringLiteral("365"));
            f.discounts.post();
        } else if (name == QStringLiteral("supplier column added")) {
            f.bills.addField(BillCheck::SupplierPayable);
        } else if (name == QStringLiteral("2 supplier differs")) {
            edit(f, 2, {{BillCheck::SupplierPayable, "1"}});
        } else if (name == QStringLiteral("reopened mended")) {
            // The stored text is read from disk, mended in memory and written back only after
            // close(), so nothing the table may write while closing can replace it. Opening then
            // brings in rows the marks have not seen.
            QByteArray content = TestSupport::readFile(f.billFile());
            content.replace("száz", "100");
            f.bills.close();
            QVERIFY(TestSupport::writeFile(f.billFile(), content));
            f.bills.open();
        } else {
            // A misspelt step name fails the test here. Otherwise the step would change nothing
            // and the row would go on with the wrong state.
            QFAIL(qPrintable(QStringLiteral("no step ") + name));
        }
    }

private Q_SLOTS:
    void marksFollowEveryChange_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The two columns hold places as cellPlace() writes them, or "elavult" ones. An empty text
        // means that there is nothing to look for.
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");

        QTest::newRow("as computed") << QStringList{} << QString() << QString();
        QTest::newRow("unreadable text stored") << QStringList{"3 unreadable"} << "3 Átalány mennyiség" << QString();
        QTest::newRow("unreadable text mended")
            << QStringList{"3 unreadable", "3 mended"} << QString() << "3 Átalány mennyiség";
        // Raising the reading makes only bill 2 stale. Bill 3 still agrees with the stored results
        // of bill 2, which have not changed yet.
        QTest::newRow("reading raised") << QStringList{"2 reading raised"} << "2 elavult"
                                        << "3 elavult";
        // Computing bill 2 clears its own mark and changes the results bill 3 was built on, so the
        // mark moves on to bill 3.
        QTest::newRow("raised bill computed") << QStringList{"2 reading raised", "2 computed"} << "3 elavult"
                                              << "2 elavult";
        // The next bill's store decides whether this bill's text is read.
        QTest::newRow("text the next bill reads") << QStringList{"2 balance unreadable"} << "2 Egyenleg" << QString();
        QTest::newRow("next bill closed")
            << QStringList{"2 balance unreadable", "3 closed"} << QString() << "2 Egyenleg";
        // The mark has to move with its bill: with bill 1 gone, the text of bill 3 is found on
        // bill 2. The next row shows the opposite shift, from 3 to 4.
        QTest::newRow("bill before deleted") << QStringList{"3 unreadable", "1 deleted"} << "2 Átalány mennyiség"
                                             << "3 Átalány mennyiség";
        QTest::newRow("bill inserted before") << QStringList{"3 unreadable", "2 inserted"} << "4 Átalány mennyiség"
                                              << "3 Átalány mennyiség";
        QTest::newRow("discount table changed") << QStringList{"discount changed"} << "3 elavult" << QString();
        QTest::newRow("supplier's figure differs") << QStringList{"supplier column added", "2 supplier differs"}
                                                   << "2 Szolgáltató szerint fizetendő warning" << QString();
        QTest::newRow("file opened again")
            << QStringList{"3 unreadable", "reopened mended"} << QString() << "3 Átalány mennyiség";
    }

    void marksFollowEveryChange()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        Fixture f(LocaleForms::hungarian());
        computedBills(f);
        BillMarks marks(f.bills, f.discounts);
        // The first check is scheduled and not run in the constructor. QTRY_VERIFY keeps the event
        // loop going until it is done, which a plain QVERIFY would not do.
        QTRY_VERIFY(!marks.isPending());
        QCOMPARE(fromMarks(marks, f.bills), QStringList{});

        for (const QString &name : steps) {
            step(f, name);
            // The marks are brought up to date once the change is over.
            QVERIFY(marks.isPending());
            QTRY_VERIFY(!marks.isPending());
            // The comparison is made after every step, so a wrong state in between is caught even
            // if a later step would hide it.
            QCOMPARE(fromMarks(marks, f.bills), fromCheck(f.bills, f.discounts));
        }
        // Equal lists alone could both lack the same finding. The named places make sure that the
        // step had the effect its row is about.
        const QStringList shown = fromMarks(marks, f.bills);
        if (!present.isEmpty())
            QVERIFY2(shown.contains(present), qPrintable(shown.join(QStringLiteral("; "))));
        if (!absent.isEmpty())
            QVERIFY2(!shown.contains(absent), qPrintable(shown.join(QStringLiteral("; "))));
    }

    // While a new bill is being inserted, a view counts it among its rows:
    // the marks of the bills after it are a row further down, and it has none.
    void viewRowsDuringAnInsert()
    {
        Fixture f(LocaleForms::hungarian());
        computedBills(f);
        step(f, "3 unreadable");
        BillMarks marks(f.bills, f.discounts);
        // finish() does the outstanding work on the spot, so the marks can be read on the next
        // line without running the event loop.
        marks.finish();
        const int field = f.bills.findField(F::AtalanyMennyiseg);
        QVERIFY(!marks.cellFinding(2, field).isEmpty());

        f.bills.setRecordNumber(2);
        // The insert at bill 2 puts the new bill in view row 1. The old bill 2 moves to row 2 and
        // the old bill 3, with its mark, from row 2 to row 3. After cancel() the mark is back in
        // row 2 and row 3 has none.
        f.bills.insert();
        QCOMPARE(marks.cellFinding(1, field), QString());
        QCOMPARE(marks.cellFinding(2, field), QString());
        QVERIFY(marks.cellFinding(3, field).contains(QStringLiteral("„száz”")));
        f.bills.cancel();
        QVERIFY(!marks.cellFinding(2, field).isEmpty());
        QCOMPARE(marks.cellFinding(3, field), QString());
    }

    // A field written into the bill being edited or inserted is checked at
    // once, before any store and without waiting for the window's turn: its
    // frame appears or goes, the other cells keep theirs, and cancelling
    // brings back the stored bill's marks. A store keeps what was typed
    // until the check after it, which then agrees with the whole file's.
    void typedCellsAreCheckedAtOnce_data()
    {
        QTest::addColumn<bool>("newBill");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("explained");
        QTest::addColumn<QString>("right");

        for (const bool newBill : {false, true}) {
            const char *bill = newBill ? "new bill" : "edited bill";
            QTest::addRow("%s, number", bill) << newBill << F::AtalanyMennyiseg << "száz"
                                              << "„száz”"
                                              << "100";
            // An emptied number is an error of its own kind, so the explanation says that the
            // field is empty and quotes no text.
            QTest::addRow("%s, number emptied", bill) << newBill << F::KorrekciosTenyezo << ""
                                                      << "de üres"
                                                      << "1,0256";
            // The date fields come from the list in TypedDates, so a field added there is tested
            // here as well. There is no month 13, and the right value uses the form with hyphens,
            // which must be accepted too.
            for (const QString &field : TypedDates::billFields()) {
                QTest::addRow("%s, %s", bill, qPrintable(field)) << newBill << field << "2022. 13. 01."
                                                                 << "(„2022. 13. 01.”) nem olvasható"
                                                                 << "2022-10-05";
            }
        }
    }

    void typedCellsAreCheckedAtOnce()
    {
        QFETCH(bool, newBill);
        QFETCH(QString, field);
        QFETCH(QString, wrong);
        QFETCH(QString, explained);
        QFETCH(QString, right);
        Fixture f(LocaleForms::hungarian());
        computedBills(f);
        // A stored mark elsewhere on the bill stays as it is.
        edit(f, 3, {{F::Futoertek, "sok"}});
        BillMarks marks(f.bills, f.discounts);
        marks.finish();
        const int index = f.bills.findField(field);
        const int other = f.bills.findField(F::Futoertek);
        // Row 2 is bill 3. A bill inserted at record 3 takes the same view row, so one row number
        // serves both cases.
        const int row = 2;
        QVERIFY(!marks.cellFinding(row, other).isEmpty());
        QCOMPARE(marks.cellFinding(row, index), QString());

        const auto begin = [&] {
            f.bills.setRecordNumber(3);
            if (newBill)
                f.bills.insert();
            else
                f.bills.edit();
        };
        begin();
        // The spy is set up after the edit or insert has begun, so the signals of that step do not
        // count. From here each typed text must give exactly one.
        QSignalSpy changed(&marks, &BillMarks::rowsChanged);
        f.bills.setFieldText(index, wrong);
        QVERIFY2(marks.cellFinding(row, index).contains(explained), qPrintable(marks.cellFinding(row, index)));
        QCOMPARE(marks.cellWeight(row, index), Weight::Error);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), row);
        // Checking a typed cell leaves nothing scheduled. The result is there when setFieldText()
        // returns, without the event loop having run.
        QVERIFY(!marks.isPending());
        // The bill's other marks are the stored bill's; a new bill has none.
        QCOMPARE(marks.cellFinding(row, other).isEmpty(), newBill);

        f.bills.setFieldText(index, right);
        QCOMPARE(marks.cellFinding(row, index), QString());
        QCOMPARE(changed.size(), 2);
        // The bill is still being edited or inserted, so the frame came and went without any
        // store.
        QCOMPARE(f.bills.state(), newBill ? CsvTable::State::Insert : CsvTable::State::Edit);

        f.bills.setFieldText(index, wrong);
        f.bills.cancel();
        // The wrong text was thrown away by the cancel, so its mark goes too, while the mark of
        // the stored bill is seen again, also where a new bill had covered the row.
        QCOMPARE(marks.cellFinding(row, index), QString());
        QVERIFY(!marks.cellFinding(row, other).isEmpty());

        begin();
        f.bills.setFieldText(index, wrong);
        f.bills.post();
        // Here the check after the store has not run yet, and the mark must not flicker off in the
        // meantime. The same line after the wait shows that the check came to the same finding.
        QVERIFY(marks.cellFinding(row, index).contains(explained));
        QTRY_VERIFY(!marks.isPending());
        QVERIFY(marks.cellFinding(row, index).contains(explained));
        QCOMPARE(fromMarks(marks, f.bills), fromCheck(f.bills, f.discounts));
    }

    // A large file is checked a slice at a time, so the window gets its
    // turn between slices; a store afterwards looks at its neighbours only.
    void largeFileIsCheckedInSlices()
    {
        Fixture f(LocaleForms::hungarian());
        f.addDiscount(discount2022());
        f.addBill(previousBill());
        // With the bill before them these make 601 bills, with readings from 5100 to 5699. None is
        // computed, so there is a mark to find even near the end of the file.
        for (int i = 0; i < 600; ++i)
            f.addBill(with(workedBill(), {{F::Oraallas, QString::number(5100 + i)}}));
        BillMarks marks(f.bills, f.discounts);
        // The spy can be set up after the marks are made, because their work waits for the event
        // loop and no slice has run yet.
        QSignalSpy changed(&marks, &BillMarks::rowsChanged);
        QTRY_VERIFY(!marks.isPending());
        // Three signals or more show that the file was not checked in one go.
        QVERIFY2(changed.size() >= 3, qPrintable(QString::number(changed.size())));
        QVERIFY(!marks.staleFinding(599).isEmpty());

        changed.clear();
        f.bills.setRecordNumber(300);
        QVERIFY(calculateoneClick(f.bills, f.discounts, f.errorlog, 300));
        QTRY_VERIFY(!marks.isPending());
        // One signal for rows 298 to 300 means that only bills 299, 300 and 301 were looked at:
        // the stored bill and its two neighbours. Row 299 is bill 300 itself, which is no longer
        // stale.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), 298);
        QCOMPARE(changed.first().at(1).toInt(), 300);
        QCOMPARE(marks.staleFinding(299), QString());
    }
};

// The scheduled checks need an event loop but no window, and the QCoreApplication made here
// provides it.
QTEST_GUILESS_MAIN(TestBillMarks)
#include "tst_bill_marks.moc"
