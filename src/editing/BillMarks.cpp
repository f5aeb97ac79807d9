#include "editing/BillMarks.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Bills checked before the window gets its turn again: a few tens of
// milliseconds on a slow machine.
constexpr int kSliceRows = 250;

} // namespace

BillMarks::BillMarks(CsvTable &bills, CsvTable &discounts, QObject *parent)
    : QObject(parent)
    , m_bills(bills)
    , m_discounts(discounts)
{
    m_billObserver
        = m_bills.observe([this](CsvTable &, const TableEvent &event) { onBills(event); }, CsvTable::WalkRows::Skipped);
    m_discountObserver = m_discounts.observe(
        [this](CsvTable &, const TableEvent &event) {
            using K = TableEvent::Kind;
            // Every bill's staleness depends on the discount years.
            if (event.kind == K::Opened || event.kind == K::Closed || event.kind == K::RowStored
                || event.kind == K::RowRemoved)
                markAllDirty();
        },
        CsvTable::WalkRows::Skipped);
    markAllDirty();
}

void BillMarks::onBills(const TableEvent &event)
{
    using K = TableEvent::Kind;
    switch (event.kind) {
    case K::Opened:
    case K::Closed:
        markAllDirty();
        break;
    case K::RowStored:
        // A new bill stored makes a row; an edited one keeps its place.
        if (m_bills.recordCount() > m_rows.size() && event.row >= 0 && event.row <= m_rows.size()) {
            m_rows.insert(event.row, RowMarks{});
            m_dirty.insert(event.row, false);
        }
        markDirty(event.row - 1, event.row + 1);
        break;
    case K::RowRemoved:
        // A dropped new row was never stored; a deleted bill was.
        if (m_bills.recordCount() < m_rows.size() && event.row >= 0 && event.row < m_rows.size()) {
            if (m_dirty.at(event.row))
                --m_dirtyCount;
            m_rows.removeAt(event.row);
            m_dirty.removeAt(event.row);
            markDirty(event.row - 1, event.row);
        }
        break;
    default:
        break;
    }
}

void BillMarks::markAllDirty()
{
    m_checker.reset();
    const int count = m_bills.isOpen() ? m_bills.recordCount() : 0;
    // Views repaint every row after a reset, so a new file's rows start
    // without marks until their check is done.
    if (m_rows.size() != count)
        m_rows = QList<RowMarks>(count);
    m_dirty = QList<bool>(count, true);
    m_dirtyCount = count;
    schedule();
}

void BillMarks::markDirty(int first, int last)
{
    m_checker.reset();
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(m_dirty.size()) - 1);
    for (int row = first; row <= last; ++row) {
        if (!m_dirty.at(row)) {
            m_dirty[row] = true;
            ++m_dirtyCount;
        }
    }
    schedule();
}

void BillMarks::schedule()
{
    if (m_scheduled || m_dirtyCount == 0)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        workSlice();
        schedule();
    });
}

void BillMarks::finish()
{
    while (m_dirtyCount > 0)
        workSlice();
}

qint64 BillMarks::takeWorkNanoseconds()
{
    return std::exchange(m_workNanoseconds, 0);
}

void BillMarks::workSlice()
{
    QElapsedTimer timer;
    timer.start();
    // From the last dirty bill back: the staleness check's copy of the
    // tables then serves every slice until the tables change.
    int budget = kSliceRows;
    int row = static_cast<int>(m_dirty.size()) - 1;
    while (budget > 0 && m_dirtyCount > 0) {
        while (row >= 0 && !m_dirty.at(row))
            --row;
        if (row < 0)
            break;
        int start = row;
        while (start > 0 && m_dirty.at(start - 1) && row - start + 1 < budget)
            --start;
        check(start, row);
        budget -= row - start + 1;
        row = start - 1;
    }
    m_workNanoseconds += timer.nsecsElapsed();
}

void BillMarks::check(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        m_rows[row] = RowMarks{};
        m_dirty[row] = false;
        --m_dirtyCount;
    }
    QList<BillFinding> findings;
    try {
        if (!m_checker)
            m_checker = std::make_unique<BillCheck::Checker>(m_bills, m_discounts);
        findings = m_checker->findings(first + 1, last + 1);
    } catch (const std::exception &) {
        // A table that cannot be read now has no marks; its errors are
        // reported where it is used. Nothing may leave a timer's slot.
    }
    for (const BillFinding &finding : findings) {
        const int row = finding.record - 1;
        if (row < first || row > last)
            continue;
        RowMarks &marks = m_rows[row];
        const BillFinding::Weight weight = BillCheck::weight(finding.kind);
        // Information is about the bill as a whole: its "!".
        if (weight == BillFinding::Weight::Information) {
            marks.stale = finding.explanation;
            continue;
        }
        const int field = m_bills.findField(finding.field);
        if (field >= 0 && !marks.cells.contains(field))
            marks.cells.insert(field, CellMark{finding.explanation, weight});
    }
    Q_EMIT rowsChanged(viewRow(first), viewRow(last));
}

int BillMarks::viewRow(int storedRow) const
{
    if (m_bills.state() == CsvTable::State::Insert && storedRow >= m_bills.currentRow())
        return storedRow + 1;
    return storedRow;
}

int BillMarks::storedRow(int viewRow) const
{
    if (m_bills.state() == CsvTable::State::Insert) {
        if (viewRow == m_bills.currentRow())
            return -1;
        if (viewRow > m_bills.currentRow())
            return viewRow - 1;
    }
    return viewRow;
}

QString BillMarks::cellFinding(int viewRow, int field) const
{
    const int row = storedRow(viewRow);
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).cells.value(field).explanation;
}

BillFinding::Weight BillMarks::cellWeight(int viewRow, int field) const
{
    const int row = storedRow(viewRow);
    if (row < 0 || row >= m_rows.size())
        return BillFinding::Weight::Error;
    return m_rows.at(row).cells.value(field).weight;
}

QString BillMarks::staleFinding(int viewRow) const
{
    const int row = storedRow(viewRow);
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).stale;
}
