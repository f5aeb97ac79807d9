#pragma once

#include <functional>
#include <source_location>

class ErrorLog;
class UserPrompts;
class QString;

// Qt treats an exception that leaves a slot, an event handler or a model
// method as undefined behaviour, so every entry point of the window runs its
// body under one guard: one of these, or, for a handler that only calls a
// workspace action, the action's own (see BillWorkspace.h).
namespace UiGuard {

// A handler's own error guard: any error becomes one line in errorlog.
// Returns whether the body ended normally.
bool toErrorLog(ErrorLog &errorlog, const std::function<void()> &body);

// For the few handlers without a guard of their own: any error goes to the
// general error report, a modal error box, and the program goes on.
bool toErrorBox(UserPrompts &prompts, const std::function<void()> &body);

// For painting and model queries, which must never fail: any error is
// swallowed and the fallback stays, leaving a warning that names the caller
// and the error. Returns whether the body ended normally.
bool quietly(const std::function<void()> &body, std::source_location caller = std::source_location::current()) noexcept;

// The text an error box shows for whatever is being handled in a catch block.
QString currentErrorText();

} // namespace UiGuard
