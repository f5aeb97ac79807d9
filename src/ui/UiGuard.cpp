#include "ui/UiGuard.h"

#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "editing/UserPrompts.h"

#include <QDebug>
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
    return errorlog.guard(body);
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
            qWarning().noquote() << "An error box could not be shown:" << text;
        }
        return false;
    }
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
