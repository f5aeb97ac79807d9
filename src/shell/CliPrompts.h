#pragma once

#include "editing/UserPrompts.h"

#include <QTextStream>

// The headless verbs have nobody to ask: messages are printed, every
// question is answered No or Cancel and every file dialog is cancelled.
class CliPrompts : public UserPrompts {
public:
    explicit CliPrompts(QTextStream &out)
        : m_out(out)
    {
    }

    void showMessage(const QString &text) override;
    void showBox(const QString &caption, const QString &text, Icon icon) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askOkCancel(const QString &text) override;
    QString chooseOpenFile(const QString &startFolder, const QString &filter) override;
    QString chooseSaveFile(const QString &startPath, const QString &filter) override;
    std::optional<OpeningAnswer> askOpeningFigures(const OpeningOffer &) override { return std::nullopt; }

private:
    QTextStream &m_out;
};
