/*
 * Blocks input in two ways at once between the outermost begin() and its matching end(): an event
 * filter on the whole application and disabled top-level windows. The depth counter decides which
 * calls do the work; begin() fills the window list and the remembered focus, and end() uses them
 * up.
 */
#include "shell/BusyWindow.h"

#include <QApplication>
#include <QEvent>

BusyWindow::~BusyWindow()
{
    while (m_depth > 0)
        end();
}

void BusyWindow::begin()
{
    if (m_depth++ > 0)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
    // Read before the loop, because disabling a window takes the focus from the widget inside it.
    m_focus = QApplication::focusWidget();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A window that was already disabled stays off the list, so end() does not enable it.
        if (window->isEnabled()) {
            window->setEnabled(false);
            m_disabled.append(window);
        }
    }
}

void BusyWindow::end()
{
    // After two begin() calls the depth goes 2, 1, 0 and only the last step restores; a surplus
    // end() does nothing.
    if (m_depth == 0 || --m_depth > 0)
        return;
    for (const QPointer<QWidget> &window : std::as_const(m_disabled)) {
        // Null when the window was destroyed in the meantime.
        if (window)
            window->setEnabled(true);
    }
    m_disabled.clear();
    // Comes after the windows are enabled, since a disabled widget cannot take the focus.
    if (m_focus)
        m_focus->setFocus();
    m_focus = nullptr;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool BusyWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    // Closing the window would end the program inside the handler that waits.
    case QEvent::Close:
        event->ignore();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
