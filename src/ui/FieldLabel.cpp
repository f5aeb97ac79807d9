#include "ui/FieldLabel.h"

#include "ui/UiGuard.h"

#include <QTimer>

FieldLabel::FieldLabel(CsvTable &table, QString field, QWidget *parent)
    : QLabel(parent)
    , m_table(table)
    , m_field(std::move(field))
{
    setTextFormat(Qt::PlainText);
    m_observer = m_table.observe(
        [this](CsvTable &, const TableEvent &event) {
            if (event.kind != TableEvent::Kind::AboutToPost)
                scheduleRefresh();
        },
        CsvTable::WalkRows::Skipped);
    refresh();
}

void FieldLabel::scheduleRefresh()
{
    if (m_pending)
        return;
    m_pending = true;
    // Once the handler that moved the table is done, not once per record
    // of a walk over the whole file.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void FieldLabel::refresh()
{
    m_pending = false;
    QString text;
    UiGuard::quietly([&] {
        const int index = m_table.isOpen() ? m_table.findField(m_field) : -1;
        if (index >= 0)
            text = m_table.fieldText(index);
    });
    setText(text);
}
