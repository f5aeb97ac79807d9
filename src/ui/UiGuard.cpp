#include "UiGuard.h"

#include "AppError.h"
#include "ErrorLog.h"
#include "UserPrompts.h"

#include <QString>

namespace UiGuard {

QString currentErrorText()
{
    try {
        throw;
    } catch (const AppError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool toErrorLog(ErrorLog &errorlog, const std::function<void()> &body)
{
    // The guard itself must not throw either: appending a line could only
    // fail on memory, and then there is nothing better to do.
    try {
        return errorlog.guard(body);
    } catch (...) {
        return false;
    }
}

bool toErrorBox(UserPrompts &prompts, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        const QString text = currentErrorText();
        try {
            prompts.showError(text);
        } catch (...) {
        }
        return false;
    }
}

bool quietly(const std::function<void()> &body) noexcept
{
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace UiGuard
