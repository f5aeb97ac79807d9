// The bill grid's marks as the user types: a cell is checked as the editor
// leaves it, before the bill is stored, and a date that reads as none is
// marked in every date column with a tooltip that says what to type.

#include "MainWindowFixture.h"

#include "data/TypedDates.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Bills of 2024 a month apart, each with its reading date.
QByteArray billsFrom(int count, const BillFiles::Bill &changes = {})
{
    QList<BillFiles::Bill> bills;
    for (int i = 0; i < count; ++i) {
        const QDate start = QDate(2024, 1, 1).addMonths(i);
        const QDate end = start.addMonths(1).addDays(-1);
        const auto hu = [](const QDate &date) { return date.toString(QStringLiteral("yyyy. MM. dd.")); };
        BillFiles::Bill bill = {{F::KezdoDatum, hu(start)}, {F::ZaroDatum, hu(end)}, {F::OraallasDatum, hu(end)},
            {F::AtalanyMennyiseg, QStringLiteral("180")}, {F::KedvezmenyEve, QStringLiteral("2024")},
            {F::Lezart, QStringLiteral("0")}, {F::KedvezmenyNyito, QStringLiteral("0")},
            {F::KedvezmenyZaro, QStringLiteral("0")}, {F::Befizetett, QStringLiteral("0")},
            {F::KovetkezohozTartozo, QStringLiteral("0")}, {F::Fizetendo, QString::number(100 + i)}};
        if (i == 1) {
            for (auto change = changes.cbegin(); change != changes.cend(); ++change)
                bill[change.key()] = change.value();
        }
        bills << bill;
    }
    return BillFiles::content(bills);
}

// Whether the cell is drawn with a frame: its edge differs from its inside.
bool framed(DataGrid *grid, const QModelIndex &cell)
{
    grid->scrollTo(cell);
    QCoreApplication::processEvents();
    const QImage image = grid->viewport()->grab(grid->visualRect(cell)).toImage();
    return image.pixelColor(1, image.height() / 2) != image.pixelColor(4, image.height() / 2);
}

