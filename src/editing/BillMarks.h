#pragma once

#include "calc/BillCheck.h"
#include "data/CsvTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// What the bill grid marks: the check's findings kept per bill and brought
// up to date after the tables change. An opened file is checked whole; a
// store looks again only at the bills it can have changed (the stored bill,
// the one before, whose text the stored bill reads, and the one after, which
// reads the stored bill), so that a mark costs little beside the store.
// The work is done once the handler that changed the tables has finished,
// a slice of bills at a time, so a large file does not freeze the window.
// A field written into the bill being edited or inserted is checked at once,
// for what it says as input (unreadable or missing), so that a corrected
// cell's frame goes as soon as the text is in; what it changes for the
// bill's staleness waits for the store.
class BillMarks : public QObject {
    Q_OBJECT

public:
    BillMarks(CsvTable &bills, CsvTable &discounts, QObject *parent = nullptr);

    // Rows as a view numbers them (with the new row being inserted, which
    // has marks only on the fields written into it): the finding on a field
    // of a bill, and the staleness of the bill, each an explanation or empty.
    QString cellFinding(int viewRow, int field) const;
    QString staleFinding(int viewRow) const;
    // The weight of a cell's finding, when it has one.
    BillFinding::Weight cellWeight(int viewRow, int field) const;

    bool isPending() const { return m_dirtyCount > 0; }
    // Does the pending work at once (tests, benchmarks, and a view that
    // must show every mark now).
    void finish();
    // The time spent bringing the marks up to date since the last call.
    qint64 takeWorkNanoseconds();

Q_SIGNALS:
    // The marks of view rows first to last may have changed.
    void rowsChanged(int first, int last);

private:
    struct CellMark {
        QString explanation; // empty: checked, nothing found
        BillFinding::Weight weight = BillFinding::Weight::Error;
        BillFinding::Kind kind = BillFinding::Kind::Unreadable;
    };
    struct RowMarks {
        QString stale;
        QHash<int, CellMark> cells;
    };

    void onBills(const TableEvent &event);
    // The typed text of a field of the bill being edited or inserted checked.
    void checkTyped(int field);
    // The typed fields' marks given to the stored row, or dropped with the edit.
    void keepTyped(int storedRow);
    void dropTyped();
    bool isTypedRow(int viewRow) const;
    const CellMark *cellMark(int viewRow, int field) const;
    void markDirty(int first, int last);
    void markAllDirty();
    void schedule();
    void workSlice();
    void check(int first, int last);
    int viewRow(int storedRow) const;
    int storedRow(int viewRow) const;

    CsvTable &m_bills;
    CsvTable &m_discounts;
    ObserverHandle m_billObserver;
    ObserverHandle m_discountObserver;
    // One copy of the tables for the slices of a check, until they change.
    std::unique_ptr<BillCheck::Checker> m_checker;
    QList<RowMarks> m_rows; // by stored row
    // The fields written into the bill being edited or inserted, each as its
    // typed text was checked; they stand for the stored row's input findings.
    QHash<int, CellMark> m_typed;
    QList<bool> m_dirty; // by stored row
    int m_dirtyCount = 0;
    bool m_scheduled = false;
    qint64 m_workNanoseconds = 0;
};
