#pragma once

#include "editing/OpeningFigures.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;

// Every question or notice that needs a person goes through this seam, so
// tests answer it with scripted replies and never wait on a modal window.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A plain message box with one text and an OK button.
    virtual void showMessage(const QString &text) = 0;
    // A message box with its own caption and icon and one OK button.
    enum class Icon { Information, Warning, Error };
    virtual void showBox(const QString &caption, const QString &text, Icon icon) = 0;
    // The general error report: a modal error box for an error that no
    // handler of its own catches; the program goes on afterwards.
    virtual void showError(const QString &text) = 0;
    // A Yes/No confirmation; closing the box counts as No.
    virtual bool askYesNo(const QString &text) = 0;
    // An OK/Cancel question, such as the navigator's "Delete record?".
    virtual bool askOkCancel(const QString &text) = 0;
    // File dialogs: the chosen name, or an empty text when cancelled. The
    // save dialog starts in a folder, or at a proposed file in its folder.
    virtual QString chooseOpenFile(const QString &startFolder, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &startPath, const QString &filter) = 0;
    // The print dialog: sets the printer up and tells whether to print. Where
    // there is nobody to ask, nothing is printed.
    virtual bool choosePrinter(QPrinter &) { return false; }
    // One of items, under a caption and a text: the chosen item's index, or
    // -1 when cancelled. Where there is nobody to ask, nothing is chosen.
    virtual int chooseFromList(const QString &caption, const QString &text, const QStringList &items)
    {
        Q_UNUSED(caption);
        Q_UNUSED(text);
        Q_UNUSED(items);
        return -1;
    }
    // The "Nyitó adatok" dialog for the first bill: the typed answer, or
    // nothing when cancelled or when there is nobody to ask.
    virtual std::optional<OpeningAnswer> askOpeningFigures(const OpeningOffer &offer) = 0;

    // A long action's progress, for as long as it lives: told how many of
    // its total steps are done, it answers whether to go on, false once the
    // user pressed "Mégse". In the window it shows the busy cursor at once
    // and a progress dialog past a second, and keeps the window drawn.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual bool step(int done) = 0;
    };
    // Where nobody watches, an action is never cancelled.
    virtual std::unique_ptr<Progress> startProgress(const QString &text, int total)
    {
        Q_UNUSED(text);
        Q_UNUSED(total);
        struct Unwatched : Progress {
            bool step(int) override { return true; }
        };
        return std::make_unique<Unwatched>();
    }
};
