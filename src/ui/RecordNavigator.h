#pragma once

#include "editing/BillWorkspace.h"

#include <QKeySequence>
#include <QWidget>

class QToolButton;

// The data-bound navigator: ten buttons in a row, none taking the keyboard
// focus. A press is reported with its button; the window runs the standard
// action and the click handler of the table the navigator belongs to.
class RecordNavigator : public QWidget {
    Q_OBJECT

public:
    using Button = BillWorkspace::NavButton;

    explicit RecordNavigator(QWidget *parent = nullptr);

    QToolButton *button(Button which) const;
    // The buttons' hints, in order: "Első", "Előző", ...
    static QString hint(Button which);
    static const QList<Button> &buttons();
    // The key that presses a button without the mouse.
    static QKeySequence shortcut(Button which);

Q_SIGNALS:
    void pressed(RecordNavigator::Button button);

private:
    QList<QToolButton *> m_buttons;
};
