#pragma once

#include "data/CsvTable.h"
#include "ui/BillGridColumns.h"

#include <QAbstractTableModel>
#include <QColor>

class BillMarks;
class ErrorLog;

// The data-bound grid's model over a CsvTable: one row per stored record,
// plus the new row while an insert is pending. It serves texts and roles and
// passes edits and moves to the table; what a store does is the table's
// hooks' business.
class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static const QColor kProtected; // #FFFF80
    static const QColor kClosed; // #C0DCC0
    // "Fizetendő" in red, as dark a red as reading it on the yellow takes.
    static const QColor kPayable;

    // With columns: the bill grid's fixed columns; without: every field of
    // the file. Errors of edits and moves become lines in errorlog.
    CsvTableModel(CsvTable &table, ErrorLog &errorlog, ResolvedColumns columns, QObject *parent = nullptr);

    CsvTable &table() const { return m_table; }
    const ResolvedColumns &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The explanation of a cell's finding, empty when it has none, and its
    // weight (a BillFinding::Weight as int): the grid frames an error in
    // red and a warning in a look of its own.
    static constexpr int FindingRole = Qt::UserRole + 1;
    static constexpr int FindingWeightRole = Qt::UserRole + 2;
    // A stale bill's row header shows this after its record indicator.
    static inline const QString kStaleMark = QStringLiteral("!");

    // The check's findings to show, for the bill grid; none by default.
    void setMarks(const BillMarks *marks);

    // The record indicator of a row: "▶" current, "✎" editing, "✱" inserting.
    QString indicator(int row) const;

    // Makes the bill shown in a view row current, the way clicking it in
    // the grid does: a pending edit is stored first (an untouched new row is
    // dropped), then the row the user pointed at becomes current, wherever
    // the store's hooks left the table. Errors go to errorlog.
    void moveToRow(int row);
    // Whether a row stored by leaving it keeps the table where the store's
    // hooks left it instead of going on to the row pointed at: the discount
    // table's hooks rewrite its file and make the first row current.
    void setStoreDecidesRow(bool decides) { m_storeDecidesRow = decides; }

Q_SIGNALS:
    // The table's current row, after the moves of a handler have settled:
    // the views follow it once instead of once per moved record.
    void currentRowSettled(int row);

private:
    void onTableEvent(const TableEvent &event);
    void scheduleSettle();
    void settle();
    bool isClosedRow(int row) const;

    CsvTable &m_table;
    ErrorLog &m_errorlog;
    ResolvedColumns m_columns;
    ObserverHandle m_observer;
    bool m_resetting = false;
    bool m_settlePending = false;
    int m_shownCurrent = -1;
    // Whether the row being inserted or removed is told as a reset.
    bool m_rowsByReset = false;
    bool m_storeDecidesRow = false;
    const BillMarks *m_marks = nullptr;
};
