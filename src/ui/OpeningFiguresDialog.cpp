/*
 * Asks for the figures the first bill starts from, beginning with those in the offer. The two
 * radio buttons decide whether the remaining discounts count: followChoice enables their boxes to
 * match, and answer leaves them out when a year is opened. The texts are returned as typed, so
 * checking them is up to the caller.
 */
#include "ui/OpeningFiguresDialog.h"

#include "data/BillFields.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The accessible name is the field name that also labels the row, so a screen reader announces
// what the form shows.
QLineEdit *figureBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setAccessibleName(name);
    return box;
}

} // namespace

// The two radio buttons share the dialog as parent, which makes them exclude each other without a
// button group. Tab order follows the order of creation, here the same as the order of the form's
// rows.
OpeningFiguresDialog::OpeningFiguresDialog(const OpeningOffer &offer, QWidget *parent)
    : QDialog(parent)
    , m_reading(figureBox(BillFields::UtolsoOraallas, offer.reading, this))
    , m_opens(new QRadioButton(this))
    , m_continues(new QRadioButton(QStringLiteral("Folytat egy kedvezményévet"), this))
    , m_real(figureBox(BillFields::KedvezmenyMaradekValos, offer.realRemaining, this))
    , m_mvm(figureBox(BillFields::KedvezmenyMaradekMvm, offer.mvmRemaining, this))
{
    setWindowTitle(OpeningFigures::Caption);
    setAccessibleName(OpeningFigures::Caption);

    auto *intro = new QLabel(QStringLiteral("Az első számla számításához kell az óraállás, amelytől a számla "
                                            "indul, és a kedvezmény maradéka az időszak elején."),
        this);
    intro->setWordWrap(true);

    // For year "2024" and no allowance the button reads "Kedvezményévet nyit (2024. év, éves
    // kedvezmény: nincs a kedvezménytáblában)".
    const QString allowance
        = offer.allowance.isEmpty() ? QStringLiteral("nincs a kedvezménytáblában") : offer.allowance;
    // Before the bill's period is typed no year can be named.
    m_opens->setText(offer.year.isEmpty()
            ? QStringLiteral("Kedvezményévet nyit (az évet a számla időszaka adja meg)")
            : QStringLiteral("Kedvezményévet nyit (%1. év, éves kedvezmény: %2)").arg(offer.year, allowance));
    // The name stays the same while the visible text changes with the year and allowance.
    m_opens->setAccessibleName(QStringLiteral("Kedvezményévet nyit"));
    m_continues->setAccessibleName(m_continues->text());
    m_continues->setToolTip(QStringLiteral("A két maradékot a szolgáltató legutóbbi számlájáról írja be."));
    // A bill that already holds remaining discounts continues a year.
    const bool continues = !offer.realRemaining.isEmpty() || !offer.mvmRemaining.isEmpty();
    (continues ? m_continues : m_opens)->setChecked(true);

    auto *form = new QFormLayout;
    form->addRow(BillFields::UtolsoOraallas + u':', m_reading);
    form->addRow(m_opens);
    form->addRow(m_continues);
    form->addRow(BillFields::KedvezmenyMaradekValos + u':', m_real);
    form->addRow(BillFields::KedvezmenyMaradekMvm + u':', m_mvm);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Mégse"), QDialogButtonBox::RejectRole);
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Mégse"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // One connection is enough: choosing either button toggles m_opens as well.
    connect(m_opens, &QRadioButton::toggled, this, &OpeningFiguresDialog::followChoice);
    // The first choice was checked before the connection existed, so the boxes are matched to it
    // here.
    followChoice();
}

// Disabling keeps the text, so switching to the other choice and back loses nothing the user
// typed.
void OpeningFiguresDialog::followChoice()
{
    m_real->setEnabled(m_continues->isChecked());
    m_mvm->setEnabled(m_continues->isChecked());
}

OpeningAnswer OpeningFiguresDialog::answer() const
{
    OpeningAnswer typed;
    typed.reading = m_reading->text();
    typed.opensYear = m_opens->isChecked();
    // The disabled boxes may still hold text; it is left out so that a bill opening a year carries
    // no remaining discounts.
    if (!typed.opensYear) {
        typed.realRemaining = m_real->text();
        typed.mvmRemaining = m_mvm->text();
    }
    return typed;
}
