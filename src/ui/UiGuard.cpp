#include "ui/UiGuard.h"

#include "data/ErrorLog.h"
#include "editing/ErrorReport.h"

#include <QDebug>
#include <QString>

namespace UiGuard {

QString currentErrorText()
{
    return ErrorReport::currentText();
}

bool toErrorLog(ErrorLog &errorlog, const std::function<void()> &body)
{
    return errorlog.guard(body);
}

bool toErrorBox(UserPrompts &prompts, const std::function<void()> &body)
{
    return ErrorReport::guard(prompts, body);
}

bool quietly(const std::function<void()> &body, std::source_location caller) noexcept
{
    try {
        body();
        return true;
    } catch (...) {
        // Swallowed so the painting or the query goes on, but left where a
        // developer looking for a lost error finds it.
        try {
            qWarning().noquote() << "Error swallowed in" << caller.function_name() << "at" << caller.file_name()
                                 << caller.line() << "-" << currentErrorText();
        } catch (...) {
        }
        return false;
    }
}

} // namespace UiGuard
