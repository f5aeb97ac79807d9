// The consumption chart as drawn from the chart's point lists: series and
// styles, legend, axes and ranges, one bar, line point and label per
// position whatever the labels are, crowded labels, redraws after the bill
// table changes, saving the chart as a picture, and its colours on a light
// and a dark desktop.

#include "DarkDesktop.h"
#include "editing/WorkspaceFixture.h"
#include "ui/ConsumptionChart.h"
#include "ui/ReadableColours.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtTest>

#include <optional>

using BillFiles::Bill;
using BillFiles::chartBill;
using BillFiles::marked;
using BillFiles::plain;
namespace F = BillFields;

namespace {

// A settlement bill with empty texts after its start date. In the "merged bars" row of
// points_data() it adds no position and no quantity of its own.
Bill settlement(const QString &start)
{
    return chartBill(QStringLiteral("Elszámoló"), QStringLiteral("0"), start, QString(), QString(), QString());
}

// The chart on a workspace, redrawn after every rebuild as the window does.
struct ChartFixture {
    // Declared before the chart because the chart's initializer takes the forms, the prompts and
    // the error log from it. Destruction runs the other way, so the chart goes while the workspace
    // still exists.
    WorkspaceFixture f;
    ConsumptionChart chart{f.workspace.forms(), f.prompts, f.workspace.errorlog()};

    ChartFixture()
    {
        // Connected before a test opens its bills, so the first rebuild already reaches the chart.
        // The chart is the context object, so the connection ends with it.
        QObject::connect(&f.workspace.notifier(), &WorkspaceNotifier::chartChanged, &chart,
            [this] { chart.setPoints(f.workspace.ListChartSource1, f.workspace.ListChartSource2); });
        // A fixed size gives label thinning and bar widths a known amount of room; crowdedLabels()
        // changes it on purpose.
        chart.resize(1198, 365);
        chart.show();
        settle();
    }

    // Lets the chart lay itself out, which places the labels.
    static void settle()
    {
        // Handling one round of events can post further ones, such as a repaint after a new
        // layout, so a single round may not be enough.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The line is expected as the first series and the bars as the second. A missing series or one
    // of another type gives nullptr, which styles() checks before the other tests rely on it.
    QLineSeries *line() const { return qobject_cast<QLineSeries *>(chart.chart()->series().value(0)); }
    QStackedBarSeries *bars() const { return qobject_cast<QStackedBarSeries *>(chart.chart()->series().value(1)); }
    QValueAxis *axis(Qt::Alignment side) const
    {
        // The left and the right axis are both vertical, so the orientation narrows the search and
        // the alignment then tells them apart.
        const auto axes
            = chart.chart()->axes(side == Qt::AlignLeft || side == Qt::AlignRight ? Qt::Vertical : Qt::Horizontal);
        for (QAbstractAxis *a : axes) {
            if (a->alignment() == side)
                return qobject_cast<QValueAxis *>(a);
        }
        return nullptr;
    }
    QCategoryAxis *bottom() const
    {
        return qobject_cast<QCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).value(0));
    }

    // "position label" per bottom-axis label, as shown.
    QStringList bottomLabels() const
    {
        // QCategoryAxis accepts a label text once, so bills with equal dates need distinct texts
        // inside the axis; shownText() gives back the text as the user sees it. Three bills of one
        // date read "0 2024. 01. 01.", "1 2024. 01. 01." and "2 2024. 01. 01.".
        QStringList out;
        for (const QString &c : bottom()->categoriesLabels())
            out.append(QStringLiteral("%1 %2").arg(bottom()->endValue(c)).arg(ConsumptionChart::shownText(c)));
        return out;
    }

    // Texts Qt had to shorten: axis titles and labels, as drawn.
    QStringList elidedTexts() const
    {
        QStringList out;
        // Qt Charts shortens a text without telling the caller, so the drawn items are searched
        // for the three dots it leaves at the end. Graphics items are not all QObjects, hence the
        // dynamic_cast.
        for (QGraphicsItem *item : chart.view()->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (text && text->isVisible() && text->toPlainText().endsWith(QStringLiteral("...")))
                out.append(text->toPlainText());
        }
        return out;
    }

