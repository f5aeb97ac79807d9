/*
 * Sends all three kinds of notice through showMessage(), so they share one line format and one
 * flush; a box loses its caption and icon. Questions return at once without printing their text.
 */
#include "shell/CliPrompts.h"

void CliPrompts::showMessage(const QString &text)
{
    m_out << text << '\n';
    m_out.flush();
}

void CliPrompts::showBox(const QString &, const QString &text, Icon)
{
    showMessage(text);
}

void CliPrompts::showError(const QString &text)
{
    showMessage(text);
}

bool CliPrompts::askYesNo(const QString &)
{
    return false;
}

bool CliPrompts::askOkCancel(const QString &)
{
    return false;
}

QString CliPrompts::chooseOpenFile(const QString &, const QString &)
{
    return {};
}

QString CliPrompts::chooseSaveFile(const QString &, const QString &)
{
    return {};
}
