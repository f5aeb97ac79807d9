/*
 * Fills a list with the given lines and leaves the pick in the list itself, where chosen reads it.
 * OK and a double click both end in accept, Mégse in reject. Run the dialog first, then read
 * chosen if it was accepted.
 */
#include "ui/ListChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ListChoiceDialog::ListChoiceDialog(
    const QString &caption, const QString &text, const QStringList &items, QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(caption);
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("choices"));
    m_list->setAccessibleName(caption);
    m_list->addItems(items);
    // Lets OK work at once with the first line. With no items there is no row to select, and
    // chosen gives -1.
    m_list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégse"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // Wide enough for a line with both periods.
    resize(640, 360);
}

// Cancelling does not reset the row, so the index alone does not tell whether the user agreed.
int ListChoiceDialog::chosen() const
{
    return m_list->currentRow();
}
