/*
 * Shows a year summary as a table over a chart and sends the same summary to a printer or a PDF
 * file. Data enters through setSummary, which keeps a copy, turns each row into finished text for
 * the table model, fits the columns and the table's height, and redraws the chart. The button
 * handlers lay out that kept copy, so the paper follows the last summary set. The summary's
 * supplierColumn flag decides how many columns come before the note, so titles, cells and
 * alignment must all be worked out with the same flag.
 */
#include "ui/YearSummaryView.h"

#include "calc/YearSummary.h"
#include "data/AppError.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/OutputFile.h"
#include "editing/UserPrompts.h"
#include "ui/PlainHint.h"
#include "ui/YearSummaryChart.h"
#include "ui/YearSummarySheet.h"

#include <QAbstractTableModel>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tab's own column after those it shares with the command line.
int noteColumn(bool supplierColumn)
{
    return int(yearColumns(supplierColumn).size());
}

// The note column's index equals the size of yearColumns, so the comparison has to come first: it
// keeps at() from being called one past the end.
bool isNumberColumn(int column, bool supplierColumn)
{
    return column < noteColumn(supplierColumn) && yearColumns(supplierColumn).at(column).isFigure();
}

QString noteText(const YearRow &row)
{
    QString text = row.forecast.note;
    const QString problems = row.problems.join(QStringLiteral("; "));
    if (!text.isEmpty() && !problems.isEmpty())
        text += u' ';
    return text + problems;
}

// The note with one problem a line; a file with many broken bills would
// otherwise make a hint taller than the screen.
QString noteHint(const YearRow &row)
{
    // Only the problems are counted. With 25 of them the hint shows 20 and then "… további 5
    // hiba"; the forecast's note, if there is one, comes on top of that.
    constexpr qsizetype kMostLines = 20;
    QStringList lines;
    if (!row.forecast.note.isEmpty())
        lines << row.forecast.note;
    lines << row.problems.mid(0, kMostLines);
    if (row.problems.size() > kMostLines)
        lines << QStringLiteral("… további %1 hiba").arg(row.problems.size() - kMostLines);
    return lines.join(u'\n');
}