    // "position y1 y2" per bar position, "x y label" per line point.
    QStringList barValues() const
    {
        // Counts by the first level and reads the second at the same position, so both bar sets
        // are expected to be equally long.
        QStringList out;
        QBarSet *one = bars()->barSets().at(0);
        QBarSet *two = bars()->barSets().at(1);
        for (int i = 0; i < one->count(); ++i)
            out.append(QStringLiteral("%1 %2 %3").arg(i).arg(one->at(i)).arg(two->at(i)));
        return out;
    }
    // Heights of the drawn bars of one level, left to right.
    QList<int> barHeights(const QColor &colour) const
    {
        // Measures what was painted rather than what the bar sets hold, so a bar left at an old
        // scale shows up. The colour picks the level, and each height is that level's own part of
        // the stack.
        QList<QRectF> rects;
        for (QGraphicsItem *item : chart.view()->scene()->items()) {
            auto *bar = dynamic_cast<QGraphicsRectItem *>(item);
            // The legend's marker has the colour too, beside the plot.
            const QRectF drawn = bar ? bar->mapRectToScene(bar->rect()) : QRectF();
            if (bar && bar->isVisible() && bar->brush().color() == colour
                && chart.chart()->plotArea().contains(drawn.center()))
                rects.append(drawn);
        }
        // The scene returns its items in stacking order, so they are sorted by left edge to make
        // index 0 the first bill.
        std::sort(rects.begin(), rects.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        QList<int> heights;
        for (const QRectF &r : std::as_const(rects))
            heights.append(qRound(r.height()));
        return heights;
    }
    QStringList linePoints() const
    {
        QStringList out;
        const QList<QPointF> points = line()->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            QGraphicsSimpleTextItem *label = chart.pointLabels().value(i);
            out.append(QStringLiteral("%1 %2 %3")
                           .arg(points.at(i).x())
                           .arg(points.at(i).y())
                           .arg(label ? label->text() : QStringLiteral("<none>")));
        }
        return out;
    }
};

// A long run of bills with equal labels; the payable amounts zigzag over
// three levels, so labels can collide with more than their neighbours.
QList<ChartPoint> manyPoints(int count, bool bars)
{
    // The bars all get 10 and 5 with one shared date. For the line, i = 1, 2, 3 gives 2000, 3000
    // and 1000, and then the pattern repeats.
    QList<ChartPoint> points;
    for (int i = 1; i <= count; ++i)
        points.append(bars ? ChartPoint{double(i), 10, 5, QStringLiteral("2024. 01. 01.")}
                           : ChartPoint{double(i), 1000.0 * (1 + i % 3), 0, QString()});
    return points;
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a slot's _data function first to get
// its rows.
class TestConsumptionChart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void styles();
    void points_data();
    void points();
    void pointLabel_data();
    void pointLabel();
    void emptiedChart();
    void crowdedLabels();
    void redrawnAfterBillChanges();
    void saveAsPicture_data();
    void saveAsPicture();
    void followsThePalette_data();
    void followsThePalette();
};

