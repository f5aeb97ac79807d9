#include "ui/YearSummarySheet.h"

#include "calc/BillCheck.h"
#include "data/AppError.h"
#include "data/BillFields.h"
#include "ui/YearSummaryChart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace {

namespace F = BillFields;

constexpr qreal kMarginMm = 15;
constexpr qreal kChartHeight = 360;
constexpr qreal kLabelWidth = 250;
constexpr qreal kCellPadding = 4;

QFont sheetFont(qreal points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: a reader who copies "Befizetett" out of the PDF, or
    // searches for it, gets the letters, not "ﬁ".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString dateText(const QDate &day, const LocaleForms &forms)
{
    return forms.fromDateTime(QDateTime(day, QTime(0, 0)));
}

// A file's date in the user's form; a text that is no date stays as it stands.
QString billDate(const QString &text, const std::optional<QDate> &day, const LocaleForms &forms)
{
    return day ? dateText(*day, forms) : text;
}

// Amounts may carry fillér; a difference of two should not show the binary
// fraction's noise.
QString amountText(double value, const LocaleForms &forms)
{
    if (!std::isfinite(value))
        return {};
    // Past a hundredth of the range there are no fillér to round to.
    const double rounded = std::round(value * 100) / 100;
    return forms.fromNumber(std::isfinite(rounded) ? rounded : value);
}

QString amountText(const std::optional<double> &value, const QString &text, const LocaleForms &forms)
{
    return value ? amountText(*value, forms) : text;
}

// One text of a row: wrapped to its width at word boundaries, or anywhere
// when a word is wider than that.
struct Cell {
    QString text;
    QFont font;
    qreal x = 0;
    qreal width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A slice of the sheet that is never split across pages. A group no taller
// than half a page is kept on one page; a taller one breaks between its
// blocks rather than leave most of a page empty. A block of a table starts
// each page it goes on to with the table's title group. Blocks are small
// and keep no glyphs: a year can list thousands of problem lines.
struct Block {
    enum class Kind : quint8 { Gap, Line, Picture };
    qreal height = 0;
    Kind kind = Kind::Gap; // a gap is dropped at a page's top
    bool rule = false; // the last line of a row drawn with a line under it
    quint16 line = 0; // of the row
    int index = -1; // the row or the picture
    int group = -1;
    int header = -1;
};

// A row's texts, and the look of its cells (fonts, places, widths), which
// the rows of a table or of a year's problem lines share.
struct Row {
    int shape = 0;
    QStringList texts;
};

bool sameShape(const QList<Cell> &a, const QList<Cell> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Cell &x, const Cell &y) {
        return x.font == y.font && x.x == y.x && x.width == y.width && x.alignment == y.alignment;
    });
}

