#include "ui/ConsumptionChart.h"

#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "data/SafeFile.h"
#include "editing/UserPrompts.h"
#include "ui/ChartLook.h"
#include "ui/ReadableColours.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// A point's value on a pale box, readable over bars and grid lines.
class PointLabel : public QGraphicsSimpleTextItem {
public:
    PointLabel(const QString &text, QGraphicsItem *parent)
        : QGraphicsSimpleTextItem(text, parent)
    {
        setBrush(QColor(Qt::black));
    }

    QRectF boundingRect() const override { return QGraphicsSimpleTextItem::boundingRect().adjusted(-3, -1, 3, 1); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        painter->setPen(QPen(QColor(160, 160, 160), 1));
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
        QGraphicsSimpleTextItem::paint(painter, option, widget);
    }
};

const QChar suffixZero(0x200B); // zero width space
const QChar suffixOne(0x200C); // zero width non-joiner

// Binary digits of the position in characters that take no room, all of one
// length, so every category differs from every other one.
QString uniqueSuffix(qsizetype position, qsizetype count)
{
    int digits = 1;
    while ((qsizetype(1) << digits) < count)
        ++digits;
    QString suffix(digits, suffixZero);
    for (int i = 0; i < digits; ++i) {
        if (position & (qsizetype(1) << i))
            suffix[digits - 1 - i] = suffixOne;
    }
    return suffix;
}

// The bar series makes its bars anew when values are added or removed; a
// store changes a bill or two, whose values are replaced in place.
void setValues(QBarSet *set, const QList<qreal> &values)
{
    constexpr int kMostReplaced = 16;
    if (set->count() == values.size()) {
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < values.size() && changed.size() <= kMostReplaced; ++i) {
            if (set->at(i) != values.at(i))
                changed.append(i);
        }
        if (changed.size() <= kMostReplaced) {
            for (const qsizetype i : std::as_const(changed))
                set->replace(i, values.at(i));
            return;
        }
    }
    set->remove(0, set->count());
    set->append(values);
}

// From 0 to a round number at or above the largest value, in at most about
// six steps of 1, 2 or 5 times a power of ten.
void scaleFromZero(QValueAxis *axis, double largest)
{
    if (!(largest > 0) || !std::isfinite(largest)) {
        axis->setRange(0, 1);
        axis->setTickCount(6);
        axis->setLabelFormat(QStringLiteral("%.1f"));
        return;
    }
    const double rough = largest / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    }
    const int intervals = std::max(1, int(std::ceil(largest / step * (1 - 1e-12))));
    axis->setRange(0, intervals * step);
    axis->setTickCount(intervals + 1);
    const int decimals = std::max(0, -int(std::floor(std::log10(step))));
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

QValueAxis *valueAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setMinorTickCount(0);
    return axis;
}

} // namespace

