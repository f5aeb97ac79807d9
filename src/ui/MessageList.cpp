#include "ui/MessageList.h"

#include "data/ErrorLog.h"
#include "ui/ReadableColours.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// An information line carries no colour of its own, so it is drawn in the
// palette's text colour whatever the palette becomes.
QTextCharFormat lineFormat(ErrorLog::Weight weight, const QPlainTextEdit *list)
{
    QTextCharFormat format;
    if (weight == ErrorLog::Weight::Error)
        format.setForeground(MessageList::errorColour(QApplication::palette(list).color(QPalette::Base)));
    return format;
}

// The whole line, and the line's own format, which the next appended line
// would otherwise take over.
void setLineFormat(const QTextBlock &block, const QTextCharFormat &format)
{
    QTextCursor cursor(block);
    cursor.setBlockCharFormat(format);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
}

} // namespace

QColor MessageList::errorColour(const QColor &background)
{
    return ReadableColours::on(QColor(Qt::red), background);
}

void MessageList::show(QPlainTextEdit *list, ErrorLog &log)
{
    QObject::connect(&log, &ErrorLog::lineAppended, list, [list](const QString &line, ErrorLog::Weight weight) {
        list->appendPlainText(line);
        QTextBlock block = list->document()->lastBlock();
        block.setUserState(int(weight));
        setLineFormat(block, lineFormat(weight, list));
    });
    QObject::connect(&log, &ErrorLog::cleared, list, &QPlainTextEdit::clear);
    ReadableColours::follow(list, [](QWidget *widget) {
        auto *list = static_cast<QPlainTextEdit *>(widget);
        const QTextCharFormat red = lineFormat(ErrorLog::Weight::Error, list);
        for (QTextBlock block = list->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.userState() == int(ErrorLog::Weight::Error))
                setLineFormat(block, red);
        }
    });
}