// Holds finished texts, not figures. m_rows and m_hints run parallel, one entry per year, and the
// rows must have been built with the same supplierColumn flag that setRows receives.
class SummaryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QStringList> &rows, const QStringList &hints, bool supplierColumn)
    {
        // A full reset, because the flag may change the number of columns as well as the rows. All
        // three members change inside it, so the view never sees new rows with old columns.
        beginResetModel();
        m_rows = rows;
        m_hints = hints;
        m_supplierColumn = supplierColumn;
        endResetModel();
    }
    // The :: is needed: inside the class this member hides the free function of the same name.
    int noteColumn() const { return ::noteColumn(m_supplierColumn); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : noteColumn() + 1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        // value() gives an empty text for a column the row lacks. It returns a temporary, which
        // the const reference keeps alive to the end of the method.
        const QString &text = m_rows.at(index.row()).value(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return text;
        case Qt::ToolTipRole:
            return index.column() == noteColumn() ? plainHint(m_hints.value(index.row()), true) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::AlignVCenter | (isNumberColumn(index.column(), m_supplierColumn) ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Titles are worked out from the flag on each call, so they follow setRows with no copy to
        // keep in step.
        if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return YearSummaryView::columnTitles(m_supplierColumn).value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<QStringList> m_rows;
    QStringList m_hints;
    bool m_supplierColumn = false;
};

// Used both for the header's minimum height and for the column widths in fitColumns; the two must
// agree or wrapped titles would be cut off.
constexpr int kTitleLines = 3;

// The narrowest width that holds a title in at most `lines` lines broken
// between words.
int wrappedWidth(const QStringList &words, qsizetype from, int lines, const QFontMetrics &metrics)
{
    // Starts from the unbroken title, then tries every place to end the first line and fits the
    // rest into one line less. The wider of the two parts counts, and the smallest such width
    // wins. Words 30, 50 and 40 wide with blanks of 5 give 130 on one line, but 50 on three.
    int best = metrics.horizontalAdvance(words.mid(from).join(u' '));
    if (lines <= 1)
        return best;
    for (qsizetype i = from + 1; i < words.size(); ++i) {
        const int first = metrics.horizontalAdvance(words.mid(from, i - from).join(u' '));
        best = std::min(best, std::max(first, wrappedWidth(words, i, lines - 1, metrics)));
    }
    return best;
}

} // namespace

// m_forms is declared before m_chart in the class, so it is already set when the chart is built
// from it.
YearSummaryView::YearSummaryView(const LocaleForms &forms, QWidget *parent)
    : QWidget(parent)
    , m_forms(forms)
    , m_model(new SummaryModel(this))
    , m_chart(new YearSummaryChart(m_forms))
{
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("summaryEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(6, 4, 6, 4);
    m_empty->hide();

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("summaryGrid"));
    m_grid->setAccessibleName(QStringLiteral("Összesítő táblázat"));
    m_grid->setAccessibleDescription(m_grid->objectName());
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keeps every row to one line, as fitTableHeight counts each row at the default height.
    m_grid->setWordWrap(false);
    // Nothing to type in here: Tab goes on to the buttons instead of
    // walking the cells, which would keep the keyboard in the table.
    m_grid->setTabKeyNavigation(false);
    // Hidden, yet still in use: fitTableHeight takes the row height from it.
    m_grid->verticalHeader()->hide();
    QHeaderView *header = m_grid->horizontalHeader();
    // Long titles take a few lines instead of widening every column.
    header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    header->setTextElideMode(Qt::ElideNone);
    header->setMinimumHeight(kTitleLines * header->fontMetrics().lineSpacing() + 8);
    // The note is the last column, so it gets the width the others leave.
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);

    m_view = new QChartView(m_chart);
    m_view->setObjectName(QStringLiteral("summaryChart"));
    m_view->setAccessibleName(QStringLiteral("Összesítő grafikon"));
    m_view->setAccessibleDescription(m_view->objectName());
    m_view->setRenderHint(QPainter::Antialiasing);

    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(m_empty);
    topLayout->addWidget(m_grid, 1);

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("summarySplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(top);
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The signal comes from dragging the handle, not from setSizes, so the calls in fitTableHeight
    // do not set the flag themselves.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_userSized = true; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // Must stay last: it uses the model, label, grid, chart and splitter made above, and puts them
    // in the state of a summary without rows.
    setSummary(YearSummary());
}

YearSummaryView::YearSummaryView(
    const LocaleForms &forms, UserPrompts &prompts, ErrorLog &errorlog, const CsvTable &bills, QWidget *parent)
    : YearSummaryView(forms, parent)
{
    // These three are set together, so the click handlers test only m_prompts. They are kept as
    // pointers, not owned, and must outlive the view.
    m_prompts = &prompts;
    m_errorlog = &errorlog;
    m_bills = &bills;

    m_print = new QPushButton(QStringLiteral("Nyomtatás..."));
    m_print->setObjectName(QStringLiteral("summaryPrint"));
    m_pdf = new QPushButton(QStringLiteral("Mentés PDF-be..."));
    m_pdf->setObjectName(QStringLiteral("summaryPdf"));
    // Read out by their texts; tools find them by their object names.
    m_print->setAccessibleDescription(m_print->objectName());
    m_pdf->setAccessibleDescription(m_pdf->objectName());
    connect(m_print, &QPushButton::clicked, this, &YearSummaryView::printClick);
    connect(m_pdf, &QPushButton::clicked, this, &YearSummaryView::pdfClick);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addStretch(1);
    // The other constructor has already set a QVBoxLayout; index 0 puts the buttons above the
    // splitter.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, buttons);
}

QStringList YearSummaryView::columnTitles(bool supplierColumn)
{
    QStringList titles;
    for (const YearColumn &column : yearColumns(supplierColumn))
        titles << column.title;
    return titles << QStringLiteral("Megjegyzés");
}

QStringList YearSummaryView::cells(const YearRow &row, const LocaleForms &forms, bool supplierColumn)
{
    // The note goes last to land in noteColumn(), which relies on yearCells giving one cell for
    // each entry of yearColumns.
    return yearCells(row, YearForms::user(forms), supplierColumn) << noteText(row);
}

void YearSummaryView::setSummary(const YearSummary &summary)
{
    // Stored first, since fitColumns reads the supplier flag from the member and not from the
    // argument.
    m_summary = summary;
    QList<QStringList> rows;
    QStringList hints;
    for (const YearRow &row : summary.rows) {
        rows << cells(row, m_forms, summary.supplierColumn);
        hints << noteHint(row);
    }
    static_cast<SummaryModel *>(m_model)->setRows(rows, hints, summary.supplierColumn);
    m_empty->setText(summary.rows.isEmpty() ? summary.emptyReason : QString());
    m_empty->setVisible(summary.rows.isEmpty() && !summary.emptyReason.isEmpty());
    // Needs the new rows in the model, as it measures their cells. The height comes after it,
    // because the column widths decide whether a horizontal scroll bar takes room.
    fitColumns();
    fitTableHeight();
    m_chart->draw(summary.newest());
}

void YearSummaryView::printClick()
{
    if (!m_prompts)
        return;
    m_errorlog->guard([this] {
        QPrinter printer;
        printer.setDocName(QStringLiteral("Éves összesítő"));
        YearSummarySheet::prepare(printer);
        if (!m_prompts->choosePrinter(printer))
            return;
        // Set after the dialog, so that the sheet is painted at its own resolution whatever the
        // dialog left in the printer.
        printer.setResolution(YearSummarySheet::kResolution);
        // The name matters: the progress lasts until the end of the lambda, also when paint
        // throws, while an unnamed one would be gone at once.
        const auto busy = m_prompts->startProgress(QString(), 0);
        YearSummarySheet(m_summary, m_bills->fileName(), m_forms).paint(printer, QDate::currentDate());
    });
}

void YearSummaryView::pdfClick()
{
    if (!m_prompts)
        return;
    m_errorlog->guard([this] {
        // The first save starts beside the bill file, later ones in the folder chosen last.
        const QString folder = m_saveFolder.isEmpty() ? QFileInfo(m_bills->fileName()).absolutePath() : m_saveFolder;
        QString fileName = m_prompts->chooseSaveFile(QDir(folder).filePath(m_summary.pdfFileName(m_bills->fileName())),
            QStringLiteral("PDF dokumentum (*.pdf)"));
        if (fileName.isEmpty())
            return;
        // "summary" becomes "summary.pdf", while a name that already has a suffix, such as
        // "summary.txt", stays as typed.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".pdf");
        m_saveFolder = QFileInfo(fileName).absolutePath();
        // Until setKeptFiles has been called, the bill file alone is protected.
        const QStringList kept = m_keptFiles ? m_keptFiles() : QStringList{m_bills->fileName()};
        // Checked before the sheet is laid out, so that a forbidden target does not cost that work
        // first.
        OutputFile::checkTarget(fileName, kept);
        const auto busy = m_prompts->startProgress(QString(), 0);
        OutputFile::write(
            fileName, YearSummarySheet(m_summary, m_bills->fileName(), m_forms).pdf(QDate::currentDate()), kept);
        // Reached only when the write has not thrown, so the note never reports a file that
        // failed.
        m_errorlog->appendNote(kPdfSaved.arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
    });
}

const QString YearSummaryView::kPdfSaved = QStringLiteral("Az összesítő mentve: %1");

void YearSummaryView::fitColumns()
{
    const QFontMetrics titles = m_grid->horizontalHeader()->fontMetrics();
    // The header's margins and a little air: the default window holds
    // every column but the note whole.
    const int padding = 2 * m_grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_grid) + 2;
    const int note = noteColumn(m_summary.supplierColumn);
    const QStringList names = columnTitles(m_summary.supplierColumn);
    // The note is included, as columnTitles ends with its title. The cast below is there because
    // QTableView makes sizeHintForColumn protected, while its base class has it public.
    for (int column = 0; column <= note; ++column) {
        int width = wrappedWidth(names.at(column).split(u' '), 0, kTitleLines, titles) + padding;
        // The note may be long; it takes the room left over and shows the
        // rest as a hint.
        if (column != note)
            width = std::max(width, static_cast<QAbstractItemView *>(m_grid)->sizeHintForColumn(column));
        m_grid->setColumnWidth(column, width);
    }
}

void YearSummaryView::fitTableHeight()
{
    if (m_userSized)
        return;
    // Room for the titles and a few years; more scroll.
    const int shownRows = std::clamp(m_model->rowCount(), 1, 4);
    int wanted = m_grid->horizontalHeader()->minimumHeight()
        + shownRows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth();
    if (m_grid->horizontalHeader()->length() > m_grid->viewport()->width())
        wanted += m_grid->horizontalScrollBar()->sizeHint().height();
    // isVisible() is false while the tab is hidden; isHidden() tells what
    // setSummary chose.
    if (!m_empty->isHidden())
        wanted += m_empty->sizeHint().height();
    // The table gets at most half: if it wants 300 of a splitter 400 high, both parts get 200. The
    // floor of 200 gives usable proportions before the splitter has a real height.
    const int total = std::max(m_splitter->height(), 200);
    const int table = std::min(wanted, total / 2);
    m_splitter->setSizes({table, total - table});
}

void YearSummaryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The table's limit depends on the splitter's height, so it is worked out again with each new
    // size until the user drags the handle.
    fitTableHeight();
}
