// In-process benchmarks: the CSV reader and writer on a bill file, the
// chart's walk over the bills, one store in the window, a recompute of every
// bill in the window, the year summary of a file full of problems, and the
// window on a large file scrolled from the first bill to the last. The
// window runs on whatever platform QT_QPA_PLATFORM names (bench/run.sh uses
// offscreen).
//
//   bench_kalvinor --bills FILE --big FILE --recompute FILE --problems FILE --discounts FILE --work DIR
//                  [benchmark options]

#include "calc/YearSummary.h"
#include "data/BillFields.h"
#include "data/CsvFormat.h"
#include "data/CsvTable.h"
#include "editing/BillMarks.h"
#include "editing/ChartBuilder.h"
#include "editing/UserPrompts.h"
#include "ui/DataGrid.h"
#include "ui/TabPage.h"
#include "ui/Tmainfrm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

struct Files {
    QString bills; // the 1,000-bill file
    QString big; // the 100,000-bill file
    QString recompute; // 1,000 bills, none of them closed
    QString problems; // bills that each give the year summary something to report
    QString discounts;
    QString work; // a folder of the bench's own
};
Files g_files;

// Any question the window asks is a fault of the benchmark's script.
class NoPrompts : public UserPrompts {
public:
    void showMessage(const QString &text) override { complain(text); }
    void showBox(const QString &, const QString &text, Icon) override { complain(text); }
    void showError(const QString &text) override { complain(text); }
    bool askYesNo(const QString &text) override { return complain(text), false; }
    bool askOkCancel(const QString &text) override { return complain(text), false; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &) override { return {}; }
    std::optional<OpeningAnswer> askOpeningFigures(const OpeningOffer &) override
    {
        return complain(OpeningFigures::Caption), std::nullopt;
    }

private:
    static void complain(const QString &text) { std::fprintf(stderr, "prompt: %s\n", qPrintable(text)); }
};

QByteArray readAll(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    return in.readAll();
}

