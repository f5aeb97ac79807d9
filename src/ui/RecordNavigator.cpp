/*
 * Builds a row of tool buttons from one ordered list and turns a click or shortcut on one of them
 * into a single signal that says which it was. Static lookups give each button its hint, glyph and
 * key, and nothing here touches a table or record. The constructor walks the list and appends to
 * m_buttons as it goes, so a position in the list is also a position in m_buttons, and the later
 * lookup depends on that.
 */
#include "ui/RecordNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

// The order here is the order on screen and the index into m_buttons. A button missing from this
// list is never created; one missing from the lookups comes out without its text, hint or key.
const QList<RecordNavigator::Button> &RecordNavigator::buttons()
{
    static const QList<Button> all = {Button::First, Button::Prior, Button::Next, Button::Last, Button::Insert,
        Button::Delete, Button::Edit, Button::Post, Button::Cancel, Button::Refresh};
    return all;
}

QString RecordNavigator::hint(Button which)
{
    switch (which) {
    case Button::First:
        return QStringLiteral("Első");
    case Button::Prior:
        return QStringLiteral("Előző");
    case Button::Next:
        return QStringLiteral("Következő");
    case Button::Last:
        return QStringLiteral("Utolsó");
    case Button::Insert:
        return QStringLiteral("Beszúrás");
    case Button::Delete:
        return QStringLiteral("Törlés");
    case Button::Edit:
        return QStringLiteral("Szerkesztés");
    case Button::Post:
        return QStringLiteral("Küldés");
    case Button::Cancel:
        return QStringLiteral("Mégsem");
    case Button::Refresh:
        return QStringLiteral("Frissítés");
    }
    return {};
}

namespace {

// Glyphs every desktop font has, so a bare desktop shows the buttons too.
QString glyph(RecordNavigator::Button which)
{
    using B = RecordNavigator::Button;
    switch (which) {
    case B::First:
        return QStringLiteral("|◀");
    case B::Prior:
        return QStringLiteral("◀");
    case B::Next:
        return QStringLiteral("▶");
    case B::Last:
        return QStringLiteral("▶|");
    case B::Insert:
        return QStringLiteral("+");
    case B::Delete:
        return QStringLiteral("−");
    case B::Edit:
        return QStringLiteral("▲");
    case B::Post:
        return QStringLiteral("✓");
    case B::Cancel:
        return QStringLiteral("✗");
    case B::Refresh:
        return QStringLiteral("↻");
    }
    return {};
}

} // namespace

QKeySequence RecordNavigator::shortcut(Button which)
{
    // The buttons take no focus, so each has a key of its own; only the
    // navigator of the tab in front answers it.
    switch (which) {
    case Button::First:
        return QKeySequence(Qt::CTRL | Qt::Key_Home);
    case Button::Prior:
        return QKeySequence(Qt::CTRL | Qt::Key_Up);
    case Button::Next:
        return QKeySequence(Qt::CTRL | Qt::Key_Down);
    case Button::Last:
        return QKeySequence(Qt::CTRL | Qt::Key_End);
    case Button::Insert:
        return QKeySequence(Qt::CTRL | Qt::Key_Insert);
    case Button::Delete:
        return QKeySequence(Qt::CTRL | Qt::Key_Delete);
    case Button::Edit:
        return QKeySequence(Qt::CTRL | Qt::Key_E);
    case Button::Post:
        return QKeySequence(Qt::CTRL | Qt::Key_Return);
    case Button::Cancel:
        return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case Button::Refresh:
        return QKeySequence(Qt::Key_F5);
    }
    return {};
}

RecordNavigator::RecordNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Button which : buttons()) {
        auto *button = new QToolButton(this);
        button->setText(glyph(which));
        button->setToolTip(hint(which));
        button->setAccessibleName(hint(which));
        button->setFocusPolicy(Qt::NoFocus);
        // Must follow setText, which replaces the shortcut with the one its text defines, or with
        // none.
        button->setShortcut(shortcut(which));
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The shortcut presses the button too, so mouse and key both arrive through clicked and
        // leave as the same signal.
        connect(button, &QToolButton::clicked, this, [this, which] { Q_EMIT pressed(which); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
}

QToolButton *RecordNavigator::button(Button which) const
{
    // Insert stands at index 4 and so gives the fifth button. For a value not in the list indexOf
    // gives -1, and value() then returns a null pointer instead of reading out of range.
    return m_buttons.value(static_cast<int>(buttons().indexOf(which)));
}