// Checks what does not depend on the bills, on a chart that has been given no points.
void TestConsumptionChart::styles()
{
    ChartFixture c;
    QChart *chart = c.chart.chart();
    QCOMPARE(chart->objectName(), QStringLiteral("Chart1"));
    QCOMPARE(chart->title(), QString());
    QCOMPARE(chart->series().size(), 2);

    QLineSeries *line = c.line();
    QVERIFY(line);
    QCOMPARE(line->objectName(), QStringLiteral("Chart1LineSeries1"));
    QCOMPARE(line->pen().color(), QColor(255, 0, 0));
    QCOMPARE(line->pen().width(), 3);
    QVERIFY(line->pointsVisible());
    QCOMPARE(line->markerSize(), 7.0);
    // A square marker: its corners are painted, as a circle's are not.
    const QImage marker = line->lightMarker();
    QCOMPARE(marker.size(), QSize(7, 7));
    QCOMPARE(marker.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(marker.pixelColor(6, 6), QColor(255, 0, 0));

    QStackedBarSeries *bars = c.bars();
    QVERIFY(bars);
    QCOMPARE(bars->objectName(), QStringLiteral("Chart1BarSeries1"));
    QVERIFY(!bars->isLabelsVisible());
    QCOMPARE(bars->barSets().size(), 2);
    QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("Kedvezményes árkategória"));
    QCOMPARE(bars->barSets().at(0)->color(), QColor(0xC0, 0xDC, 0xC0));
    QCOMPARE(bars->barSets().at(1)->label(), QStringLiteral("Piaci árkategória"));
    QCOMPARE(bars->barSets().at(1)->color(), QColor(0xFF, 0xB0, 0xB0));

    QVERIFY(chart->legend()->isVisible());
    QCOMPARE(chart->legend()->alignment(), Qt::AlignRight);
    QStringList legend;
    for (QLegendMarker *m : chart->legend()->markers())
        legend.append(m->label());
    // The legend follows the order of the series: the line first, then the two levels of the bars.
    QCOMPARE(legend,
        (QStringList{QStringLiteral("Fizetendő összeg"), QStringLiteral("Kedvezményes árkategória"),
            QStringLiteral("Piaci árkategória")}));

    QValueAxis *left = c.axis(Qt::AlignLeft);
    QValueAxis *right = c.axis(Qt::AlignRight);
    QCategoryAxis *bottom = c.bottom();
    // Stops here if an axis is missing or of another type, because the lines below use the
    // pointers unchecked.
    QVERIFY(left && right && bottom);
    QCOMPARE(left->titleText(), QStringLiteral("Kedvezményes és piaci mennyiségek"));
    QCOMPARE(right->titleText(), QStringLiteral("Fizetendő összeg"));
    QCOMPARE(bottom->titleText(), QStringLiteral("Kezdő dátum"));
    QCOMPARE(bottom->alignment(), Qt::AlignBottom);
    QCOMPARE(bottom->labelsAngle(), -90);
    // Places a label at its value, directly under its bar, rather than in the middle of the range
    // that a category covers.
    QCOMPARE(bottom->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    // Amounts run on the right axis and quantities on the left, so payments in the thousands do
    // not flatten quantities in the tens. The bottom axis is shared, and the comparison also fixes
    // the order of attachment.
    QCOMPARE(line->attachedAxes(), (QList<QAbstractAxis *>{bottom, right}));
    QCOMPARE(bars->attachedAxes(), (QList<QAbstractAxis *>{bottom, left}));

    // Under this policy the view builds its context menu from its own actions, so the single
    // action checked next is the whole menu.
    QCOMPARE(c.chart.view()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(c.chart.view()->actions(), QList<QAction *>{c.chart.savechart()});
    QCOMPARE(c.chart.savechart()->text(), QStringLiteral("Grafikon mentése képként..."));
}

void TestConsumptionChart::points_data()
{
    QTest::addColumn<QList<Bill>>("bills");
    // "position label" per bottom-axis label.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("barValues");
    QTest::addColumn<QStringList>("linePoints");
    QTest::addColumn<double>("leftMax");
    QTest::addColumn<double>("rightMax");

    const QString a = QStringLiteral("2024. 01. 01.");
    const QString b = QStringLiteral("2024. 02. 01.");
    const QString c = QStringLiteral("2024. 03. 01.");

    // Without data both axes still end at 1, so their range is never empty.
    QTest::newRow("no bills") << QList<Bill>() << QStringList() << QStringList() << QStringList() << 1.0 << 1.0;
    // The left axis has to hold the stacked sum, not the larger level: 30 + 5 = 35 is rounded up
    // to 40. The right axis ends at 2000, exactly its largest amount.
    QTest::newRow("ordinary bills, each axis scaled to its own data")
        << QList<Bill>{plain(a, "1234,5", "10", "5"), plain(b, "2000", "20", "0"), plain(c, "300", "30", "5")}
        << QStringList{"0 " + a, "1 " + b, "2 " + c} << QStringList{"0 10 5", "1 20 0", "2 30 5"}
        << QStringList{"0 1234.5 1234,5", "1 2000 2000", "2 300 300"} << 40.0 << 2000.0;
    QTest::newRow("equal labels keep a position each")
        << QList<Bill>{plain(a, "100", "10", "5"), plain(a, "200", "20", "0"), plain(a, "300", "1", "2")}
        << QStringList{"0 " + a, "1 " + a, "2 " + a} << QStringList{"0 10 5", "1 20 0", "2 1 2"}
        << QStringList{"0 100 100", "1 200 200", "2 300 300"} << 20.0 << 300.0;
    // A marked bill is merged into the one after it: 100 + 200 = 300 to pay, with quantities 10 +
    // 20 = 30 and 5 + 0 = 5. The second marked bill passes over the settlement to the next
    // ordinary one, giving 1 + 2 = 3 throughout. Six bills end up as three positions, and a merged
    // one keeps the empty label of its first bill.
    QTest::newRow("merged bars with empty labels")
        << QList<Bill>{marked(QString(), "100", "10", "5"), plain(b, "200", "20", "0"),
               marked(QString(), "1", "1", "1"), settlement(c), plain(c, "2", "2", "2"), plain(c, "50", "0,5", "0,25")}
        << QStringList{"0 ", "1 ", "2 " + c} << QStringList{"0 30 5", "1 3 3", "2 0.5 0.25"}
        << QStringList{"0 300 300", "1 3 3", "2 50 50"} << 40.0 << 300.0;
    // The second bill has no amount to pay. Its bar is still drawn with 30 and 3, its line point
    // is left out, and the third bill does not appear at all.
    QTest::newRow("a bar without its line point after an error")
        << QList<Bill>{plain(a, "100", "10", "5"), plain(a, "", "30", "3"), plain(c, "1", "1", "1")}
        << QStringList{"0 " + a, "1 " + a} << QStringList{"0 10 5", "1 30 3"} << QStringList{"0 100 100"} << 40.0
        << 100.0;
    // 123456789,5 has ten digits and is rounded to 123456790, while 1234567,891 becomes
    // 1234567,89. The negative amount does not move the lower end of the right axis, which
    // points() expects at 0 in every row. All quantities are zero, so the left axis falls back to
    // 1.
    QTest::newRow("nine significant digits in the point labels")
        << QList<Bill>{plain(a, "123456789,5", "0", "0"), plain(b, "-2519", "0", "0"),
               plain(c, "1234567,891", "0", "0")}
        << QStringList{"0 " + a, "1 " + b, "2 " + c} << QStringList{"0 0 0", "1 0 0", "2 0 0"}
        << QStringList{"0 1.23457e+08 123456790", "1 -2519 -2519", "2 1.23457e+06 1234567,89"} << 1.0 << 150000000.0;
}

void TestConsumptionChart::points()
{
    QFETCH(QList<Bill>, bills);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, barValues);
    QFETCH(QStringList, linePoints);
    QFETCH(double, leftMax);
    QFETCH(double, rightMax);

    ChartFixture c;
    // Opening the bills is enough to fill the chart: the workspace rebuilds its point lists and
    // the fixture's connection passes them on.
    QVERIFY(c.f.open(bills));
    c.settle();

    QCOMPARE(c.bottomLabels(), labels);
    QCOMPARE(c.elidedTexts(), QStringList());
    QCOMPARE(c.barValues(), barValues);
    QCOMPARE(c.linePoints(), linePoints);
    // With so few points no label is in another's way, so none may be hidden.
    for (QGraphicsSimpleTextItem *label : c.chart.pointLabels())
        QVERIFY(label->isVisible());

    QChart *chart = c.chart.chart();
    const QList<QPointF> points = c.line()->points();
    // linePoints() has matched by now, so each point has a label and the index stays in range.
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Its label stands just above it.
        const QGraphicsSimpleTextItem *label = c.chart.pointLabels().at(i);
        // The point is mapped from values to chart coordinates and then to the scene, where it can
        // be compared with the label's own box.
        const QPointF at = label->parentItem()->mapToScene(chart->mapToPosition(points.at(i), c.line()));
        const QRectF box = label->sceneBoundingRect();
        QVERIFY(qAbs(box.center().x() - at.x()) < 1);
        // Scene y grows downwards, so a smaller value is higher up: the label's lower edge must
        // lie less than 10 units above the point.
        QVERIFY(box.bottom() < at.y() && box.bottom() > at.y() - 10);
    }

    QCOMPARE(c.axis(Qt::AlignLeft)->min(), 0.0);
    QCOMPARE(c.axis(Qt::AlignLeft)->max(), leftMax);
    QCOMPARE(c.axis(Qt::AlignRight)->min(), 0.0);
    QCOMPARE(c.axis(Qt::AlignRight)->max(), rightMax);
}

