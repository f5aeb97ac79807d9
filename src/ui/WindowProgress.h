#pragma once

#include "editing/UserPrompts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

// A long action's progress in the window: the busy cursor at once; past a
// second a progress dialog with "Mégse", while the window stays drawn and
// answers the accessibility bridge but takes no input and cannot be closed,
// so nothing starts inside the action.
class WindowProgress : public QObject, public UserPrompts::Progress {
    Q_OBJECT

public:
    static constexpr int kDialogAfterMs = 1000;

    WindowProgress(QWidget *window, const QString &text, int total);
    ~WindowProgress() override;

    bool step(int done) override;
    // Null until the dialog is shown.
    QProgressDialog *dialog() const { return m_dialog.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QString m_text;
    int m_total;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_disabledWindow = false;
    bool m_cancelled = false;
};