ConsumptionChart::ConsumptionChart(const LocaleForms &forms, UserPrompts &prompts, ErrorLog &errorlog, QWidget *parent)
    : QWidget(parent)
    , m_forms(forms)
    , m_prompts(prompts)
    , m_errorlog(errorlog)
    , m_chart(new QChart)
    , m_line(new QLineSeries)
    , m_bars(new QStackedBarSeries)
    , m_categoryI(new QBarSet(QStringLiteral("Kedvezményes árkategória")))
    , m_categoryII(new QBarSet(QStringLiteral("Piaci árkategória")))
    , m_leftAxis(valueAxis(QStringLiteral("Kedvezményes és piaci mennyiségek")))
    , m_rightAxis(valueAxis(QStringLiteral("Fizetendő összeg")))
    , m_bottomAxis(new QCategoryAxis)
{
    m_chart->setObjectName(QStringLiteral("Chart1"));
    applyChartLook(m_chart, m_forms.locale());

    m_line->setObjectName(QStringLiteral("Chart1LineSeries1"));
    m_line->setName(QStringLiteral("Fizetendő összeg"));
    m_bars->setObjectName(QStringLiteral("Chart1BarSeries1"));
    m_bars->append(m_categoryI);
    m_bars->append(m_categoryII);
    m_bars->setBarWidth(0.6);

    // Added first, so the legend lists it first and the bars are painted over it.
    m_chart->addSeries(m_line);
    m_chart->addSeries(m_bars);

    // A value axis with labels of its own rather than a bar category axis:
    // that one drops equal labels and shortens every label to the width of
    // one bar, so crowded labels could not be thinned.
    m_bottomAxis->setTitleText(QStringLiteral("Kezdő dátum"));
    m_bottomAxis->setLabelsAngle(-90);
    m_bottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottomAxis->setStartValue(-0.5);
    // A point smaller than Qt's default, so the left title fits the low plot whole.
    for (QAbstractAxis *axis : std::initializer_list<QAbstractAxis *>{m_bottomAxis, m_leftAxis, m_rightAxis}) {
        QFont font = axis->titleFont();
        font.setPointSizeF(font.pointSizeF() - 1);
        axis->setTitleFont(font);
    }
    m_chart->addAxis(m_bottomAxis, Qt::AlignBottom);
    m_chart->addAxis(m_leftAxis, Qt::AlignLeft);
    m_chart->addAxis(m_rightAxis, Qt::AlignRight);
    m_bars->attachAxis(m_bottomAxis);
    m_bars->attachAxis(m_leftAxis);
    m_line->attachAxis(m_bottomAxis);
    m_line->attachAxis(m_rightAxis);

    // Styles after adding: the chart's theme decorates a series as it is added.
    m_line->setPen(QPen(QColor(255, 0, 0), 3));
    m_line->setPointsVisible(true);
    QImage square(7, 7, QImage::Format_ARGB32);
    square.fill(QColor(255, 0, 0));
    m_line->setMarkerSize(square.width());
    m_line->setLightMarker(square);
    m_categoryI->setColor(QColor(192, 220, 192));
    m_categoryII->setColor(QColor(255, 176, 176));
    outlineBars(true);
    m_bars->setLabelsVisible(false);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("Chart1"));
    m_view->setAccessibleName(QStringLiteral("Grafikon"));
    m_view->setAccessibleDescription(m_view->objectName());
    m_view->setRenderHint(QPainter::Antialiasing);
    // A scene rectangle of its own: otherwise the scene measures all its
    // items after every change, which a long bill file makes crawl.
    m_view->scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(1198, 365)));
    // Every redraw replaces or moves thousands of bars and labels and then
    // paints them all: an index of where items lie only costs time here.
    m_view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);

    m_savechart = new QAction(QStringLiteral("Grafikon mentése képként..."), m_view);
    m_savechart->setObjectName(QStringLiteral("savechart"));
    connect(m_savechart, &QAction::triggered, this, &ConsumptionChart::savechartClick);
    m_view->addAction(m_savechart);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The chart follows the desktop's palette as the grids do, a change of
    // it while the program runs included.
    ReadableColours::follow(m_view, [this](QWidget *view) { applyChartPalette(m_chart, QApplication::palette(view)); });

    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        updateBottomLabels();
        updateBarOutlines();
        placePointLabels();
    });
    setPoints({}, {});
}

void ConsumptionChart::setPoints(const QList<ChartPoint> &bars, const QList<ChartPoint> &payable)
{
    // Positions count from X 1 at the first category; a position no point
    // names stays an empty place.
    auto position = [](const ChartPoint &p) { return qsizetype(std::llround(p.x)) - 1; };
    qsizetype count = 0;
    for (const QList<ChartPoint> *list : {&bars, &payable}) {
        for (const ChartPoint &p : *list)
            count = std::max(count, position(p) + 1);
    }

    QList<qreal> categoryI(count, 0);
    QList<qreal> categoryII(count, 0);
    m_labels = QStringList(count, QString());
    double highestBar = 0;
    for (const ChartPoint &p : bars) {
        const qsizetype at = position(p);
        if (at < 0)
            continue;
        categoryI[at] = p.y1;
        categoryII[at] = p.y2;
        m_labels[at] = p.label;
        // Stacked bars grow up from the positive parts only.
        highestBar = std::max(highestBar, std::max(p.y1, 0.0) + std::max(p.y2, 0.0));
    }
    setValues(m_categoryI, categoryI);
    setValues(m_categoryII, categoryII);

    QList<QPointF> linePoints;
    double highestPayable = 0;
    for (const ChartPoint &p : payable) {
        const qsizetype at = position(p);
        if (at < 0)
            continue;
        linePoints.append(QPointF(at, p.y1));
        highestPayable = std::max(highestPayable, p.y1);
    }
    m_line->replace(linePoints);

    // Qt's own point labels show six digits at most; these show nine.
    // Beyond what a screen can show side by side they would all be hidden as
    // crowded anyway, and each is an item of the scene. The items of the
    // last drawing are reused: a store changes a label or two.
    constexpr qsizetype kMostPointLabels = 2000;
    const qsizetype labelled = linePoints.size() > kMostPointLabels ? 0 : linePoints.size();
    while (m_pointLabels.size() > labelled)
        delete m_pointLabels.takeLast();
    for (qsizetype i = 0; i < labelled; ++i) {
        const QString text = pointLabel(linePoints.at(i).y(), m_forms);
        if (i < m_pointLabels.size()) {
            if (m_pointLabels.at(i)->text() != text)
                m_pointLabels.at(i)->setText(text);
            continue;
        }
        auto *label = new PointLabel(text, m_chart);
        label->setZValue(1000);
        m_pointLabels.append(label);
    }

    scaleFromZero(m_leftAxis, highestBar);
    scaleFromZero(m_rightAxis, highestPayable);
    m_labelStep = 0;
    updateBottomLabels();
    updateBarOutlines();
    placePointLabels();
}