// Each cell's text broken into lines of its width.
QList<std::shared_ptr<QTextLayout>> layOut(const QList<Cell> &cells, QPaintDevice &device)
{
    QList<std::shared_ptr<QTextLayout>> layouts;
    for (const Cell &cell : cells) {
        auto layout = std::make_shared<QTextLayout>(cell.text, cell.font, &device);
        QTextOption option(cell.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
            line.setLineWidth(cell.width);
        layout->endLayout();
        layouts << layout;
    }
    return layouts;
}

class SheetLayout {
public:
    SheetLayout(QPaintDevice &device, qreal width)
        : m_device(device)
        , m_width(width)
    {
    }

    int newGroup() { return m_nextGroup++; }

    void gap(qreal height, int group = -1) { m_blocks.append({height, Block::Kind::Gap, false, 0, -1, group, -1}); }

    // A row of cells laid out line by line, one block per line, so a long
    // text breaks across pages between its lines. rule draws a line under it.
    // Only the heights are kept; a line is laid out again when drawn.
    void row(const QList<Cell> &cells, int group, int header = -1, bool rule = false)
    {
        const QList<std::shared_ptr<QTextLayout>> layouts = layOut(cells, m_device);
        qsizetype lines = 0;
        for (const auto &layout : layouts)
            lines = std::max<qsizetype>(lines, std::max(layout->lineCount(), 1));
        if (m_shapes.isEmpty() || !sameShape(m_shapes.last(), cells))
            m_shapes.append(cells);
        Row stored{int(m_shapes.size() - 1), {}};
        for (const Cell &cell : cells)
            stored.texts << cell.text;
        const int index = int(m_rows.size());
        m_rows.append(stored);
        for (int i = 0; i < lines; ++i) {
            qreal height = 0;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const QTextLayout &layout = *layouts.at(c);
                height = std::max(height,
                    i < layout.lineCount() ? layout.lineAt(i).height()
                                           : QFontMetricsF(cells.at(c).font, &m_device).height());
            }
            m_blocks.append({height, Block::Kind::Line, rule && i == lines - 1, quint16(i), index, group, header});
        }
    }

    void text(const QString &text, const QFont &font, int group) { row({{text, font, 0, m_width}}, group); }

    void picture(qreal height, std::function<void(QPainter &, const QRectF &)> draw, int group)
    {
        m_blocks.append({height, Block::Kind::Picture, false, 0, int(m_pictures.size()), group, -1});
        m_pictures.append(std::move(draw));
    }

    // Where each block lands: its page and its top.
    struct Placed {
        qsizetype block;
        qreal y;
    };
    QList<QList<Placed>> paginate(qreal pageHeight) const
    {
        // The blocks of each title group, which start every page a table goes on to.
        QHash<int, QList<qsizetype>> headers;
        for (const Block &block : m_blocks) {
            if (block.header >= 0)
                headers.insert(block.header, {});
        }
        for (qsizetype b = 0; b < m_blocks.size(); ++b) {
            const auto found = headers.find(m_blocks.at(b).group);
            if (found != headers.end())
                found->append(b);
        }
        QList<QList<Placed>> pages(1);
        qreal y = 0;
        auto newPage = [&](qsizetype next) {
            pages.append(QList<Placed>());
            y = 0;
            const int header = m_blocks.at(next).header;
            if (header < 0)
                return;
            for (const qsizetype b : headers.value(header)) {
                pages.last().append({b, y});
                y += m_blocks.at(b).height;
            }
        };
        for (qsizetype b = 0; b < m_blocks.size(); ++b) {
            const Block &block = m_blocks.at(b);
            if (block.kind == Block::Kind::Gap) {
                if (y > 0)
                    y += block.height;
                continue;
            }
            const bool groupStart = block.group < 0 || b == 0 || m_blocks.at(b - 1).group != block.group;
            if (groupStart && block.group >= 0 && y > 0) {
                qreal groupHeight = 0;
                for (qsizetype g = b; g < m_blocks.size() && m_blocks.at(g).group == block.group; ++g)
                    groupHeight += m_blocks.at(g).height;
                if (y + groupHeight > pageHeight && groupHeight <= pageHeight / 2)
                    newPage(b);
            }
            if (y > 0 && y + block.height > pageHeight)
                newPage(b);
            pages.last().append({b, y});
            y += block.height;
        }
        return pages;
    }

    void draw(QPainter &painter, qsizetype index, const QPointF &at) const
    {
        const Block &block = m_blocks.at(index);
        if (block.kind == Block::Kind::Picture) {
            m_pictures.at(block.index)(painter, QRectF(at, QSizeF(m_width, block.height)));
            return;
        }
        if (block.kind != Block::Kind::Line)
            return;
        const Row &row = m_rows.at(block.index);
        QList<Cell> cells = m_shapes.at(row.shape);
        for (qsizetype c = 0; c < cells.size(); ++c)
            cells[c].text = row.texts.at(c);
        const QList<std::shared_ptr<QTextLayout>> layouts = layOut(cells, m_device);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QTextLayout &layout = *layouts.at(c);
            if (block.line >= layout.lineCount())
                continue;
            QTextLine line = layout.lineAt(block.line);
            line.draw(&painter, at + QPointF(cells.at(c).x, -line.y()));
        }
        if (block.rule) {
            painter.save();
            painter.setPen(QPen(Qt::gray, 0.8));
            painter.drawLine(at + QPointF(0, block.height + 1), at + QPointF(m_width, block.height + 1));
            painter.restore();
        }
    }

