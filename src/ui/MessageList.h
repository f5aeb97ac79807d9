#pragma once

#include <QColor>

class ErrorLog;
class QPlainTextEdit;

// The message list "errorlog" as the window shows it: a failure in the
// program's red, what the program did or chose in the palette's text
// colour, so that a quiet list of notes does not read as a list of errors.
namespace MessageList {

// Shows each line of log in list as it is appended, and empties list with
// the log. The red follows a change of the desktop's palette.
void show(QPlainTextEdit *list, ErrorLog &log);

// The red of a failure line on the given background: as red as it can be
// while it stays readable.
QColor errorColour(const QColor &background);

} // namespace MessageList