void ConsumptionChart::updateBarOutlines()
{
    // A bar a few pixels wide is all outline, and outlines are most of the
    // drawing of a long file's bars: they are drawn only where they show.
    qreal width = m_chart->plotArea().width();
    if (width <= 0)
        width = 1000;
    outlineBars(width / std::max<qsizetype>(m_labels.size(), 1) * m_bars->barWidth() >= 4);
}

void ConsumptionChart::outlineBars(bool outlined)
{
    if (outlined == m_outlined)
        return;
    m_outlined = outlined;
    const QPen pen = outlined ? QPen(QColor(96, 96, 96), 1) : QPen(Qt::NoPen);
    m_categoryI->setPen(pen);
    m_categoryII->setPen(pen);
}

void ConsumptionChart::placePointLabels()
{
    const QList<QPointF> points = m_line->points();
    const QRectF plot = m_chart->plotArea();
    // Shown labels that may still reach the next one, left to right.
    QList<QRectF> shown;
    for (qsizetype i = 0; i < m_pointLabels.size() && i < points.size(); ++i) {
        QGraphicsSimpleTextItem *label = m_pointLabels.at(i);
        const QPointF at = m_chart->mapToPosition(points.at(i), m_line);
        const QRectF box = label->boundingRect();
        // Centred above the point's marker, kept off the axes' numbers at
        // either end of the plot.
        const qreal left
            = std::clamp(at.x() - box.width() / 2, plot.left(), std::max(plot.left(), plot.right() - box.width()));
        label->setPos(left - box.left(), at.y() - 6 - box.bottom());
        const QRectF placed = label->mapRectToParent(box);
        shown.removeIf([&placed](const QRectF &r) { return r.right() < placed.left(); });
        const bool crowded
            = std::any_of(shown.cbegin(), shown.cend(), [&placed](const QRectF &r) { return r.intersects(placed); });
        label->setVisible(!crowded);
        if (!crowded)
            shown.append(placed);
    }
}

void ConsumptionChart::updateBottomLabels()
{
    const qsizetype count = m_labels.size();
    // Vertical labels stand side by side as wide as a line of text, and Qt
    // shortens a label wider than its share of the axis; with hundreds of
    // bills only every step-th label is shown.
    int step = 1;
    // Before the first layout the plot has no width yet; thinning as for a
    // full-screen chart keeps a long file from adding a label per bill, each
    // of which Qt checks against all the others.
    qreal width = m_chart->plotArea().width();
    if (width <= 0)
        width = 1000;
    if (count > 0) {
        // Qt keeps a few pixels of padding on either side of a label.
        const qreal needed = QFontMetricsF(m_bottomAxis->labelsFont()).height() * 1.25 + 10;
        auto shown = [count](int s) { return (count + s - 1) / s; };
        while (step < count && width / (shown(step) + 1) < needed)
            ++step;
    }
    if (step == m_labelStep)
        return;
    m_labelStep = step;

    for (const QString &category : m_bottomAxis->categoriesLabels())
        m_bottomAxis->remove(category);
    const qsizetype shownCount = (count + step - 1) / step;
    for (qsizetype i = 0, n = 0; i < count; i += step, ++n)
        m_bottomAxis->append(m_labels.at(i) + uniqueSuffix(n, shownCount), qreal(i));
    m_bottomAxis->setRange(-0.5, std::max<qreal>(count, 1) - 0.5);
}

QString ConsumptionChart::pointLabel(double value, const LocaleForms &forms)
{
    return forms.locale().toString(value, 'g', 9);
}

QString ConsumptionChart::shownText(const QString &category)
{
    QString text = category;
    text.remove(suffixZero);
    text.remove(suffixOne);
    return text;
}

void ConsumptionChart::savechartClick()
{
    m_errorlog.guard([this] {
        QString fileName = m_prompts.chooseSaveFile(m_saveFolder, QStringLiteral("PNG kép (*.png)"));
        if (fileName.isEmpty())
            return;
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".png");
        m_saveFolder = QFileInfo(fileName).absolutePath();

        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!m_view->grab().save(&buffer, "PNG"))
            throw AppError::fileCreate(fileName, QStringLiteral("The picture could not be encoded"));
        SafeFile::write(fileName, png);
    });
}
