#pragma once

#include <QString>

#include <functional>

class UserPrompts;

// The general error report: the few actions whose errors no error line
// takes (a navigator's standard action, the manual entry dialog's buttons
// and closing) show them in a modal error box, and the program goes on.
namespace ErrorReport {

// Runs body; any error is shown through prompts' error box and none leaves.
// Returns whether body ended normally.
bool guard(UserPrompts &prompts, const std::function<void()> &body);

// The text an error box shows for whatever is being handled in a catch block.
QString currentText();

} // namespace ErrorReport