void TestConsumptionChart::pointLabel_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hu decimal comma") << "hu" << 1234.5 << "1234,5";
    QTest::newRow("en decimal point") << "en" << 1234.5 << "1234.5";
    QTest::newRow("no group separator") << "en" << 1234567.0 << "1234567";
    // The value lies exactly halfway between two numbers of nine digits and goes up to 123456790.
    QTest::newRow("nine digits, rounded") << "hu" << 123456789.5 << "123456790";
    // The sum is stored as 0.30000000000000004; nine digits cut off the tail.
    QTest::newRow("no binary noise") << "hu" << 0.1 + 0.2 << "0,3";
    // Ten digits before the decimal sign do not fit into nine, so the form changes to an exponent,
    // with nine digits kept in front of it.
    QTest::newRow("ten digits go to an exponent") << "hu" << 1234567890.0 << "1,23456789E+09";
    QTest::newRow("negative") << "en" << -2519.25 << "-2519.25";
    QTest::newRow("zero") << "hu" << 0.0 << "0";
}

void TestConsumptionChart::pointLabel()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Any locale other than "hu" means the US English forms.
    const LocaleForms forms = locale == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
    QCOMPARE(ConsumptionChart::pointLabel(value, forms), expected);
}

void TestConsumptionChart::emptiedChart()
{
    ChartFixture c;
    // The points are handed over directly, without bills, so this tests setPoints() on its own.
    // They are numbered from 1 here.
    c.chart.setPoints(
        {{1, 10, 5, QStringLiteral("a")}, {2, 20, 0, QStringLiteral("b")}}, {{1, 100, 0, {}}, {2, 200, 0, {}}});
    c.settle();
    QCOMPARE(c.bottom()->count(), 2);
    QCOMPARE(c.chart.pointLabels().size(), 2);

    // Empty lists must take away the data but leave the frame: both bar sets, the three axes and
    // the three legend entries stay, ready for the next bills.
    c.chart.setPoints({}, {});
    c.settle();

    QCOMPARE(c.bottom()->count(), 0);
    QCOMPARE(c.bars()->barSets().size(), 2);
    QCOMPARE(c.bars()->barSets().at(0)->count(), 0);
    QCOMPARE(c.bars()->barSets().at(1)->count(), 0);
    QCOMPARE(c.line()->count(), 0);
    QVERIFY(c.chart.pointLabels().isEmpty());
    QCOMPARE(c.chart.chart()->legend()->markers().size(), 3);
    QCOMPARE(c.chart.chart()->axes().size(), 3);
    QCOMPARE(c.axis(Qt::AlignLeft)->min(), 0.0);
    QCOMPARE(c.axis(Qt::AlignRight)->min(), 0.0);
}

