#pragma once

#include <QWidget>

class ErrorLog;

// A tab of the main window that owns its life: its contents are built when
// it is first shown (start-up builds only what its first frame shows), it
// can be told that what it draws from the files is stale, and it redraws
// then when it is shown. The window adds a page with one line.
class TabPage : public QWidget {
    Q_OBJECT

public:
    TabPage(const QString &objectName, ErrorLog &errorlog);

    // The page came to the front: its contents are built the first time and
    // redrawn when stale. A failure is one error line.
    void shown();
    // What the page draws is out of date: it is redrawn when next shown.
    void markStale();
    // The contents without drawing them, as a look at a hidden tab needs.
    void ensureBuilt();
    // A control of the page by its objectName, the contents built first.
    template<class T> T *part(const QString &name)
    {
        ensureBuilt();
        return findChild<T *>(name);
    }

protected:
    // Makes the contents, once; its children are shown with the page.
    virtual void build() = 0;
    // Draws what the page shows from the files, for pages that draw such.
    virtual void redraw() { }
    // Marks the page stale and redraws it at once when it is in front.
    void refresh();
    // Lays one widget over the whole page.
    void fill(QWidget *content);

private:
    bool isInFront() const;

    ErrorLog &m_errorlog;
    bool m_built = false;
    bool m_stale = false;
};