private:
    QPaintDevice &m_device;
    qreal m_width;
    QList<Block> m_blocks;
    QList<QList<Cell>> m_shapes;
    QList<Row> m_rows;
    QList<std::function<void(QPainter &, const QRectF &)>> m_pictures;
    int m_nextGroup = 0;
};

} // namespace

YearSummarySheet::YearSummarySheet(const YearSummary &summary, const QString &billFile, const LocaleForms &forms)
    : m_summary(summary)
    , m_forms(forms)
    , m_fileName(QFileInfo(billFile).fileName())
{
}

void YearSummarySheet::prepare(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}

QByteArray YearSummarySheet::pdf(const QDate &printed) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Kalvinor " KALVINOR_VERSION));
        writer.setTitle(QStringLiteral("Éves összesítő – %1").arg(m_fileName));
        prepare(writer);
        paint(writer, printed);
    }
    return bytes;
}

int YearSummarySheet::paint(QPagedPaintDevice &device, const QDate &printed) const
{
    const QRectF area(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiY()).size());
    const QFont body = sheetFont(9);
    const QFont bold = sheetFont(9, true);
    const QFont heading = sheetFont(12, true);
    const QFont small = sheetFont(8);
    const qreal footerHeight = QFontMetricsF(small, &device).height() * 2;

    SheetLayout sheet(device, area.width());
    sheet.text(QStringLiteral("Éves összesítő"), sheetFont(16, true), sheet.newGroup());
    const int fileGroup = sheet.newGroup();
    sheet.row({{QStringLiteral("Számlafájl:"), bold, 0, kLabelWidth},
                  {m_fileName, body, kLabelWidth, area.width() - kLabelWidth}},
        fileGroup);
    sheet.row({{QStringLiteral("Nyomtatva:"), bold, 0, kLabelWidth},
                  {dateText(printed, m_forms), body, kLabelWidth, area.width() - kLabelWidth}},
        fileGroup);

    if (m_summary.rows.isEmpty()) {
        sheet.gap(12);
        sheet.text(m_summary.emptyReason, body, sheet.newGroup());
    }
    const QList<YearColumn> &columns = yearColumns(m_summary.supplierColumn);
    const YearForms forms = YearForms::user(m_forms);
    for (const YearRow &row : m_summary.rows) {
        sheet.gap(14);
        const int group = sheet.newGroup();
        sheet.row({{QStringLiteral("Kedvezmény éve: %1").arg(row.year), heading, 0, area.width()}}, group, -1, true);
        sheet.gap(4, group);
        const QStringList cells = yearCells(row, forms, m_summary.supplierColumn);
        // The year is the heading; the note and problems come last, apart.
        for (qsizetype c = 1; c < columns.size(); ++c) {
            sheet.row({{columns.at(c).title, body, 0, kLabelWidth},
                          {cells.at(c), bold, kLabelWidth, area.width() - kLabelWidth}},
                group);
        }
        if (!row.forecast.note.isEmpty()) {
            sheet.row({{QStringLiteral("Előrejelzés"), body, 0, kLabelWidth},
                          {row.forecast.note, body, kLabelWidth, area.width() - kLabelWidth}},
                group);
        }
        for (qsizetype p = 0; p < row.problems.size(); ++p) {
            sheet.row({{p == 0 ? QStringLiteral("Hibák") : QString(), body, 0, kLabelWidth},
                          {row.problems.at(p), body, kLabelWidth, area.width() - kLabelWidth}},
                sheet.newGroup());
        }
    }

    const YearRow *newest = m_summary.newest();
    // The tab's chart, so paper and screen show the same, in a scene of its
    // own to render from.
    QGraphicsScene scene;
    auto *chart = new YearSummaryChart(m_forms);
    scene.addItem(chart);
    chart->draw(newest);
    if (newest != nullptr && !chart->series().isEmpty()) {
        sheet.gap(16);
        const int group = sheet.newGroup();
        sheet.row({{QStringLiteral("A kedvezmény maradéka, %1").arg(newest->year), heading, 0, area.width()}}, group);
        sheet.gap(4, group);
        sheet.picture(
            kChartHeight,
            [chart](QPainter &painter, const QRectF &target) {
                chart->resize(target.size());
                chart->layout()->activate();
                chart->scene()->render(&painter, target, QRectF(chart->pos(), chart->size()));
            },
            group);
    }

    if (newest != nullptr && !newest->supplierBills.bills.isEmpty()) {
        const YearBills &bills = newest->supplierBills;
        sheet.gap(16);
        // The title and the titles of the columns start each page the table continues on.
        const int header = sheet.newGroup();
        sheet.row(
            {{QStringLiteral("Számlák, kedvezmény éve: %1").arg(newest->year), heading, 0, area.width()}}, header);
        sheet.gap(4, header);
        static const qreal shares[] = {0.14, 0.14, 0.16, 0.16, 0.2, 0.2};
        auto tableRow = [&](const QStringList &texts, const QFont &font, int group, int header, bool rule) {
            QList<Cell> cells;
            qreal x = 0;
            for (qsizetype c = 0; c < texts.size(); ++c) {
                const qreal width = area.width() * shares[c];
                cells.append({texts.at(c), font, x + kCellPadding, width - 2 * kCellPadding,
                    c >= 3 ? Qt::AlignRight : Qt::AlignLeft});
                x += width;
            }
            sheet.row(cells, group, header, rule);
        };
        const QStringList titles = {F::KezdoDatum, F::ZaroDatum, F::Statusz, QStringLiteral("Számított fizetendő"),
            BillCheck::SupplierPayable, QStringLiteral("Eltérés (szolgáltató − számított)")};
        tableRow(titles, bold, header, -1, true);
        for (const YearBill &bill : bills.bills) {
            tableRow({billDate(bill.startText, bill.start, m_forms), billDate(bill.endText, bill.end, m_forms),
                         bill.status, amountText(bill.payable, bill.payableText, m_forms),
                         amountText(bill.supplier, bill.supplierText, m_forms),
                         amountText(bill.difference(), QString(), m_forms)},
                body, sheet.newGroup(), header, false);
        }
        sheet.gap(2);
        tableRow(
            {QStringLiteral("Összesen"), QString(), QString(), amountText(bills.payable, QString(), m_forms),
                amountText(bills.supplier, QString(), m_forms), amountText(bills.difference(), QString(), m_forms)},
            bold, sheet.newGroup(), header, false);
    }

    const QList<QList<SheetLayout::Placed>> pages = sheet.paginate(area.height() - footerHeight);
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(AppError::Kind::FileCreate, QStringLiteral("A lap nem rajzolható."));
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0 && !device.newPage())
            throw AppError(AppError::Kind::FileCreate, QStringLiteral("Új lap nem kezdhető."));
        painter.setPen(Qt::black);
        for (const SheetLayout::Placed &placed : pages.at(p)) {
            painter.save();
            sheet.draw(painter, placed.block, QPointF(0, placed.y));
            painter.restore();
        }
        painter.setFont(small);
        painter.setPen(Qt::darkGray);
        const QRectF footer(0, area.height() - footerHeight / 2, area.width(), footerHeight / 2);
        const QString pageText = QStringLiteral("%1. oldal / %2").arg(p + 1).arg(pages.size());
        const qreal pageWidth = QFontMetricsF(small, &device).horizontalAdvance(pageText) + 12;
        painter.drawText(footer.adjusted(0, 0, -pageWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(small, &device).elidedText(m_fileName, Qt::ElideMiddle, footer.width() - pageWidth));
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, pageText);
    }
    painter.end();
    return int(pages.size());
}
