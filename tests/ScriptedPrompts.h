#pragma once

// Answers the user-interface questions from a script and records what was
// shown, so no test ever waits on a modal window.

#include "editing/UserPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ScriptedPrompts : public UserPrompts {
public:
    // Answers are taken in order. A question asked when its list has run out
    // gets No / Cancel / no file, and is also kept in unanswered, so a test
    // can tell a script that was too short from a deliberate No.
    QList<bool> yesNoAnswers;
    QList<bool> okCancelAnswers;
    QStringList openFileNames;
    QStringList saveFileNames;
    // Sets the printer up as the print dialog would; none: the dialog is cancelled.
    std::function<bool(QPrinter &)> printAnswer;
    // The indexes chosen from lists, in order; none left: the choice is cancelled.
    QList<int> listAnswers;
    // Every list offered, its items in order.
    QList<QStringList> lists;
    // The "Nyitó adatok" dialog's answers in order; nullopt is "Mégse". What
    // the dialog was shown with each time is kept in openingOffers.
    QList<std::optional<OpeningAnswer>> openingAnswers;
    QList<OpeningOffer> openingOffers;

    // Everything shown or asked, in order.
    QStringList messages;
    QStringList questions;
    QStringList unanswered;
    // Where each file dialog started: a folder, or a proposed file in one.
    QStringList fileDialogStarts;

    // Message boxes with a caption: caption, a tab, the icon's letter (I, W
    // or E), a tab and the text. The general error report's boxes are kept apart.
    QStringList boxes;
    QStringList errors;

    void showMessage(const QString &text) override { messages.append(text); }

    void showBox(const QString &caption, const QString &text, Icon icon) override
    {
        const char letter = icon == Icon::Information ? 'I' : icon == Icon::Warning ? 'W' : 'E';
        boxes.append(caption + u'\t' + QChar::fromLatin1(letter) + u'\t' + text);
    }

    void showError(const QString &text) override { errors.append(text); }

    bool askYesNo(const QString &text) override { return answer(yesNoAnswers, text); }

    bool askOkCancel(const QString &text) override { return answer(okCancelAnswers, text); }

    QString chooseOpenFile(const QString &startFolder, const QString &filter) override
    {
        return chooseFile(openFileNames, startFolder, filter);
    }

    QString chooseSaveFile(const QString &startPath, const QString &filter) override
    {
        return chooseFile(saveFileNames, startPath, filter);
    }

    bool choosePrinter(QPrinter &printer) override
    {
        questions.append(QStringLiteral("print"));
        if (!printAnswer) {
            unanswered.append(QStringLiteral("print"));
            return false;
        }
        return printAnswer(printer);
    }

    int chooseFromList(const QString &caption, const QString &text, const QStringList &items) override
    {
        questions.append(caption + u'\t' + text);
        lists.append(items);
        if (listAnswers.isEmpty()) {
            unanswered.append(text);
            return -1;
        }
        return listAnswers.takeFirst();
    }

    std::optional<OpeningAnswer> askOpeningFigures(const OpeningOffer &offer) override
    {
        openingOffers.append(offer);
        questions.append(OpeningFigures::Caption);
        if (openingAnswers.isEmpty()) {
            unanswered.append(OpeningFigures::Caption);
            return std::nullopt;
        }
        return openingAnswers.takeFirst();
    }

    // Every progress started: its text and total. A long action is
    // cancelled once it has done cancelAfter steps (never while negative);
    // progressStarter, when set, makes the progress instead (a slowed one
    // for the window, say).
    QStringList progressTexts;
    int cancelAfter = -1;
    std::function<std::unique_ptr<Progress>(const QString &, int)> progressStarter;

    std::unique_ptr<Progress> startProgress(const QString &text, int total) override
    {
        progressTexts.append(text + u'\t' + QString::number(total));
        if (progressStarter)
            return progressStarter(text, total);
        struct Scripted : Progress {
            int cancelAfter;
            bool step(int done) override { return cancelAfter < 0 || done < cancelAfter; }
        };
        auto progress = std::make_unique<Scripted>();
        progress->cancelAfter = cancelAfter;
        return progress;
    }

private:
    bool answer(QList<bool> &answers, const QString &text)
    {
        questions.append(text);
        if (answers.isEmpty()) {
            unanswered.append(text);
            return false;
        }
        return answers.takeFirst();
    }

    QString chooseFile(QStringList &names, const QString &start, const QString &filter)
    {
        fileDialogStarts.append(start);
        if (names.isEmpty()) {
            unanswered.append(filter);
            return {};
        }
        return names.takeFirst();
    }
};
