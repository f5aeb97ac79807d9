/*
 * Puts the program's questions to the user in dialogs that block until answered, each built on the
 * stack for a single call. The message and question boxes go through runBox, while files, printer,
 * list and opening figures have dialogs of their own. A dismissed dialog comes back as a plain
 * value rather than an error: false, an empty string, -1 or nullopt, which callers must check
 * before using the answer. The parent is read from m_parent at each call, so a later setParent
 * affects only later dialogs.
 */
#include "ui/WidgetPrompts.h"

#include "ui/ListChoiceDialog.h"
#include "ui/OpeningFiguresDialog.h"
#include "ui/WindowProgress.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>

namespace {

int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // Left to itself the box guesses the format, and a text holding tags would be shown as markup.
    box.setTextFormat(Qt::PlainText);
    // Esc and the title bar's close button return this button, so callers can test for one value.
    box.setEscapeButton(escape);
    return box.exec();
}

QString caption()
{
    return QApplication::applicationDisplayName();
}

} // namespace

void WidgetPrompts::showMessage(const QString &text)
{
    runBox(m_parent, QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompts::showBox(const QString &boxCaption, const QString &text, Icon icon)
{
    // An icon other than Information or Warning is shown as Critical.
    const QMessageBox::Icon shown = icon == Icon::Information ? QMessageBox::Information
        : icon == Icon::Warning                               ? QMessageBox::Warning
                                                              : QMessageBox::Critical;
    runBox(m_parent, shown, boxCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompts::showError(const QString &text)
{
    runBox(m_parent, QMessageBox::Critical, caption(), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetPrompts::askYesNo(const QString &text)
{
    // Closing the box counts as No.
    return runBox(m_parent, QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool WidgetPrompts::askOkCancel(const QString &text)
{
    // Dismissing the box yields Cancel through the escape button, hence false.
    return runBox(m_parent, QMessageBox::Question, caption(), text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Cancel)
        != QMessageBox::Cancel;
}

QString WidgetPrompts::chooseOpenFile(const QString &startFolder, const QString &filter)
{
    // The chosen file need not exist: a missing one is reported as opening fails.
    QFileDialog dialog(m_parent, QString(), startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // value(0) gives an empty string for an empty list, the same result as cancelling.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString WidgetPrompts::chooseSaveFile(const QString &startPath, const QString &filter)
{
    // No default suffix and no overwrite question of the dialog's own: the
    // program adds ".csv" and asks its own question.
    const QFileInfo start(startPath);
    // A path such as "/data/bills.csv" opens "/data" with "bills.csv" filled in; an existing
    // folder is opened with no name proposed.
    const bool proposed = !startPath.isEmpty() && !start.isDir();
    QFileDialog dialog(m_parent, QString(), proposed ? start.absolutePath() : startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (proposed)
        dialog.selectFile(start.fileName());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool WidgetPrompts::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

int WidgetPrompts::chooseFromList(const QString &listCaption, const QString &text, const QStringList &items)
{
    ListChoiceDialog dialog(listCaption, text, items, m_parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : -1;
}

std::optional<OpeningAnswer> WidgetPrompts::askOpeningFigures(const OpeningOffer &offer)
{
    OpeningFiguresDialog dialog(offer, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

std::unique_ptr<UserPrompts::Progress> WidgetPrompts::startProgress(const QString &text, int total)
{
    // The top-level window is passed, not the parent itself, because WindowProgress disables it
    // and holds back its closing. Both last until the caller destroys the returned object.
    return std::make_unique<WindowProgress>(m_parent ? m_parent->window() : nullptr, text, total);
}