// Puts 300 bills on a chart 1198 wide, which leaves less than 4 pixels for each, then widens it in
// two steps. The points are set once, so the later changes must come from the resizing alone.
void TestConsumptionChart::crowdedLabels()
{
    ChartFixture c;
    // The starting state is checked first, so that the missing outlines below are known to come
    // from the crowding.
    QCOMPARE(c.bars()->barSets().at(0)->pen().style(), Qt::SolidLine);
    const int count = 300;
    c.chart.setPoints(manyPoints(count, true), manyPoints(count, false));
    c.settle();
    // Bars a pixel or two wide go without their outlines.
    QCOMPARE(c.bars()->barSets().at(0)->pen().style(), Qt::NoPen);
    QCOMPARE(c.bars()->barSets().at(1)->pen().style(), Qt::NoPen);

    // Evenly thinned from the first bill, each label at its own bar and a
    // line of text away from the next one.
    const QStringList thinned = c.bottomLabels();
    QVERIFY(thinned.size() > 1);
    QVERIFY(thinned.size() < count);
    // The distance between shown labels is read from the second one, as the first stands at 0. If
    // that label began with "5", the loop below would expect 0, 5, 10 and so on without a gap.
    const int step = thinned.at(1).section(u' ', 0, 0).toInt();
    QVERIFY(step > 1);
    for (qsizetype i = 0; i < thinned.size(); ++i)
        QCOMPARE(thinned.at(i), QStringLiteral("%1 2024. 01. 01.").arg(i * step));
    // The width of one position times the positions between two labels. The labels are turned by
    // 90 degrees, so the height of the text is what they take up sideways.
    const qreal pitch = c.chart.chart()->plotArea().width() / count * step;
    QVERIFY(pitch >= QFontMetricsF(c.bottom()->labelsFont()).height());
    QCOMPARE(c.elidedTexts(), QStringList());

    // The line's labels never cover one another, near or far.
    QList<QRectF> visible;
    for (QGraphicsSimpleTextItem *label : c.chart.pointLabels()) {
        if (label->isVisible())
            visible.append(label->sceneBoundingRect());
    }
    // Some labels must be shown and some hidden, otherwise the comparison of pairs below would
    // prove nothing.
    QVERIFY(visible.size() > 1);
    QVERIFY(visible.size() < count);
    // Every pair is compared, not just neighbours, because points on the same level are three
    // positions apart.
    for (qsizetype i = 0; i < visible.size(); ++i) {
        for (qsizetype j = i + 1; j < visible.size(); ++j)
            QVERIFY2(!visible.at(i).intersects(visible.at(j)), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }

    // More room shows more of them.
    c.chart.resize(3000, 365);
    c.settle();
    const qsizetype wider = c.bottomLabels().size();
    QVERIFY2(wider > thinned.size(), qPrintable(QStringLiteral("%1 vs %2").arg(wider).arg(thinned.size())));
    // and wide enough bars their outlines again.
    c.chart.resize(6000, 365);
    c.settle();
    // At 6000 there are up to 20 pixels for each position, so the outlines must return.
    QCOMPARE(c.bars()->barSets().at(0)->pen().style(), Qt::SolidLine);
}

void TestConsumptionChart::redrawnAfterBillChanges()
{
    ChartFixture c;
    QVERIFY(c.f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    c.settle();
    QCOMPARE(c.bottomLabels(), (QStringList{"0 2024. 01. 01.", "1 2024. 02. 01."}));
    QCOMPARE(c.linePoints(), (QStringList{"0 1000 1000", "1 2000 2000"}));

    // A store saves the file and rebuilds the chart.
    c.f.bills().setRecordNumber(2);
    // edit(), set() and post() make one change to the second bill, and post() is what stores it
    // and makes the chart follow.
    c.f.bills().edit();
    c.f.set(F::Fizetendo, QStringLiteral("2500,5"));
    c.f.bills().post();
    c.settle();
    QCOMPARE(c.f.lines(), QStringList());
    // The amount typed with a comma is read as the number 2500.5 and written with a comma again in
    // the label.
    QCOMPARE(c.linePoints(), (QStringList{"0 1000 1000", "1 2500.5 2500,5"}));

    // A changed quantity redraws its bar, at the axis's new scale too.
    const QColor categoryI(192, 220, 192);
    const QList<int> before = c.barHeights(categoryI);
    QCOMPARE(before.size(), 2);
    // Both bills start with the same quantity, so their bars must be equally high before one is
    // changed.
    QCOMPARE(before.at(0), before.at(1));
    c.f.bills().edit();
    c.f.set(F::ArkategoriaIKorrigalt, QStringLiteral("40"));
    c.f.bills().post();
    c.settle();
    QCOMPARE(c.barValues(), (QStringList{"0 10 5", "1 40 5"}));
    const QList<int> after = c.barHeights(categoryI);
    QCOMPARE(after.size(), 2);
    // 40 is four times 10 and the axis starts at 0, so the heights keep that ratio whatever its
    // new upper end is. Only bars of the same drawing are compared, as the scale has changed since
    // "before". Two pixels are allowed because rounding the small bar by half a pixel counts four
    // times.
    QVERIFY2(qAbs(after.at(1) - 4 * after.at(0)) <= 2,
        qPrintable(QStringLiteral("%1 %2").arg(after.at(0)).arg(after.at(1))));

    // Another bill file replaces every point.
    const QString other = c.f.dir.filePath(QStringLiteral("masik.csv"));
    QVERIFY(TestSupport::writeFile(other,
        BillFiles::content(
            {WorkspaceFixture::monthBill(3), WorkspaceFixture::monthBill(4), WorkspaceFixture::monthBill(5)})));
    // The file name is changed while the table is closed. refreshchart() then rebuilds the point
    // lists from the newly opened file.
    c.f.bills().close();
    c.f.bills().setFileName(other);
    c.f.bills().open();
    c.f.workspace.refreshchart();
    c.settle();
    QCOMPARE(c.bottomLabels(), (QStringList{"0 2024. 03. 01.", "1 2024. 04. 01.", "2 2024. 05. 01."}));
    QCOMPARE(c.linePoints().size(), 3);

    // A new, empty bill file leaves nothing behind.
    const QString empty = c.f.dir.filePath(QStringLiteral("uj.csv"));
    // A bill file without any bills, so the chart goes from three positions to none through the
    // workspace and not by a direct setPoints().
    QVERIFY(TestSupport::writeFile(empty, BillFiles::content({})));
    c.f.bills().close();
    c.f.bills().setFileName(empty);
    c.f.bills().open();
    c.f.workspace.refreshchart();
    c.settle();
    QCOMPARE(c.bottom()->count(), 0);
    QCOMPARE(c.line()->count(), 0);
    QCOMPARE(c.bars()->barSets().at(0)->count(), 0);
    QVERIFY(c.chart.pointLabels().isEmpty());
}

// An empty "chosen" stands for a cancelled dialog and an empty "written" for no picture. "blocked"
// puts an obstacle at the chosen path before saving, and "errorEnd" is a piece of the expected log
// line.
void TestConsumptionChart::saveAsPicture_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("errorEnd");

    QTest::newRow("cancelled") << QString() << QString() << false << QString();
    QTest::newRow("a PNG file") << "grafikon.png"
                                << "grafikon.png" << false << QString();
    QTest::newRow("the suffix added when missing") << "grafikon"
                                                   << "grafikon.png" << false << QString();
    // regi.png is written with the text "old" before every row. This row succeeds only if the
    // saved picture takes its place.
    QTest::newRow("an old file replaced") << "regi.png"
                                          << "regi.png" << false << QString();
    QTest::newRow("a folder in the way: an error line")
        << "grafikon.png" << QString() << true << " - FileCreateError - Unable to create file ";
    // The folder is not created for the user: the save fails, and the list of files at the end
    // must not contain it.
    QTest::newRow("a missing folder: an error line")
        << "nincs/grafikon.png" << QString() << false << " - FileCreateError - Unable to create file ";
}

void TestConsumptionChart::saveAsPicture()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, blocked);
    QFETCH(QString, errorEnd);

    ChartFixture c;
    QVERIFY(c.f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    c.settle();
    const QString path = chosen.isEmpty() ? QString() : c.f.dir.filePath(chosen);
    if (!chosen.isEmpty())
        c.f.prompts.saveFileNames.append(path);
    QVERIFY(TestSupport::writeFile(c.f.dir.filePath(QStringLiteral("regi.png")), "old"));
    if (blocked)
        QVERIFY(WorkspaceFixture::block(path));

    // Triggers the very action that the context menu offers.
    c.chart.savechart()->trigger();

    // The dialog is asked for exactly once, also when it is cancelled or the save then fails.
    QCOMPARE(c.f.prompts.fileDialogStarts.size(), 1);
    if (errorEnd.isEmpty()) {
        QCOMPARE(c.f.lines(), QStringList());
    } else {
        QCOMPARE(c.f.lines().size(), 1);
        QVERIFY2(c.f.lines().first().contains(errorEnd), qPrintable(c.f.lines().first()));
    }
    // A failed save goes to the error log and opens no message of its own.
    QCOMPARE(c.f.prompts.errors, QStringList());
    if (!written.isEmpty()) {
        QImage picture;
        // The format is named, so the content must be PNG whatever the file is called; the
        // leftover text "old" would not load.
        QVERIFY(picture.loadFromData(TestSupport::readFile(c.f.dir.filePath(written)), "PNG"));
        QCOMPARE(picture.size(), c.chart.view()->size());
    }
    // Nothing but the files the test made, the open bill file's lock, and the
    // picture when one was written.
    QStringList expected{QStringLiteral("regi.png"), QStringLiteral("szamla.csv"), QStringLiteral("szamla.csv.lock")};
    // regi.png is in the list from the start, and adding it twice would break the comparison.
    if (!written.isEmpty() && !expected.contains(written))
        expected.append(written);
    // The obstacle itself stays in place and is listed too, since the search below takes in
    // folders as well as files.
    if (blocked)
        expected.append(chosen);
    // Both lists are sorted by the same rule, because the order of entryList() need not match it.
    expected.sort();
    QStringList files = QDir(c.f.dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    QCOMPARE(files, expected);
}

void TestConsumptionChart::followsThePalette_data()
{
    QTest::addColumn<bool>("darkAtStart");
    QTest::addColumn<bool>("darkAtEnd");

    QTest::newRow("light desktop") << false << false;
    QTest::newRow("dark desktop") << true << true;
    QTest::newRow("turned dark while running") << false << true;
    QTest::newRow("turned light while running") << true << false;
}

// The background, the axes' numbers and titles and the legend follow the
// desktop's palette: on a dark one the chart is dark and its texts stand
// out as ordinary text must, whenever the palette changed.
void TestConsumptionChart::followsThePalette()
{
    QFETCH(bool, darkAtStart);
    QFETCH(bool, darkAtEnd);

    // Being optional, the dark palette can start or end in the middle of the test. Its destructor
    // also restores the old palette when a check fails and returns early, so the next row starts
    // clean.
    std::optional<DarkDesktop> dark;
    if (darkAtStart)
        dark.emplace();
    ChartFixture c;
    QVERIFY(c.f.open({WorkspaceFixture::monthBill(1), WorkspaceFixture::monthBill(2)}));
    // The bills are already drawn at this point, so a chart that reads its colours just once, when
    // it is built, would fail the two "while running" rows.
    if (darkAtEnd != darkAtStart) {
        if (darkAtEnd)
            dark.emplace();
        else
            dark.reset();
    }
    c.settle();

    QChart *chart = c.chart.chart();
    const QColor background = chart->backgroundBrush().color();
    QCOMPARE(background, QApplication::palette().color(QPalette::Base));
    // A background counts as dark when white stands out from it more than black does.
    const bool darkBackground
        = ReadableColours::contrast(background, Qt::white) > ReadableColours::contrast(background, Qt::black);
    QCOMPARE(darkBackground, darkAtEnd);
    // Painted so: just inside the view's frame lies the chart's margin.
    const int inside = c.chart.view()->frameWidth() + 1;
    // Takes the colour from the painted picture, as a brush that is set but never drawn would
    // satisfy the check above.
    QCOMPARE(c.chart.view()->grab().toImage().pixelColor(inside, inside), background);

    // A failed QVERIFY2 returns from this lambda and not from the test, so the remaining texts are
    // still checked and reported in the same run.
    const auto readable = [&](const QColor &colour, const char *what) {
        QVERIFY2(ReadableColours::contrast(colour, background) >= 4.5,
            qPrintable(QStringLiteral("%1: %2 on %3").arg(what, colour.name(), background.name())));
    };
    readable(chart->legend()->labelColor(), "legend");
    for (QAbstractAxis *axis : chart->axes()) {
        readable(axis->labelsColor(), "axis numbers");
        readable(axis->titleBrush().color(), "axis title");
        // Seen, but fainter than the texts.
        const double grid = ReadableColours::contrast(axis->gridLineColor(), background);
        // The grid lines need a lower and an upper limit: they must not vanish into the
        // background, nor compete with the numbers on their own axis.
        QVERIFY2(grid > 1.2 && grid < ReadableColours::contrast(axis->labelsColor(), background),
            qPrintable(axis->gridLineColor().name()));
    }
}

// Creates a full QApplication, which the chart's widgets and the palette changes need.
QTEST_MAIN(TestConsumptionChart)
#include "tst_consumption_chart.moc"
