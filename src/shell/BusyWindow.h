#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps the user's hands off the program while the update check waits for
// the network: the busy cursor shows, the windows are disabled, and mouse,
// keyboard, wheel, touch, drag-and-drop and window-close events are dropped
// (not queued, so no click fires late), while painting and the network go
// on. Dropping events alone is not enough: a screen reader's "press" (an
// accessibility action) reaches a button without any event, and only a
// disabled button refuses it.
class BusyWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~BusyWindow() override;

    // Nests: only the last end() lets input through again.
    void begin();
    void end();
    bool isBusy() const { return m_depth > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_depth = 0;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_focus;
};
