#pragma once

#include "data/CsvTable.h"

#include <QLabel>

// A label that shows one field of the table's current record, as plain text.
class FieldLabel : public QLabel {
    Q_OBJECT

public:
    FieldLabel(CsvTable &table, QString field, QWidget *parent = nullptr);

    const QString &field() const { return m_field; }

private:
    void scheduleRefresh();
    void refresh();

    CsvTable &m_table;
    QString m_field;
    ObserverHandle m_observer;
    bool m_pending = false;
};
