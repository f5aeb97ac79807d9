/*
 * Turns whatever exception is being handled into text and shows it through the prompts, so that
 * the caller of guard sees only true or false.
 */
#include "editing/ErrorReport.h"

#include "data/AppError.h"
#include "editing/UserPrompts.h"

#include <QDebug>

namespace ErrorReport {

QString currentText()
{
    try {
        // Rethrown to sort the error by its type; outside a catch block there is nothing to
        // rethrow and the program would terminate.
        throw;
    } catch (const AppError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool guard(UserPrompts &prompts, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        const QString text = currentText();
        try {
            prompts.showError(text);
        } catch (...) {
            qWarning().noquote() << "An error box could not be shown:" << text;
        }
        return false;
    }
}

} // namespace ErrorReport