QString tooltip(DataGrid *grid, const QModelIndex &cell)
{
    grid->scrollTo(cell);
    QCoreApplication::processEvents();
    const QRect rect = grid->visualRect(cell);
    QHelpEvent help(QEvent::ToolTip, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

class TestMainfrmMarks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frameFollowsTheEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("marked");

        QTest::newRow("number corrected") << F::AtalanyMennyiseg << "sok"
                                          << "150" << false;
        QTest::newRow("number spoilt") << F::AtalanyMennyiseg << "180"
                                       << "sok" << true;
        for (const QString &field : TypedDates::billFields()) {
            const QByteArray name = field.toUtf8();
            QTest::addRow("%s corrected", name.data()) << field << "tegnap"
                                                       << "2024-02-10" << false;
            QTest::addRow("%s corrected in the file's form", name.data()) << field << "tegnap"
                                                                          << "2024. 02. 10." << false;
            QTest::addRow("%s spoilt", name.data()) << field << "2024. 02. 10."
                                                    << "2024. 02. 30." << true;
        }
    }

    // The frame appears or goes as soon as the editor leaves the cell; the
    // bill is still being edited and the file is as it was.
    void frameFollowsTheEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, marked);
        Window w;
        QVERIFY(writeFile(w.bills(), billsFrom(3, {{field, stored}})));
        w.start();
        DataGrid *grid = w.grid1();
        auto *marks = w.frm->findChild<BillMarks *>();
        QTRY_VERIFY(!marks->isPending());
        const QModelIndex cell = grid->model()->index(1, w.column(field));
        QCOMPARE(framed(grid, cell), !marked);
        const QByteArray file = readFile(w.bills());

        w.typeIntoCell(grid, 1, cell.column(), typed);

        QCOMPARE(w.table().state(), CsvTable::State::Edit);
        QCOMPARE(w.table().storedText(1, w.table().findField(field)), stored);
        QCOMPARE(readFile(w.bills()), file);
        QCOMPARE(cell.data().toString(), typed);
        QCOMPARE(cell.data(CsvTableModel::FindingRole).toString().isEmpty(), !marked);
        QCOMPARE(framed(grid, cell), marked);
        // The other cells of the bill keep their look.
        QVERIFY(!framed(grid, grid->model()->index(1, w.column(F::Megjegyzes))));
    }

    // Stored, a date that reads as none stays as typed, in a red frame whose
    // tooltip says which form to type; one that reads is stored in the
    // file's form.
    void datesAreMarkedOrWrittenInTheFilesForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tip");

        const QString hint = QStringLiteral("Ide dátumot írjon, ÉÉÉÉ. HH. NN. alakban (például 2024. 08. 01.).");
        for (const QString &field : TypedDates::billFields()) {
            const QByteArray name = field.toUtf8();
            QTest::addRow("%s no date", name.data())
                << field << "tegnap"
                << "tegnap" << QStringLiteral("A beírt szöveg („tegnap”) nem olvasható. ") + hint;
            QTest::addRow("%s US form", name.data())
                << field << "2/10/2024"
                << "2/10/2024" << QStringLiteral("A beírt szöveg („2/10/2024”) nem olvasható. ") + hint;
            QTest::addRow("%s dashes", name.data()) << field << "2024-02-10"
                                                    << "2024. 02. 10." << QString();
            QTest::addRow("%s dots", name.data()) << field << "2024.2.10"
                                                  << "2024. 02. 10." << QString();
        }
    }

    void datesAreMarkedOrWrittenInTheFilesForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        Window w;
        QVERIFY(writeFile(w.bills(), billsFrom(3)));
        w.start();
        DataGrid *grid = w.grid1();
        auto *marks = w.frm->findChild<BillMarks *>();
        const QModelIndex cell = grid->model()->index(1, w.column(field));

        w.typeIntoCell(grid, 1, cell.column(), typed);
        w.clickBill(2);
        QCOMPARE(w.table().state(), CsvTable::State::Browse);
        QTRY_VERIFY(!marks->isPending());

        QCOMPARE(cell.data().toString(), shown);
        QCOMPARE(w.table().storedText(1, w.table().findField(field)), shown);
        // A period date that reads as none stops the store's saving (see the
        // departures); one that reads is in the file as the grid shows it.
        if (tip.isEmpty())
            QVERIFY(readFile(w.bills()).contains(shown.toUtf8()));
        QCOMPARE(cell.data(CsvTableModel::FindingRole).toString(), tip);
        QCOMPARE(framed(grid, cell), !tip.isEmpty());
        if (!tip.isEmpty())
            QVERIFY2(tooltip(grid, cell).contains(tip.toHtmlEscaped()), qPrintable(tooltip(grid, cell)));
    }

    // Checking the typed cell costs a small part of what storing the bill
    // does, which rewrites the whole file: on a file of some hundreds of
    // bills, under a tenth.
    void typedCheckIsATenthOfAStore()
    {
        constexpr int kBills = 500;
        constexpr int kRuns = 9;
        Window w;
        QVERIFY(writeFile(w.bills(), billsFrom(kBills)));
        w.start();
        DataGrid *grid = w.grid1();
        auto *model = grid->model();
        auto *marks = w.frm->findChild<BillMarks *>();
        QTRY_VERIFY(!marks->isPending());
        const int row = kBills / 2;
        w.clickBill(row);
        const QModelIndex amount = model->index(row, w.column(F::AtalanyMennyiseg));
        const QModelIndex comment = model->index(row, w.column(F::Megjegyzes));

        QList<qint64> checks;
        QList<qint64> stores;
        for (int run = 0; run < kRuns; ++run) {
            marks->takeWorkNanoseconds();
            QVERIFY(model->setData(amount, run % 2 ? QStringLiteral("180") : QStringLiteral("sok")));
            checks << marks->takeWorkNanoseconds();
            QCOMPARE(amount.data(CsvTableModel::FindingRole).toString().isEmpty(), run % 2 == 1);

            QVERIFY(model->setData(comment, QString::number(run)));
            const QByteArray before = readFile(w.bills());
            QElapsedTimer timer;
            timer.start();
            w.table().post();
            stores << timer.nsecsElapsed();
            QVERIFY(readFile(w.bills()) != before);
            QTRY_VERIFY(!marks->isPending());
        }
        const qint64 check = median(checks);
        const qint64 store = median(stores);
        qInfo("%d bills: a typed cell checked in %.3f ms, a store in %.3f ms (%.4fx)", kBills, check / 1e6, store / 1e6,
            double(check) / double(store));
        QVERIFY(check > 0);
        QVERIFY2(check * 10 < store, qPrintable(QStringLiteral("%1 ns against %2 ns").arg(check).arg(store)));
    }
};

QTEST_MAIN(TestMainfrmMarks)
#include "tst_mainfrm_marks.moc"
