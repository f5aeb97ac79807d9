// The "Összesítő" tab's view: the year rows in the user's forms under
// Hungarian titles, the newest year's remaining allowance with its dashed
// forecast, a zero line and the period's end, nothing drawn when there is
// nothing to draw, and file text shown as it stands.

#include "calc/CalcFixture.h"

#include "PdfText.h"
#include "ScriptedPrompts.h"
#include "calc/YearSummary.h"
#include "ui/YearSummaryView.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QValueAxis>
#include <QtTest>

using namespace BillFields;
using namespace CalcTest;

namespace {

// Feeds small bill and discount tables through YearSummary::compute into a YearSummaryView and
// checks the grid, the chart, the hints and the paper output. The helpers build table rows with
// sensible defaults, and ViewFixture keeps tables and view together, fills them and gives access
// to cells, series and axes. The paper tests build the view with scripted prompts and an error log
// instead, click its buttons, and then look at the proposed names, the log and the files. Expected
// figures follow from the quantities in the helpers, so changing a helper shifts the expectations
// of several tests.
QString iso(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// An ordinary bill read on day, having consumed the given quantity, leaving
// remaining both really and as the supplier counts.
Values read(const QString &start, const QString &year, const QString &day, double consumption, double remaining,
    const Values &changes = {})
{
    // The values in changes are laid over these defaults, so a test names just the fields it cares
    // about. The defaults give a bill of 1000 that is not paid, with 100 in the first category and
    // none in the second.
    return with(
        {{KezdoDatum, start}, {Statusz, ""}, {KedvezmenyEve, year}, {ArkategoriaIKorrigalt, "100"},
            {ArkategoriaII, "0"}, {Fizetendo, "1000"}, {Befizetett, "0"}, {OraallasDatum, day},
            {ValosKedvezmenyesFogyasztas, QString::number(consumption)},
            {KedvezmenyMaradekValos, QString::number(remaining)}, {KedvezmenyMaradekMvm, QString::number(remaining)}},
        changes);
}

Values discount(const QString &year, const QString &quantity)
{
    // The period runs from 1 August to 31 July of the following year: "2024" gives 2024-08-01 to
    // 2025-07-31. The year has to be numeric, as toInt() would turn other text into 0.
    return discountRow(year, year + "-08-01", QString::number(year.toInt() + 1) + "-07-31", quantity);
}

// 2024 at 100 a day, running out on 9 December; a late bill of 2022, a year
// the discount table does not know, with a payable that is not a number.
QList<Values> twoYears()
{
    // For 2024 the sums are payable 2000, paid 1000 (the first bill alone is marked paid) and
    // consumption 6100. At 100 a day the 7000 left after 30 September lasts 70 days: 31 in
    // October, 30 in November and 9 in December. The 2022 bill is put last in the file on purpose,
    // so that file order and year order differ.
    return {read("2024-08-01", "2024", "2024-08-31", 3100, 10000, {{Befizetett, "1"}}),
        read("2024-09-01", "2024", "2024-09-30", 3000, 7000, {{ArkategoriaII, "0.5"}, {KedvezmenyMaradekMvm, "7100"}}),
        read("2022-08-01", "2022", "2022-08-31", 100, 900, {{Fizetendo, "12a"}})};
}

// The view on a summary of a fixture's tables, shown and laid out.
struct ViewFixture {
    // Declared before the view, so the tables are built first and destroyed last.
    Fixture tables;
    YearSummaryView view;

    explicit ViewFixture(const LocaleForms &forms)
        : tables(forms)
        , view(forms)
    {
        // A fixed size, because rows() checks column widths and heights against it.
        view.resize(1198, 365);
        view.show();
    }

    // Adds the rows to the fixture's own tables and shows the summary computed from them. A test
    // that needs other tables for the same view, as nothingToDraw does, builds a second Fixture.
    void show(const QList<Values> &bills, const QList<Values> &discounts)
    {
        tables.addDiscounts(discounts);
        for (const Values &bill : bills)
            tables.addBill(bill);
        view.setSummary(YearSummary::compute(tables.bills, tables.discounts));
        // Handling one round of events can post further layout and paint events, so a few rounds
        // are run before a test measures anything.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Gives one string for each grid row. An empty cell still gets its separators, which is why
    // the expected rows contain runs such as "2022 |  |  |  | 1".
    QStringList shownRows() const
    {
        QStringList out;
        const QAbstractItemModel *model = view.grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }

    // Finds a series by the name shown in the chart. The result is null when no series has that
    // name or the one that has it is not a line.
    QLineSeries *series(const QString &name) const
    {
        for (QAbstractSeries *s : view.chart()->series()) {
            if (s->name() == name)
                return qobject_cast<QLineSeries *>(s);
        }
        return nullptr;
    }
    QDateTimeAxis *dateAxis() const
    {
        // value(0) gives null instead of failing on an empty list, and the cast gives null for an
        // axis of another type.
        return qobject_cast<QDateTimeAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    }
    QValueAxis *valueAxis() const { return qobject_cast<QValueAxis *>(view.chart()->axes(Qt::Vertical).value(0)); }
};

// The x value of a day is its local midnight in milliseconds since the epoch, the scale a
// QDateTimeAxis uses. Such whole numbers fit a double exactly, so points can be compared with
// QCOMPARE.
qreal dayX(const QDate &day)
{
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

// What markup text looks like once a label or hint has rendered it.
QString rendered(const QString &html)
{
    QTextDocument document;
    // Parsing as HTML shows whether text was escaped: "&lt;b&gt;" comes back as "<b>", while a
    // bare <b> tag would disappear.
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

class TestYearSummaryView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titles()
    {
        YearSummaryView view(LocaleForms::hungarian());
        const QStringList expected = {"Év", "Időszak kezdete", "Időszak vége", "Éves kedvezményes mennyiség", "Számlák",
            "I.árkategória korrigált", "II.árkategória", "Fizetendő", "Befizetett", "Kedvezmény maradék valós",
            "Kedvezmény maradék MVM szerint", "Valós kedvezményes fogyasztás", "Utolsó óraállás",
            "Kifogyás várható napja", "Megjegyzés"};
        // The static list and the headers of the model are checked separately. The view has had no
        // summary yet, so the columns must be there from the start.
        QCOMPARE(YearSummaryView::columnTitles(), expected);
        QStringList shown;
        for (int column = 0; column < view.grid()->model()->columnCount(); ++column)
            shown << view.grid()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(shown, expected);
        QCOMPARE(view.grid()->objectName(), QStringLiteral("summaryGrid"));
        QCOMPARE(view.chartView()->objectName(), QStringLiteral("summaryChart"));
        QCOMPARE(view.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A bill file with the supplier's column shows its mismatches after
    // "Befizetett", as figures; another file's summary drops them again.
    void supplierColumns()
    {
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        ViewFixture f(LocaleForms::hungarian());
        // The column has to exist before the bills are added, because they carry values under its
        // name.
        f.tables.bills.addField(supplier);
        // The first bill's 1100.5 differs from its payable 1000 by 100.5 and the second bill's
        // 1000 agrees, so one mismatch with a sum of 100,5 is expected.
        f.show({read("2024-08-01", "2024", "2024-08-31", 3100, 10000, {{supplier, "1100.5"}}),
                   read("2024-09-01", "2024", "2024-09-30", 3000, 7000, {{supplier, "1000"}})},
            {discount("2024", "10000")});

        const QAbstractItemModel *model = f.view.grid()->model();
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->headerData(column, Qt::Horizontal).toString();
        QStringList expected = YearSummaryView::columnTitles();
        // The expected titles are made from the ordinary ones, with the two extra columns put
        // right after "Befizetett".
        const qsizetype paid = expected.indexOf(QStringLiteral("Befizetett"));
        expected.insert(paid + 1, QStringLiteral("Eltérő számlák"));
        expected.insert(paid + 2, QStringLiteral("Eltérések összege (szolgáltató − számított)"));
        QCOMPARE(shown, expected);
        QCOMPARE(YearSummaryView::columnTitles(true), expected);
        const int count = int(expected.indexOf(QStringLiteral("Eltérő számlák")));
        QCOMPARE(model->index(0, count).data().toString(), QStringLiteral("1"));
        QCOMPARE(model->index(0, count + 1).data().toString(), QStringLiteral("100,5"));
        for (int column : {count, count + 1})
            QVERIFY(model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        // The note is still the last column although two columns were inserted before it.
        QCOMPARE(model->index(0, model->columnCount() - 1).data().toString(),
            QStringLiteral("Nincs előző év, az idei átlag alapján."));
        QVERIFY(f.view.grid()->columnWidth(count + 1)
            >= static_cast<const QAbstractItemView *>(f.view.grid())->sizeHintForColumn(count + 1));

        // An empty summary has no supplier's column. The model pointer taken earlier is used
        // again, so the check relies on the view keeping its model across setSummary.
        f.view.setSummary(YearSummary());
        QCOMPARE(model->columnCount(), YearSummaryView::columnTitles().size());
    }

    void rows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<Values>>("bills");
        QTest::addColumn<QStringList>("rows");

        // The bill is numbered by its place in the file, third, and not within its year. The date
        // in brackets follows the user's forms, so %1 is filled in for each locale.
        const QString note2022 = "A kedvezmény éve nincs az alapbeállításoknál. 3. számla (%1): a „Fizetendő” mező "
                                 "nem szám: „12a”";
        // The 2022 row has blanks for the period and quantity, which come from the discount table,
        // for the payable, as "12a" cannot be summed, and for the forecast day. Its other figures
        // are still shown.
        QTest::newRow("runs out, Hungarian")
            << "hu" << twoYears()
            << QStringList{"2024 | 2024. 08. 01. | 2025. 07. 31. | 10000 | 2 | 200 | 0,5 | 2000 | 1000 | 7000 | "
                           "7100 | 6100 | 2024. 09. 30. | 2024. 12. 09. | Nincs előző év, az idei átlag alapján.",
                   "2022 |  |  |  | 1 | 100 | 0 |  | 0 | 900 | 900 | 100 | 2022. 08. 31. |  | "
                       + note2022.arg("2022. 08. 01.")};
        QTest::newRow("runs out, US English")
            << "en" << twoYears()
            << QStringList{"2024 | 8/1/24 | 7/31/25 | 10000 | 2 | 200 | 0.5 | 2000 | 1000 | 7000 | 7100 | 6100 | "
                           "9/30/24 | 12/9/24 | Nincs előző év, az idei átlag alapján.",
                   "2022 |  |  |  | 1 | 100 | 0 |  | 0 | 900 | 900 | 100 | 8/31/22 |  | " + note2022.arg("8/1/22")};
        // One a day: the 9969 left lasts the year.
        QTest::newRow("lasts")
            << "hu" << QList<Values>{read("2024-08-01", "2024", "2024-08-31", 31, 9969, {{Fizetendo, "1234.5"}})}
            << QStringList{"2024 | 2024. 08. 01. | 2025. 07. 31. | 10000 | 1 | 100 | 0 | 1234,5 | 0 | 9969 | 9969 | "
                           "31 | 2024. 08. 31. | nem fogy ki | Nincs előző év, az idei átlag alapján."};
    }

    void rows()
    {
        QFETCH(QString, locale);
        QFETCH(QList<Values>, bills);
        QFETCH(QStringList, rows);

        ViewFixture f(formsFor(locale));
        f.show(bills, {discount("2024", "10000")});

        QCOMPARE(f.shownRows(), rows);
        QVERIFY(f.view.emptyLabel()->isHidden());
        // Every figure and date whole in its column, and all of them in the
        // window's default width; the note takes the rest.
        const QTableView *grid = f.view.grid();
        // QTableView makes sizeHintForColumn protected, while the base class has it public, so the
        // call goes through a base pointer.
        const QAbstractItemView *cells = grid;
        int widths = 0;
        // Stops one short of the last column, since the note may be wider than the room it gets.
        for (int column = 0; column + 1 < grid->model()->columnCount(); ++column) {
            QVERIFY2(
                cells->sizeHintForColumn(column) <= grid->columnWidth(column), qPrintable(QString::number(column)));
            widths += grid->columnWidth(column);
        }
        // Strictly less, so that some width is left for the note column.
        QVERIFY(widths < grid->viewport()->width());
        // Each year in sight above a chart that has the most of the height.
        const int last = grid->model()->rowCount() - 1;
        // The lower edge of the last row lies inside the viewport, so no year needs scrolling to.
        QVERIFY(grid->rowViewportPosition(last) + grid->rowHeight(last) <= grid->viewport()->height());
        QVERIFY(f.view.chartView()->height() > 2 * grid->height());
        // Column 7 is "Fizetendő", taken as a sample of the figures: aligned right and not
        // editable.
        const QModelIndex figure = grid->model()->index(0, 7);
        QVERIFY(figure.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(!(grid->model()->flags(figure) & Qt::ItemIsEditable));
    }

    void newestYearChart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hungarian") << "hu";
        QTest::newRow("US English") << "en";
    }

    void newestYearChart()
    {
        QFETCH(QString, locale);
        const LocaleForms forms = formsFor(locale);
        ViewFixture f(forms);
        f.show(twoYears(), {discount("2024", "10000")});

        QStringList names;
        for (QAbstractSeries *series : f.view.chart()->series())
            names << series->name();
        // The order counts as well as the names, since lists are compared item by item.
        QCOMPARE(names, (QStringList{"Valós kedvezmény maradék", "Előrejelzés", "Nulla", "Időszak vége"}));
        QCOMPARE(
            f.view.chart()->title(), QStringLiteral("Kedvezmény éve: 2024 – Nincs előző év, az idei átlag alapján."));

        // The newest year, 2024, however late the 2022 bill comes.
        QLineSeries *real = f.series("Valós kedvezmény maradék");
        // One point for each day from 31 August to 30 September, both ends included: 30 steps of
        // 100 lead from 10000 down to 7000.
        QCOMPARE(real->count(), 31);
        QCOMPARE(real->at(0), QPointF(dayX(QDate(2024, 8, 31)), 10000));
        QCOMPARE(real->at(30), QPointF(dayX(QDate(2024, 9, 30)), 7000));
        QCOMPARE(real->pen().style(), Qt::SolidLine);

        // On from the last reading, dashed, to the day it runs out.
        QLineSeries *forecast = f.series("Előrejelzés");
        QCOMPARE(forecast->pen().style(), Qt::DashLine);
        // The forecast begins on the very last point of the real line, so no gap shows between the
        // two.
        QCOMPARE(forecast->at(0), real->at(30));
        QCOMPARE(forecast->points().last(), QPointF(dayX(QDate(2024, 12, 9)), 0));
        // The last reading itself, then the days of October and November, then 9 in December: 71
        // points.
        QCOMPARE(forecast->count(), 1 + 31 + 30 + 9);

        const QDateTimeAxis *axis = f.dateAxis();
        QCOMPARE(axis->format(), forms.shortDateFormat());
        // The axis covers the whole discount period and not just the days with readings, which
        // begin on 31 August.
        QCOMPARE(axis->min().date(), QDate(2024, 8, 1));
        QCOMPARE(axis->max().date(), QDate(2025, 7, 31));
        QVERIFY(axis->isVisible());

        // The zero line spans the axis; the period's end stands across the
        // value axis at its day.
        QCOMPARE(f.series("Nulla")->points(),
            (QList<QPointF>{QPointF(dayX(QDate(2024, 8, 1)), 0), QPointF(dayX(QDate(2025, 7, 31)), 0)}));
        const QList<QPointF> end = f.series("Időszak vége")->points();
        // Two points with the same x make the line upright, and their y values are the limits of
        // the value axis, so it crosses the full height.
        QCOMPARE(end.size(), 2);
        QCOMPARE(end.at(0).x(), dayX(QDate(2025, 7, 31)));
        QCOMPARE(end.at(1).x(), end.at(0).x());
        QCOMPARE(end.at(0).y(), f.valueAxis()->min());
        QCOMPARE(end.at(1).y(), f.valueAxis()->max());
        // Zero and the highest remainder both have to fit in the range, or the zero line or the
        // start of the real line would be cut off.
        QVERIFY(f.valueAxis()->min() <= 0 && f.valueAxis()->max() >= 10000);
    }

    void nothingToDraw_data()
    {
        QTest::addColumn<QList<Values>>("bills");
        QTest::addColumn<QString>("emptyReason");
        // Kept apart from the reason, because a summary can have a row and still nothing to draw.
        QTest::addColumn<int>("rowCount");

        QTest::newRow("empty file") << QList<Values>{} << QStringLiteral("A számlafájlban nincs számla.") << 0;
        // A year without a reading has a row but no line.
        QTest::newRow("no reading yet") << QList<Values>{read("2024-08-01", "2024", "", 0, 10000)} << QString() << 1;
    }

    void nothingToDraw()
    {
        QFETCH(QList<Values>, bills);
        QFETCH(QString, emptyReason);
        QFETCH(int, rowCount);

        ViewFixture f(LocaleForms::hungarian());
        // Drawn first, so the empty summary has something to take away.
        f.show(twoYears(), {discount("2024", "10000")});
        // Proves that the chart was filled, without which finding no series later would show
        // nothing.
        QCOMPARE(f.view.chart()->series().size(), 4);

        // Fresh tables, because the ones in f already hold the bills of two years.
        Fixture other(LocaleForms::hungarian());
        other.addDiscounts({discount("2024", "10000")});
        for (const Values &bill : bills)
            other.addBill(bill);
        // Replaces the summary in the same view, which has to clear what the earlier one drew.
        f.view.setSummary(YearSummary::compute(other.bills, other.discounts));
        QApplication::processEvents();

        QCOMPARE(f.view.grid()->model()->rowCount(), rowCount);
        QCOMPARE(f.view.emptyLabel()->text(), emptyReason);
        // The label appears together with a reason and is hidden when the text is empty, as for a
        // year without a reading.
        QCOMPARE(f.view.emptyLabel()->isVisible(), !emptyReason.isEmpty());
        QCOMPARE(f.view.emptyLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(f.view.chart()->series().size(), 0);
        QCOMPARE(f.view.chart()->title(), QString());
        // The axis is hidden and not removed, so dateAxis() still finds it here.
        QVERIFY(!f.dateAxis()->isVisible());
    }

    void fileTextStaysPlain()
    {
        ViewFixture f(LocaleForms::hungarian());
        // The year with its tags matches no entry in the discount table, and the payable with its
        // tags is no number. One bill thus brings file text into the year cell, the note, the hint
        // and the chart's title.
        f.show({read("2024-08-01", "<b>2024</b>", "2024-08-31", 31, 9969, {{Fizetendo, "<i>12</i>"}})},
            {discount("2024", "10000")});

        const QAbstractItemModel *model = f.view.grid()->model();
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("<b>2024</b>"));
        const QString note = QStringLiteral("A kedvezmény éve nincs az alapbeállításoknál. 1. számla (2024. 08. "
                                            "01.): a „Fizetendő” mező nem szám: „<i>12</i>”");
        // Column 14 is the note, the last of the 15 ordinary columns. The cell joins note and
        // problem with a space, where the hint below puts a line break.
        QCOMPARE(model->index(0, 14).data().toString(), note);
        // The hint and the chart's title are rendered as markup: the file's
        // text reaches the screen as it stands.
        QCOMPARE(rendered(model->index(0, 14).data(Qt::ToolTipRole).toString()),
            QStringLiteral("A kedvezmény éve nincs az alapbeállításoknál.\n1. számla (2024. 08. 01.): a „Fizetendő” "
                           "mező nem szám: „<i>12</i>”"));
        // The title carries the year and the note but leaves out the list of problems.
        QCOMPARE(rendered(f.view.chart()->title()),
            QStringLiteral("Kedvezmény éve: <b>2024</b> – A kedvezmény éve nincs az alapbeállításoknál."));
        // Covers the columns before the note, which are expected to have no hint.
        for (int column = 0; column < model->columnCount() - 1; ++column)
            QVERIFY(!model->index(0, column).data(Qt::ToolTipRole).isValid());
    }

    // A file with many broken bills gives a hint of a screen's height.
    void longProblemListIsShortenedInTheHint()
    {
        ViewFixture f(LocaleForms::hungarian());
        QList<Values> bills;
        // The bills start on 2 August, one day apart. None has a reading day, which gives the note
        // in the hint's first line, and the payable "x" gives each bill one problem.
        for (int i = 1; i <= 25; ++i)
            bills << read(iso(QDate(2024, 8, 1).addDays(i)), "2024", "", 0, 10000, {{Fizetendo, "x"}});
        f.show(bills, {discount("2024", "10000")});

        const QString hint = rendered(f.view.grid()->model()->index(0, 14).data(Qt::ToolTipRole).toString());
        const QStringList lines = hint.split(u'\n');
        QCOMPARE(lines.size(), 1 + 20 + 1);
        QCOMPARE(lines.first(), QStringLiteral("Ebben az évben még nincs óraállás."));
        QVERIFY(lines.at(20).startsWith(QStringLiteral("20. számla")));
        QCOMPARE(lines.last(), QStringLiteral("… további 5 hiba"));
        // The cell itself keeps every problem.
        QVERIFY(f.view.grid()->model()->index(0, 14).data().toString().contains(QStringLiteral("25. számla")));
    }

    // "Nyomtatás..." and "Mentés PDF-be..." put the summary shown on paper,
    // through the print and file dialogs; cancelled, they write nothing.
    void paper_data()
    {
        QTest::addColumn<bool>("print");
        // False leaves the dialog without a scripted answer, which acts as a cancel.
        QTest::addColumn<bool>("answered");

        QTest::newRow("PDF") << false << true;
        QTest::newRow("PDF cancelled") << false << false;
        QTest::newRow("print") << true << true;
        QTest::newRow("print cancelled") << true << false;
    }

    void paper()
    {
        QFETCH(bool, print);
        QFETCH(bool, answered);
        const LocaleForms forms = LocaleForms::hungarian();
        Fixture tables(forms);
        // Here 2022 has a discount entry too, unlike in the tests of the grid.
        tables.addDiscounts({discount("2024", "10000"), discount("2022", "5000")});
        for (const Values &bill : twoYears())
            tables.addBill(bill);
        ScriptedPrompts prompts;
        // This constructor also takes the prompts, the error log and the bill table, which the
        // paper output needs for its dialogs, its messages and the bill file's name.
        YearSummaryView view(forms, prompts, tables.errorlog, tables.bills);
        view.resize(1198, 500);
        view.show();
        view.setSummary(YearSummary::compute(tables.bills, tables.discounts));
        // Checked before use, since the lines below dereference both buttons.
        QVERIFY(view.printButton() && view.pdfButton());
        QCOMPARE(view.printButton()->text(), QStringLiteral("Nyomtatás..."));
        QCOMPARE(view.pdfButton()->text(), QStringLiteral("Mentés PDF-be..."));
        QCOMPARE(view.printButton()->accessibleDescription(), QStringLiteral("summaryPrint"));
        QCOMPARE(view.pdfButton()->accessibleDescription(), QStringLiteral("summaryPdf"));

        // Printing and saving aim at the same file, so the checks at the end serve both.
        const QString written = tables.dir.filePath(QStringLiteral("osszesito.pdf"));
        if (print) {
            if (answered) {
                // Stands in for the print dialog: it directs the printer to a PDF file, so no real
                // printer is needed, and returns true as if the user had accepted.
                prompts.printAnswer = [&written](QPrinter &printer) {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(written);
                    return true;
                };
            }
            view.printButton()->click();
        } else {
            // The answer has no suffix, yet "osszesito.pdf" is looked for afterwards, so the view
            // has to add ".pdf" itself.
            if (answered)
                prompts.saveFileNames << tables.dir.filePath(QStringLiteral("osszesito"));
            view.pdfButton()->click();
            // The dialog proposes a name of the bill file and the newest year, beside the bill file.
            QCOMPARE(prompts.fileDialogStarts,
                QStringList{tables.dir.filePath(QStringLiteral("szamla-2024-osszesito.pdf"))});
        }

        // A PDF written is told with its full path, as news, not as an error.
        if (!print && answered) {
            QCOMPARE(tables.errorlog.lines().size(), 1);
            QVERIFY2(tables.errorlog.lines().first().endsWith(
                         QStringLiteral(" - Az összesítő mentve: ") + QDir::toNativeSeparators(written)),
                qPrintable(tables.errorlog.lines().first()));
            QCOMPARE(tables.errorlog.weight(0), ErrorLog::Weight::Information);
        } else {
            // Printing adds no line to the log, and neither does cancelling.
            QCOMPARE(tables.errorlog.lines(), QStringList());
        }
        // A dialog that found no scripted answer is recorded here, so a cancelled row expects
        // exactly one entry.
        QCOMPARE(prompts.unanswered.size(), answered ? 0 : 1);
        QCOMPARE(QFileInfo::exists(written), answered);
        // A cancelled row leaves no file to read, so the test ends here.
        if (!answered)
            return;
        QString error;
        const QString text = PdfText::pages(written, error).join(QString());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The file is read back as text to show that it holds the summary on screen: the bill
        // file's name, the payable of 2024, the heading of 2022 and the chart of the newest year.
        QVERIFY2(PdfText::hasLine(text, QStringLiteral("Számlafájl:"), QStringLiteral("szamla.csv")), qPrintable(text));
        QVERIFY2(PdfText::hasLine(text, QStringLiteral("Fizetendő"), QStringLiteral("2000")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kedvezmény éve: 2022\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A kedvezmény maradéka, 2024")), qPrintable(text));
    }

    // A second PDF is proposed where the first one went.
    void pdfProposedWhereTheLastWent()
    {
        const LocaleForms forms = LocaleForms::hungarian();
        Fixture tables(forms);
        tables.addDiscounts({discount("2024", "10000"), discount("2022", "5000")});
        for (const Values &bill : twoYears())
            tables.addBill(bill);
        ScriptedPrompts prompts;
        YearSummaryView view(forms, prompts, tables.errorlog, tables.bills);
        view.setSummary(YearSummary::compute(tables.bills, tables.discounts));
        // The subfolder has to exist beforehand, or the first save would fail as in pdfNotWritten.
        QVERIFY(QDir(tables.dir.path()).mkpath(QStringLiteral("papirok")));
        const QString first = tables.dir.filePath(QStringLiteral("papirok/elso.pdf"));
        // One answer for two clicks: the first saves the file and the second finds no answer and
        // counts as cancelled, though its proposed name is still recorded.
        prompts.saveFileNames << first;

        view.pdfButton()->click();
        view.pdfButton()->click();

        // The folder follows the last save, but the proposed name is again made from the bill file
        // and the year, not from "elso.pdf".
        QCOMPARE(prompts.fileDialogStarts,
            (QStringList{tables.dir.filePath(QStringLiteral("szamla-2024-osszesito.pdf")),
                tables.dir.filePath(QStringLiteral("papirok/szamla-2024-osszesito.pdf"))}));
        QVERIFY(QFileInfo::exists(first));
        // The cancelled second dialog writes and says nothing.
        QCOMPARE(tables.errorlog.lines().size(), 1);
    }

    // A PDF that cannot be written is an error line, as the chart's picture is.
    void pdfNotWritten()
    {
        const LocaleForms forms = LocaleForms::hungarian();
        Fixture tables(forms);
        ScriptedPrompts prompts;
        YearSummaryView view(forms, prompts, tables.errorlog, tables.bills);
        view.setSummary(YearSummary::compute(tables.bills, tables.discounts));
        // The folder "nincs" is not created, so the file cannot be opened for writing. The tables
        // are empty too, which shows that a summary without rows still gets as far as writing.
        const QString missing = tables.dir.filePath(QStringLiteral("nincs/osszesito.pdf"));
        prompts.saveFileNames << missing;

        view.pdfButton()->click();

        QCOMPARE(tables.errorlog.lines().size(), 1);
        QVERIFY2(tables.errorlog.lines().first().contains(
                     QStringLiteral(" - FileCreateError - Unable to create file \"%1\"").arg(missing)),
            qPrintable(tables.errorlog.lines().first()));
    }

    // A file name chosen in haste never turns the bill file into a PDF.
    void pdfNeverOverTheBillFile()
    {
        const LocaleForms forms = LocaleForms::hungarian();
        Fixture tables(forms);
        tables.addDiscounts({discount("2024", "10000")});
        tables.addBill(twoYears().first());
        ScriptedPrompts prompts;
        YearSummaryView view(forms, prompts, tables.errorlog, tables.bills);
        view.setSummary(YearSummary::compute(tables.bills, tables.discounts));
        const QString billFile = tables.bills.fileName();
        // Read before the click, to be compared with the bytes afterwards.
        const QByteArray before = TestSupport::readFile(billFile);
        // The user's answer is the bill file's own path, as if it had been picked in the dialog.
        prompts.saveFileNames << billFile;

        view.pdfButton()->click();

        // The refusal has to be told in one line that names the file, and the bytes below show
        // that nothing was written to it.
        QCOMPARE(tables.errorlog.lines().size(), 1);
        QVERIFY2(tables.errorlog.lines().first().contains(QStringLiteral("„%1” nem írható").arg(billFile)),
            qPrintable(tables.errorlog.lines().first()));
        QCOMPARE(TestSupport::readFile(billFile), before);
    }
};

QTEST_MAIN(TestYearSummaryView)
#include "tst_year_summary_view.moc"
