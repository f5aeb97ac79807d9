#include "ui/TabPage.h"

#include "ui/UiGuard.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A widget made after the window stands last in its Tab order; the
// contents of a page built late belong where the page stands, after the
// focusable widget before it.
void takePlaceInTabOrder(QWidget *page)
{
    QWidget *before = page->previousInFocusChain();
    while (before != page->window() && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    QList<QWidget *> moving;
    QWidget *window = page->window();
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && page->isAncestorOf(w))
            moving.append(w);
    }
    for (QWidget *w : std::as_const(moving)) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace

TabPage::TabPage(const QString &objectName, ErrorLog &errorlog)
    : m_errorlog(errorlog)
{
    setObjectName(objectName);
}

void TabPage::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    build();
    // Made after the page may have been shown, the contents show themselves.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    takePlaceInTabOrder(this);
}

void TabPage::shown()
{
    UiGuard::toErrorLog(m_errorlog, [this] { ensureBuilt(); });
    if (!m_stale)
        return;
    m_stale = false;
    // With a long bill file drawing takes a while.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    UiGuard::toErrorLog(m_errorlog, [this] { redraw(); });
    QApplication::restoreOverrideCursor();
}

void TabPage::markStale()
{
    m_stale = true;
}

void TabPage::refresh()
{
    m_stale = true;
    if (isInFront())
        shown();
}

void TabPage::fill(QWidget *content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

bool TabPage::isInFront() const
{
    const auto *stack = qobject_cast<const QStackedWidget *>(parentWidget());
    return stack && stack->currentWidget() == this;
}