// A fresh copy of a file under the work folder, so no run changes the input.
QString freshCopy(const QString &file, const QString &name)
{
    const QString copy = QDir(g_files.work).filePath(name);
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        qFatal("cannot copy %s to %s", qPrintable(file), qPrintable(copy));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void openTable(CsvTable &table, const QString &file)
{
    table.setFileName(file);
    table.open();
}

// ---- the data layer ---------------------------------------------------------

// Open as the program opens a bill file: read, UTF-8 check, parse.
void CsvRead(benchmark::State &state, const QString *file)
{
    const qint64 size = QFileInfo(*file).size();
    for (auto _ : state) {
        CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
        openTable(table, *file);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The whole content written to memory, as a save writes it to the file.
void CsvWrite(benchmark::State &state, const QString *file)
{
    const Csv::Content content = Csv::parse(readAll(*file));
    qint64 written = 0;
    for (auto _ : state) {
        const QByteArray out = Csv::serialize(content.fieldNames, content.bytes, content.rows);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * written);
}

// The walk every store and every open makes to rebuild the chart's points.
void ChartRebuild(benchmark::State &state, const QString *file)
{
    CsvTable table(QStringLiteral("CsvData1"), LocaleForms::hungarian());
    openTable(table, *file);
    QList<ChartPoint> bars;
    QList<ChartPoint> payable;
    for (auto _ : state) {
        ChartBuilder::rebuild(table, bars, payable);
        benchmark::DoNotOptimize(bars.size());
    }
    state.counters["bills"] = table.recordCount();
}

// The year summary of a bill file, as its tab and `summary` compute it.
void YearSummaryCompute(benchmark::State &state, const QString *file)
{
    CsvTable bills(QStringLiteral("CsvData1"), LocaleForms::hungarian());
    openTable(bills, *file);
    CsvTable discounts(QStringLiteral("CSVData2"), LocaleForms::hungarian());
    openTable(discounts, g_files.discounts);
    qsizetype problems = 0;
    for (auto _ : state) {
        const YearSummary summary = YearSummary::compute(bills, discounts);
        problems = 0;
        for (const YearRow &row : summary.rows)
            problems += row.problems.size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["bills"] = bills.recordCount();
    state.counters["problems"] = static_cast<double>(problems);
}

// ---- the window -------------------------------------------------------------

// The window on a program folder of its own (settings, discount file) with
// a copy of a bill file opened from the command line, as `kalvinor FILE` starts.
struct Window {
    NoPrompts prompts;
    std::unique_ptr<Tmainfrm> frm;

    explicit Window(const QString &bills)
    {
        const QString folder = QDir(g_files.work).filePath(QStringLiteral("program/"));
        QDir().mkpath(folder + QStringLiteral("kedvezmeny"));
        QFile::remove(folder + QStringLiteral("kedvezmeny/gaz.csv"));
        QFile::copy(g_files.discounts, folder + QStringLiteral("kedvezmeny/gaz.csv"));
        frm = std::make_unique<Tmainfrm>(LocaleForms::hungarian(), folder, prompts);
        frm->setCommandLineBillFile(bills);
        frm->show();
        settle();
        frm->PageControl1->setCurrentWidget(frm->tab1);
        settle();
    }
    ~Window() { frm->lifecycle().exit(); }

    DataGrid *grid() const { return frm->tab1->part<DataGrid>(QStringLiteral("grid1")); }

    // Zero timers (the grid following the table) and then the paint they ask for.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void click(int row, int column)
    {
        DataGrid *grid = this->grid();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        const QPointF at = grid->visualRect(index).center();
        const QPointF global = grid->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &release);
    }

    // The column of the grid that shows field, and is typed into.
    int columnOf(const QString &field) const
    {
        QAbstractItemModel *model = grid()->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == field)
                return c;
        }
        return -1;
    }
};

// One store as the user makes it: a text typed into a cell of one bill (the
// delegate hands it to the model), then a click on another bill. That post
// runs the closed-bill guard, writes the file, walks the bills for the chart
// and repaints the grid. With chart set, the chart's tab is then shown (it is
// redrawn from the new points) and the bill tab shown again.
void WindowStore(benchmark::State &state, bool chart)
{
    Window window(freshCopy(g_files.bills, QStringLiteral("store.csv")));
    Tmainfrm &frm = *window.frm;
    QAbstractItemModel *model = window.grid()->model();
    const int column = window.columnOf(BillFields::Megjegyzes);
    if (column < 0 || model->rowCount() < 2) {
        state.SkipWithError("no bills, or no note column");
        return;
    }
    auto *marks = frm.findChild<BillMarks *>();
    if (marks == nullptr) {
        state.SkipWithError("the grid has no marks");
        return;
    }
    window.click(0, column);
    Window::settle();
    marks->finish();
    marks->takeWorkNanoseconds();
    int round = 0;
    qint64 marksWork = 0;
    for (auto _ : state) {
        const int row = round % 2;
        const QString text = QStringLiteral("Mérés %1, \"idézet\"").arg(round++);
        model->setData(model->index(row, column), text, Qt::EditRole);
        window.click(1 - row, column);
        Window::settle();
        // The marks' work for this store, done now if the zero timers left any.
        marks->finish();
        marksWork += marks->takeWorkNanoseconds();
        if (chart) {
            frm.PageControl1->setCurrentWidget(frm.TabSheet2);
            Window::settle();
            frm.PageControl1->setCurrentWidget(frm.tab1);
            Window::settle();
        }
    }
    if (frm.workspace()
            .CsvData1()
            .storedText(0, frm.workspace().CsvData1().findField(BillFields::Megjegyzes))
            .startsWith(QStringLiteral("Mérés"))
        == false)
        state.SkipWithError("the store did not reach the table");
    state.counters["bills"] = model->rowCount();
    // Seconds a store, of the store's time above.
    state.counters["marks_s"] = benchmark::Counter(marksWork / 1e9, benchmark::Counter::kAvgIterations);
}

// "Számítások végrehajtása innen az utolsó számláig" on the first bill: every
// bill computed and stored, the file written, the chart and the grid's marks
// brought up to date, then the chart's tab shown and the bills' tab again, as
// the store above. Each round starts from the file as generated, read again
// by the navigator's refresh, so that every bill changes.
void WindowRecompute(benchmark::State &state)
{
    const QString file = freshCopy(g_files.recompute, QStringLiteral("recompute.csv"));
    const QByteArray generated = readAll(file);
    Window window(file);
    Tmainfrm &frm = *window.frm;
    BillWorkspace &workspace = frm.workspace();
    const int column = window.columnOf(BillFields::Megjegyzes);
    auto *marks = frm.findChild<BillMarks *>();
    if (column < 0 || marks == nullptr) {
        state.SkipWithError("no note column, or the grid has no marks");
        return;
    }
    int computed = 0;
    qint64 marksWork = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(generated) != generated.size())
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        workspace.pressNavigator1(BillWorkspace::NavButton::Refresh);
        window.click(0, column);
        Window::settle();
        marks->finish();
        marks->takeWorkNanoseconds();
        state.ResumeTiming();

        frm.calculatefromhereClick();
        Window::settle();
        marks->finish();
        marksWork += marks->takeWorkNanoseconds();
        frm.PageControl1->setCurrentWidget(frm.TabSheet2);
        Window::settle();
        frm.PageControl1->setCurrentWidget(frm.tab1);
        Window::settle();
        computed = workspace.lastComputed();
    }
    const int bills = workspace.CsvData1().recordCount();
    if (computed != bills)
        state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 bills computed").arg(computed).arg(bills)));
    state.counters["bills"] = bills;
    state.counters["marks_s"] = benchmark::Counter(marksWork / 1e9, benchmark::Counter::kAvgIterations);
}

