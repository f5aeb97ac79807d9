#pragma once

#include "data/CsvTable.h"

#include <QList>
#include <QString>

#include <optional>

// A bill's cells as they were stored: a cell without a value is empty,
// which is not the same as an empty text in the file.
using StoredBill = QList<std::optional<QString>>;

// One change to the bill table as it can be taken back.
struct UndoStep {
    enum class Kind {
        Changed, // a stored bill got new values; before holds the old ones
        Added, // a new bill was stored at row
        Removed, // the bill at row was deleted; before holds it
        FieldAdded, // field became the table's last column
    };
    Kind kind;
    int row = -1; // 0-based
    StoredBill before;
    QString field;
};

// What one action changed: a store, a delete, or a whole-file action made of
// many steps, with the words that tell the user what undo takes back.
struct UndoEntry {
    QList<UndoStep> steps;
    QString what;
};

// The latest changes to the open bill file, newest last, as the table's
// events tell them: whatever stores or deletes a bill (the grid, the
// navigator, the flags, the dialogs, a compute) is recorded without its
// caller doing anything. A whole-file action wraps its stores in a Group, so
// they are taken back together. Opening or closing a file forgets them all.
class UndoHistory {
public:
    static constexpr int kKept = 20;

    explicit UndoHistory(CsvTable &bills);

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return static_cast<int>(m_entries.size()); }
    const UndoEntry &last() const { return m_entries.last(); }
    void dropLast() { m_entries.removeLast(); }
    void clear() { m_entries.clear(); }

    // Adds an entry of its own (a column added, which the table's events do
    // not tell apart from an open).
    void push(UndoEntry entry);

    // While a group is open, every step goes into one entry, pushed (when
    // it holds any step) as the group ends.
    class Group {
    public:
        Group(UndoHistory &history, QString what);
        ~Group();
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;
        // The words may depend on how far the action got.
        void setWhat(QString what) { m_what = std::move(what); }

    private:
        UndoHistory &m_history;
        QString m_what;
    };

    // While paused (undo itself at work, a column being added) nothing is
    // recorded and an open does not forget.
    class Pause {
    public:
        explicit Pause(UndoHistory &history);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        UndoHistory &m_history;
    };

    // How the user is told of a bill's change: its number and period.
    static QString describe(const UndoStep &step, const CsvTable &bills);

private:
    CsvTable &m_bills;
    ObserverHandle m_observer;
    QList<UndoEntry> m_entries;
    // The store under way, between its AboutToPost and its RowStored.
    std::optional<UndoStep> m_pending;
    int m_groupDepth = 0;
    UndoEntry m_group;
    int m_paused = 0;

    void onBills(const TableEvent &event);
    void record(UndoStep step);
    StoredBill storedBill(int row) const;
};
