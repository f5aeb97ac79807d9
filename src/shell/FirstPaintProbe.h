#pragma once

#include <QObject>

class QWidget;

// For timing start-up from outside: with KALVINOR_FIRST_PAINT set in the
// environment, the first frame the window paints makes the program print
// "first-paint NANOSECONDS" (the monotonic clock, as CLOCK_MONOTONIC) on
// standard output and close the window, as the exit button would. Without
// the variable nothing is watched.
class FirstPaintProbe : public QObject {
public:
    static void watchIfAsked(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstPaintProbe(QWidget *window);

    QWidget *m_window;
    bool m_seen = false;
};