// The window opened on the large file, then its grid scrolled from the
// first bill to the last: the scroll bar set to evenly spaced places and
// each page painted. The widget count shows whether rows have widgets.
void WindowOpenAndScroll(benchmark::State &state)
{
    const int places = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Window window(freshCopy(g_files.big, QStringLiteral("big.csv")));
        const double opened = timer.nsecsElapsed() / 1e9;
        // The check of every bill for the grid's marks, done a slice at a
        // time after the window has opened.
        auto *marks = window.frm->findChild<BillMarks *>();
        if (marks == nullptr) {
            state.SkipWithError("the grid has no marks");
            return;
        }
        marks->finish();
        state.counters["marks_s"] = marks->takeWorkNanoseconds() / 1e9;
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        DataGrid *grid = window.grid();
        QScrollBar *bar = grid->verticalScrollBar();
        timer.restart();
        for (int i = 0; i <= places; ++i) {
            bar->setValue(static_cast<int>(qint64(bar->maximum()) * i / places));
            grid->viewport()->repaint();
        }
        grid->scrollToBottom();
        Window::settle();
        const double scrolled = timer.nsecsElapsed() / 1e9;
        state.counters["open_s"] = opened;
        state.counters["scroll_s"] = scrolled;
        state.counters["frames"] = places + 1;
        state.counters["rows"] = grid->model()->rowCount();
        state.counters["widgets_before"] = static_cast<double>(widgetsBefore);
        state.counters["widgets_after"] = static_cast<double>(QApplication::allWidgets().size());
        state.counters["last_row_shown"] = grid->rowAt(grid->viewport()->height() - 2);
    }
}

// Flags of our own, taken out before Google Benchmark reads the rest.
void takeFlags(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        QString *target = arg == "--bills" ? &g_files.bills
            : arg == "--big"               ? &g_files.big
            : arg == "--recompute"         ? &g_files.recompute
            : arg == "--problems"          ? &g_files.problems
            : arg == "--discounts"         ? &g_files.discounts
            : arg == "--work"              ? &g_files.work
                                           : nullptr;
        if (target && i + 1 < argc) {
            *target = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char **argv)
{
    takeFlags(argc, argv);
    QApplication app(argc, argv);
    // QApplication took the C library's locale from the environment; Google
    // Benchmark reads its flags ("0.5") and writes its JSON with that
    // library, which a decimal comma breaks. Our code reads QLocale only.
    std::setlocale(LC_NUMERIC, "C");
    if (g_files.work.isEmpty())
        g_files.work = QDir::tempPath();
    QDir().mkpath(g_files.work);

    if (!g_files.bills.isEmpty()) {
        benchmark::RegisterBenchmark("CsvRead/bills", CsvRead, &g_files.bills);
        benchmark::RegisterBenchmark("CsvWrite/bills", CsvWrite, &g_files.bills);
        benchmark::RegisterBenchmark("ChartRebuild/bills", ChartRebuild, &g_files.bills);
        benchmark::RegisterBenchmark("WindowStore", WindowStore, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WindowStoreAndChart", WindowStore, true)->Unit(benchmark::kMillisecond);
    }
    if (!g_files.recompute.isEmpty())
        benchmark::RegisterBenchmark("WindowRecompute", WindowRecompute)->Unit(benchmark::kMillisecond);
    if (!g_files.problems.isEmpty()) {
        benchmark::RegisterBenchmark("CsvRead/problems", CsvRead, &g_files.problems)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("YearSummary/problems", YearSummaryCompute, &g_files.problems)
            ->Unit(benchmark::kMillisecond);
    }
    if (!g_files.big.isEmpty()) {
        benchmark::RegisterBenchmark("CsvRead/big", CsvRead, &g_files.big)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("CsvWrite/big", CsvWrite, &g_files.big)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ChartRebuild/big", ChartRebuild, &g_files.big)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WindowOpenAndScroll", WindowOpenAndScroll)
            ->Arg(500)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
