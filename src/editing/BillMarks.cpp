#include "editing/BillMarks.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Bills checked before the window gets its turn again: a few tens of
// milliseconds on a slow machine.
constexpr int kSliceRows = 250;

// What a check of the typed text finds anew; other findings of a cell
// (a refusal, the supplier's figure) wait for the store.
bool isInputKind(BillFinding::Kind kind)
{
    return kind == BillFinding::Kind::Unreadable || kind == BillFinding::Kind::Missing;
}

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
        m_typed.clear();
        markAllDirty();
        break;
    case K::EditBegun:
        m_typed.clear();
        break;
    case K::FieldWritten:
        // A bill written and stored on a walk's way is checked with the
        // stored bills; no one is typing into it.
        if (!m_bills.isWalking())
            checkTyped(event.field);
        break;
    case K::Reread:
    case K::CurrentChanged:
        // A cancelled edit shows the stored bill's marks again.
        if (m_bills.state() == CsvTable::State::Browse)
            dropTyped();
        break;
    case K::RowStored:
        // A new bill stored makes a row; an edited one keeps its place.
        if (m_bills.recordCount() > m_rows.size() && event.row >= 0 && event.row <= m_rows.size()) {
            m_rows.insert(event.row, RowMarks{});
            m_dirty.insert(event.row, false);
        }
        // Until the check after the store, the row shows what was typed.
        keepTyped(event.row);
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
            marks.cells.insert(field, CellMark{finding.explanation, weight, finding.kind});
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

void BillMarks::checkTyped(int field)
{
    const CsvTable::State state = m_bills.state();
    if (state != CsvTable::State::Edit && state != CsvTable::State::Insert)
        return;
    QElapsedTimer timer;
    timer.start();
    const int row = m_bills.currentRow();
    const CellMark *before = cellMark(row, field);
    const CellMark shownBefore = before ? *before : CellMark{};
    CellMark mark;
    try {
        const QList<BillFinding> findings = BillCheck::typedInputFindings(m_bills, field);
        if (!findings.isEmpty()) {
            const BillFinding &finding = findings.first();
            mark = CellMark{finding.explanation, BillCheck::weight(finding.kind), finding.kind};
        }
    } catch (const std::exception &) {
        // As for a check of stored bills: no mark, and nothing may leave
        // the table's notification.
    }
    m_typed.insert(field, mark);
    const CellMark *after = cellMark(row, field);
    const bool changed = (after ? after->explanation : QString()) != shownBefore.explanation
        || (after && after->weight != shownBefore.weight);
    m_workNanoseconds += timer.nsecsElapsed();
    if (changed)
        Q_EMIT rowsChanged(row, row);
}

void BillMarks::keepTyped(int storedRow)
{
    if (storedRow >= 0 && storedRow < m_rows.size()) {
        QHash<int, CellMark> &cells = m_rows[storedRow].cells;
        for (auto typed = m_typed.cbegin(); typed != m_typed.cend(); ++typed) {
            const auto stored = cells.constFind(typed.key());
            if (!typed->explanation.isEmpty())
                cells.insert(typed.key(), *typed);
            else if (stored != cells.cend() && isInputKind(stored->kind))
                cells.remove(typed.key());
        }
    }
    m_typed.clear();
}

void BillMarks::dropTyped()
{
    if (m_typed.isEmpty())
        return;
    m_typed.clear();
    const int row = m_bills.currentRow();
    if (row >= 0)
        Q_EMIT rowsChanged(row, row);
}

bool BillMarks::isTypedRow(int viewRow) const
{
    const CsvTable::State state = m_bills.state();
    return (state == CsvTable::State::Edit || state == CsvTable::State::Insert) && viewRow == m_bills.currentRow();
}

const BillMarks::CellMark *BillMarks::cellMark(int viewRow, int field) const
{
    const int row = storedRow(viewRow);
    const CellMark *stored = nullptr;
    if (row >= 0 && row < m_rows.size()) {
        const auto found = m_rows.at(row).cells.constFind(field);
        if (found != m_rows.at(row).cells.cend())
            stored = &*found;
    }
    if (isTypedRow(viewRow)) {
        const auto typed = m_typed.constFind(field);
        if (typed != m_typed.cend()) {
            if (!typed->explanation.isEmpty())
                return &*typed;
            // The stored text's input finding is gone with the typed text.
            return stored && !isInputKind(stored->kind) ? stored : nullptr;
        }
    }
    return stored;
}

QString BillMarks::cellFinding(int viewRow, int field) const
{
    const CellMark *mark = cellMark(viewRow, field);
    return mark ? mark->explanation : QString();
}

BillFinding::Weight BillMarks::cellWeight(int viewRow, int field) const
{
    const CellMark *mark = cellMark(viewRow, field);
    return mark ? mark->weight : BillFinding::Weight::Error;
}

QString BillMarks::staleFinding(int viewRow) const
{
    const int row = storedRow(viewRow);
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).stale;
}
