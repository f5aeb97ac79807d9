/*
 * Converts between a field's text and a box's, with one overload per box type, so DBTextBox needs
 * no case distinction.
 */
#include "ui/DBTextBox.h"

#include <QRegularExpression>

namespace BoxText {

void show(QLineEdit &box, const QString &fieldText)
{
    box.setText(fieldText);
}

void show(QPlainTextEdit &box, const QString &fieldText)
{
    // The longer alternative stands first, else CR LF would become two LFs.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    QString text = fieldText;
    text.replace(lineBreak, QStringLiteral("\n"));
    box.setPlainText(text);
}

QString typed(const QLineEdit &box)
{
    return box.text();
}

QString typed(const QPlainTextEdit &box)
{
    return box.toPlainText();
}

QString stored(const QLineEdit &, const QString &typed)
{
    return typed;
}

QString stored(const QPlainTextEdit &, const QString &typed)
{
    QString value = typed;
    // toPlainText() separates lines with LF alone, so no CR is doubled here.
    value.replace(u'\n', QStringLiteral("\r\n"));
    return value;
}

} // namespace BoxText
