/*
 * Declares the UserPrompts implementation that shows real dialogs. Its only state is the parent
 * widget, which the dialogs are placed over; no answer is kept between calls.
 */
#pragma once

#include "editing/UserPrompts.h"

#include <QPointer>
#include <QWidget>

// The prompts of the running program: Qt's message boxes and file dialogs,
// every text shown as plain text.
class WidgetPrompts : public UserPrompts {
public:
    // The widget is not owned, and null is accepted: dialogs then open without a parent.
    void setParent(QWidget *parent) { m_parent = parent; }

    void showMessage(const QString &text) override;
    void showBox(const QString &caption, const QString &text, Icon icon) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askOkCancel(const QString &text) override;
    QString chooseOpenFile(const QString &startFolder, const QString &filter) override;
    QString chooseSaveFile(const QString &startPath, const QString &filter) override;
    bool choosePrinter(QPrinter &printer) override;
    int chooseFromList(const QString &caption, const QString &text, const QStringList &items) override;
    std::optional<OpeningAnswer> askOpeningFigures(const OpeningOffer &offer) override;
    std::unique_ptr<Progress> startProgress(const QString &text, int total) override;

private:
    // Turns null by itself when the widget is destroyed, so a later prompt gets no parent instead
    // of a dangling pointer.
    QPointer<QWidget> m_parent;
};
