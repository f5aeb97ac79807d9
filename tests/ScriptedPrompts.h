#pragma once

// Answers the user-interface questions from a script and records what was
// shown, so no test ever waits on a modal window.

#include "UserPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScriptedPrompts : public UserPrompts {
public:
    // Answers are taken in order. A question asked when its list has run out
    // gets No / Cancel / no file, and is also kept in unanswered, so a test
    // can tell a script that was too short from a deliberate No.
    QList<bool> yesNoAnswers;
    QList<bool> okCancelAnswers;
    QStringList openFileNames;
    QStringList saveFileNames;

    // Everything shown or asked, in order.
    QStringList messages;
    QStringList questions;
    QStringList unanswered;
    QStringList fileDialogFolders;

    void showMessage(const QString &text) override { messages.append(text); }

    bool askYesNo(const QString &text) override { return answer(yesNoAnswers, text); }

    bool askOkCancel(const QString &text) override { return answer(okCancelAnswers, text); }

    QString chooseOpenFile(const QString &startFolder, const QString &filter) override
    {
        return chooseFile(openFileNames, startFolder, filter);
    }

    QString chooseSaveFile(const QString &startFolder, const QString &filter) override
    {
        return chooseFile(saveFileNames, startFolder, filter);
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

    QString chooseFile(QStringList &names, const QString &startFolder, const QString &filter)
    {
        fileDialogFolders.append(startFolder);
        if (names.isEmpty()) {
            unanswered.append(filter);
            return {};
        }
        return names.takeFirst();
    }
};
