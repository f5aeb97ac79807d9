#include "ui/WindowProgress.h"

#include <QApplication>
#include <QEvent>

namespace {

// Often enough for the window to feel drawn, seldom enough to cost nothing.
constexpr qint64 kEventsEveryMs = 40;

} // namespace

WindowProgress::WindowProgress(QWidget *window, const QString &text, int total)
    : m_window(window)
    , m_text(text)
    , m_total(total)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (m_window)
        m_window->installEventFilter(this);
    m_clock.start();
}

WindowProgress::~WindowProgress()
{
    m_dialog.reset();
    if (m_window) {
        m_window->removeEventFilter(this);
        if (m_disabledWindow)
            m_window->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
}

bool WindowProgress::step(int done)
{
    const qint64 now = m_clock.elapsed();
    if (now - m_lastEvents < kEventsEveryMs)
        return !m_cancelled;
    m_lastEvents = now;
    if (!m_dialog && now >= kDialogAfterMs) {
        // A window of its own, not a child: a disabled window disables its
        // child windows too.
        m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("Mégse"), 0, m_total);
        m_dialog->setObjectName(QStringLiteral("progress"));
        m_dialog->setWindowTitle(QApplication::applicationDisplayName());
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        connect(m_dialog.get(), &QProgressDialog::canceled, this, [this] { m_cancelled = true; });
        if (m_window && m_window->isEnabled()) {
            m_window->setEnabled(false);
            m_disabledWindow = true;
        }
        m_dialog->show();
    }
    if (m_dialog)
        m_dialog->setValue(std::min(done, m_total));
    // Until the dialog stands in front, a click waits for the action's end
    // instead of starting another action inside it.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_cancelled;
}

bool WindowProgress::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window would end the program inside the action.
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
