/*
 * Builds undo entries from the bill table's events. A store is caught in two halves: the old cells
 * are copied before the post, and the step is recorded only once the row is reported stored. Steps
 * then go either into the open group or into an entry of their own, and the list is trimmed from
 * its oldest end. Groups and pauses are scope objects working through counters, so both can be
 * nested.
 */
#include "editing/UndoHistory.h"

#include "data/BillFields.h"

UndoHistory::UndoHistory(CsvTable &bills)
    : m_bills(bills)
{
    // The callback captures this, so the history must stay at the same address while it observes
    // the table.
    m_observer
        = m_bills.observe([this](CsvTable &, const TableEvent &event) { onBills(event); }, CsvTable::WalkRows::Skipped);
}

void UndoHistory::push(UndoEntry entry)
{
    if (entry.steps.isEmpty())
        return;
    m_entries.append(std::move(entry));
    // With kKept at 20, a 21st entry pushes out the oldest.
    while (m_entries.size() > kKept)
        m_entries.removeFirst();
}

// Cells keep the table's field order, so describe can look one up by the index findField gives.
StoredBill UndoHistory::storedBill(int row) const
{
    StoredBill bill;
    bill.reserve(m_bills.fieldCount());
    for (int field = 0; field < m_bills.fieldCount(); ++field) {
        if (m_bills.storedHasValue(row, field))
            bill.append(m_bills.storedText(row, field));
        else
            bill.append(std::nullopt);
    }
    return bill;
}

void UndoHistory::onBills(const TableEvent &event)
{
    switch (event.kind) {
    case TableEvent::Kind::Opened:
    case TableEvent::Kind::Closed:
        m_pending.reset();
        // A paused open keeps the entries, but a store under way is forgotten either way.
        if (m_paused == 0)
            m_entries.clear();
        return;
    case TableEvent::Kind::AboutToPost:
        m_pending.reset();
        if (m_paused > 0)
            return;
        // The old cells have to be copied now, before the store replaces them. An added bill keeps
        // row -1 until RowStored tells where it went.
        if (m_bills.state() == CsvTable::State::Edit && m_bills.currentRow() >= 0)
            m_pending = UndoStep{UndoStep::Kind::Changed, m_bills.currentRow(), storedBill(m_bills.currentRow()), {}};
        else if (m_bills.state() == CsvTable::State::Insert)
            m_pending = UndoStep{UndoStep::Kind::Added, -1, {}, {}};
        return;
    case TableEvent::Kind::RowStored: {
        if (!m_pending)
            return;
        UndoStep step = std::move(*m_pending);
        m_pending.reset();
        // A store the closed-bill guard turned away, or one that changed
        // nothing, leaves nothing to take back.
        if (step.kind == UndoStep::Kind::Changed && (step.row != event.row || step.before == storedBill(event.row)))
            return;
        step.row = event.row;
        record(std::move(step));
        return;
    }
    case TableEvent::Kind::RowAboutToBeRemoved:
        // A new bill dropped before it was stored was never a bill.
        if (m_paused > 0 || m_bills.state() == CsvTable::State::Insert || event.row < 0
            || event.row >= m_bills.recordCount())
            return;
        record(UndoStep{UndoStep::Kind::Removed, event.row, storedBill(event.row), {}});
        return;
    default:
        return;
    }
}

void UndoHistory::record(UndoStep step)
{
    if (m_groupDepth > 0) {
        m_group.steps.append(std::move(step));
        return;
    }
    UndoEntry entry;
    entry.what = describe(step, m_bills);
    entry.steps.append(std::move(step));
    push(std::move(entry));
}

QString UndoHistory::describe(const UndoStep &step, const CsvTable &bills)
{
    const auto text = [&](const QString &field) {
        const int index = bills.findField(field);
        if (index < 0)
            return QString();
        // An added step holds no old cells, so its period is read from the table. The other kinds
        // use the copied cells, so a changed bill is named by the period it had before the change.
        if (step.kind == UndoStep::Kind::Added)
            return step.row < bills.recordCount() ? bills.storedText(step.row, index) : QString();
        return step.before.value(index).value_or(QString());
    };
    const QString period = text(BillFields::KezdoDatum) + QStringLiteral(" – ") + text(BillFields::ZaroDatum);
    // Rows count from 0, so row 4 is told to the user as bill 5.
    const int number = step.row + 1;
    switch (step.kind) {
    case UndoStep::Kind::Changed:
        return QStringLiteral("a(z) %1. számla (%2) módosítása").arg(number).arg(period);
    case UndoStep::Kind::Added:
        return QStringLiteral("a(z) %1. számla (%2) felvétele").arg(number).arg(period);
    case UndoStep::Kind::Removed:
        return QStringLiteral("a(z) %1. számla (%2) törlése").arg(number).arg(period);
    case UndoStep::Kind::FieldAdded:
        return QStringLiteral("a(z) „%1” oszlop hozzáadása").arg(step.field);
    }
    return QString();
}

UndoHistory::Group::Group(UndoHistory &history, QString what)
    : m_history(history)
    , m_what(std::move(what))
{
    if (m_history.m_groupDepth++ == 0)
        m_history.m_group = UndoEntry();
}

UndoHistory::Group::~Group()
{
    // Only the outermost group pushes, under its own words; the words of a group nested in it are
    // dropped.
    if (--m_history.m_groupDepth > 0)
        return;
    UndoEntry entry = std::move(m_history.m_group);
    m_history.m_group = UndoEntry();
    entry.what = m_what;
    // A group of one store reads as that store.
    if (entry.steps.size() == 1 && entry.what.isEmpty())
        entry.what = describe(entry.steps.first(), m_history.m_bills);
    m_history.push(std::move(entry));
}

UndoHistory::Pause::Pause(UndoHistory &history)
    : m_history(history)
{
    ++m_history.m_paused;
}

UndoHistory::Pause::~Pause()
{
    --m_history.m_paused;
}
